// The background animator: the room's first background layer shows the
// images of anibg (filled by its creation code) in turn, 7 steps each.
#include "Game.h"

namespace {

constexpr double kStepsAnImage = 7;

} // namespace

KIT_EVENT(obj_bganimator, Create, 0) {
    KS(numb) = 0;
    // The creation code fills anibg before this fires.
    KV_AT(alarm, 0) = 1;
}

KIT_EVENT(obj_bganimator, Alarm, 0) {
    KV_AT(background_index, 0) = KS_AT(anibg, int32_t(KS(numb).Real())).Get();
    KS(numb) += 1;
    if (Kit_Eq(KS(numb), KB(array_length_1d, KS(anibg)))) KS(numb) = 0;
    KV_AT(alarm, 0) = kStepsAnImage;
}
