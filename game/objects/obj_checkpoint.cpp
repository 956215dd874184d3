// The restart flag of the long levels: touched, it becomes the one active
// checkpoint with five restarts, saves the on/off switch states, and blinks
// the restarts left; with none left it blinks a warning and sounds it near
// the view.
#include "Game.h"

namespace {

constexpr double kRestarts = 5;
constexpr double kBlinkSteps = 14;
constexpr double kFirstBlink = 7;
constexpr double kRaisedFrame = 7;
constexpr double kWarningFrame = 1;
constexpr double kLivesFrame = 2; // the frame of k restarts left is k + 2

} // namespace

KIT_EVENT(obj_checkpoint, Create, 0) {
    // Placed instances keep their ids, so the active one knows itself again
    // when its room is entered anew.
    const CLocal active = KG(midwaypoint).Get();
    if (active.Get().IsReal() && Kit_Eq(active.Real(), KV(id))) {
        KS(ready) = 1;
        KV(image_index) = KG(midwaylife) + kLivesFrame;
        KV_AT(alarm, 0) = kFirstBlink;
    } else {
        KS(ready) = 0;
    }
    KV(image_speed) = 0;
    KS(blink) = 0;
}

KIT_EVENT(obj_checkpoint, Alarm, 0) {
    if (Kit_Eq(KS(ready), 0)) return;
    if (Kit_Eq(KS(blink), 0)) {
        KS(blink) = 1;
        if (Kit_Eq(KG(midwaylife), 0)) {
            KV(image_index) = kWarningFrame;
            // The view widened by 16 pixels, as fixed numbers.
            const double vx = KV_AT(view_xview, 0), vy = KV_AT(view_yview, 0);
            const bool near = Kit_Lt(vx - 16, KV(x)) && Kit_Lt(KV(x), vx + 448) && Kit_Lt(vy - 16, KV(y)) &&
                              Kit_Lt(KV(y), vy + 256);
            if (near && !Kit_True(KB(audio_is_playing, KR(snd_wrong)))) KB(audio_play_sound, KR(snd_wrong), 0, 0);
        } else {
            KV(image_index) = kLivesFrame;
        }
    } else {
        KS(blink) = 0;
        KV(image_index) = KG(midwaylife) + kLivesFrame;
    }
    KV_AT(alarm, 0) = kBlinkSteps;
}

// The hero touches it: it becomes the active checkpoint.
KIT_EVENT(obj_checkpoint, Collision, 0) {
    if (!Kit_Eq(KS(ready), 0)) return;
    KIT_WITH(KR(obj_checkpoint)) KB(event_user, 0);
    KS(ready) = 1;
    KG(midwaypoint) = KV(id).Get();
    KG(midwayroom) = KV(room).Get();
    KG(midwaylife) = kRestarts;
    KB(audio_play_sound, KR(snd_whistle), 0, 0);
    KB(audio_play_sound, KR(snd_lucky), 0, 0);
    KV(image_speed) = 0.15;
    for (int32_t i = 0; i < 3; ++i) KG_AT(onoffblock, i + 3) = KG_AT(onoffblock, i);
}

// Raised: it stands on its last frame and starts blinking.
KIT_EVENT(obj_checkpoint, Other, 7) {
    KV(image_speed) = 0;
    KV(image_index) = kRaisedFrame;
    KV_AT(alarm, 0) = kFirstBlink;
}

// Switched off by another checkpoint's claim.
KIT_EVENT(obj_checkpoint, Other, 10) {
    KS(ready) = 0;
    KV(image_speed) = 0;
    KV(image_index) = 0;
    KV_AT(alarm, 0) = 0;
}
