// Saving and loading the running game: round trips through a file and a
// buffer, the queue of loads, and saved data that is damaged or does not fit.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "buffer/Buffer_Table.h"
#include "buffer/IBuffer.h"
#include "code/Code_Text.h"
#include "code/Code_Variable.h"
#include "files/FilesTestSupport.h"
#include "io/IO_Main.h"
#include "run/RunTestFixture.h"
#include "save/SaveGame.h"
#include "shared/GameFiles.h"
#include "variable/Variable_List.h"
#include "variable/Variable_Main.h"

namespace {

using filestest::SavedVariable;
namespace fs = std::filesystem;

// Snapshots are long byte strings: a difference is shown by its first offset.
testing::AssertionResult Same(const std::string& a, const std::string& b) {
    // An equal pair returns early, so the scan below runs just for strings that differ in a byte
    // or in length.
    if (a == b) return testing::AssertionSuccess();
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    // When one string is the start of the other, the scan stops at the shorter length: "abc"
    // against "abcd" reports offset 3.
    return testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at "
                                       << at;
}
// Compares frame counts first, so the loop can index both vectors by i. A difference is reported
// by its zero-based frame as well as its byte offset.
testing::AssertionResult Same(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return testing::AssertionFailure() << a.size() << " and " << b.size() << " frames";
    for (size_t i = 0; i < a.size(); ++i)
        if (auto r = Same(a[i], b[i]); !r) return r << " in frame " << i;
    return testing::AssertionSuccess();
}

Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }
// The value holds text made by Code_CopyText, so whoever ends up with it has to free it. BuildGame
// frees those it passes to a Set call, and leaves the one stored straight into an array cell to
// that array.
Value Text(const char* s) { return Value{VALUE_STRING, Code_CopyText(s), 0}; }

// Gives each test its own directory tree, data folder, working directory and captured debug
// console. Tests call BuildGame for a game with known contents, then compare Snapshot strings
// taken before and after loads and frames.
class SaveGameTest : public RunTest {
public:
    void SetUp() override {
        RunTest::SetUp();
        // An empty variable counts as unset, and the system's temporary directory is used instead.
        const char* area = std::getenv("VORTANE_TEST_TMP");
        fs::path base = area != nullptr && area[0] != '\0' ? fs::path(area) : fs::temp_directory_path();
        fs::create_directories(base);
        std::string pattern = (base / "save-XXXXXX").string();
        // mkdtemp replaces the X characters in place, which is why the pattern is a writable
        // string. Afterwards it names the new directory.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = fs::canonical(pattern).string();
        fs::create_directories(root + "/game");
        // Both variables point into the test's own tree before GameFiles_Start runs, so saves land
        // under data/Vortane there and not in the user's home.
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("HOME", root.c_str(), 1);
        savedCwd = fs::current_path();
        fs::current_path(root + "/game");
        GameFiles_Start("Vortane", root + "/game\\", root + "/game/");

        Variable_Global_Init();
        IO_InitVirtualButtons();
        // The ids are known only at run time, so they are kept in members for the event handlers
        // and tests to use.
        hp = Code_Variable_Add("hp");
        name = Code_Variable_Add("name");
        table = Code_Variable_Add("table");
        // The old console is remembered and a capturing one put in its place, so tests can compare
        // the warnings that were written.
        savedDebug = DebugConsole;
        debug = std::make_unique<TErrStreamConsole>();
        DebugConsole = debug.get();
        // This hook lets a frame apply a queued load by itself. Tests that call
        // SaveGame_ApplyQueued directly don't depend on it.
        g_RunLoopHooks.applyQueuedSave = [] { SaveGame_ApplyQueued(); };
    }
    void TearDown() override {
        // The instances go first, so the variable nodes they give back can be freed.
        EndGame();
        Run_FreeCarried();
        SaveGame_Reset();
        Buffer_DeleteAll();
        IO_FreeVirtualButtons();
        Variable_Free();
        Code_Variable_Free();
        // The global pointer goes back to the old console before the capturing one is destroyed,
        // so it doesn't point at a deleted object.
        DebugConsole = savedDebug;
        debug.reset();
        Ini_Free();
        GameFiles_End();
        // The process leaves the test directory before that directory is removed.
        fs::current_path(savedCwd);
        std::error_code ec;
        // With an error code, a removal that fails does not throw out of the teardown.
        fs::remove_all(root, ec);
        VariableList_FreePool();
        RunTest::TearDown();
    }

    // Two rooms, the second kept (persistent) and left, the first current:
    // instances of two objects with motion, alarms, variables and arrays,
    // a deactivated one, tiles, globals and a virtual key.
    void BuildGame() {
        walker = MakeObject();
        keeper = MakeObject(true);
        // Makes the game change from step to step: hp falls by 1 each step, and alarm 1 is set to
        // 3 whenever it is below zero. The alarm event then reverses the horizontal speed, so a
        // restored alarm count matters to the frames that follow.
        On(walker, EVENT_STEP, STEP_NORMAL, [this](Instance* self, Instance*) {
            self->cold->variables->FindOrCreate(hp)->value.real -= 1;
            if (self->cold->alarm[1] < 0) self->cold->alarm[1] = 3;
        });
        On(walker, EVENT_ALARM, 1, [](Instance* self, Instance*) { self->hspeed = -self->hspeed; });
        first = MakeRoom();
        kept = MakeRoom(true);
        Place(first, walker, 10, 20);
        Place(first, walker, 30, 40);
        Place(first, keeper, 50, 60);
        Place(kept, walker, 5, 5);
        Room_Get(first)->AddPlacedTile(0, 1, 2, 16, 16, 64, 32, 1000, 1, 2, 0xFF00FF00u);
        StartGame();
        // Leaving the first room, visiting the kept one and coming back gives the kept room a
        // stored state of its own while the first room is current.
        Room_End(false);
        Room_Start(kept, false);
        Room_End(false);
        Room_Start(first, false);

        // n makes the instances tell apart in a save: the first gets hspeed 1.5, alarm 7 and hp
        // 100, the second 2.5, 8 and 101.
        int n = 0;
        for (Instance* i = Current()->active.head; i != nullptr; i = i->next, ++n) {
            i->hspeed = 1.5f + static_cast<float>(n);
            i->vspeed = 0.25f;
            i->cold->image_blend = 0x123456;
            i->cold->alarm[3] = 7 + n;
            i->path_position = 0.5f;
            Value v = Real(100 + n);
            i->cold->variables->Set(hp, -1, &v);
            Value s = Text(n == 0 ? "first" : "other");
            i->cold->variables->Set(name, -1, &s);
            Value_Free(&s);
            // Only index 2 is written, so the saved array also has elements before it that were
            // not assigned here. The cell takes the new text over, so it is not freed as the
            // values above are.
            Value* cell = Value_ArrayElementForWrite(&i->cold->variables->FindOrCreate(table)->value, 2);
            *cell = Text("cell");
        }
        // The last instance got its values in the loop before being deactivated, so the
        // deactivated list also carries state worth checking. UpdateActivation settles the lists
        // before a snapshot is taken.
        Instance* sleeper = Current()->active.tail;
        Instance_SetDeactivated(sleeper, true);
        Current()->UpdateActivation();

        g_RunState.score = 1234;
        g_RunState.lives = 3;
        g_RunState.health = 42.5;
        g_RunState.showLives = true;
        g_RunState.captionShown = true;
        Run_State_SetText(&g_RunState.captionScore, "Points: ");
        // One caption has text and this one is null, so that a load has to tell the two apart.
        Run_State_SetText(&g_RunState.captionLives, nullptr);
        g_RunState.stepCounter = 77;
        // The global uses the same variable id as the instances' hp but holds text. The second
        // global is declared without a value being set.
        Value g = Text("global text");
        Variable_Global_Set(hp, -1, &g);
        Value_Free(&g);
        Variable_Global_Declare(name);
        IOVirtualButton* key = IO_AddVirtualButton();
        key->flags = IO_VB_ACTIVE | IO_VB_SHOWN;
        key->left = 4;
        key->right = 40;
        key->key = 37;
        // Drops whatever the setup wrote, so a test can compare the whole log with the messages it
        // expects.
        ClearLog();
    }
    void ClearLog() {
        // DebugConsole still holds the address of the old console once this assignment has
        // destroyed it, so the next line must follow directly.
        debug = std::make_unique<TErrStreamConsole>();
        DebugConsole = debug.get();
    }

    // Everything a save holds, as its bytes.
    static std::string Snapshot() {
        IBuffer b(1024, eBuffer_Grow, 1);
        // The order is the layout of a save: globals, global variables, rooms, virtual keys. The
        // file test compares these bytes with a saved file, and the corruption test works out its
        // offsets from the same order.
        SaveGame_WriteGlobals(&b);
        Variable_Global_Save(&b);
        SaveGame_WriteRooms(&b);
        IO_SaveVirtualButtons(&b);
        // The write position gives the length, since a growing buffer can be larger than what was
        // written into it.
        return std::string(reinterpret_cast<const char*>(b.GetData()), static_cast<size_t>(b.GetPosition()));
    }
    // A buffer in the table holding bytes, read from its start.
    static int32_t BufferOf(const std::string& bytes) {
        // The extra byte keeps the created size above zero for empty bytes, which the truncation
        // test passes as its first cut.
        int32_t index = Buffer_Create(static_cast<int32_t>(bytes.size()) + 1, eBuffer_Grow, 1);
        IBuffer* b = Buffer_Get(index);
        b->SetBytes(bytes.data(), static_cast<int32_t>(bytes.size()), 0, static_cast<int32_t>(bytes.size()), 0);
        // Trims the buffer to the exact length, so that reading past the given bytes runs into the
        // end of the buffer.
        b->Resize(static_cast<int>(bytes.size()));
        b->Seek(eBuffer_SeekStart, 0);
        return index;
    }
    // The snapshots after each of n frames.
    static std::vector<std::string> Frames(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            // Run_Frame applies a queued load through the hook set in SetUp, so the first snapshot
            // may already come from a loaded game that has stepped once.
            Run_Frame();
            out.push_back(Snapshot());
        }
        return out;
    }
    // The current room's instances are in the id table and their objects' lists.
    void ExpectEntered() {
        for (Instance* i = Current()->active.head; i != nullptr; i = i->next) {
            EXPECT_EQ(Instance_FindById(i->id), i);
            // An instance is expected in its object's list exactly when it is not deactivated. The
            // id table is expected to find it either way.
            EXPECT_EQ(i->cold->object->m_instances.Find(i) != nullptr, !i->deactivated);
        }
        for (Instance* i = Current()->deactivated.head; i != nullptr; i = i->next) EXPECT_EQ(Instance_FindById(i->id), i);
    }
    // Text may be null, and a std::string must not be built from a null pointer, so null reads as
    // an empty log.
    std::string Debug() const { return debug->Text() != nullptr ? debug->Text() : ""; }

    std::string root;
    fs::path savedCwd;
    // Constructed with the fixture, so before SetUp overwrites these two variables, and destroyed
    // after TearDown.
    SavedVariable m_xdg{"XDG_DATA_HOME"};
    SavedVariable m_home{"HOME"};
    GameObject* walker = nullptr;
    GameObject* keeper = nullptr;
    int32_t first = 0, kept = 0;
    int32_t hp = 0, name = 0, table = 0;
    tagIConsole* savedDebug = nullptr;
    std::unique_ptr<TErrStreamConsole> debug;
};

TEST_F(SaveGameTest, AFileRoundTripGivesTheSavedStateAndTheSameNextFrames) {
    BuildGame();
    std::string saved = Snapshot();
    // Saved with a backslash and loaded below with a slash: both have to lead to the same file in
    // the slot folder.
    SaveGame_ToFile("slot\\one.sav");
    EXPECT_TRUE(Same(filestest::ReadFile(root + "/data/Vortane/slot/one.sav"), saved));
    std::vector<std::string> expected = Frames(6);
    // Guards the test itself: if six frames changed nothing, the comparisons after the load would
    // prove nothing.
    ASSERT_FALSE(Same(expected.back(), saved));

    // Loaded in the same step it was saved in: applied at the next frame's start.
    GameLoad_QueueFile("slot/one.sav");
    // Queueing alone must leave the running game as it is.
    EXPECT_FALSE(Same(Snapshot(), saved));
    ASSERT_TRUE(SaveGame_ApplyQueued());
    EXPECT_TRUE(Same(Snapshot(), saved));
    EXPECT_EQ(g_RunState.room, first);
    EXPECT_EQ(g_RunState.score, 1234);
    EXPECT_EQ(std::string(g_RunState.captionScore), "Points: ");
    EXPECT_EQ(g_RunState.captionLives, nullptr);
    EXPECT_EQ(Current()->deactivated.count, 1);
    EXPECT_EQ(CountOf(walker), 2);
    ExpectEntered();
    // The kept room's instances wait outside the id table until it is entered.
    ASSERT_NE(RoomState_Get(kept), nullptr);
    EXPECT_EQ(Instance_FindById(RoomState_Get(kept)->active.head->id), nullptr);
    // Replaying the same six frames checks more than the snapshot after the load does: state that
    // was restored wrongly shows up once the game steps on from it.
    EXPECT_TRUE(Same(Frames(6), expected));
    EXPECT_EQ(Debug(), "");
}

TEST_F(SaveGameTest, ABufferRoundTripReadsFromTheBuffersPosition) {
    BuildGame();
    // Starts at 16 bytes, far less than a save takes, so writing has to grow the buffer.
    int32_t index = Buffer_Create(16, eBuffer_Grow, 1);
    ASSERT_TRUE(SaveGame_ToBuffer(index));
    // No buffer has the next index, so the save must report failure.
    EXPECT_FALSE(SaveGame_ToBuffer(index + 1));
    std::string saved = Snapshot();
    std::vector<std::string> expected = Frames(4);

    // Straight after the save the position is at its end: the tag check fails.
    ASSERT_TRUE(SaveGame_QueueBuffer(index));
    EXPECT_FALSE(SaveGame_ApplyQueued());
    EXPECT_TRUE(Same(Snapshot(), expected.back()));

    // Rewinding is the caller's job, as loading reads from the current position. That this second
    // queueing succeeds also shows the failed load did not stay pending.
    Buffer_Get(index)->Seek(eBuffer_SeekStart, 0);
    ASSERT_TRUE(SaveGame_QueueBuffer(index));
    ASSERT_TRUE(SaveGame_ApplyQueued());
    EXPECT_TRUE(Same(Snapshot(), saved));
    ExpectEntered();
    EXPECT_TRUE(Same(Frames(4), expected));
    EXPECT_FALSE(SaveGame_ApplyQueued()); // nothing pending any more
}

TEST_F(SaveGameTest, TheLoadIsAppliedAtTheStartOfTheNextFrame) {
    BuildGame();
    std::string saved = Snapshot();
    SaveGame_ToFile("a.sav");
    // Moves the game away from the saved state, so the load has something to undo.
    Frames(2);
    GameLoad_QueueFile("a.sav");
    // The frame starts with the saved state, then steps once.
    std::vector<std::string> loaded = Frames(1);
    GameLoad_QueueFile("a.sav");
    // Here the load is applied by hand, with no step. One plain frame afterwards must give what
    // the single frame above gave, so that frame loaded first and stepped second.
    SaveGame_ApplyQueued();
    EXPECT_TRUE(Same(Snapshot(), saved));
    EXPECT_TRUE(Same(Frames(1), loaded));
}

TEST_F(SaveGameTest, OnlyTheFirstQueuedFileLoadIsApplied) {
    BuildGame();
    SaveGame_ToFile("a.sav");
    std::string a = Snapshot();
    // Gives b.sav different bytes from a.sav, so the final snapshot shows which of them was
    // loaded.
    g_RunState.score = 5;
    SaveGame_ToFile("b.sav");
    GameLoad_QueueFile("a.sav");
    GameLoad_QueueFile("b.sav");
    // Buffer loads share the one pending place with file loads, so this is refused as well and
    // adds the second of the two warnings.
    EXPECT_FALSE(SaveGame_QueueBuffer(Buffer_Create(4, eBuffer_Grow, 1)));
    EXPECT_EQ(Debug(), "WARNING: Load game being ignored due to load game already queued\n"
                       "WARNING: Load game being ignored due to load game already queued\n");
    ASSERT_TRUE(SaveGame_ApplyQueued());
    EXPECT_TRUE(Same(Snapshot(), a));
    // The buffer game_load made is gone with the load.
    EXPECT_EQ(Buffer_Get(0), nullptr);
}

TEST_F(SaveGameTest, MissingFilesAndBuffersAreReported) {
    BuildGame();
    std::string before = Snapshot();
    GameLoad_QueueFile("nothing.sav");
    EXPECT_FALSE(SaveGame_QueueBuffer(7));
    // Neither request was accepted, so there is nothing to apply.
    EXPECT_FALSE(SaveGame_ApplyQueued());
    EXPECT_EQ(Debug(), "WARNING: Game load failed,  not found\nWARNING: No buffer available for 7\n");
    EXPECT_TRUE(Same(Snapshot(), before));
}

TEST_F(SaveGameTest, ACaptionMadeOfTheMissingMarkerComesBackMissing) {
    BuildGame();
    // A one-character string holding the byte 4. A caption with just this text can't be told from
    // a null one in a save, so both come back as null.
    const char marker[] = {4, 0};
    Run_State_SetText(&g_RunState.captionHealth, marker);
    int32_t index = Buffer_Create(16, eBuffer_Grow, 1);
    SaveGame_ToBuffer(index);
    Buffer_Get(index)->Seek(eBuffer_SeekStart, 0);
    SaveGame_QueueBuffer(index);
    ASSERT_TRUE(SaveGame_ApplyQueued());
    EXPECT_EQ(g_RunState.captionHealth, nullptr);
    EXPECT_EQ(g_RunState.captionLives, nullptr);
}

// Slot variables: a save of another slot count loads with a warning;
// surplus values are dropped and missing ones leave the slots cleared.
TEST_F(SaveGameTest, ASlotCountMismatchWarnsAndKeepsWhatFits) {
    // The save is made with 3 slots and loaded once into fewer and once into more.
    for (int32_t loadSlots : {2, 4}) {
        SCOPED_TRACE(loadSlots);
        Instance_SetSlotCount(3);
        GameObject* obj = MakeObject();
        int32_t room = MakeRoom();
        Place(room, obj);
        StartGame();
        Instance* inst = Current()->active.head;
        for (int32_t i = 0; i < 3; ++i) *inst->Slot(i) = Real(10 + i);
        int32_t index = Buffer_Create(16, eBuffer_Grow, 1);
        SaveGame_ToBuffer(index);
        // The id is kept because EndGame comes before the load, and the loaded instance is looked
        // up by id instead of through the old pointer.
        int32_t id = inst->id;
        EndGame();
        // The slot count changes between two games, while no instance of the first is left.
        Instance_SetSlotCount(loadSlots);
        StartGame();
        Buffer_Get(index)->Seek(eBuffer_SeekStart, 0);
        SaveGame_QueueBuffer(index);
        ASSERT_TRUE(SaveGame_ApplyQueued());
        inst = Instance_FindById(id);
        ASSERT_NE(inst, nullptr);
        EXPECT_EQ(inst->Slot(0)->real, 10);
        EXPECT_EQ(inst->Slot(1)->real, 11);
        // With 4 slots the third value, 12, still fits and the fourth slot reads as real 0. With 2
        // slots the value 12 has no place and is dropped.
        if (loadSlots == 4) {
            EXPECT_EQ(inst->Slot(2)->real, 12);
            EXPECT_TRUE(inst->Slot(3)->IsReal());
            EXPECT_EQ(inst->Slot(3)->real, 0);
        }
        EXPECT_NE(Debug().find("WARNING! game_load variable mismatch - unpredictable results!\n"), std::string::npos);
        EndGame();
        // Without this the second pass would find the warning left by the first.
        ClearLog();
    }
    // Puts the count back to 0, so that tests run after this one don't inherit 4 slots.
    Instance_SetSlotCount(0);
}

// Damaged saves: every cut and a set of corrupted values are refused, with
// the running game as it was.
TEST_F(SaveGameTest, EveryTruncationIsRefusedWithTheGameUnchanged) {
    BuildGame();
    std::string saved = Snapshot();
    // Moves the game on from the save, so even a partly applied load would show as a difference
    // from the state before.
    Frames(2);
    std::string before = Snapshot();
    // Every cut up to the rooms block, then cuts every few bytes through the
    // 40000-byte global flags, and every cut after them.
    for (size_t cut = 0; cut < saved.size(); cut += (cut > 200 && cut + 500 < saved.size() ? 97 : 1)) {
        // Cuts go 0, 1, 2 up to 201, then 298, 395 and so on in steps of 97, and by single bytes
        // again over about the last 500.
        SaveGame_QueueBuffer(BufferOf(saved.substr(0, cut)));
        ASSERT_FALSE(SaveGame_ApplyQueued()) << cut;
        ASSERT_TRUE(Same(Snapshot(), before)) << cut;
    }
    // The uncut bytes do load, which shows that the refusals came from the cuts.
    SaveGame_QueueBuffer(BufferOf(saved));
    EXPECT_TRUE(SaveGame_ApplyQueued());
}

TEST_F(SaveGameTest, CorruptedSavesAreRefusedWithTheGameUnchanged) {
    BuildGame();
    std::string saved = Snapshot();
    Frames(1);
    std::string before = Snapshot();
    // Where the blocks start: the variable list follows the globals, the
    // rooms block the variables.
    IBuffer probe(16, eBuffer_Grow, 1);
    // Writes the blocks in Snapshot's order to learn their lengths. The probe is taken one frame
    // after the save, so the offsets fit only while a step leaves the size of these two blocks
    // unchanged.
    SaveGame_WriteGlobals(&probe);
    size_t variables = static_cast<size_t>(probe.GetPosition());
    Variable_Global_Save(&probe);
    size_t rooms = static_cast<size_t>(probe.GetPosition());
    // Skips the 4-byte count and the first variable's name up to its zero byte; the value's kind
    // follows.
    size_t firstKind = saved.find('\0', variables + 4) + 1;
    // The keys come last: two 4-byte fields, then 44 bytes for each button. The second field, at
    // keys + 4, is the count.
    size_t keys = saved.size() - IO_VIRTUAL_BUTTON_COUNT * 44 - 8;
    // Takes the save by value, so each case damages its own copy in one place.
    auto put32 = [](std::string s, size_t at, int32_t v) {
        std::memcpy(&s[at], &v, 4);
        return s;
    };
    // The first instance record of the first stored room, found by its id.
    int32_t id = Current()->active.head->id;
    // A byte search could hit the same four bytes by chance, so the object index 8 bytes further
    // on is checked against the live instance below.
    size_t record = saved.find(std::string(reinterpret_cast<const char*>(&id), 4), rooms + 12);
    ASSERT_NE(record, std::string::npos);
    int32_t object = 0;
    std::memcpy(&object, &saved[record + 8], 4);
    ASSERT_EQ(object, Current()->active.head->object_index);
    // The current room's own size and speed, and the second instance's id.
    const int32_t head[] = {Current()->width, Current()->height, Current()->speed};
    // Width, height and speed lie next to each other, so the 12 bytes are searched for as one; the
    // speed is then at room + 8.
    size_t room = saved.find(std::string(reinterpret_cast<const char*>(head), 12), rooms + 12);
    ASSERT_NE(room, std::string::npos);
    int32_t second = Current()->active.head->next->id;
    // Starts after the first record's id, so the search can't return that record again.
    size_t secondRecord = saved.find(std::string(reinterpret_cast<const char*>(&second), 4), record + 4);
    ASSERT_NE(secondRecord, std::string::npos);
    auto putFloat = [](std::string s, size_t at, float v) {
        std::memcpy(&s[at], &v, 4);
        return s;
    };
    // Most cases change one field of a good save. The text case instead keeps 36 bytes and adds
    // eight letters, so the data runs out with no zero byte to end the text.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        // Well formed but impossible.
        {"two instances with one id", put32(saved, secondRecord, id)},
        {"a sprite the game lacks", put32(saved, record + 12, 999)},
        {"a position that is not a number", putFloat(saved, record + 56, std::nanf(""))},
        {"an endless position", putFloat(saved, record + 60, INFINITY)},
        {"a room at speed 0", put32(saved, room + 8, 0)},
        {"wrong tag", put32(saved, 0, 852)},
        {"current room without a state", put32(saved, 8, kept + 5)},
        {"more rooms than the game", put32(saved, rooms, 1000)},
        {"absurd room count", put32(saved, rooms, 0x7FFFFFFF)},
        {"negative room count", put32(saved, rooms, -1)},
        {"unknown object", put32(saved, record + 8, 999)},
        {"absurd variable count", put32(saved, variables, 0x40000000)},
        {"value of unknown kind", put32(saved, firstKind, 7)},
        {"text without its end", saved.substr(0, 36) + std::string(8, 'x')},
        {"virtual keys missing", put32(saved, keys, 0)},
        {"absurd virtual key count", put32(saved, keys + 4, 0x10000000)},
    };
    for (const Case& c : cases) {
        SaveGame_QueueBuffer(BufferOf(c.bytes));
        EXPECT_FALSE(SaveGame_ApplyQueued()) << c.what;
        // The cases share one running game, so a load that changed anything would also fail the
        // comparisons after it.
        EXPECT_TRUE(Same(Snapshot(), before)) << c.what;
    }
    // Looked for once after the loop, so it shows that the message was written, not that each case
    // wrote it.
    EXPECT_NE(Debug().find("WARNING: Game load failed, the saved game is damaged"), std::string::npos);
}

} // namespace
