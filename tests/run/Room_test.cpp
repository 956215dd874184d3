// Game and room start and end: event order, placed instances' creation,
// persistent instances carried between rooms, kept rooms and restarts.
#include "RunTestFixture.h"

#include <algorithm>

namespace {

// Starts, leaves and restarts rooms and compares the logged events, instance values and engine
// tables with what is expected. Handlers write lines such as "create:" plus the instance id into
// the log, which the tests clear before the stretch they look at. Go changes rooms directly:
// Room_End puts persistent instances on the carry list and Room_Start takes them off again, so the
// two must run in that order. Other tests go through StartGame, Run_Tick and EndGame.
class RoomStartTest : public RunTest {
public:
    // Logs create, game start, room start, room end and game end of obj.
    void LogLife(GameObject* obj, const std::string& prefix = "") {
        On(obj, EVENT_CREATE, 0, Log(prefix + "create"));
        On(obj, EVENT_OTHER, EVENT_OTHER_GAME_START, Log(prefix + "gameStart"));
        On(obj, EVENT_OTHER, EVENT_OTHER_ROOM_START, Log(prefix + "roomStart"));
        On(obj, EVENT_OTHER, EVENT_OTHER_ROOM_END, Log(prefix + "roomEnd"));
        On(obj, EVENT_OTHER, EVENT_OTHER_GAME_END, Log(prefix + "gameEnd"));
    }
    void Go(int32_t room) {
        Room_End(false);
        Room_Start(room, false);
    }
};

TEST_F(RoomStartTest, AGameStartsInTheFirstRoomOfTheOrderWithItsEventsInOrder) {
    GameObject* obj = MakeObject();
    LogLife(obj);
    int32_t unused = MakeRoom();
    int32_t first = MakeRoom();
    // The room made second is put first in the order, so a start that went by room index would be
    // caught.
    g_RoomOrder[0] = first;
    g_RoomOrder[1] = unused;
    int32_t a = Place(first, obj, 0, 0, [this](Instance* self, Instance*) { log.push_back("code:" + std::to_string(self->id)); });
    int32_t b = Place(first, obj);
    SetRoomCode(first, [this](Instance* self, Instance* other) {
        log.push_back("roomCode:" + std::to_string(self->id) + (self == other ? "" : " other differs"));
    });
    // Leftovers from an earlier game, which the start has to reset to 0.
    g_RunState.score = 9;
    g_RunState.stepCounter = 7;
    StartGame();
    EXPECT_EQ(g_RunState.room, first);
    EXPECT_EQ(g_RunState.score, 0);
    EXPECT_EQ(g_RunState.stepCounter, 0);
    std::string sa = std::to_string(a), sb = std::to_string(b);
    // Each instance gets its create event and then its own placed code before the next one is
    // created. Game start follows for both, then the room code, run with an instance of id 0 as
    // both self and other, and last room start.
    EXPECT_EQ(log, (std::vector<std::string>{"create:" + sa, "code:" + sa, "create:" + sb, "gameStart:" + sa,
                                             "gameStart:" + sb, "roomCode:0", "roomStart:" + sa, "roomStart:" + sb}));
    EXPECT_TRUE(Instance_FindById(a)->created);
    log.clear();
    EndGame();
    // Room end reaches both instances before the first game end is sent.
    EXPECT_EQ(log, (std::vector<std::string>{"roomEnd:" + sa, "roomEnd:" + sb, "gameEnd:" + sa, "gameEnd:" + sb}));
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(g_RoomStates.GetLength(), 0);
}

TEST_F(RoomStartTest, APlacedInstanceDestroyedByAnEarlierCreateIsNeverCreated) {
    GameObject* obj = MakeObject();
    int32_t room = MakeRoom();
    int32_t first = Place(room, obj);
    int32_t second = Place(room, obj, 0, 0, [this](Instance*, Instance*) { log.push_back("code"); });
    On(obj, EVENT_CREATE, 0, [&](Instance* self, Instance*) {
        log.push_back("create:" + std::to_string(self->id));
        // The second instance already exists and can be found by id while the first is being
        // created; the mark alone must keep its create event and its placed code from running.
        if (self->id == first) Instance_FindById(second)->MarkDeleted();
    });
    StartGame();
    EXPECT_EQ(log, std::vector<std::string>{"create:" + std::to_string(first)});
    EXPECT_EQ(Instance_FindById(second), nullptr) << "removed with the deleted";
}

TEST_F(RoomStartTest, EventsOfRoomEndRunThoughAChangeIsPending) {
    GameObject* obj = MakeObject();
    LogLife(obj);
    int32_t a = MakeRoom();
    int32_t b = MakeRoom();
    Place(a, obj);
    StartGame();
    log.clear();
    // The request is set beforehand, as if an event had already asked for another room. It must
    // neither silence the room end event nor be lost.
    g_RunState.roomRequest = b;
    Room_End(false);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(g_RunState.roomRequest, b) << "the request is put back";
}

TEST_F(RoomStartTest, PersistentInstancesTravelAndTakeOverTheirPlacedSelvesOnReturn) {
    GameObject* hero = MakeObject(true);
    GameObject* plain = MakeObject();
    LogLife(hero, "hero.");
    On(plain, EVENT_CREATE, 0, Log("plain.create"));
    int32_t a = MakeRoom();
    int32_t b = MakeRoom();
    int32_t heroId = Place(a, hero, 5, 6);
    Place(a, plain);
    Place(b, plain);
    StartGame();
    Instance* h = Instance_FindById(heroId);
    // These values differ from the placed ones, x 5 and no alarm set here, so a hero made afresh
    // in the next room could not pass for the carried one. The alarm covers the part of the
    // instance held behind the cold pointer.
    h->x = 100;
    h->cold->alarm[3] = 42;
    log.clear();
    Go(b);
    // The hero is looked up again by id, since the pointer from before the change may no longer be
    // valid.
    h = Instance_FindById(heroId);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->x, 100);
    EXPECT_EQ(h->cold->alarm[3], 42);
    EXPECT_EQ(CountOf(hero), 1);
    EXPECT_EQ(hero->m_instances.count, 1) << "linked into its object";
    EXPECT_EQ(g_PersistentInstances->GetLength(), 0) << "the carry list is emptied";
    std::string s = std::to_string(heroId);
    // Arriving in a room is not a creation: no create event, but one room start.
    EXPECT_EQ(std::count(log.begin(), log.end(), "hero.create:" + s), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "hero.roomStart:" + s), 1);

    h->x = 200;
    log.clear();
    Go(a); // a is not persistent: a fresh copy whose placed hero takes the carried values
    h = Instance_FindById(heroId);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->x, 200);
    EXPECT_EQ(CountOf(hero), 1);
    EXPECT_EQ(hero->m_instances.count, 1);
    EXPECT_FALSE(h->cold->carried) << "unmarked once its placed self was skipped";
    EXPECT_EQ(std::count(log.begin(), log.end(), "hero.create:" + s), 0);
    // Room a holds the hero and one plain instance, and either may be at the head or the tail. The
    // hero's creations are logged with another prefix and add 0 here, so the sum of 1 says the
    // plain one was created once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "plain.create:" + std::to_string(Current()->active.tail->id) ) +
                  std::count(log.begin(), log.end(), "plain.create:" + std::to_string(Current()->active.head->id)),
              1);
}

TEST_F(RoomStartTest, AKeptRoomIsEnteredAgainWithoutCreationButWithRoomStart) {
    GameObject* obj = MakeObject();
    LogLife(obj);
    int32_t kept = MakeRoom(true);
    int32_t other = MakeRoom();
    int32_t id = Place(kept, obj, 0, 0, [this](Instance*, Instance*) { log.push_back("code"); });
    SetRoomCode(kept, [this](Instance*, Instance*) { log.push_back("roomCode"); });
    StartGame();
    Instance_FindById(id)->x = 33;
    Go(other);
    EXPECT_EQ(Instance_FindById(id), nullptr) << "out of the id table while away";
    EXPECT_EQ(obj->m_instances.count, 0) << "out of its object while away";
    log.clear();
    Go(kept);
    // The single room start is the whole log: create, placed code and room code do not run a
    // second time.
    EXPECT_EQ(log, std::vector<std::string>{"roomStart:" + std::to_string(id)});
    ASSERT_NE(Instance_FindById(id), nullptr);
    // The value set before leaving shows that the room kept its own instance and did not go back
    // to the placed one.
    EXPECT_EQ(Instance_FindById(id)->x, 33);
    EXPECT_EQ(obj->m_instances.count, 1);
}

TEST_F(RoomStartTest, ARestartDropsTheCarriedCopiesWithoutLeaking) {
    GameObject* hero = MakeObject(true);
    LogLife(hero);
    int32_t room = MakeRoom();
    int32_t id = Place(room, hero);
    StartGame();
    Run_EnterMainLoop();
    // The baseline is taken once the game runs in the main loop; each restart must come back to
    // the same number of blocks, so one forgotten copy per round would show.
    int64_t blocks = MemoryManager::BlockCount();
    for (int round = 0; round < 3; ++round) {
        // A marker that would still be there after the restart if the hero were carried into the
        // new game.
        Instance_FindById(id)->x = 77;
        g_RunState.roomRequest = ROOM_REQUEST_RESTART;
        log.clear();
        Run_Tick();
        std::string s = std::to_string(id);
        // A restart ends the old game in full before the new one creates anything.
        EXPECT_EQ(log, (std::vector<std::string>{"roomEnd:" + s, "gameEnd:" + s, "create:" + s, "gameStart:" + s,
                                                 "roomStart:" + s}));
        EXPECT_EQ(CountOf(hero), 1);
        EXPECT_EQ(Instance_FindById(id)->x, 0) << "the new game starts without the carried hero";
        EXPECT_EQ(MemoryManager::BlockCount(), blocks) << "round " << round;
    }
}

TEST_F(RoomStartTest, TheCarryListGrowsPastItsFirstCapacity) {
    GameObject* hero = MakeObject(true);
    int32_t a = MakeRoom();
    int32_t b = MakeRoom();
    // Each hero gets its own x, from 0 to 22, so their order can be read back after the move.
    for (int i = 0; i < 23; ++i) Place(a, hero, float(i), 0);
    StartGame();
    Room_End(false);
    // GetLength gives the capacity and not the number of heroes: 10, 15, 20, then 25, which holds
    // the 23.
    EXPECT_EQ(g_PersistentInstances->GetLength(), 25) << "10, then by 5 beyond the count each time it fills";
    Room_Start(b, false);
    EXPECT_EQ(CountOf(hero), 23);
    // Starting below the smallest x, 0, lets the first hero pass the test for rising values.
    float x = -1;
    bool ordered = true;
    for (Instance* i = Current()->active.head; i != nullptr; i = i->next) {
        ordered = ordered && i->x > x;
        x = i->x;
    }
    EXPECT_TRUE(ordered) << "carried in room order";
}

TEST_F(RoomStartTest, AGameWithoutRoomsStartsNoRoom) {
    StartGame();
    EXPECT_EQ(Current(), nullptr);
    // With no room there is no room speed, so the tick answers with the default.
    EXPECT_EQ(Run_Tick(), RUN_DEFAULT_SPEED);
}

TEST_F(RoomStartTest, FailedExtensionsStopTheStartBeforeAnyRoom) {
    MakeRoom();
    // A room exists, so the missing current room below can only come from the failed hook.
    g_RunRoomHooks.initExtensions = [] { return false; };
    StartGame();
    EXPECT_EQ(Current(), nullptr);
}

} // namespace

namespace {

TEST_F(RoomStartTest, RunStartStartsTheGameOnceAndTheEndCarriesPersistentInstancesOut) {
    GameObject* hero = MakeObject(true);
    LogLife(hero);
    Place(MakeRoom(), hero);

    Run_Start();
    EXPECT_TRUE(g_RunState.running);
    g_RunState.paused = true;
    Run_Start(); // the debugger's run command: resumes only
    EXPECT_FALSE(g_RunState.paused);
    // The rfind at position 0 tests for a prefix, as the id follows the event name. One create for
    // two Run_Start calls shows that the second did not start a new game.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("create", 0) == 0; }), 1);

    Run_Tick();
    EXPECT_EQ(g_RunState.stepCounter, 1);
    EXPECT_FALSE(Run_GameEnded());
    EndGame();
    EXPECT_TRUE(Run_GameEnded());
    EXPECT_GT(g_PersistentInstances->GetLength(), 0) << "the game end carried the hero out";
    // Ending the game leaves the carried hero on the list, so it takes this separate call to
    // release it.
    Run_FreeCarried();
    EXPECT_EQ(g_PersistentInstances->GetLength(), 0);
}

} // namespace
