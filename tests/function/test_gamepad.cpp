// The gamepad builtins over SDL's virtual joysticks, so no pad need be attached.
#include <SDL.h>

#include <cmath>

#include "function/Function_Gamepad.h"
#include "function/MathTestSupport.h"
#include "io/Gamepad_Class.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Layout.h"

namespace {

using mathtest::Real;

// Button and axis numbers as a game passes them. The builtins also take small raw slot numbers,
// which the tests use side by side with these.
constexpr double kFace1 = 32769, kShoulderLB = 32775, kPadU = 32781;
constexpr double kAxisLH = 32785, kAxisLV = 32786;

class GamepadTest : public mathtest::MathFixture {
protected:
    // Skipping returns from here, but TearDown still runs, so m_started records whether the
    // subsystem has to be shut down.
    void SetUp() override {
        MathFixture::SetUp();
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) GTEST_SKIP() << "no joystick support: " << SDL_GetError();
        m_started = true;
        g_GameHeader = GameHeader{};
        // Set before a test registers the builtins; with this bit clear the pads are not polled.
        g_GameHeader.featureBits = GEN8_FEATURE_GAMEPADS;
        // No motor value can be -1, so it means that nothing has been sent yet.
        s_rumble[0] = s_rumble[1] = -1;
    }
    // The gamepad code lets go first, then the test closes its own handle and detaches the device,
    // and only then does the SDL subsystem stop. The guards cover tests that attached nothing or
    // have already unplugged the pad.
    void TearDown() override {
        Gamepad_Shutdown();
        if (m_pad != nullptr) SDL_JoystickClose(m_pad);
        if (m_index >= 0) SDL_JoystickDetachVirtual(m_index);
        if (m_started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        g_GameHeader = GameHeader{};
        MathFixture::TearDown();
    }

    // SDL calls this through a plain function pointer, so it is static and stores the motor values
    // in static members. Returning 0 reports success.
    static int Rumble(void*, Uint16 low, Uint16 high) {
        s_rumble[0] = low;
        s_rumble[1] = high;
        return 0;
    }

    // A virtual game controller with every button and axis SDL maps.
    void Attach(Uint16 type = SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
        SDL_VirtualJoystickDesc desc{};
        // SDL refuses a descriptor whose version does not match.
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = type;
        // Axes and buttons are numbered like SDL's controller enums, which lets the helpers below
        // pass an enum value straight through as the index.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        desc.Rumble = Rumble;
        m_index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(m_index, 0) << SDL_GetError();
        // The test keeps its own handle, because the virtual setters take an open joystick and not
        // an index.
        m_pad = SDL_JoystickOpen(m_index);
        ASSERT_NE(m_pad, nullptr) << SDL_GetError();
    }
    void Axis(SDL_GameControllerAxis axis, double fraction) {
        // The 16-bit range is lopsided: -1.0 gives -32768, which fits, but 1.0 gives 32768 and is
        // cut to 32767.
        long raw = std::lround(fraction * 32768);
        SDL_JoystickSetVirtualAxis(m_pad, axis, static_cast<Sint16>(raw > 32767 ? 32767 : raw));
    }
    // A trigger's 0 .. 1 on the virtual axis's whole range.
    void Trigger(SDL_GameControllerAxis axis, double fraction) {
        // A released trigger is -32768 and a full one 32767; 0.4 gives 26214 - 32768 = -6554.
        SDL_JoystickSetVirtualAxis(m_pad, axis, static_cast<Sint16>(std::lround(fraction * 65535 - 32768)));
    }
    // As with the axes, the tests poll after a change before they read it through the builtins.
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(m_pad, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    // Registration, then polls until pad 0 answers (at most one round of the probe).
    void StartConnected() {
        InitGamepadFunctions();
        // Stops at the first poll that finds the pad, so no more polls are spent than needed.
        for (int i = 0; i < 4 && CallReal(F_GamepadIsConnected, {Real(0)}) == 0; ++i) Gamepad_Poll();
        ASSERT_EQ(CallReal(F_GamepadIsConnected, {Real(0)}), 1);
    }

    SDL_Joystick* m_pad = nullptr;
    // -1 means that no device is attached, since 0 is a valid index.
    int m_index = -1;
    bool m_started = false;
    static int s_rumble[2];
};
int GamepadTest::s_rumble[2];

TEST_F(GamepadTest, FeatureBitClearNeverPollsThePads) {
    g_GameHeader.featureBits = 0;
    Attach();
    InitGamepadFunctions();
    // Eight polls are two rounds over the four pads, enough to find the attached one if polling
    // were on.
    for (int i = 0; i < 8; ++i) Gamepad_Poll();
    // Support and the number of pads are still answered; only the pad itself remains unseen.
    EXPECT_EQ(CallReal(F_GamepadIsSupported, {}), 1);
    EXPECT_EQ(CallReal(F_GamepadGetDeviceCount, {}), 4);
    EXPECT_EQ(CallReal(F_GamepadIsConnected, {Real(0)}), 0);
    EXPECT_EQ(CallReal(F_GamepadButtonCount, {Real(0)}), 0);
    EXPECT_EQ(CallText(F_GamepadGetDescription, {Real(0)}), "");
}

TEST_F(GamepadTest, APluggedPadIsFoundWithinFourPollsAndDescribed) {
    InitGamepadFunctions();
    Gamepad_Poll(); // the probe moves on past pad 0
    Attach();
    int polls = 0;
    // The limit of 8 ends the loop if the pad is never found, and the check after it then fails.
    while (CallReal(F_GamepadIsConnected, {Real(0)}) == 0 && polls < 8) {
        Gamepad_Poll();
        ++polls;
    }
    EXPECT_LE(polls, 4);
    // One poll must not be enough, because the probe has just moved past pad 0 and has to come
    // round again.
    EXPECT_GE(polls, 2);
    // The description is a fixed text, not the name given to the virtual device.
    EXPECT_EQ(CallText(F_GamepadGetDescription, {Real(0)}), "Xbox 360 Controller (XInput STANDARD GAMEPAD)");
    EXPECT_EQ(CallReal(F_GamepadButtonCount, {Real(0)}), 16);
    // Only the sticks count as axes; the triggers are read as buttons, as the threshold test does.
    EXPECT_EQ(CallReal(F_GamepadAxisCount, {Real(0)}), 4);
    EXPECT_EQ(CallReal(F_GamepadIsConnected, {Real(1)}), 0);
    // Pad 4 is one past the last and answers 0 without a message.
    EXPECT_EQ(CallReal(F_GamepadIsConnected, {Real(4)}), 0);

    // Unplugged: disconnected, no description, every value 0.
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Gamepad_Poll();
    EXPECT_EQ(CallReal(F_GamepadButtonCheck, {Real(0), Real(kFace1)}), 1);
    SDL_JoystickClose(m_pad);
    // Clearing the handle, and the index below, keeps TearDown from closing and detaching the same
    // device again.
    m_pad = nullptr;
    SDL_JoystickDetachVirtual(m_index);
    m_index = -1;
    Gamepad_Poll();
    EXPECT_EQ(CallReal(F_GamepadIsConnected, {Real(0)}), 0);
    EXPECT_EQ(CallText(F_GamepadGetDescription, {Real(0)}), "");
    // The button was still down when the pad went away, so its last state must not linger.
    EXPECT_EQ(CallReal(F_GamepadButtonCheck, {Real(0), Real(kFace1)}), 0);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(GamepadTest, DeadZoneScalesTheAxisAndTheVerticalAxesPointUp) {
    Attach();
    StartConnected();
    struct Case {
        double deadZone, raw, axis, expected;
    };
    // Past the dead zone the rest is stretched to the full range: 0.6 with zone 0.2 gives (0.6 -
    // 0.2) / 0.8 = 0.5, and values up to the zone give 0. A zone of 1 leaves no range to divide
    // by, yet full deflection still reads -1. Axis numbers 0 and 40000 read the horizontal axis
    // like the named one, and 7 reads 0.
    const Case cases[] = {
        {0.0, 0.6, kAxisLH, 0.6},   {0.2, 0.6, kAxisLH, 0.5},    {0.2, 0.1, kAxisLH, 0.0},
        {0.2, -0.6, kAxisLH, -0.5}, {0.2, 0.2, kAxisLH, 0.0},    {1.0, -1.0, kAxisLH, -1.0},
        {0.0, 0.5, 0, 0.5},         {0.0, 0.5, 40000, 0.5},      {0.0, 0.5, 7, 0.0},
    };
    for (const Case& c : cases) {
        Call(F_GamepadSetAxisDeadzone, {Real(0), Real(c.deadZone)});
        Axis(SDL_CONTROLLER_AXIS_LEFTX, c.raw);
        Gamepad_Poll();
        EXPECT_NEAR(CallReal(F_GamepadAxisValue, {Real(0), Real(c.axis)}), c.expected, 1e-3)
            << "dead zone " << c.deadZone << " raw " << c.raw << " axis " << c.axis;
    }
    // The last case set the zone to 0, which must come back exactly.
    EXPECT_NEAR(CallReal(F_GamepadGetAxisDeadzone, {Real(0)}), 0.0, 0);

    // Pushed up, which SDL reads as negative y, is negative for gp_axislv; axis 1 itself is positive.
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -1.0);
    Gamepad_Poll();
    EXPECT_NEAR(CallReal(F_GamepadAxisValue, {Real(0), Real(kAxisLV)}), -1.0, 1e-3);
    EXPECT_NEAR(CallReal(F_GamepadAxisValue, {Real(0), Real(1)}), 1.0, 1e-3);

    // Outside 0 .. 1: reported, unchanged.
    Call(F_GamepadSetAxisDeadzone, {Real(0), Real(0.3)});
    Call(F_GamepadSetAxisDeadzone, {Real(0), Real(1.5)});
    Call(F_GamepadSetAxisDeadzone, {Real(0), Real(-0.1)});
    // NaN compares false with both limits, but it has to be refused like the other two.
    Call(F_GamepadSetAxisDeadzone, {Real(0), Real(NAN)});
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>(3, "Axis dead zone is outside the accepted range")));
    // The last accepted value survives the three refused ones.
    EXPECT_NEAR(CallReal(F_GamepadGetAxisDeadzone, {Real(0)}), 0.3, 1e-6);
}

TEST_F(GamepadTest, ThresholdDecidesDownPressedAndReleased) {
    Attach();
    StartConnected();
    struct Case {
        double trigger;
        double down, pressed, released;
    };
    // Threshold 0.5: the left trigger goes 0.4, 0.7, 0.7, 0.2.
    const Case cases[] = {{0.4, 0, 0, 0}, {0.7, 1, 1, 0}, {0.7, 1, 0, 0}, {0.2, 0, 0, 1}};
    // Pressed and released each hold for the single poll in which the trigger crosses the
    // threshold. The second 0.7 is down but no longer pressed, and 0.2 is released.
    for (const Case& c : cases) {
        Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.trigger);
        Gamepad_Poll();
        EXPECT_EQ(CallReal(F_GamepadButtonCheck, {Real(0), Real(kShoulderLB)}), c.down) << c.trigger;
        EXPECT_EQ(CallReal(F_GamepadButtonCheckPressed, {Real(0), Real(kShoulderLB)}), c.pressed) << c.trigger;
        EXPECT_EQ(CallReal(F_GamepadButtonCheckReleased, {Real(0), Real(kShoulderLB)}), c.released) << c.trigger;
        // The value follows the trigger itself and is not cut off by the threshold.
        EXPECT_NEAR(CallReal(F_GamepadButtonValue, {Real(0), Real(kShoulderLB)}), c.trigger, 0.01);
    }

    // A lower threshold makes the 0.2 trigger count; out of range is refused.
    Call(F_GamepadSetButtonThreshold, {Real(0), Real(0.1)});
    // No poll lies between, so the check compares the value already read, 0.2, with the new
    // threshold.
    EXPECT_EQ(CallReal(F_GamepadButtonCheck, {Real(0), Real(kShoulderLB)}), 1);
    Call(F_GamepadSetButtonThreshold, {Real(0), Real(2)});
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Button threshold is outside the accepted range"});
    EXPECT_NEAR(CallReal(F_GamepadGetButtonThreshold, {Real(0)}), 0.1, 1e-6);

    // Digital buttons by constant and by raw slot; an axis read as a button in both directions.
    Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, -0.8);
    Gamepad_Poll();
    EXPECT_EQ(CallReal(F_GamepadButtonCheck, {Real(0), Real(kPadU)}), 1);
    // Raw slot 0 is the same pad-up button. Slots run from 0 to 15, so 16 and -1 below answer 0
    // without a message.
    EXPECT_EQ(CallReal(F_GamepadButtonCheck, {Real(0), Real(0)}), 1);
    EXPECT_EQ(CallReal(F_GamepadButtonCheck, {Real(0), Real(16)}), 0);
    EXPECT_EQ(CallReal(F_GamepadButtonCheck, {Real(0), Real(-1)}), 0);
    // With 0x2000 the axis is read in its negative direction, so -0.8 gives 0.8; without it only
    // the positive direction counts and the value is 0.
    EXPECT_NEAR(CallReal(F_GamepadButtonValue, {Real(0), Real(0x1000 | 0x2000)}), 0.8, 1e-3);
    EXPECT_EQ(CallReal(F_GamepadButtonValue, {Real(0), Real(0x1000)}), 0);
    // A button read as an axis.
    EXPECT_EQ(CallReal(F_GamepadAxisValue, {Real(0), Real(0x1000)}), 1);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(GamepadTest, VibrationIsHeldToRangeAndSentAtTheNextPoll) {
    Attach();
    StartConnected();
    // The strengths are held to 0 .. 1, so 2 becomes 1 and -1 becomes 0.
    Call(F_GamepadSetVibration, {Real(0), Real(2), Real(-1)});
    // Setting only stores the strengths; the motors hear nothing until the poll.
    EXPECT_EQ(s_rumble[0], -1);
    Gamepad_Poll();
    EXPECT_EQ(s_rumble[0], 65535);
    EXPECT_EQ(s_rumble[1], 0);
    Call(F_GamepadSetVibration, {Real(0), Real(0), Real(0.5)});
    Gamepad_Poll();
    EXPECT_EQ(s_rumble[0], 0);
    // Half strength is 32767.5 of 65535 and is cut down to 32767.
    EXPECT_EQ(s_rumble[1], 32767);
}

TEST_F(GamepadTest, WithoutTheLibraryTheValueBuiltinsReportOnce) {
    // Nothing registered: no library, no pads.
    EXPECT_EQ(CallReal(F_GamepadIsSupported, {}), 0);
    EXPECT_EQ(CallReal(F_GamepadIsConnected, {Real(0)}), 0);
    EXPECT_EQ(CallReal(F_GamepadButtonCheck, {Real(0), Real(kFace1)}), 0);
    EXPECT_EQ(CallReal(F_GamepadAxisValue, {Real(0), Real(kAxisLH)}), 0);
    // Several calls lead to one message only. The test also depends on the shutdown in TearDown,
    // which must undo the registration of tests that ran earlier in the process.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"xinput1_3.dll not found. Gamepad support disabled"});
}

TEST_F(GamepadTest, FewerArgumentsAreReported) {
    // Registered first, so that the message about the missing library does not mix with the ones
    // expected here.
    InitGamepadFunctions();
    const BuiltinHandler handlers[] = {F_GamepadIsConnected, F_GamepadButtonCheck, F_GamepadAxisValue,
                                       F_GamepadSetVibration, F_GamepadSetButtonThreshold};
    for (BuiltinHandler h : handlers) {
        // The argument array is empty, so a handler must check the count before it reads a pad
        // number; the result is still the real 0.
        EXPECT_EQ(CallReal(h, {}), 0);
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Wrong number of arguments to function or script."});
    }
}

} // namespace
