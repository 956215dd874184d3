// Keys, text and the mouse from window messages to the game side of a step.
#include <SDL.h>

#include <string>
#include <vector>

#include "IOTestFixture.h"

namespace {

// Follows keys, typed text and mouse input from window messages to the state a game step reads.
// Input first collects in a pending copy as messages are processed, and Step then hands it to the
// copy the IO_ getters answer from. Tests that call ProcessMessages alone stop between the two,
// which shows whether a setter or a clear reaches both copies. Pressed, released and wheel marks
// last one step, while held keys and buttons stay until a release or a clear.
class KeyTest : public IOTest {
protected:
    void SetUp() override {
        IOTest::SetUp();
        ASSERT_NE(OpenWindow(), nullptr);
    }

    // The codes held now, among those a test looks at.
    static std::vector<int32_t> Held(std::initializer_list<int32_t> codes) {
        // The result follows the order of the codes asked for, so an expected list has to use the
        // same order.
        std::vector<int32_t> out;
        for (int32_t c : codes)
            if (IO_KeyDown(c)) out.push_back(c);
        return out;
    }

    // Hands a hand-built event straight to the translator, without SDL's own queue. This gives a
    // test control over scancode and symbol separately, which the posted messages cannot.
    static void SendSDLKey(SDL_Scancode scancode, SDL_Keycode sym, bool down, bool repeat = false) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        Win32_TranslateSDLEvent(event);
    }
};

TEST_F(KeyTest, DownRepeatAndUpGivePressedHeldAndReleasedOnTheirSteps) {
    PostKeyDown('A');
    Step();
    EXPECT_TRUE(IO_KeyPressed('A'));
    EXPECT_TRUE(IO_KeyDown('A'));
    EXPECT_FALSE(IO_KeyReleased('A'));
    EXPECT_EQ(IO_GetLastKey(), 'A');
    EXPECT_EQ(IO_GetCurrentKey(), 'A');

    // Auto-repeat messages keep the key held but must not mark it pressed again.
    for (int i = 0; i < 3; ++i) PostKeyDown('A', true);
    Step();
    EXPECT_FALSE(IO_KeyPressed('A')) << "a held key is pressed once";
    EXPECT_TRUE(IO_KeyDown('A'));

    PostKeyUp('A');
    Step();
    EXPECT_TRUE(IO_KeyReleased('A'));
    EXPECT_FALSE(IO_KeyDown('A'));
    EXPECT_FALSE(IO_KeyPressed('A'));
    // The current key goes back to 0 on release, while the last key is remembered.
    EXPECT_EQ(IO_GetCurrentKey(), 0);
    EXPECT_EQ(IO_GetLastKey(), 'A');

    Step();
    EXPECT_FALSE(IO_KeyReleased('A'));
}

// A tap between two steps is never lost: the next step sees the key pressed
// and held (so a chord like Alt+F4 tapped at once still reads Alt as down),
// the one after sees it released.
TEST_F(KeyTest, AKeyTappedBetweenStepsIsPressedThenReleased) {
    // Function keys are numbered in a row from VK_F1, so F4 is 112 + 3 = 115.
    constexpr int32_t kF4 = VK_F1 + 3;
    PostKeyDown(VK_MENU);
    PostKeyDown(kF4);
    PostKeyUp(kF4);
    PostKeyUp(VK_MENU);
    Step();
    // A plain VK_MENU message counts as the left Alt, so the generic and the left code move
    // together.
    for (int32_t key : {int32_t(VK_MENU), int32_t(VK_LMENU), kF4}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(IO_KeyPressed(key));
        EXPECT_TRUE(IO_KeyDown(key));
        EXPECT_FALSE(IO_KeyReleased(key));
    }
    // No new message is posted: this step delivers the releases held back from the one before.
    Step();
    for (int32_t key : {int32_t(VK_MENU), int32_t(VK_LMENU), kF4}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(IO_KeyPressed(key));
        EXPECT_FALSE(IO_KeyDown(key));
        EXPECT_TRUE(IO_KeyReleased(key));
    }
    EXPECT_EQ(IO_GetCurrentKey(), 0);
    Step();
    EXPECT_FALSE(IO_KeyReleased(kF4));

    // Two presses between steps: one pressed mark, the key held.
    PostKeyDown('Z');
    PostKeyUp('Z');
    PostKeyDown('Z');
    // Z ends up down, so its release is not held back: pressed, held and released are all true in
    // the same step.
    Step();
    EXPECT_TRUE(IO_KeyPressed('Z'));
    EXPECT_TRUE(IO_KeyDown('Z'));
    EXPECT_TRUE(IO_KeyReleased('Z'));
}

TEST_F(KeyTest, ModifiersGiveTheirGenericAndSideCodes) {
    struct Case {
        SDL_Scancode scancode;
        std::vector<int32_t> codes;
    } cases[] = {
        {SDL_SCANCODE_LSHIFT, {16, 160}}, {SDL_SCANCODE_RSHIFT, {16, 161}},
        {SDL_SCANCODE_LCTRL, {17, 162}},  {SDL_SCANCODE_RCTRL, {17, 163}},
        {SDL_SCANCODE_LALT, {18, 164}},   {SDL_SCANCODE_RALT, {18, 165}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        // The symbol is unknown on purpose: the scancode alone has to pick the side.
        SendSDLKey(c.scancode, SDLK_UNKNOWN, true);
        Step();
        // Asking for all nine modifier codes also shows that neither the other side nor another
        // modifier is set.
        EXPECT_EQ(Held({16, 17, 18, 160, 161, 162, 163, 164, 165}), c.codes);
        for (int32_t code : c.codes) EXPECT_TRUE(IO_KeyPressed(code)) << code;
        SendSDLKey(c.scancode, SDLK_UNKNOWN, false);
        Step();
        EXPECT_TRUE(Held({16, 17, 18, 160, 161, 162, 163, 164, 165}).empty());
        for (int32_t code : c.codes) EXPECT_TRUE(IO_KeyReleased(code)) << code;
    }
}

TEST_F(KeyTest, BothShiftsHeldAtOnceKeepTheirOwnCodes) {
    struct Order {
        SDL_Scancode first, second;
    } orders[] = {{SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LSHIFT}, {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}};
    for (const Order& o : orders) {
        SCOPED_TRACE(SDL_GetScancodeName(o.first));
        SendSDLKey(o.first, SDLK_UNKNOWN, true);
        SendSDLKey(o.second, SDLK_UNKNOWN, true);
        // A repeat of the second shift must not be taken for the other side or disturb the first.
        SendSDLKey(o.second, SDLK_UNKNOWN, true, true);
        Step();
        EXPECT_EQ(Held({16, 160, 161}), (std::vector<int32_t>{16, 160, 161}));
        // Left goes up first whichever was pressed first, so both press orders are tried against
        // the same release. Only 160 may be released, and 161 must stay held.
        SendSDLKey(SDL_SCANCODE_LSHIFT, SDLK_UNKNOWN, false);
        Step();
        EXPECT_TRUE(IO_KeyReleased(160));
        EXPECT_FALSE(IO_KeyReleased(161));
        EXPECT_TRUE(IO_KeyDown(161));
        SendSDLKey(SDL_SCANCODE_RSHIFT, SDLK_UNKNOWN, false);
        Step();
        EXPECT_TRUE(IO_KeyReleased(161));
        EXPECT_TRUE(Held({16, 160, 161}).empty());
    }
}

// For letters and digits the symbol decides, so the Q position with symbol 'a' records A. The
// other rows give fixed codes: keypad 4 is 96 + 4 = 100, F12 is 112 + 11 = 123, and keypad Enter
// shares 13 with the main Enter key.
TEST_F(KeyTest, TranslatedKeysFollowTheLayoutForLettersAndDigits) {
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        int32_t code;
    } cases[] = {
        {SDL_SCANCODE_Q, 'a', 'A'},            // a layout with A where Q is
        {SDL_SCANCODE_1, '1', '1'},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 37},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 13},
        {SDL_SCANCODE_KP_4, SDLK_KP_4, 100},
        {SDL_SCANCODE_F12, SDLK_F12, 123},
        {SDL_SCANCODE_SPACE, ' ', 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SendSDLKey(c.scancode, c.sym, true);
        // A repeat within the same step must not cancel the pressed mark.
        SendSDLKey(c.scancode, c.sym, true, true);
        Step();
        EXPECT_TRUE(IO_KeyPressed(c.code));
        EXPECT_EQ(IO_GetLastKey(), c.code);
        SendSDLKey(c.scancode, c.sym, false);
        Step();
        EXPECT_TRUE(IO_KeyReleased(c.code));
    }
}

TEST_F(KeyTest, TheKeyMapRedirectsWhatTheWindowRecords) {
    IO_SetKeyMap('A', 37);
    PostKeyDown('A');
    Step();
    EXPECT_TRUE(IO_KeyDown(37));
    EXPECT_FALSE(IO_KeyDown('A'));
    EXPECT_EQ(IO_GetLastKey(), 37);
    EXPECT_EQ(IO_GetKeyMap('A'), 37);
    // A code outside the table maps to itself.
    EXPECT_EQ(IO_GetKeyMap(300), 300);

    // Codes outside 0 .. 255 never reach the tables.
    IO_SetKeyMap('B', 300);
    IO_SetKeyMap('C', -1);
    EXPECT_EQ(IO_GetKeyMap('B'), 'B');
    EXPECT_EQ(IO_GetKeyMap('C'), 'C');
    // 0x1FF is 511 and must be dropped, not cut to its low byte: that would make 255 the last key,
    // while 37 is expected to stay.
    PostKeyDown(0x1FF);
    Step();
    EXPECT_EQ(IO_GetLastKey(), 37);
}

TEST_F(KeyTest, TypedTextTakesCharactersAndBackspace) {
    // Code 8 is backspace and removes the y; code 7 is a control character and adds nothing. What
    // remains is "heo".
    for (uint32_t c : {uint32_t('h'), uint32_t('e'), uint32_t('y'), 8u, 7u, uint32_t('o')}) PostChar(c);
    Step();
    EXPECT_STREQ(IO_GetKeyboardString(), "heo");
    EXPECT_EQ(IO_GetLastChar(), 'o');

    // The whole unit is kept, not its low byte.
    PostChar(0x20AC);
    Step();
    EXPECT_EQ(IO_GetLastChar(), 0x20AC);
    EXPECT_STREQ(IO_GetKeyboardString(), "heo\xE2\x82\xAC");

    // Ten backspaces meet four characters, so the surplus ones act on an empty text and must do
    // nothing.
    for (int i = 0; i < 10; ++i) PostChar(8);
    Step();
    EXPECT_STREQ(IO_GetKeyboardString(), "");
}

TEST_F(KeyTest, AFullTypedTextKeepsItsNewestCharacters) {
    // Six characters too many are typed, so the first six fall out. The text then starts with the
    // character of index 6, 'g', and ends with the one of index IO_TEXT_MAX + 5.
    for (int i = 0; i < IO_TEXT_MAX + 6; ++i) PostChar('a' + i % 26);
    Step();
    std::string text = IO_GetKeyboardString();
    ASSERT_EQ(text.size(), static_cast<size_t>(IO_TEXT_MAX));
    EXPECT_EQ(text.back(), 'a' + (IO_TEXT_MAX + 5) % 26);
    EXPECT_EQ(text.front(), 'a' + 6 % 26);
}

TEST_F(KeyTest, SettingTheTypedTextKeepsAtMost1024Characters) {
    IO_SetKeyboardString(std::string(2000, 'x').c_str());
    EXPECT_EQ(std::string(IO_GetKeyboardString()), std::string(1024, 'x'));
    EXPECT_EQ(g_InputState.textLength, 1024);

    IO_SetKeyboardString("\xC3\xA9t\xC3\xA9");
    EXPECT_STREQ(IO_GetKeyboardString(), "\xC3\xA9t\xC3\xA9");
    // The length counts characters, not bytes: this text takes five bytes of UTF-8 but has three
    // characters.
    EXPECT_EQ(g_InputState.textLength, 3);
    // The pending copy has it too, so the next step keeps it and types on.
    PostChar('!');
    Step();
    EXPECT_STREQ(IO_GetKeyboardString(), "\xC3\xA9t\xC3\xA9!");

    // Null is accepted and empties the text.
    IO_SetKeyboardString(nullptr);
    EXPECT_STREQ(IO_GetKeyboardString(), "");
}

TEST_F(KeyTest, MouseButtonsAndPosition) {
    // The position travels as two 16-bit halves and is read back unsigned, so -4 becomes 65536 - 4
    // = 65532.
    Post(WM_MOUSEMOVE, 0, Win32_MakeLParam(static_cast<uint32_t>(-4), 30));
    Post(WM_LBUTTONDOWN);
    Step();
    EXPECT_EQ(IO_GetMouseX(), 65532) << "left of the client area";
    EXPECT_EQ(IO_GetMouseY(), 30);
    EXPECT_TRUE(IO_MouseButtonPressed(1, 0));
    EXPECT_TRUE(IO_MouseButtonDown(1, 0));
    EXPECT_EQ(IO_GetCurrentButton(0), 1);
    EXPECT_EQ(IO_GetLastButton(0), 1);

    Post(WM_LBUTTONDOWN);
    // Unlike a key, a button tapped between steps is not held over: the step sees its release but
    // no press.
    Post(WM_RBUTTONDOWN);
    Post(WM_RBUTTONUP);
    Step();
    EXPECT_FALSE(IO_MouseButtonPressed(1, 0)) << "already held";
    EXPECT_FALSE(IO_MouseButtonPressed(2, 0));
    EXPECT_TRUE(IO_MouseButtonReleased(2, 0));
    // The left button is still down, yet the right one's release sets the current button to 0. The
    // last button keeps the 2.
    EXPECT_EQ(IO_GetCurrentButton(0), 0);
    EXPECT_EQ(IO_GetLastButton(0), 2);

    Post(WM_MBUTTONDOWN);
    Post(WM_LBUTTONUP);
    Step();
    EXPECT_TRUE(IO_MouseButtonDown(3, 0));
    EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
    EXPECT_FALSE(IO_MouseButtonDown(1, 1)) << "other devices stay untouched";
    // Buttons above 3 and devices above 4 read as up.
    EXPECT_FALSE(IO_MouseButtonDown(4, 0));
    EXPECT_FALSE(IO_MouseButtonDown(3, 5));
}

TEST_F(KeyTest, TheWheelMarksOneStepAndAnswersWhetherItRecordedADirection) {
    HWND window = Window_GetHandle();
    EXPECT_EQ(Win32_SendMessage(window, WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, 0), 0);
    Step();
    EXPECT_TRUE(IO_MouseWheelUp(0));
    EXPECT_FALSE(IO_MouseWheelDown(0));
    // 0xFF88 is -120 as a signed 16-bit number, one notch down. The message answers 0 when it
    // recorded a direction and 1 when the distance was 0, and that empty message must not erase
    // the down mark.
    EXPECT_EQ(Win32_SendMessage(window, WM_MOUSEWHEEL, static_cast<WPARAM>(0xFF88) << 16, 0), 0);
    EXPECT_EQ(Win32_SendMessage(window, WM_MOUSEWHEEL, 0, 0), 1);
    Step();
    EXPECT_FALSE(IO_MouseWheelUp(0));
    EXPECT_TRUE(IO_MouseWheelDown(0));
    Step();
    EXPECT_FALSE(IO_MouseWheelDown(0));
}

TEST_F(KeyTest, ClearingEmptiesBothCopies) {
    PostKeyDown('K');
    PostChar('k');
    Post(WM_LBUTTONDOWN);
    Step();
    // J reaches only the pending copy, while K is in both. If the clear missed the pending copy,
    // the next Step would bring J up as pressed.
    PostKeyDown('J');
    ProcessMessages(); // pending only
    IO_Clear();
    EXPECT_FALSE(IO_KeyDown('K'));
    EXPECT_FALSE(IO_MouseButtonDown(1, 0));
    Step();
    EXPECT_FALSE(IO_KeyDown('K'));
    EXPECT_FALSE(IO_KeyDown('J'));
    EXPECT_FALSE(IO_KeyPressed('J'));
    EXPECT_FALSE(IO_MouseButtonDown(1, 0));
    EXPECT_STREQ(IO_GetKeyboardString(), "");
    EXPECT_EQ(IO_GetLastKey(), 0);
    EXPECT_EQ(IO_GetLastChar(), 0);

    PostKeyDown('K');
    Step();
    // Clearing a single key follows the same rule, and K has no key-up that could explain its
    // absence.
    IO_ClearKey('K');
    Step();
    EXPECT_FALSE(IO_KeyDown('K')) << "cleared in the pending copy too";
}

TEST_F(KeyTest, SettersKeepToTheirRanges) {
    IO_SetLastKey(65);
    EXPECT_EQ(IO_GetLastKey(), 65);
    // Values outside the range are ignored, not clamped: the last key stays 65 and the current key
    // 0.
    IO_SetLastKey(256);
    IO_SetCurrentKey(-1);
    EXPECT_EQ(IO_GetLastKey(), 65);
    EXPECT_EQ(IO_GetCurrentKey(), 0);
    EXPECT_FALSE(IO_KeyDown(256));
    EXPECT_FALSE(IO_KeyPressed(-1));

    // Button 3 on device 4 is the highest valid pair. Button 4 and device 5 are each one too far,
    // so those two calls change nothing.
    IO_SetLastButton(3, 4);
    IO_SetLastButton(4, 0);
    IO_SetCurrentButton(2, 5);
    EXPECT_EQ(IO_GetLastButton(4), 3);
    EXPECT_EQ(IO_GetLastButton(0), 0);
    EXPECT_EQ(IO_GetCurrentButton(5), 0);

    // The last key set by the game reaches the pending copy, whose current
    // key is dropped, so the next step keeps it.
    PostKeyDown('Q');
    ProcessMessages();
    // Q is already waiting in the pending copy. Without the write to that copy, the next Step
    // would replace the 7 with Q.
    IO_SetLastKey(7);
    Step();
    EXPECT_EQ(IO_GetLastKey(), 7);
    EXPECT_EQ(IO_GetCurrentKey(), 0);

    // The last character also has to survive a step, so it too must reach the pending copy.
    IO_SetLastChar('r');
    Step();
    EXPECT_EQ(IO_GetLastChar(), 'r');
}

} // namespace
