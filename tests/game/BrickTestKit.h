// What the brick and flip block tests share: a level of the real hero with
// the bricks drawn in, and the shards a block left read back.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "HeroTestKit.h"

// b a brick, f a flip block, u a blue and d a red throwable brick.
inline std::map<char, std::string> BrickLegend() {
    return {{'b', "obj_brick"}, {'f', "obj_flipblock"}, {'u', "obj_bluebrick"}, {'d', "obj_redbrick"}};
}

// A level 20 cells wide on solid ground whose top is at 128, the hero at
// (48, 96), with what the test draws in the rows above.
inline std::vector<std::string> BrickLevel(std::vector<std::string> above = {}) {
    std::vector<std::string> rows(9, std::string(20, '.'));
    rows[6][3] = 'p';
    rows[8] = std::string(20, '#');
    for (size_t i = 0; i < above.size(); ++i)
        for (size_t c = 0; c < above[i].size(); ++c)
            if (above[i][c] != '.') rows[i][c] = above[i][c];
    return rows;
}

class CBrickLevel : public CHeroLevel {
public:
    explicit CBrickLevel(const std::vector<std::string>& rows, double form = 0,
                         std::map<char, std::string> extra = {})
        : CHeroLevel(rows, Legend(std::move(extra)), form) {}

    int32_t Object(const std::string& name) const { return game.manifest.Find("object", name); }
    std::vector<Instance*> All(const std::string& name) const { return game.harness.Instances(Object(name)); }
    size_t Count(const std::string& name) const { return All(name).size(); }
    Instance* First(const std::string& name) const { return game.harness.First(Object(name)); }
    Instance* Make(const std::string& name, double x, double y) {
        return Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, x, y, Object(name))));
    }
    // Whether a solid piece covers the point.
    bool SolidAt(double x, double y) const {
        return kb_collision_point(nullptr, nullptr, x, y, Object("obj_solid"), 0, 0) > 0;
    }

private:
    static std::map<char, std::string> Legend(std::map<char, std::string> extra) {
        std::map<char, std::string> legend = BrickLegend();
        for (const auto& [c, object] : extra) legend[c] = object;
        return legend;
    }
};

// Where a shard started and how it was sent off, to a ten-thousandth.
struct ShardStart {
    double x, y, direction, speed;
    bool operator==(const ShardStart& o) const {
        auto near = [](double a, double b) { return std::fabs(a - b) < 1e-4; };
        return x == o.x && y == o.y && near(direction, o.direction) && near(speed, o.speed);
    }
};
// A shard falls from the step it is made: its launch is its speeds less the
// gravity of the steps it has flown, which its way sideways tells.
inline std::vector<ShardStart> Shards(const CBrickLevel& level) {
    std::vector<ShardStart> found;
    for (Instance* s : level.All("obj_shard")) {
        const double hspeed = Var(s, kv_hspeed);
        const double steps = hspeed != 0 ? (Var(s, kv_x) - Var(s, kv_xstart)) / hspeed : 0;
        const double vspeed = Var(s, kv_vspeed) - Var(s, kv_gravity) * steps;
        double direction = std::atan2(-vspeed, hspeed) * 180 / M_PI;
        if (direction < 0) direction += 360;
        found.push_back({Var(s, kv_xstart), Var(s, kv_ystart), direction, std::hypot(hspeed, vspeed)});
    }
    return found;
}
// The four shards of a block broken at (x, y): from below all from its
// corner, from above the right pair from its middle.
inline std::vector<ShardStart> ShardLayout(double x, double y, bool fromAbove) {
    const double right = fromAbove ? x + 8 : x;
    return {{right, y, 45, 3}, {right, y, 60, 3}, {x, y, 120, 3}, {x, y, 135, 3}};
}
inline std::ostream& operator<<(std::ostream& out, const ShardStart& s) {
    return out << "(" << s.x << ", " << s.y << ") " << s.direction << "deg speed " << s.speed;
}
