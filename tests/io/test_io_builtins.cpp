// The keyboard, mouse and joystick builtins.
#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "IOTestFixture.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "function/Function_Interaction.h"
#include "platform/win32/Win32Joystick.h"

namespace {

// Drives the keyboard, mouse and joystick builtins as a game would, with input fed in as window
// messages or through SDL's virtual joysticks. For keys and buttons a test posts messages, lets
// Step take them in, then asks the handlers through Call, which also checks that a real came back.
// The waits and the clears take in queued messages themselves, so their tests call them with
// messages still pending. JoystickTest adds SDL's set-up on top of BuiltinTest. Both fixtures keep
// one result value, freed before it is used again.
class BuiltinTest : public IOTest {
protected:
    void SetUp() override {
        IOTest::SetUp();
        // A fatal failure here keeps the test body from running, so the tests can rely on an open
        // window.
        ASSERT_NE(OpenWindow(), nullptr);
    }
    void TearDown() override {
        Value_Free(&m_result);
        IOTest::TearDown();
    }

    // Calls a builtin with real arguments and gives its real result.
    double Call(BuiltinHandler f, std::vector<double> args = {}) {
        std::vector<Value> values;
        for (double a : args) values.push_back(Value{VALUE_REAL, nullptr, a});
        Value_Free(&m_result);
        // The type is deliberately wrong: a handler that returns without writing its result leaves
        // a string behind and fails the IsReal check below.
        m_result = Value{VALUE_STRING, nullptr, 99.0}; // a result the builtin must replace
        f(&m_result, nullptr, nullptr, static_cast<int32_t>(values.size()), values.data());
        EXPECT_TRUE(m_result.IsReal());
        return m_result.real;
    }

    Value m_result{VALUE_REAL, nullptr, 0.0};
};

// Code 0 means no key and code 1 any key, for all three questions. While A goes down, "released"
// for 0 is 1 because no key was released. 65.4 still finds A, while 64.5 does not reach 65, and
// 256 and -1 answer 0.
TEST_F(BuiltinTest, KeyTestsOverOneCodeNoKeyAndAnyKey) {
    struct Case {
        const char* state;
        double key;
        double check, pressed, released;
    };
    // Step 1: A goes down. Step 2: A held, B goes down and up. Step 3: nothing.
    const Case cases[] = {
        {"A down", 65, 1, 1, 0},   {"A down", 1, 1, 1, 0},  {"A down", 0, 0, 0, 1},
        {"A down", 66, 0, 0, 0},   {"A down", 65.4, 1, 1, 0}, {"A down", 64.5, 0, 0, 0},
        {"A down", 256, 0, 0, 0},  {"A down", -1, 0, 0, 0},
        {"A held", 65, 1, 0, 0},   {"A held", 66, 0, 0, 1}, {"A held", 1, 1, 0, 1},
        {"A held", 0, 0, 1, 0},
        {"idle", 0, 1, 1, 1},      {"idle", 1, 0, 0, 0},    {"idle", 65, 0, 0, 0},
    };
    const char* stage = nullptr;
    for (const Case& c : cases) {
        // Input is posted only when the state name changes, so rows of one state share a step and
        // must stay together. The states also build on each other: "idle" lets go of the A that "A
        // down" pressed.
        if (stage == nullptr || std::string(stage) != c.state) {
            stage = c.state;
            if (std::string(stage) == "A down") PostKeyDown('A');
            if (std::string(stage) == "A held") {
                PostKeyDown('B');
                Step();
                PostKeyUp('B');
            }
            if (std::string(stage) == "idle") PostKeyUp('A');
            Step();
            // The first step carries A's release mark. A second one lets it expire, so that
            // nothing is held, pressed or released.
            if (std::string(stage) == "idle") Step();
        }
        SCOPED_TRACE(std::string(c.state) + " key " + std::to_string(c.key));
        EXPECT_EQ(Call(F_KeyboardCheck, {c.key}), c.check);
        EXPECT_EQ(Call(F_KeyboardCheckPressed, {c.key}), c.pressed);
        EXPECT_EQ(Call(F_KeyboardCheckReleased, {c.key}), c.released);
        EXPECT_NE(Keyboard_Check(0), Keyboard_Check(1));
    }
}

// For the mouse, 0 means no button and -1 any button. With only the right button (2) down, -1
// answers 1, 1, 0 and 0 answers 0, 0, 1. Codes 4 and -2 answer 0 throughout.
TEST_F(BuiltinTest, MouseTestsOverOneButtonNoButtonAndAnyButton) {
    Post(WM_RBUTTONDOWN);
    Step();
    struct Case {
        double button, check, pressed, released;
    } cases[] = {{2, 1, 1, 0}, {1, 0, 0, 0}, {-1, 1, 1, 0}, {0, 0, 0, 1}, {4, 0, 0, 0}, {-2, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(Call(F_MouseCheckButton, {c.button}), c.check);
        EXPECT_EQ(Call(F_MouseCheckButtonPressed, {c.button}), c.pressed);
        EXPECT_EQ(Call(F_MouseCheckButtonReleased, {c.button}), c.released);
    }
    Value result{VALUE_REAL, nullptr, 0.0};
    // The right button is still held, so the 0 comes from device 5 being out of range; the same
    // question for device 0 gives 1.
    Mouse_CheckButton(&result, 2, 5);
    EXPECT_EQ(result.real, 0.0) << "devices beyond 4";
    Mouse_CheckButton(&result, 2, 0);
    EXPECT_EQ(result.real, 1.0);

    // The wheel distance sits in the high word of WPARAM. 240 is two notches of 120, and a
    // positive distance means up.
    Post(WM_MOUSEWHEEL, static_cast<WPARAM>(240) << 16);
    Step();
    EXPECT_EQ(Call(F_MouseWheelUp), 1.0);
    EXPECT_EQ(Call(F_MouseWheelDown), 0.0);

    // Clearing one button, then all of them, in both copies.
    Post(WM_LBUTTONDOWN);
    Step();
    Post(WM_MBUTTONDOWN); // still pending when mouse_clear pumps
    Call(F_MouseClear, {2});
    EXPECT_EQ(Call(F_MouseCheckButton, {2}), 0.0);
    EXPECT_EQ(Call(F_MouseCheckButton, {1}), 1.0);
    // No button-up was ever posted, so only clearing can empty the state. The Step that follows
    // would bring back the left or middle button if either were left in the pending copy.
    Call(F_MouseClear, {-1});
    Step();
    EXPECT_EQ(Call(F_MouseCheckButton, {0}), 1.0);

    // The switch turns on above 0.5, not at it: 0.6 enables double clicks and 0.5 disables them.
    Call(F_DeviceMouseDbclickEnable, {0.6});
    EXPECT_TRUE(Mouse_DoubleClickEnabled());
    Call(F_DeviceMouseDbclickEnable, {0.5});
    EXPECT_FALSE(Mouse_DoubleClickEnabled());
}

TEST_F(BuiltinTest, KeyMapsAndClearing) {
    // The map works on what is recorded: pressing A (65) shows up as 37, and 65 itself stays up.
    Call(F_KeyboardSetMap, {65, 37});
    EXPECT_EQ(Call(F_KeyboardGetMap, {65}), 37.0);
    PostKeyDown('A');
    Step();
    EXPECT_EQ(Call(F_KeyboardCheck, {37}), 1.0);
    EXPECT_EQ(Call(F_KeyboardCheck, {65}), 0.0);
    PostKeyUp('A');
    Call(F_KeyboardUnsetMap);
    EXPECT_EQ(Call(F_KeyboardGetMap, {65}), 65.0);
    Step();

    PostKeyDown('C');
    Step();
    PostKeyDown('D');
    // C gets no key-up, so the check after the next Step shows that clearing also reached the
    // pending copy. D was posted before the call and has to survive it.
    Call(F_KeyboardClear, {'C'});
    EXPECT_EQ(Call(F_KeyboardCheck, {'C'}), 0.0);
    Step();
    EXPECT_EQ(Call(F_KeyboardCheck, {'C'}), 0.0);
    EXPECT_EQ(Call(F_KeyboardCheck, {'D'}), 1.0) << "pumped before clearing";

    PostChar('x');
    // Takes the typed x out of the message queue first, so that io_clear has it to discard and the
    // next Step cannot add it to the text.
    Call(F_IOHandle);
    Call(F_IOClear);
    Step();
    EXPECT_EQ(Call(F_KeyboardCheck, {'D'}), 0.0);
    EXPECT_STREQ(IO_GetKeyboardString(), "");
}

TEST_F(BuiltinTest, SynthesisedKeysAndTheDirectState) {
    // A synthesised press shows in the direct state at once, under its own code and the generic
    // shift code but not the left one. The ordinary state needs a Step, after which both 161 and
    // 16 are held.
    Call(F_KeyboardKeyPress, {VK_RSHIFT});
    EXPECT_EQ(Call(F_KeyboardCheckDirect, {VK_RSHIFT}), 1.0) << "before any pump";
    EXPECT_EQ(Call(F_KeyboardCheckDirect, {VK_SHIFT}), 1.0);
    EXPECT_EQ(Call(F_KeyboardCheckDirect, {VK_LSHIFT}), 0.0);
    Step();
    EXPECT_EQ(Call(F_KeyboardCheck, {161}), 1.0);
    EXPECT_EQ(Call(F_KeyboardCheck, {16}), 1.0);
    Call(F_KeyboardKeyRelease, {VK_RSHIFT});
    Step();
    EXPECT_EQ(Call(F_KeyboardCheckReleased, {161}), 1.0);
    EXPECT_EQ(Call(F_KeyboardCheckDirect, {VK_SHIFT}), 0.0);
    EXPECT_EQ(Call(F_KeyboardCheckDirect, {300}), 0.0);

    EXPECT_EQ(Call(F_KeyboardGetNumlock), 0.0);
    // The new state can be read only after io_handle has run. 0.5 counts as on here and 0.4 as
    // off, unlike the double-click switch, where 0.5 is off.
    Call(F_KeyboardSetNumlock, {1});
    Call(F_IOHandle);
    EXPECT_EQ(Call(F_KeyboardGetNumlock), 1.0);
    Call(F_KeyboardSetNumlock, {0.5}); // already on
    Call(F_IOHandle);
    EXPECT_EQ(Call(F_KeyboardGetNumlock), 1.0);
    Call(F_KeyboardSetNumlock, {0.4});
    Call(F_IOHandle);
    EXPECT_EQ(Call(F_KeyboardGetNumlock), 0.0);
    // Held Num Lock is not "on".
    Call(F_KeyboardKeyPress, {VK_NUMLOCK});
    Call(F_IOHandle);
    EXPECT_EQ(Call(F_KeyboardGetNumlock), 0.0);
}

TEST_F(BuiltinTest, WaitsEndOnInputOrWhenTheWindowIsGone) {
    // A leftover last key must not end the wait: had it returned at once, the last key would still
    // be 12 instead of K.
    IO_SetLastKey(12);
    PostKeyDown('K');
    Call(F_KeyboardWait);
    EXPECT_EQ(IO_GetLastKey(), 'K');

    Post(WM_LBUTTONDOWN);
    Post(WM_LBUTTONUP);
    Post(WM_MBUTTONDOWN);
    // The input is queued beforehand, so the wait can end without a user. Last button 3 shows that
    // the middle press was taken in before it returned.
    Call(F_MouseWait);
    EXPECT_EQ(IO_GetLastButton(0), 3);

    // Nothing can come once the window is closed.
    Post(WM_CLOSE);
    Call(F_KeyboardWait);
    EXPECT_EQ(IO_GetLastKey(), 0);
    // There is nothing to compare: returning at all is the test, since a wait that ignored the
    // closed window would hang here.
    Call(F_MouseWait);
}

TEST_F(BuiltinTest, TheFamilyIsRegistered) {
    InitInteractionFunctions();
    for (const char* name : {"keyboard_check", "keyboard_check_direct", "mouse_wait", "joystick_pov",
                             "device_mouse_dbclick_enable", "io_handle"}) {
        int32_t id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
    }
    int32_t id = -1;
    ASSERT_TRUE(Code_Function_Find("joystick_check_button", &id));
    EXPECT_EQ(Code_Function_GetArgCount(id), 2);
    Code_Function_Free();
}

// Joysticks stand on SDL's, so SDL's virtual joysticks play the hardware.
class JoystickTest : public BuiltinTest {
protected:
    void SetUp() override {
        BuiltinTest::SetUp();
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) GTEST_SKIP() << "no joystick support: " << SDL_GetError();
        m_started = true;
    }
    // Also runs after a skipped SetUp. m_started keeps SDL_QuitSubSystem paired with a successful
    // SDL_InitSubSystem, which SDL counts. The joystick layer shuts down first, while the virtual
    // devices and SDL's subsystem still exist.
    void TearDown() override {
        Win32_JoystickShutdown();
        for (int index : m_attached) SDL_JoystickDetachVirtual(index);
        if (m_started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        BuiltinTest::TearDown();
    }

    // Gives an open handle that the caller must close, or null on failure. The device index is
    // noted before opening, so TearDown knows of the device even if the open fails.
    SDL_Joystick* Attach(int axes, int buttons, int hats) {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
        if (index < 0) return nullptr;
        m_attached.push_back(index);
        return SDL_JoystickOpen(index);
    }

    // Call insists on a real result, so the name has its own path. The text is copied into a
    // std::string because the next call frees m_result; a null string reads as empty.
    std::string Name(double id) {
        std::vector<Value> args{Value{VALUE_REAL, nullptr, id}};
        Value_Free(&m_result);
        F_JoystickName(&m_result, nullptr, nullptr, 1, args.data());
        EXPECT_TRUE(m_result.IsString());
        return m_result.Str() != nullptr ? m_result.Str() : "";
    }

    bool m_started = false;
    std::vector<int> m_attached;
};

// Both ids answer without a device: 101 is the centred direction, the code of numpad 5, and -1 is
// a point of view with no direction.
TEST_F(JoystickTest, AMissingJoystickGivesTheFailureValues) {
    for (double id : {1.0, 2.0}) {
        EXPECT_EQ(Call(F_JoystickExists, {id}), 0.0);
        EXPECT_EQ(Name(id), "");
        EXPECT_EQ(Call(F_JoystickAxes, {id}), 0.0);
        EXPECT_EQ(Call(F_JoystickButtons, {id}), 0.0);
        EXPECT_EQ(Call(F_JoystickHasPov, {id}), 0.0);
        EXPECT_EQ(Call(F_JoystickDirection, {id}), 101.0);
        EXPECT_EQ(Call(F_JoystickCheckButton, {id, 1}), 0.0);
        EXPECT_EQ(Call(F_JoystickXpos, {id}), 0.0);
        EXPECT_EQ(Call(F_JoystickPov, {id}), -1.0);
    }
}

TEST_F(JoystickTest, AxesButtonsAndPointOfView) {
    SDL_Joystick* pad = Attach(6, 33, 1);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    EXPECT_EQ(Call(F_JoystickExists, {1}), 1.0);
    EXPECT_EQ(Call(F_JoystickExists, {7}), 1.0) << "every id but 2 is the first";
    EXPECT_EQ(Call(F_JoystickExists, {2}), 0.0);
    EXPECT_EQ(Call(F_JoystickAxes, {1}), 6.0);
    EXPECT_EQ(Call(F_JoystickButtons, {1}), 32.0);
    EXPECT_EQ(Call(F_JoystickHasPov, {1}), 1.0);
    EXPECT_FALSE(Name(1).empty());

    EXPECT_NEAR(Call(F_JoystickXpos, {1}), 0.0, 1e-4) << "centred";
    EXPECT_EQ(Call(F_JoystickDirection, {1}), 101.0);
    // SDL applies virtual values only at its next joystick update. None is asked for here, so the
    // builtins must bring the state up to date themselves.
    SDL_JoystickSetVirtualAxis(pad, 0, -32768);
    SDL_JoystickSetVirtualAxis(pad, 1, 32767);
    SDL_JoystickSetVirtualAxis(pad, 5, 16384);
    EXPECT_EQ(Call(F_JoystickXpos, {1}), -1.0);
    // An axis is shifted to 0 .. 65535, divided by 32767 and lowered by 1. So -32768 gives exactly
    // -1, 32767 slightly more than 1, and a centred 0 about 0.00003, hence the tolerance above.
    // The float arithmetic is repeated here to allow an exact comparison.
    EXPECT_EQ(Call(F_JoystickYpos, {1}), static_cast<double>(65535.0f / 32767.0f - 1.0f));
    EXPECT_NEAR(Call(F_JoystickVpos, {1}), 0.5, 1e-3);
    // Directions are numpad key codes, 97 for 1 up to 105 for 9. SDL's Y axis grows downwards, so
    // low X with high Y is numpad 1.
    EXPECT_EQ(Call(F_JoystickDirection, {1}), 97.0) << "down-left";
    SDL_JoystickSetVirtualAxis(pad, 0, 30000);
    SDL_JoystickSetVirtualAxis(pad, 1, -30000);
    EXPECT_EQ(Call(F_JoystickDirection, {1}), 105.0) << "up-right";

    // SDL counts buttons from 0 and the builtin from 1, so SDL's button 2 is button 3 here and
    // SDL's 32 would be button 33.
    SDL_JoystickSetVirtualButton(pad, 2, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(pad, 32, SDL_PRESSED);
    EXPECT_EQ(Call(F_JoystickCheckButton, {1, 3}), 1.0);
    EXPECT_EQ(Call(F_JoystickCheckButton, {1, 2}), 0.0);
    EXPECT_EQ(Call(F_JoystickCheckButton, {1, 33}), 0.0) << "only 32 buttons";
    EXPECT_EQ(Call(F_JoystickCheckButton, {1, 0}), 0.0);

    EXPECT_EQ(Call(F_JoystickPov, {1}), -1.0) << "centred";
    // The angle runs clockwise in degrees from up at 0: right is 90 and left-up 315.
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_RIGHT);
    EXPECT_EQ(Call(F_JoystickPov, {1}), 90.0);
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_LEFTUP);
    EXPECT_EQ(Call(F_JoystickPov, {1}), 315.0);
    SDL_JoystickClose(pad);
}

TEST_F(JoystickTest, ThePointOfViewFlagIsTheOnlyCapabilityThatCounts) {
    SDL_Joystick* first = Attach(4, 2, 0); // Z and R axes, no point of view
    SDL_Joystick* second = Attach(2, 4, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Call(F_JoystickHasPov, {1}), 0.0);
    EXPECT_EQ(Call(F_JoystickHasPov, {2}), 1.0);
    EXPECT_EQ(Call(F_JoystickAxes, {2}), 2.0);
    // A missing axis reads as a raw 32767 after the shift, which gives exactly 0, while a real
    // centred axis reads 32768 and lands just above it.
    EXPECT_EQ(Call(F_JoystickZpos, {2}), static_cast<double>(32767.0f / 32767.0f - 1.0f)) << "no such axis: centred";
    SDL_JoystickClose(first);
    SDL_JoystickClose(second);
}

} // namespace
