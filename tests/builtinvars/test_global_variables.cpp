/*
 * Writes builtin variables by name and reads them back, checking how numbers are converted, which
 * writes are refused and which side effects follow. Values pass through the fixture's Set and Get,
 * while the results are also looked up in the run state, the room and the captured consoles. Room
 * changes are only requests stored in g_RunState, so the current room stays the same until a test
 * sets it. Fatal errors also raise g_ErrorAbort, which refused but harmless values leave at 0.
 */
#include "BuiltInTestFixture.h"
#include "io/IO_Main.h"
#include "runner/Runner_RoomOrder.h"

using namespace bvtest;

TEST_F(BuiltInTest, ScoreLivesAndHealthRoundAndRaiseTheirEvents) {
    // Halves round to the even neighbour, so 3.5 becomes 4 but 2.5 becomes 2. Health keeps its
    // fraction.
    Set("score", 3.5);
    EXPECT_EQ(Get("score"), 4.0);
    Set("score", 2.5);
    EXPECT_EQ(Get("score"), 2.0);
    Set("health", 2.5);
    EXPECT_EQ(Get("health"), 2.5);
    ASSERT_TRUE(events.empty());

    const EventCall noLives{-1, 7, 6}, noHealth{-1, 7, 9};
    // An event is due only when the value goes from above 0 to 0 or below. Lives are rounded
    // first, so 1 to 0.4 stores 0 and raises it, while health going from 0.1 to 0.4 stays positive
    // and doesn't.
    struct Case {
        const char* name;
        double from, to;
        bool raised;
    } cases[] = {
        {"lives", 1, 0, true},      {"lives", 0, -1, false},    {"lives", 2, -3, true},  {"lives", 1, 0.4, true},
        {"lives", 3, 1, false},     {"health", 0.1, 0, true},   {"health", 0, -5, false},
        {"health", 0.1, 0.4, false}, {"health", 5, -0.001, true},
    };
    for (const Case& c : cases) {
        Set(c.name, c.from);
        // Setting the starting value can itself cross 0, as when lives go from 1 to 0 between two
        // cases, so the list is emptied after it.
        events.clear();
        Set(c.name, c.to);
        std::vector<EventCall> expected;
        if (c.raised) expected.push_back(c.name[0] == 'l' ? noLives : noHealth);
        EXPECT_EQ(events, expected) << c.name << " " << c.from << " -> " << c.to;
    }
}

TEST_F(BuiltInTest, RoomGotoOfAMissingRoomAborts) {
    EXPECT_EQ(Room_Add(), 0);
    g_RunState.transitionKind = 5;
    // Room 0 exists, so the write becomes the request and also drops the pending transition.
    Set("room", 0);
    EXPECT_EQ(g_RunState.roomRequest, 0);
    EXPECT_EQ(g_RunState.transitionKind, 0);
    EXPECT_TRUE(errors.text.empty());

    Set("room", 3);
    EXPECT_EQ(g_RunState.roomRequest, ROOM_REQUEST_ABORT);
    EXPECT_NE(errors.text.find("Unexisting room number: 3"), std::string::npos) << errors.text;
    EXPECT_EQ(g_ErrorAbort, 1) << "fatal";
}

TEST_F(BuiltInTest, RoomRequestsResetTheTransitionKind) {
    Room_Add();
    Room_Add();
    // The play order differs from the room numbers: room 1 comes first and room 0 last. A step
    // that used the number instead of the order would fail here.
    g_RoomOrder.SetLength(2);
    g_RoomOrder[0] = 1;
    g_RoomOrder[1] = 0;
    g_RunState.room = 1;
    EXPECT_EQ(Get("room_first"), 1.0);
    EXPECT_EQ(Get("room_last"), 0.0);

    // The value is replaced by 0 and the message goes to the general console, not to the error
    // console.
    Set("transition_kind", 7);
    EXPECT_EQ(Get("transition_kind"), 0.0);
    EXPECT_NE(general.text.find("BUG: Room transitions don't function well - setting to 0"), std::string::npos);

    struct Case {
        void (*request)();
        int32_t expected;
    } cases[] = {{Command_RoomGotoNext, 0}, {Command_RoomRestart, 1}, {Command_GameEnd, ROOM_REQUEST_END},
                 {Command_GameRestart, ROOM_REQUEST_RESTART}};
    for (const Case& c : cases) {
        // Set again for each request, since the one before has already reset it.
        g_RunState.transitionKind = 3;
        c.request();
        EXPECT_EQ(g_RunState.roomRequest, c.expected);
        EXPECT_EQ(g_RunState.transitionKind, 0);
    }
    EXPECT_TRUE(errors.text.empty()) << errors.text;

    // Room 1 is the first in the order, so there is nothing before it and the request turns into
    // an abort.
    Command_RoomGotoPrevious();
    EXPECT_EQ(g_RunState.roomRequest, ROOM_REQUEST_ABORT);
    EXPECT_NE(errors.text.find("Moving to previous room before the first room."), std::string::npos);

    Code_Error_Init(); // a second fatal error is otherwise silent
    // Cleared after Code_Error_Init, in the same order as in SetUp, to keep dialogs off.
    g_ShowErrors = 0;
    g_RunState.room = 0;
    Command_RoomGotoNext();
    EXPECT_EQ(g_RunState.roomRequest, ROOM_REQUEST_ABORT);
    EXPECT_NE(errors.text.find("Moving to next room after the last room."), std::string::npos);
}

TEST_F(BuiltInTest, RunStateConversions) {
    // Flags differ at one half: room_persistent and show_lives read 0.5 as 0, error_occurred reads
    // it as 1. Step counts are raised to at least 1, and 6.5 rounds to the even 6. A background
    // colour of -1 comes back as the unsigned 4294967295.
    struct Case {
        const char* name;
        double in, out;
    } cases[] = {
        {"transition_steps", 0, 1},  {"transition_steps", -4, 1}, {"transition_steps", 6.5, 6},
        {"room_persistent", 0.5, 0}, {"room_persistent", 1.5, 1}, {"error_occurred", 0.5, 1},
        {"error_occurred", 0.49, 0}, {"show_lives", 0.5, 0},      {"show_health", 0.6, 1},
        {"background_showcolor", 2, 1}, {"cursor_sprite", 2.5, 2}, {"background_color", -1, 4294967295.0},
        {"view_enabled", 1, 1},
    };
    for (const Case& c : cases) {
        Set(c.name, c.in);
        EXPECT_EQ(Get(c.name), c.out) << c.name << " = " << c.in;
    }
    g_RunState.captionShown = false;
    // Even writing 0 to show_score turns captionShown on: the write counts, not the value.
    Set("show_score", 0);
    EXPECT_TRUE(g_RunState.captionShown);
}

TEST_F(BuiltInTest, RoomSpeedBelowOneIsRefused) {
    room->speed = 30;
    // The old speed must survive a refused value. Later 60.5 is stored as the even 60.
    Set("room_speed", 0.4);
    EXPECT_EQ(Get("room_speed"), 30.0);
    EXPECT_NE(errors.text.find("Trying to set the room speed to a value <= 0."), std::string::npos);
    EXPECT_EQ(g_ErrorAbort, 0) << "not fatal";
    Set("room_speed", 60.5);
    EXPECT_EQ(room->speed, 60);
}

TEST_F(BuiltInTest, LayerAndViewArrays) {
    // An index outside the array falls back to element 0 for writing and reading alike, which is
    // why 9 lands in layer 0 and, further down, -1 in view 0.
    Set("background_visible", 1, nullptr, 9);
    EXPECT_EQ(room->backgrounds[0].visible, 1);
    EXPECT_EQ(Get("background_visible", nullptr, 9), 1.0);
    Set("background_x", 0.1, nullptr, 3);
    // The position is stored as a float, so the expected value has to take the same loss of
    // precision as 0.1.
    EXPECT_EQ(Get("background_x", nullptr, 3), double(0.1f));
    Set("background_blend", 4294967295.0, nullptr, 2);
    EXPECT_EQ(Get("background_blend", nullptr, 2), -2147483648.0) << "out of range converts as the processor does";
    Set("background_blend", -1, nullptr, 2);
    EXPECT_EQ(Get("background_blend", nullptr, 2), -1.0) << "signed";
    Set("view_angle", 12.25, nullptr, 7);
    EXPECT_EQ(Get("view_angle", nullptr, 7), 12.25);
    // View positions are whole numbers: 10.5 is stored as the even 10, whereas the angle above
    // keeps its fraction.
    Set("view_xview", 10.5, nullptr, 1);
    EXPECT_EQ(Get("view_xview", nullptr, 1), 10.0);
    Set("view_wport", 3, nullptr, -1);
    EXPECT_EQ(room->views[0].wport, 3);
    EXPECT_EQ(Get("background_width", nullptr, 0), 0.0) << "no such background";
    g_RoomHooks.backgroundSize = [](int32_t index, int32_t* w, int32_t* h) {
        *w = 40 + index;
        *h = 20;
        return true;
    };
    // The width comes from the background that the layer refers to, not from the layer number: 40
    // + 2 = 42.
    Set("background_index", 2, nullptr, 4);
    EXPECT_EQ(Get("background_width", nullptr, 4), 42.0);
    EXPECT_EQ(Get("background_height", nullptr, 4), 20.0);
    g_RoomHooks.backgroundSize = nullptr;

    // Without a current room nothing is read or written.
    Instance_SetCurrentRoom(nullptr);
    // The write still reports success, so a caller can't tell from the result that nothing was
    // stored.
    EXPECT_TRUE(Set("view_xview", 5));
    EXPECT_EQ(Get("view_xview"), 0.0);
    EXPECT_EQ(Get("room_width"), 0.0);
    EXPECT_EQ(Get("instance_count"), 0.0);
}

TEST_F(BuiltInTest, InstanceCountAndIds) {
    EXPECT_EQ(Get("instance_id", nullptr, 0), -4.0);
    GameObject* obj = MakeObject();
    Instance* a = Add(obj);
    Instance* b = Add(obj);
    EXPECT_EQ(Get("instance_count"), 2.0);
    EXPECT_EQ(Get("instance_id", nullptr, 0), double(a->id));
    EXPECT_EQ(Get("instance_id", nullptr, 1), double(b->id));
    // An index past the end or below 0 gives -4 here; it doesn't fall back to the first element as
    // the layer and view arrays do.
    EXPECT_EQ(Get("instance_id", nullptr, 2), -4.0);
    EXPECT_EQ(Get("instance_id", nullptr, -1), -4.0);
}

TEST_F(BuiltInTest, TextVariables) {
    EXPECT_EQ(GetText("caption_score"), "Score: '");
    EXPECT_EQ(GetText("caption_health"), "Health: ");
    SetText("caption_lives", "Ships: ");
    EXPECT_EQ(GetText("caption_lives"), "Ships: ");
    EXPECT_EQ(GetText("room_caption"), "");
    SetText("room_caption", "A longer caption");
    // A shorter text after a longer one must leave no tail of the old caption.
    SetText("room_caption", "Short");
    EXPECT_EQ(GetText("room_caption"), "Short");
    Set("room_caption", 3); // not a text: no caption
    EXPECT_EQ(room->caption, nullptr);
    SetText("error_last", "boom");
    EXPECT_EQ(GetText("error_last"), "boom");
    EXPECT_EQ(GetText("game_guid"), "");

    IO_SetLastChar('q');
    // An empty text leaves the last character as it was.
    SetText("keyboard_lastchar", "");
    EXPECT_EQ(GetText("keyboard_lastchar"), "q");
    SetText("keyboard_lastchar", "abc");
    EXPECT_EQ(GetText("keyboard_lastchar"), "a");
    // The character is taken whole, not as one byte: the first two bytes form the single character
    // 0xE9.
    SetText("keyboard_lastchar", "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(GetText("keyboard_lastchar"), "\xC3\xA9");
    EXPECT_EQ(g_PendingInput.lastChar, 0xE9);
    SetText("keyboard_string", "typed");
    EXPECT_EQ(GetText("keyboard_string"), "typed");
}

TEST_F(BuiltInTest, WorkingDirectoryIsTakenOnce) {
    EXPECT_EQ(GetText("working_directory"), "");
    Variable_InitWorkingDirectory("/games/demo/data.win");
    // Ignored, because a directory is already held. The console text below contains just one
    // banner, so this call printed nothing either.
    Variable_InitWorkingDirectory("/elsewhere/data.win");
    EXPECT_EQ(GetText("working_directory"), "/games/demo/");
    std::string hashes(73, '#');
    EXPECT_EQ(general.text, hashes + "\n####!!!!$$$$$$ pwd - /games/demo/\n" + hashes + "\n");

    struct Case {
        const char* path;
        const char* folder;
    } cases[] = {{"data.win", ""}, {"C:\\games\\data.win", "C:\\games\\"}, {"a\\b/c.win", "a\\b/"}};
    // Each path needs the free first, or the directory kept from the previous round would win. The
    // folder runs up to and including the last separator of either kind, and is empty when there
    // is none.
    for (const Case& c : cases) {
        Variable_FreeWorkingDirectory();
        Variable_InitWorkingDirectory(c.path);
        EXPECT_EQ(GetText("working_directory"), c.folder) << c.path;
    }
    std::string program = GetText("program_directory");
    EXPECT_FALSE(program.empty());
    // Unlike the working directory, this one ends without a slash.
    EXPECT_NE(program.back(), '/');
}

TEST_F(BuiltInTest, ArgumentsOfTheScriptCall) {
    Argument_Count = 2;
    // The indexed form and the numbered names share the same storage, so a write through one is
    // read through the other.
    Set("argument", 5, nullptr, 1);
    EXPECT_EQ(Get("argument1"), 5.0);
    EXPECT_EQ(Get("argument", nullptr, 1), 5.0);
    Set("argument0", 8);
    EXPECT_EQ(Get("argument", nullptr, 0), 8.0);
    Set("argument", 9, nullptr, 40); // outside 0..15: argument 0
    EXPECT_EQ(Get("argument0"), 9.0);
    EXPECT_EQ(Get("argument_count"), 2.0);
    EXPECT_TRUE(errors.text.empty());

    // With two arguments passed, 0 and 1 are valid and 2 is the first that wasn't provided.
    Get("argument", nullptr, 2);
    EXPECT_NE(errors.text.find("illegal access of argument, argument is not provided to script"), std::string::npos);
    EXPECT_EQ(g_RunState.roomRequest, ROOM_REQUEST_NONE) << "the run module acts on the error's abort";
    EXPECT_EQ(g_ErrorAbort, 1);
    // The count is a global, so it is put back before the arguments are released.
    Argument_Count = 0;
    VM_FreeArguments();
}

TEST_F(BuiltInTest, InputVariables) {
    Set("mouse_button", 2);
    EXPECT_EQ(Get("mouse_button"), 2.0);
    Set("mouse_button", 4);
    EXPECT_EQ(Get("mouse_button"), 2.0) << "ignored";
    // Written only to show that a key number this large is accepted without trouble; the next
    // check reads keyboard_lastkey instead.
    Set("keyboard_key", 300);
    Set("keyboard_lastkey", 65);
    EXPECT_EQ(Get("keyboard_lastkey"), 65.0);
    g_BuiltInVariableHooks.mouseRoom = [](double* x, double* y) {
        *x = 12.5;
        *y = -3;
    };
    EXPECT_EQ(Get("mouse_x"), 12.5);
    EXPECT_EQ(Get("mouse_y"), -3.0);
    EXPECT_EQ(Get("secure_mode"), 0.0);
    g_RunState.frameTime = 20000;
    // The frame time is in microseconds: 1000000 / 20000 = 50 frames a second.
    EXPECT_EQ(Get("fps_real"), 50.0);
    EXPECT_GE(Get("current_year"), 2024.0);
    double month = Get("current_month");
    EXPECT_TRUE(month >= 1 && month <= 12);
}
