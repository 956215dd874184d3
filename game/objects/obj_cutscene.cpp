// The story's scenes, all played in the cut-scene room: the scene number the
// sender left in midwaypoint picks the backdrop, the light, the music and
// the figures, and the scene's script runs one step at a time on alarm 0:
// figures turn and walk, lines are spoken through the message box, new
// places are given, and the last step sends the game on.
#include <span>

#include "Game.h"

namespace {

constexpr double kBackdropWidth = 432;
constexpr double kStepTime = 60;
constexpr double kWalk = 1.5;
constexpr double kMusicPriority = 99;

enum class Act { Flip, FlipRasko, RaskoLooks, Line, Walk, WalkAway, Place, Balloon, Leave };
enum Speaker { kHero, kRasko, kBlueNibo, kGreenNibo, kRedNibo };

struct Step {
    Act act;
    double time = kStepTime; // until the next step
    const char* text = "";   // a line's words or a place's name
    Speaker speaker = kHero;
    double value = 0;        // the walk's speed, the look's facing
};

Step Flip(double time) { return {Act::Flip, time}; }
Step FlipRasko(double time) { return {Act::FlipRasko, time}; }
Step Line(Speaker who, const char* text) { return {Act::Line, kStepTime, text, who}; }
Step Place(const char* name) { return {Act::Place, kStepTime, name}; }
Step Leave() { return {Act::Leave}; }

// The first visit: the hero wakes to a sky that will not go dark and sets off.
const Step kScene0[] = {
    Flip(10), Flip(10), Flip(10), Flip(50),
    Line(kHero, "The vortane lights just won't fade this time... I'd better find out what's going on out "
                "there before this turns into something serious!"),
    {Act::Walk, 100, "", kHero, kWalk},
    Leave(),
};
// Rasko sets out on his own search, and the hero floats past him.
const Step kScene1[] = {
    Line(kRasko, "Now it's my time to shine! I'll solve the mystery of the vortane before Pelko even gets "
                 "started!"),
    {Act::Balloon},
    {Act::RaskoLooks, 150, "", kHero, -1},
    {Act::RaskoLooks, kStepTime, "", kHero, 1},
    Line(kRasko, "Pelko's ten steps ahead of me, as always... I really have to step up my game if I want to "
                 "win."),
    Leave(),
};
const Step kScene2[] = {
    Line(kRasko, "Every nibo in Kilo Byte Burg wanted something from me, and I didn't learn a single thing "
                 "about the vortane. Maybe I should try another town... I wonder if Pelko is doing any "
                 "better?"),
    Leave(),
};
// Rasko on a knoll, lost, looking every way.
const Step kScene3[] = {
    FlipRasko(10), FlipRasko(10), FlipRasko(10), FlipRasko(50), FlipRasko(50),
    Line(kRasko, "I followed those old books all the way out here, and now I'm completely lost. Will I ever "
                 "find that vortane star?"),
    Leave(),
};
// The palace, after each star: a villager explains and points the way.
const Step kScene4[] = {
    Line(kHero, "So this thing is an vortane star, huh?"),
    Line(kBlueNibo, "That's right. The vortane stars are tied to the vortane that's going on now. They keep "
                    "its lights burning."),
    Line(kHero, "So if I want the vortane to end, I'll have to go and look for more of them, won't I?"),
    Line(kBlueNibo, "Indeed. Another one lies somewhere in the land to the east. Here, this is where you'll "
                    "find a town there."),
    Place("kilo byte burg"),
    Line(kHero, "Got it! I'll try going there next!"),
    {Act::WalkAway},
    Leave(),
};
const Step kScene5[] = {
    Line(kHero, "Yes, another vortane star! Just what I needed!"),
    Line(kGreenNibo, "Now you have two of them! The last one lies far to the north. You should go there "
                     "next, and quickly."),
    Place("under byte village"),
    Line(kHero, "Alright! I'll be going there right away!"),
    {Act::WalkAway},
    Leave(),
};
const Step kScene6[] = {
    Line(kHero, "So now, I have all three of the vortane stars!"),
    Line(kRedNibo, "Take all three of them to the Palace of Luminosity. Here, this is where it stands."),
    Place("palace of luminosity"),
    Line(kHero, "Well, I guess this is where it will all end."),
    {Act::WalkAway},
    Leave(),
};
// The end of the story, with Rasko.
const Step kScene7[] = {
    Line(kHero, "And that's that! I did it!"),
    Line(kRasko, "As always, you got the job one. Good job, bro!"),
    Flip(kStepTime), Flip(kStepTime),
    Line(kHero, "Is it still dark outside? Am I not done?"),
    Line(kRasko, "This is a real solar vortane now, so it will end soon!"),
    Line(kHero, "In that case, I better go enjoy it while it lasts!"),
    {Act::WalkAway},
    Leave(),
};

// The scene's script; empty for a number that is no scene.
std::span<const Step> Script(double scene) {
    static const std::span<const Step> scripts[] = {kScene0, kScene1, kScene2, kScene3,
                                                    kScene4, kScene5, kScene6, kScene7};
    for (int32_t i = 0; i < 8; ++i)
        if (Kit_Eq(scene, i)) return scripts[i];
    return {};
}

double Mug(Speaker who) {
    switch (who) {
    case kRasko: return KR(spr_raskomug);
    case kBlueNibo: return KR(spr_nibomug_blue);
    case kGreenNibo: return KR(spr_nibomug_green);
    case kRedNibo: return KR(spr_nibomug_red);
    default: return KR(spr_pelkomug);
    }
}

// The second figure: a plain one-way piece shown as a villager's frame.
double Figure(Instance* self, Instance* other, double x, double y, double frame, double facing) {
    const double id = KB(instance_create, x, y, KR(obj_solidtop));
    KIT_WITH(id) {
        KV(visible) = 1;
        KV(sprite_index) = KR(spr_nibo);
        KV(image_speed) = 0;
        if (frame >= 0) KV(image_index) = frame;
        KV(image_xscale) = facing;
    }
    return id;
}

void SetGoto(Instance* self, Instance* other, double room) { KIT_WITH(KR(obj_persistent)) KS(goto) = room; }

// The hero floats past in the balloon.
void Balloon(Instance* self, Instance* other) {
    KV_ON(KB(instance_create, -27, 64, KR(obj_balloon)), hspeed) = 1;
    KV_ON(KR(obj_balloon_top), hspeed) = 1;
    KIT_WITH(KB(instance_create, -18, 40, KR(obj_solid))) {
        KV(visible) = 1;
        KSCRIPT(scr_pelkowalk);
        KV(image_speed) = 0;
        KV(hspeed) = 1;
    }
}

void Perform(Instance* self, Instance* other, const Step& step) {
    switch (step.act) {
    case Act::Flip:
        KIT_WITH(KR(obj_actor)) KV(image_xscale) = -KV(image_xscale);
        break;
    case Act::FlipRasko:
        KIT_WITH(KS(rasko)) KV(image_xscale) = -KV(image_xscale);
        break;
    case Act::RaskoLooks:
        KV_ON(KS(rasko), image_xscale) = step.value;
        break;
    case Act::Line:
        Message_Show(self, other, Mug(step.speaker), step.text);
        break;
    case Act::Walk:
        KV_ON(KR(obj_actor), hspeed) = step.value;
        break;
    case Act::WalkAway:
        KIT_WITH(KR(obj_actor)) {
            KV(hspeed) = -kWalk;
            KV(image_xscale) = -1;
        }
        break;
    case Act::Place:
        KIT_WITH(KB(instance_create, 0, 0, KR(obj_gotgift))) {
            KS(gift) = 3;
            KS(thegift) = step.text;
        }
        break;
    case Act::Balloon:
        Balloon(self, other);
        break;
    case Act::Leave:
        KIT_WITH(KR(obj_persistent)) KB(event_user, 0);
        break;
    }
}

} // namespace

KIT_EVENT(obj_cutscene, Create, 0) {
    KS(scene) = KG(midwaypoint);
    KS(backdrop) = 0;
    KS(levelmusic) = KR(Frostier);
    KG(midwaypoint) = -1;
    KG(activeshader) = 3;
    KV_AT(alarm, 0) = kStepTime;
    KB(event_user, 0);
    KS(cut) = KB(instance_create, 0, 0, KR(obj_darkness));
    KV_AT(view_xview, 0) = KS(backdrop) * kBackdropWidth;
    const double darkness = KS(cut);
    auto light = [&](double red, double green, double blue) {
        KS_ON(darkness, ambientlight) = KB(make_colour_rgb, red, green, blue);
    };
    if (Kit_Eq(KS(backdrop), 0)) {
        light(10, 20, 60);
        if (Kit_Eq(KS(scene), 1)) KV_AT(background_index, 0) = KR(bg_snowhills);
    } else if (Kit_Eq(KS(backdrop), 1)) {
        // The night sky shimmers through its three pictures and back.
        KIT_WITH(KB(instance_create, 0, 0, KR(obj_bganimator))) {
            KS_AT(anibg, 0) = KR(bg_nightsky_0);
            KS_AT(anibg, 1) = KR(bg_nightsky_1);
            KS_AT(anibg, 2) = KR(bg_nightsky_2);
            KS_AT(anibg, 3) = KR(bg_nightsky_1);
        }
        KS(levelmusic) = KR(Dance);
        KV_AT(background_index, 0) = KR(bg_nightsky_0);
        light(20, 90, 10);
    } else if (Kit_Eq(KS(backdrop), 2)) {
        KV_AT(background_index, 0) = KR(bg_mountains);
        KS(levelmusic) = KR(Baw);
        light(60, 10, 20);
    } else {
        KV_AT(background_index, 0) = KR(bg_whitepalace);
        KS(levelmusic) = KR(Shrine);
        if (Kit_Eq(KS(scene), 4)) light(15, 25, 65);
        else if (Kit_Eq(KS(scene), 5)) light(25, 65, 15);
        else if (Kit_Eq(KS(scene), 6)) light(65, 15, 25);
        else {
            light(25, 25, 25);
            KS(levelmusic) = KR(Frostier);
        }
    }
    if (Kit_True(KB(audio_is_playing, KR(Timer)))) KB(audio_stop_sound, KR(Timer));
    // A track that already plays goes on without a restart.
    if (Kit_Ne(KG(levelmusic), KS(levelmusic))) {
        KB(audio_stop_sound, KG(levelmusic));
        KB(audio_play_sound, KS(levelmusic), kMusicPriority, 1);
        KG(levelmusic) = KS(levelmusic);
    }
    KS(cut) = 0;
}

// One step of the scene's script; past its end the last step, leaving,
// comes again until the room has changed.
KIT_EVENT(obj_cutscene, Alarm, 0) {
    KS(time) = kStepTime;
    const std::span<const Step> script = Script(KS(scene));
    if (!script.empty()) {
        const double cut = KS(cut);
        const Step& step = Kit_Lt(cut, double(script.size())) && Kit_Ge(cut, 0) ? script[size_t(cut)] : script.back();
        Perform(self, other, step);
        if (Kit_Lt(cut, double(script.size()))) KS(time) = step.time;
    }
    KV_AT(alarm, 0) = KS(time);
    KS(cut) += 1;
}

// Only the lights of the backdrop in view shine into the darkness.
KIT_EVENT(obj_cutscene, Step, 2) {
    KB(instance_deactivate_object, KR(obj_lightsource));
    KB(instance_activate_region, KV_AT(view_xview, 0), KV_AT(view_yview, 0), KV_AT(view_wview, 0),
       KV_AT(view_hview, 0), 1);
}

// The scene's figures and where it leads.
KIT_EVENT(obj_cutscene, Other, 10) {
    const double scene = KS(scene);
    if (Kit_Eq(scene, 0)) {
        KS(levelmusic) = KR(Frosty);
        SetGoto(self, other, KR(rmTutorial));
        KB(instance_create, 216, 176, KR(obj_actor));
    } else if (Kit_Eq(scene, 1)) {
        KS(levelmusic) = KR(Frostier);
        SetGoto(self, other, KR(rmAuroraHeights));
        KS(rasko) = Figure(self, other, 216, 176, 8, 1);
    } else if (Kit_Eq(scene, 2)) {
        SetGoto(self, other, KR(rmKaleidoscopeNetwork));
        KS(backdrop) = 1;
        KS(rasko) = Figure(self, other, 648, 176, 8, 1);
    } else if (Kit_Eq(scene, 3)) {
        SetGoto(self, other, KR(rmVortaneHorizon));
        KS(backdrop) = 2;
        KS(rasko) = Figure(self, other, 1080, 144, 8, 1);
    }
    // The palace after each star, and at the end; scene 6 sets no frame, so
    // its villager shows the sprite's first.
    const double frames[] = {1, 3, -1, 8};
    for (int32_t s = 4; s <= 7; ++s) {
        if (!Kit_Eq(scene, s)) continue;
        SetGoto(self, other, KR(rmMapScreen));
        KS(backdrop) = 3;
        KB(instance_create, 1440, 176, KR(obj_actor));
        KS(rasko) = Figure(self, other, 1584, 176, frames[s - 4], -1);
    }
}
