// Virtual keys: laid out from "options.ini", pressed by touches, drawn, and
// kept in saved games.
#include <string>
#include <vector>

#include "IOTestFixture.h"
#include "base/IniFile.h"
#include "buffer/IBuffer.h"
#include "code/Code_Constant.h"

namespace {

// Follows virtual buttons from the ini text to their effects: Load fills the global button table,
// touches inside a button's rectangle raise its key or mouse button at IO_Update, and shown
// buttons are drawn through the hooks. The table also goes through a save buffer and back. All
// tests share that one table, and the built-in constants are present from SetUp to TearDown
// because layouts name keys such as VK_LEFT.
class VirtualKeyTest : public IOTest {
protected:
    void SetUp() override {
        IOTest::SetUp();
        Code_Constant_AddBuiltIns();
    }
    void TearDown() override {
        Code_Constant_Free();
        IOTest::TearDown();
    }

    // A failed ASSERT here leaves only this helper, not the test that called it.
    static void Load(const char* text) {
        IniFile ini(nullptr, false);
        ASSERT_TRUE(ini.OpenFromString(text));
        IO_LoadVirtualButtons(&ini);
    }

    // A touch counts for one IO_Update only, so a finger that stays down has to be set again
    // before each update.
    static void Touch(int32_t index, int32_t x, int32_t y) { *IO_GetTouch(index) = IOTouch{-1, x, y}; }
};

// NUM_BUTTONS says 5 but only sections 0 to 3 exist. Button 3 has its texts in the wrong form on
// purpose: a mouse button under KEY and a name without MB_ under BUTTON.
const char* kLayout =
    "[IO_VIRTUAL_BUTTONS]\n"
    "NUM_BUTTONS=5\n"
    "TEXTURE=buttons.png\n"
    "[IO_BUTTON_0]\n"
    "X=10\nY=20\nW=30\nH=40\nU=3\nV=4\n"
    "KEY=A\n"
    "[IO_BUTTON_1]\n"
    "X=100\nY=0\nW=10\nH=10\n"
    "KEY=VK_LEFT\n"
    "[IO_BUTTON_2]\n"
    "X=200\nY=0\nW=10\nH=10\n"
    "BUTTON=MB_RIGHT\n"
    "[IO_BUTTON_3]\n"
    "KEY=MB_LEFT\n"
    "BUTTON=RIGHT\n";

TEST_F(VirtualKeyTest, TheLayoutComesFromTheIniText) {
    Load(kLayout);
    EXPECT_STREQ(IO_GetVirtualButtonTexture(), "buttons.png");
    const IOVirtualButton* a = IO_GetVirtualButton(0);
    ASSERT_NE(a, nullptr);
    // Loading makes a button active but not shown; showing it is a separate flag.
    EXPECT_EQ(a->flags, IO_VB_ACTIVE);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(a->key, 65);
    EXPECT_EQ(a->button, 0);
    EXPECT_EQ(a->left, 10);
    EXPECT_EQ(a->top, 20);
    // The edges are sums: X 10 + W 30 = 40 and Y 20 + H 40 = 60.
    EXPECT_EQ(a->right, 40);
    EXPECT_EQ(a->bottom, 60);
    EXPECT_EQ(a->u, 3);
    EXPECT_EQ(a->v, 4);
    EXPECT_EQ(IO_GetVirtualButton(1)->key, 37);
    EXPECT_EQ(IO_GetVirtualButton(2)->key, 0);
    EXPECT_EQ(IO_GetVirtualButton(2)->button, 2);
    EXPECT_EQ(IO_GetVirtualButton(3)->key, 0);
    EXPECT_EQ(IO_GetVirtualButton(3)->button, 0) << "a button text not beginning MB_ raises none";
    // Named but absent from the file: an empty record, still taken.
    EXPECT_EQ(IO_GetVirtualButton(4)->flags, IO_VB_ACTIVE);
    EXPECT_EQ(IO_GetVirtualButton(4)->key, 0);
    EXPECT_EQ(IO_GetVirtualButton(5)->flags, 0);
}

// A single character stands for its own code, so "a" is 97 and not 65. The prefixes are
// case-sensitive: "vk_left" is no constant and falls back to its first letter. A leading space or
// tab gives 0, as does an unknown VK_ or MB_ name.
TEST_F(VirtualKeyTest, KeyAndButtonTexts) {
    struct Case {
        const char* text;
        int32_t key, button;
    } cases[] = {
        {"A", 65, 0},          {"a", 97, 0},          {"VK_LEFT", 37, 0},    {"VK_SPACE", 32, 0},
        {"VK_NOSUCHKEY", 0, 0}, {"MB_LEFT", 0, 1},    {"MB_MIDDLE", 0, 3},   {" A", 0, 0},
        {"\tB", 0, 0},         {"", 0, 0},            {"vk_left", 'v', 0},   {"MB_NOSUCH", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IO_VirtualKeyCode(c.text), c.key);
        EXPECT_EQ(IO_VirtualButtonCode(c.text), c.button);
    }
}

TEST_F(VirtualKeyTest, MoreButtonsThanRecordsAreSkipped) {
    std::string text = "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=130\n";
    for (int i = 0; i < 130; ++i) text += "[IO_BUTTON_" + std::to_string(i) + "]\nX=" + std::to_string(i) + "\n";
    Load(text.c_str());
    // The table has 128 records, so sections 128 and 129 find no place and the last record still
    // belongs to section 127.
    EXPECT_EQ(IO_GetVirtualButton(127)->left, 127);
    EXPECT_EQ(IO_AddVirtualButton(), nullptr);
    IO_DeleteVirtualButton(40);
    // An index outside the table is ignored.
    IO_DeleteVirtualButton(500);
    // The table was full, so the record just freed is the one handed out again.
    EXPECT_EQ(IO_AddVirtualButton(), IO_GetVirtualButton(40));
    IO_DeleteAllVirtualButtons();
    EXPECT_EQ(IO_AddVirtualButton(), IO_GetVirtualButton(0));
    EXPECT_EQ(IO_GetVirtualButton(40)->index, 40);
}

TEST_F(VirtualKeyTest, TouchesPressHoldAndReleaseTheirKeys) {
    Load(kLayout);
    Touch(0, 15, 25);   // on A
    Touch(1, 205, 5);   // on the right mouse button
    Touch(2, 40, 30);   // just past A's right edge
    IO_Update();
    EXPECT_TRUE(IO_KeyPressed(65));
    EXPECT_TRUE(IO_MouseButtonPressed(2, 0));
    EXPECT_FALSE(IO_KeyPressed(37));

    // Both coordinates are the outermost still inside: left edge 10 counts, and 59 is the last row
    // before bottom 60. Touch 1 is not set again, which is what releases the right mouse button
    // below.
    Touch(0, 10, 59);
    IO_Update();
    EXPECT_FALSE(IO_KeyPressed(65));
    EXPECT_TRUE(IO_KeyDown(65));
    EXPECT_TRUE(IO_MouseButtonReleased(2, 0));

    IO_Update();
    EXPECT_TRUE(IO_KeyReleased(65));
    IO_Update();
    EXPECT_FALSE(IO_KeyReleased(65));
}

TEST_F(VirtualKeyTest, ShownButtonsAreDrawnScaledToTheScreenImage) {
    // Static, so that the hook lambdas can reach them without a capture. They outlive the test and
    // are therefore reset by hand.
    static std::vector<IOVertex> drawn;
    static int calls;
    drawn.clear();
    calls = 0;
    g_IOHooks.drawTriangles = [](const IOVertex* v, int32_t n) {
        ++calls;
        drawn.assign(v, v + n);
    };
    g_IOHooks.displaySize = [](int32_t* w, int32_t* h) {
        *w = 320;
        *h = 240;
        return true;
    };
    g_IOHooks.screenImageSize = [](int32_t* w, int32_t* h) {
        *w = 640;
        *h = 720;
    };
    Load(kLayout);
    IO_DrawVirtualButtons();
    EXPECT_EQ(calls, 0) << "none shown";

    IO_GetVirtualButton(0)->flags |= IO_VB_SHOWN;
    IO_DrawVirtualButtons();
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(drawn.size(), 6u);
    // The screen image is 640 by 720 on a display of 320 by 240, so x doubles and y triples: 10 to
    // 40 becomes 20 to 80, and 20 to 60 becomes 60 to 180. The six points are two triangles
    // sharing the diagonal from top left to bottom right.
    float xs[] = {20, 80, 80, 20, 80, 20}, ys[] = {60, 60, 180, 60, 180, 180};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(drawn[i].x, xs[i]) << i;
        EXPECT_EQ(drawn[i].y, ys[i]) << i;
        EXPECT_EQ(drawn[i].z, 0.5f);
        EXPECT_EQ(drawn[i].colour, 0xFFFFFFFFu);
    }
}

TEST_F(VirtualKeyTest, SavedGamesKeepTheTable) {
    Load(kLayout);
    IO_GetVirtualButton(1)->flags |= IO_VB_SHOWN;
    Buffer_Standard buffer(16, eBuffer_Grow, 1);
    IO_SaveVirtualButtons(&buffer);
    // Two 32-bit numbers come first, then all 128 records of 44 bytes, taken or not: 5640 bytes.
    EXPECT_EQ(buffer.GetPosition(), 8 + 128 * (4 + 40));

    IO_DeleteAllVirtualButtons();
    buffer.Seek(eBuffer_SeekStart, 0);
    ASSERT_TRUE(IO_LoadVirtualButtonsFromSave(&buffer));
    EXPECT_EQ(IO_GetVirtualButton(0)->key, 65);
    EXPECT_EQ(IO_GetVirtualButton(0)->bottom, 60);
    EXPECT_EQ(IO_GetVirtualButton(1)->flags, IO_VB_ACTIVE | IO_VB_SHOWN);
    EXPECT_EQ(IO_GetVirtualButton(2)->button, 2);
    EXPECT_EQ(IO_GetVirtualButton(5)->flags, 0);

    // A wrong marker or a cut block fails.
    Buffer_Standard wrong(16, eBuffer_Grow, 1);
    // The marker expected is 851, as in the cut block below; 850 must be turned down before the
    // table is touched.
    Value v{VALUE_REAL, nullptr, 850};
    wrong.Write(eBuffer_S32, &v);
    wrong.Seek(eBuffer_SeekStart, 0);
    EXPECT_FALSE(IO_LoadVirtualButtonsFromSave(&wrong));
    EXPECT_EQ(IO_GetVirtualButton(0)->key, 65) << "left alone";

    Buffer_Standard cut(16, eBuffer_Grow, 1);
    v.real = 851;
    cut.Write(eBuffer_S32, &v);
    v.real = 3;
    cut.Write(eBuffer_S32, &v);
    v.real = 1;
    cut.Write(eBuffer_U16, &v);
    // Growing may leave spare room, so the buffer is trimmed to the 10 bytes written. Otherwise
    // the load could read on past the cut.
    cut.Resize(cut.GetPosition());
    cut.Seek(eBuffer_SeekStart, 0);
    EXPECT_FALSE(IO_LoadVirtualButtonsFromSave(&cut));
}

} // namespace
