// What the brick and flip block tests share: a level of the real hero with
// the bricks drawn in, and the shards a block left read back.
#pragma once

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

// Where a shard started and how it was sent off.
struct ShardStart {
    double x, y, direction, speed;
    bool operator==(const ShardStart&) const = default;
};
inline std::vector<ShardStart> Shards(const CBrickLevel& level) {
    std::vector<ShardStart> found;
    for (Instance* s : level.All("obj_shard"))
        found.push_back({Var(s, kv_xstart), Var(s, kv_ystart), Var(s, kv_direction), Var(s, kv_speed)});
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
