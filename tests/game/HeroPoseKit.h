// The hero's poses under test: a small level with the hero standing on brick
// ground (solid under the bricks) and, unless left out, the camera whose run meter the poses read.
// A pose is a set of the hero's variables; the hero's end step then shows it.
#pragma once

#include <cmath>
#include <limits>
#include <string>

#include "GameTestKit.h"
#include "sprite/Sprite_Main.h"

// The hero's end step, run directly.
void kls_Object_obj_pelko_Step_2(Instance* self, Instance* other);

// What the movement left when the end step comes.
struct HeroPose {
    double jumpnow = 0, holding = 0, hspeed = 0, vspeed = 0, direct = 1;
    double isswim = 0, stompstyle = 0, isfloating = 0, tavik = 0, swimtype = 0;
    double iamkicking = 0, firing = 0, isduck = 0, pmeter = 0;
};

class CHeroPoses {
public:
    // Marks an image_index or image_speed the pose leaves as it was.
    static constexpr double kLeft = std::numeric_limits<double>::quiet_NaN();
    // What a pose event finds in the frame fields before it runs.
    static constexpr double kIndexBefore = 3, kSpeedBefore = 0.7;
    static constexpr const char* kSpriteBefore = "spr_pelko_frog_swim3"; // of four frames

    bool Start(bool withCamera = true) {
        std::vector<std::string> rows(15, std::string(27, '.'));
        if (withCamera) rows[0][0] = 'c';
        for (char& cell : rows[14]) cell = 'b';
        rows[12][5] = 'p';
        game.AddRoom("rmHeroPoses", rows, 16, {{'c', "obj_camera"}, {'b', "obj_brick"}, {'p', "obj_pelko"}});
        if (!game.StartIn("rmHeroPoses")) return false;
        // The ground the hero lands on lies under the bricks.
        const int32_t solid = game.manifest.Find("object", "obj_solid");
        for (int32_t x = 0; x < 27; ++x) kb_instance_create(nullptr, nullptr, x * 16, 14 * 16, solid);
        hero = game.First(kr_obj_pelko);
        camera = game.First(kr_obj_camera);
        return hero != nullptr;
    }

    // The hero's variables and frame fields set to the pose, in the form.
    void Set(double state, const HeroPose& p, int32_t sprite = -1) {
        SetGlobal(gvar_state, state);
        const std::pair<int32_t, double> slots[] = {
            {KSLOT(jumpnow), p.jumpnow},       {KSLOT(holding), p.holding},     {KSLOT(direct), p.direct},
            {KSLOT(isswim), p.isswim},         {KSLOT(stompstyle), p.stompstyle}, {KSLOT(isfloating), p.isfloating},
            {KSLOT(tavik), p.tavik},           {KSLOT(swimtype), p.swimtype},   {KSLOT(iamkicking), p.iamkicking},
            {KSLOT(firing), p.firing},         {KSLOT(isduck), p.isduck},       {KSLOT(isjump), 0}};
        for (const auto& [slot, value] : slots) SetSlot(hero, slot, value);
        if (camera != nullptr) SetSlot(camera, KSLOT(pmeter), p.pmeter);
        SetVar(hero, kv_hspeed, p.hspeed);
        SetVar(hero, kv_vspeed, p.vspeed);
        SetVar(hero, kv_sprite_index, sprite >= 0 ? sprite : Sprite_Find(kSpriteBefore));
        SetVar(hero, kv_image_index, kIndexBefore);
        SetVar(hero, kv_image_speed, kSpeedBefore);
        SetVar(hero, kv_mask_index, -1);
    }

    void EndStep() { kls_Object_obj_pelko_Step_2(hero, hero); }

    void Show(double state, const HeroPose& p, int32_t sprite = -1) {
        Set(state, p, sprite);
        EndStep();
    }

    std::string SpriteName() const { return NameOf(Var(hero, kv_sprite_index)); }
    std::string MaskName() const { return NameOf(Var(hero, kv_mask_index)); }
    double Slot(int32_t slot) const { return CTheGame::Slot(hero, slot); }

    std::string NameOf(double sprite) const {
        for (const ManifestSprite& s : game.manifest.sprites)
            if (game.manifest.Find("sprite", s.name) == int32_t(sprite)) return s.name;
        return "(none: " + std::to_string(sprite) + ")";
    }

    // Whether the looping skid sound plays, and how many voices of it began.
    static bool Skidding() { return Kit_True(kb_audio_is_playing(nullptr, nullptr, KR(snd_skid))); }
    size_t SkidVoices() const {
        size_t n = 0;
        for (const HarnessSoundPlay& s : game.harness.SoundsPlayed()) n += s.sound == KR(snd_skid) && s.loop;
        return n;
    }

    CTheGame game;
    Instance* hero = nullptr;
    Instance* camera = nullptr;
};
