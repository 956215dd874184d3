// Two rooms for the tests of doors and warps: the first with the hero
// standing at a door on the ground, the second with a hero of its own
// further right, which the arrival globals move when they are set.
//
//   CTwoRooms rooms("obj_door");
//   ASSERT_TRUE(rooms.Start()) << rooms.game.harness.Error();
//   Instance* warp = rooms.Make("obj_warproom", CTwoRooms::kDoorX, CTwoRooms::kDoorY);
#pragma once

#include <map>
#include <string>
#include <vector>

#include "GameTestKit.h"
#include "code/Code_Function.h"

class CTwoRooms {
public:
    // The door's cell is (3, 7): its point, the left end of its middle, is
    // its cell's top-left corner, and the hero stands in the cell above it.
    static constexpr double kDoorX = 48, kDoorY = 112;
    static constexpr double kSecondHeroX = 320, kSecondHeroY = 96;

    // door: the object standing at the door's cell, "" none. With camera
    // the second room is a level with its camera in its top-left cell, ahead
    // of its hero.
    explicit CTwoRooms(const std::string& door = "obj_door", bool camera = false) {
        std::vector<std::string> first(9, std::string(30, '.')), second = first;
        first[6][3] = 'p';
        if (!door.empty()) first[7][3] = 'd';
        second[6][20] = 'p';
        if (camera) second[0][0] = 'c';
        first[8] = second[8] = std::string(30, '#');
        std::map<char, std::string> legend = {{'p', "obj_pelko"}, {'#', "obj_solid"}, {'c', "obj_camera"}};
        if (!door.empty()) legend['d'] = door;
        firstRoom = game.AddRoom("rmWarpFirst", first, 16, legend);
        secondRoom = game.AddRoom("rmWarpSecond", second, 16, legend);
    }

    // In the first room, the hero in its big form come to rest on the ground.
    bool Start() {
        if (!game.Start()) return false;
        SetGlobal(gvar_state, 1);
        kb_room_goto(nullptr, nullptr, firstRoom);
        game.harness.Step(1);
        if (CurrentRoom() != firstRoom) return false;
        for (int32_t i = 0; i < 20; ++i) {
            game.harness.Step(1);
            Instance* hero = Hero();
            if (hero != nullptr && CTheGame::Slot(hero, KSLOT(isjump)) == 0 && Var(hero, kv_vspeed) == 0) return true;
        }
        return false;
    }

    int32_t Object(const std::string& name) const { return game.manifest.Find("object", name); }
    // A new instance of the object, its create event run.
    Instance* Make(const std::string& object, double x, double y) {
        const double id = kb_instance_create(nullptr, nullptr, x, y, Object(object));
        for (Instance* inst : game.harness.Instances(Object(object)))
            if (inst->id == int32_t(id)) return inst;
        return nullptr;
    }
    Instance* Hero() const { return game.First(kr_obj_pelko); }
    Instance* First(const std::string& object) const { return game.harness.First(Object(object)); }
    size_t Count(const std::string& object) const { return game.harness.Instances(Object(object)).size(); }
    Instance* Controller() const { return game.First(kr_obj_persistent); }

    // The steps from now until the room is another one, at most limit (then -1).
    int64_t StepsUntilTheRoomChanges(int64_t limit) {
        const int32_t now = CurrentRoom();
        for (int64_t n = 1; n <= limit; ++n) {
            game.harness.Step(1);
            if (CurrentRoom() != now) return n;
        }
        return -1;
    }

    CTheGame game;
    int32_t firstRoom = -1, secondRoom = -1;
};

// A warp's arrival point as its creation code sets it.
inline void SetArrival(Instance* warp, double postchange, double x, double y, double type) {
    SetSlot(warp, KSLOT(postchange), postchange);
    SetSlot(warp, KSLOT(postx), x);
    SetSlot(warp, KSLOT(posty), y);
    SetSlot(warp, KSLOT(posttype), type);
}

// Every draw_sprite while it lives, with the object of the instance that drew.
class CSpriteDrawSpy : public CBuiltinSpy<kb_draw_sprite> {
public:
    struct Drawn {
        int32_t object;
        int32_t sprite;
        double frame, x, y;
    };

    // What instances of the object drew, in order.
    std::vector<Drawn> Of(int32_t object) const {
        std::vector<Drawn> found;
        for (const Call& c : CBuiltinSpy::Of(object))
            if (c.args.size() >= 4) found.push_back({c.object, int32_t(c.args[0]), c.args[1], c.args[2], c.args[3]});
        return found;
    }
};
