// A room as the game builds it, checked against the room table: it places
// about the table's count of instances (within a quarter), and every
// instance that carries a creation code stands at its place in the room's
// list, where its placed record puts it.
//
//   ExpectPlacedAsTheTable(game, "rmTutorial", 131);
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "GameTestKit.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"

inline void ExpectPlacedAsTheTable(CTheGame& game, const char* name, int32_t placed) {
    SCOPED_TRACE(name);
    Room* room = Room_Get(Room_Find(name));
    ASSERT_NE(room, nullptr);
    const RoomTemplate* made = room->GetTemplate();
    ASSERT_NE(made, nullptr);
    const int32_t count = made->instances.GetLength();
    EXPECT_GE(4 * count, 3 * placed) << count << " placed";
    EXPECT_LE(4 * count, 5 * placed) << count << " placed";

    const ManifestRoom& record = game.manifest.rooms[size_t(game.manifest.Find("room", name))];
    for (const ManifestPlaced& p : record.placed) {
        if (p.code < 0) continue;
        SCOPED_TRACE("placed " + std::to_string(p.order) + " " + p.object);
        if (p.order >= count) {
            ADD_FAILURE() << "the room has too few instances to hold it at its place";
            continue;
        }
        const RoomPlacedInstance& i = made->instances[p.order];
        EXPECT_EQ(i.objectIndex, game.manifest.Find("object", p.object));
        EXPECT_EQ(i.x, p.x);
        EXPECT_EQ(i.y, p.y);
        EXPECT_NE(i.code, nullptr) << "its creation code";
    }
}
