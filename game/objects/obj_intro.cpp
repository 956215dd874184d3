// The opening crawl: the story rises over the darkened palace while three
// stars circle it; it sets up what a new game starts with and goes on to
// the first cut-scene once the text has left the screen.
#include "Game.h"

namespace {

// "#" breaks a line; the line ends after it break again, which spaces the
// crawl out.
constexpr const char* kCrawl =
    "\r\n"
    "vortane#\r\n"
    "#\r\n"
    "ONCE IN AN AGE THE VORTANE#\r\n"
    "LIGHTS THE SKY ABOVE THE REALM.#\r\n"
    "EXCITEMENT FILLED THE AIR IN THE OSSARI PROVINCES.#\r\n"
    "#\r\n"
    "BUT THIS TIME THE LIGHTS NEVER LEFT.#\r\n"
    "NIGHT AFTER NIGHT THEY BURNED ON.#\r\n"
    "#\r\n"
    "THE SEASONS FROZE. THE RIVERS STOPPED.#\r\n"
    "AND FEAR CREPT FROM VILLAGE TO VILLAGE.#\r\n"
    "#\r\n"
    "WHO HAD STOLEN THE THREE KEY STARS?#\r\n"
    "WHAT WAITED BEYOND THE PALACE OF LIGHT?#\r\n"
    "WHY DID THE OLD SHRINES SING AT DUSK?#\r\n"
    "#\r\n"
    "ONE SMALL TRAVELLER FROM FROST BYTE TOWN#\r\n"
    "PACKED A BAG AND SET OFF#\r\n"
    "TO UNCOVER THIS MYSTERY...\r\n";

constexpr double kSlow = -0.25, kFast = -4, kEnd = -480;

struct CStar {
    double trig, frame, blend;
};
// A third of a turn apart, written as the decimals the stars start from.
constexpr CStar kStars[] = {{0, 0, 16711680}, {2.0943951023932, 1, 32768}, {4.18879020478639, 2, 255}};

} // namespace

KIT_EVENT(obj_intro, Create, 0) {
    KV(y) = 240;
    KV(vspeed) = kSlow;
    // The next visit to the world map offers saving.
    KG(autosave) = 1;
    KB(draw_set_font, KG(font));
    KB(draw_set_halign, 1);
    KB(audio_stop_sound, KR(Shrine));
    KB(audio_play_sound, KR(Frostier), 99, 1);
    KG(levelmusic) = KR(Frostier);
    KG(activeshader) = 2;
    KB(ds_map_add, KG(worldmap), "frost byte town", 1);
    for (const CStar& star : kStars) {
        const double made = KB(instance_create, 208, 112, KR(obj_intro_vstars));
        KIT_WITH(made) {
            KS(trig) = star.trig;
            KV(image_index) = star.frame;
            KV(image_blend) = star.blend;
        }
    }
}

KIT_EVENT(obj_intro, Step, 0) {
    if (!Kit_Lt(KV(y), kEnd)) return;
    KB(draw_set_halign, 0);
    KIT_WITH(KR(obj_persistent)) {
        KS(goto) = KR(rmCutscene);
        KB(event_user, 0);
    }
    KG(midwaypoint) = 0;
    KB(instance_destroy);
}

KIT_EVENT(obj_intro, Draw, 64) { KB(draw_text, 208, KV(y) + 16, kCrawl); }

KIT_EVENT(obj_intro, KeyPress, 16) { KV(vspeed) = kFast; }

KIT_EVENT(obj_intro, KeyRelease, 16) { KV(vspeed) = kSlow; }
