/*
 * Checks the start and stop of engine globals, kept as a table of numbered rows with an optional
 * set-up and tear-down function each. The plugged functions append short tags to one shared
 * string, so a single comparison shows which ran and in what order. The fixture empties the table
 * before each test and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "base/EngineGlobals.h"

namespace {

std::string g_log;

void SetUp1() { g_log += "s1 "; }
void SetUp3() { g_log += "s3 "; }
void TearDown3() { g_log += "t3 "; }
void SetUp20() { g_log += "s20 "; }
void TearDown20() { g_log += "t20 "; }
void TearDown35() { g_log += "t35 "; }
void SetUp12() { g_log += "s12 "; }
void TearDown12() { g_log += "t12 "; }

// A module plugging its row from a static object of its own.
void StaticSetUp() { g_log += "s34 "; }
// Plugged during static initialisation, before any test runs, so the fixture finds this row
// filled.
EngineGlobalsPlug s_plug(ENGINE_GLOBALS_MULTIPLAYER_IDS, StaticSetUp, nullptr);

// Keeps whatever modules linked into this program plugged in, and gives
// each test rows of its own.
class EngineGlobalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shuts down first, because tear-downs registered by an earlier start would otherwise
        // still be pending. Plugging nulls empties a row and returns its former entry, which is
        // kept for TearDown.
        EngineGlobals_Shutdown();
        for (int row = 1; row <= ENGINE_GLOBALS_ROW_COUNT; ++row) saved[row] = EngineGlobals_Plug(row, nullptr, nullptr);
        g_log.clear();
    }
    void TearDown() override {
        EngineGlobals_Shutdown();
        for (int row = 1; row <= ENGINE_GLOBALS_ROW_COUNT; ++row)
            EngineGlobals_Plug(row, saved[row].setUp, saved[row].tearDown);
    }
    // Rows are numbered from 1, so element 0 stays unused and the array needs one more.
    EngineGlobalsEntry saved[ENGINE_GLOBALS_ROW_COUNT + 1] = {};
};

} // namespace

TEST_F(EngineGlobalsTest, SetUpInRowOrderTearDownInReverse) {
    // Plugged out of order; empty rows are skipped.
    EngineGlobals_Plug(ENGINE_GLOBALS_INSTANCES_BY_ID, SetUp20, TearDown20);
    EngineGlobals_Plug(ENGINE_GLOBALS_MULTIPLAYER_PLAYERS, nullptr, TearDown35);
    EngineGlobals_Plug(ENGINE_GLOBALS_GLOBAL_EXISTENCE, SetUp1, nullptr);
    EngineGlobals_Plug(ENGINE_GLOBALS_ROOM_TABLE, SetUp3, TearDown3);

    // Removes any handler already set, so the check in the first round proves that Init installs
    // one.
    std::set_new_handler(nullptr);
    for (int round = 0; round < 2; ++round) {
        g_log.clear();
        EngineGlobals_Init();
        EXPECT_NE(std::get_new_handler(), nullptr) << "the out-of-memory handler comes first";
        EXPECT_TRUE(EngineGlobals_IsUp());
        EngineGlobals_Init(); // already up: nothing runs twice
        // A row may have just one function: row 1 adds no tear-down tag, and the row with only
        // TearDown35 adds no set-up tag.
        EXPECT_EQ(g_log, "s1 s3 s20 ");
        g_log.clear();
        EngineGlobals_Shutdown();
        EngineGlobals_Shutdown();
        EXPECT_FALSE(EngineGlobals_IsUp());
        EXPECT_EQ(g_log, "t35 t20 t3 ") << "round " << round;
    }
}

TEST_F(EngineGlobalsTest, TearDownsAreThoseRegisteredAtSetUp) {
    EngineGlobals_Plug(ENGINE_GLOBALS_ROOM_TABLE, SetUp3, TearDown3);
    EngineGlobals_Init();
    // Changes while up wait for the next start.
    EngineGlobals_Plug(ENGINE_GLOBALS_ROOM_TABLE, nullptr, nullptr);
    EngineGlobals_Plug(ENGINE_GLOBALS_AUDIO_UNUSED_ARRAY, SetUp12, TearDown12);
    EngineGlobals_Shutdown();
    // The emptied row still runs the tear-down it had at start, and the row added meanwhile runs
    // neither function.
    EXPECT_EQ(g_log, "s3 t3 ");
    g_log.clear();
    EngineGlobals_Init();
    EngineGlobals_Shutdown();
    EXPECT_EQ(g_log, "s12 t12 ");
}

TEST_F(EngineGlobalsTest, RowsArePluggedByNumber) {
    EXPECT_EQ(saved[ENGINE_GLOBALS_MULTIPLAYER_IDS].setUp, StaticSetUp);
    // The fixture has emptied this row, so it is filled again to have a former entry to return.
    EngineGlobals_Plug(ENGINE_GLOBALS_MULTIPLAYER_IDS, StaticSetUp, nullptr);
    EngineGlobalsEntry old = EngineGlobals_Plug(ENGINE_GLOBALS_MULTIPLAYER_IDS, SetUp12, TearDown12);
    EXPECT_EQ(old.setUp, StaticSetUp);
    EXPECT_EQ(old.tearDown, nullptr);
    EXPECT_EQ(EngineGlobals_Get(ENGINE_GLOBALS_MULTIPLAYER_IDS).tearDown, TearDown12);
    EXPECT_EQ(EngineGlobals_Get(0).setUp, nullptr);
    EXPECT_EQ(EngineGlobals_Get(ENGINE_GLOBALS_ROW_COUNT + 1).setUp, nullptr);
    // In release builds the statement runs in this process instead of dying, so the final log
    // check shows that the bad row was refused.
    EXPECT_DEBUG_DEATH(EngineGlobals_Plug(0, SetUp1, nullptr), "ValidRow");
    EXPECT_DEBUG_DEATH(EngineGlobals_Plug(ENGINE_GLOBALS_ROW_COUNT + 1, SetUp1, nullptr), "ValidRow");
    EngineGlobals_Init();
    EngineGlobals_Shutdown();
    EXPECT_EQ(g_log, "s12 t12 ") << "a refused row must not run";
}
