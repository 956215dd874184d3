// What the puzzle-block, platform and spring tests share: a level of the
// real hero with the gadgets drawn in, the hero put where a test needs him,
// and steps run until something happens.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BrickTestKit.h"

inline std::map<char, std::string> GadgetLegend() {
    return {{'n', "obj_noteblock"},        {'y', "obj_noteblock_yellow"}, {'o', "obj_donut"},
            {'k', "obj_block_spiked"},     {'O', "obj_onoffblock"},       {'G', "obj_onoffblock_green"},
            {'D', "obj_onoffblock_red"},   {'U', "obj_onoffblock_blue"},  {'P', "obj_onoffplatform"},
            {'g', "obj_area_green"},       {'a', "obj_area_red"},         {'q', "obj_area_blue"},
            {'M', "obj_platform_moving"},  {'F', "obj_platform_falling"}, {'I', "obj_movingpipe"},
            {'J', "obj_bouncer"},          {'>', "obj_right"},            {'<', "obj_left"},
            {'V', "obj_down"},             {'A', "obj_up"},               {'s', "obj_spring"},
            {'S', "obj_spring_super"},     {'t', "obj_spring_timed"},     {'e', "obj_eswitch_red"},
            {'x', "obj_pplatform"},        {'h', "obj_spring_hidden"},    {'C', "obj_camera"},
            {'K', "obj_key"}};
}

// A level of the given rows (16-pixel cells), the rest of the 20 x 9 cells
// empty above solid ground whose top is at 128; the hero at (48, 96) unless
// the rows put him elsewhere.
inline std::vector<std::string> GadgetRows(std::vector<std::string> above = {}) {
    std::vector<std::string> rows(9, std::string(20, '.'));
    rows[8] = std::string(20, '#');
    bool hero = false;
    for (size_t i = 0; i < above.size(); ++i)
        for (size_t c = 0; c < above[i].size(); ++c)
            if (above[i][c] != '.') {
                rows[i][c] = above[i][c];
                hero = hero || above[i][c] == 'p';
            }
    if (!hero) rows[6][3] = 'p';
    return rows;
}

class CGadgetLevel : public CBrickLevel {
public:
    explicit CGadgetLevel(const std::vector<std::string>& rows, double form = 1)
        : CBrickLevel(rows, form, GadgetLegend()) {}

    // Starts with the switch entries (onoffblock 0 to 2, the checkpoint's
    // copies 3 to 5 at 0) as a new game leaves them but for those given, and
    // lets the hero come to rest.
    bool StartWithSwitches(double green = 0, double red = 0, double blue = 0) {
        const auto set = [&] {
            const double entries[6] = {green, red, blue, 0, 0, 0};
            for (int32_t i = 0; i < 6; ++i) Kit_ArraySet(Kit_Global(gvar_onoffblock), 0, i, CLocal(entries[i]).Get());
        };
        if (!Start(set)) return false;
        return StepUntil([&] { return Now().jumpnow == 0 && Now().vspeed == 0; }, 10) > 0;
    }
    // The hero put at (x, y) at the given speeds.
    void Put(double x, double y, double vspeed = 0, double hspeed = 0) {
        SetVar(Hero(), kv_x, x);
        SetVar(Hero(), kv_y, y);
        SetVar(Hero(), kv_vspeed, vspeed);
        SetVar(Hero(), kv_hspeed, hspeed);
    }
    // Steps until done holds after one, at most limit; the steps run, or -1.
    int32_t StepUntil(const std::function<bool()>& done, int32_t limit = 200) {
        for (int32_t n = 1; n <= limit; ++n) {
            Step();
            if (done()) return n;
        }
        return -1;
    }
    size_t Solids() const { return Count("obj_solid"); }
};
