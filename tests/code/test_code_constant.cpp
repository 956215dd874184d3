/*
 * Checks the constant table: the order of the built-ins, exact and case-insensitive lookup,
 * resource names taking precedence over constants, and definitions that arrive as text. The table,
 * the lookups and the option hooks are global, so the fixture empties or resets them around each
 * test. It also counts memory blocks, which makes every test a leak check on the copies the table
 * takes and hands out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ErrorTestSupport.h"
#include "base/MemoryManager.h"
#include "code/Code_Constant.h"

using namespace errtest;

namespace {

class ConstantTest : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        Code_Constant_Free();
        // Taken after the free, so constants left from earlier can't distort the baseline.
        blocksAtStart = MemoryManager::BlockCount();
    }
    void TearDown() override {
        Code_Constant_Free();
        for (int k = 0; k < CONSTANT_LOOKUP_COUNT; ++k) {
            // Lookups set by a test would otherwise go on answering in the next one. The script
            // lookup is left as it is.
            if (k != CONSTANT_LOOKUP_SCRIPT) Code_Constant_SetLookup(static_cast<ConstantLookup>(k), nullptr);
        }
        g_AddPlatformConstants = nullptr;
        g_OptionConstants = OptionConstants{[] { return 0; }, [](int32_t) { return ""; }, [](int32_t) { return ""; }};
        // Compared once the table is empty, so a string a test copied out must already have been
        // released in its body.
        EXPECT_EQ(MemoryManager::BlockCount(), blocksAtStart) << "blocks leaked";
        ErrorFixture::TearDown();
    }

    // A missing name is reported but doesn't stop the test; the zeroed value then gives 0.
    static double RealOf(const char* name) {
        Value v{};
        EXPECT_TRUE(Code_Constant_Find(name, &v)) << name;
        EXPECT_TRUE(v.IsReal()) << name;
        return v.real;
    }

    int64_t blocksAtStart = 0;
};

TEST_F(ConstantTest, BuiltInsInTheirOrder) {
    // Static because the hook can't capture it. It stays at -1 if the hook is never called.
    static int32_t countWhenPlatformAdds = -1;
    g_AddPlatformConstants = [] {
        countWhenPlatformAdds = g_ConstantCount;
        Code_Constant_AddReal("os_linux_test", 6);
    };
    Code_Constant_AddBuiltIns();

    // The platform hook runs after the 363 common constants, so its single addition lands in row
    // 363 and brings the count to 364.
    EXPECT_EQ(countWhenPlatformAdds, 363);
    ASSERT_EQ(g_ConstantCount, 364);
    EXPECT_STREQ(g_ConstantNames[0], "self");
    EXPECT_STREQ(g_ConstantNames[8], "pi");
    EXPECT_STREQ(g_ConstantNames[362], "lb_disp_time_ms");

    // pi is kept in single precision, about 3.14159274, so it must differ from the double M_PI.
    EXPECT_EQ(RealOf("pi"), static_cast<double>(static_cast<float>(M_PI)));
    EXPECT_NE(RealOf("pi"), M_PI);
    struct Case {
        const char* name;
        double value;
    };
    // Colours hold red in the low byte: c_orange is 64 * 65536 + 160 * 256 + 255 = 4235519.
    const Case cases[] = {
        {"self", -1}, {"local", -7}, {"c_white", 16777215}, {"c_silver", 12632256}, {"c_orange", 4235519},
        {"bm_inv_dest_colour", 10}, {"vk_f1", 112}, {"vk_f12", 123}, {"vk_numpad9", 105}, {"vk_ralt", 165},
        {"gp_face1", 32769}, {"gp_axisrv", 32788}, {"ev_joystick2_button8", 43}, {"ev_user15", 25},
        {"ev_gui", 64}, {"cr_size_all", -22}, {"pt_shape_snow", 13}, {"ef_snow", 11},
        {"phy_joint_angle", 8}, {"phy_joint_motor_speed", 7}, {"audio_new_system", 1}, {"os_linux_test", 6},
    };
    for (const Case& c : cases) EXPECT_EQ(RealOf(c.name), c.value) << c.name;
    Value v{};
    EXPECT_FALSE(Code_Constant_Find("bm_inv_dest_color", &v)); // only the other spelling exists
}

TEST_F(ConstantTest, FindNoCaseAndNewestFirst) {
    Code_Constant_AddBuiltIns();
    Value* left = Code_Constant_FindNoCase("VK_LEFT");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->real, 37);
    EXPECT_EQ(Code_Constant_FindNoCase("vk_nothing"), nullptr);
    EXPECT_EQ(Code_Constant_FindNoCase(nullptr), nullptr);

    // Adding a name twice keeps both rows, and both kinds of lookup return the later one.
    Code_Constant_AddReal("dup", 1);
    Code_Constant_AddReal("dup", 2);
    EXPECT_EQ(RealOf("dup"), 2);
    EXPECT_EQ(Code_Constant_FindNoCase("DUP")->real, 2);
    Value out{}; // left pointed into the table, which the additions moved
    EXPECT_EQ(Code_Constant_Find("DUP", &out), false); // exact lookups are case-sensitive
}

TEST_F(ConstantTest, ResourcesBeforeConstants) {
    // The value 99 marks the constants, so any other answer must have come from a resource lookup.
    // A lookup returns -1 to pass the name on.
    Code_Constant_AddReal("spr_hero", 99);
    Code_Constant_AddReal("shared", 99);
    Code_Constant_SetLookup(CONSTANT_LOOKUP_SPRITE, [](const char* n) { return std::strcmp(n, "spr_hero") == 0 ? 4 : -1; });
    Code_Constant_SetLookup(CONSTANT_LOOKUP_ROOM, [](const char* n) { return std::strcmp(n, "shared") == 0 ? 8 : -1; });
    Code_Constant_SetLookup(CONSTANT_LOOKUP_OBJECT, [](const char* n) { return std::strcmp(n, "shared") == 0 ? 2 : -1; });

    EXPECT_EQ(RealOf("spr_hero"), 4);
    EXPECT_EQ(RealOf("shared"), 2); // objects are asked first

    Value out{};
    // The value 7 is planted to show that a failed lookup leaves the caller's output untouched.
    out.real = 7;
    EXPECT_FALSE(Code_Constant_Find("unknown_name", &out));
    EXPECT_TRUE(out.IsReal());
    EXPECT_EQ(out.real, 7);
}

TEST_F(ConstantTest, StringConstantsAreCopied) {
    Value text{};
    Value src{VALUE_STRING, const_cast<char*>("hello"), 0};
    // text gets storage of its own and is freed right after the add, so the later find works only
    // if the table made its own copy.
    Value_Copy(&text, &src);
    Code_Constant_Add("greeting", &text);
    Value_Free(&text);
    Code_Constant_Add(nullptr, &src); // a null name is kept and never found

    Value out{};
    ASSERT_TRUE(Code_Constant_Find("greeting", &out));
    ASSERT_TRUE(out.IsString());
    EXPECT_STREQ(out.Str(), "hello");
    // Find hands out a separate copy as well, which the caller has to free.
    EXPECT_NE(out.ref, g_ConstantValues[0].ref);
    Value_Free(&out);
    EXPECT_EQ(g_ConstantNames[1], nullptr);
}

TEST_F(ConstantTest, ValidNames) {
    // Letters, digits and underscores are accepted, but not a leading digit. The accented letter
    // fails because it is not ASCII, and an empty or null name is invalid too.
    const std::pair<const char*, bool> cases[] = {
        {"a", true}, {"_x9", true}, {"Max_Speed", true}, {"", false}, {"9lives", false},
        {"has space", false}, {"dash-ed", false}, {"é", false}, {nullptr, false},
    };
    for (auto [name, valid] : cases) EXPECT_EQ(Code_Constant_IsValidName(name), valid) << (name ? name : "null");
}

TEST_F(ConstantTest, DefineTrimsAndRejectsInvalidNames) {
    Code_Constant_AddBuiltIns();
    g_ErrorHooks.windowCaption = [] { return "Vortane"; };
    EXPECT_TRUE(Code_Constant_Define("  MAX_LIVES \t", "5"));
    EXPECT_EQ(RealOf("MAX_LIVES"), 5);
    // The value is resolved as well as trimmed: c_red is looked up and gives 255, which is why the
    // built-ins are added first.
    EXPECT_TRUE(Code_Constant_Define("HERO_COLOUR", " c_red "));
    EXPECT_EQ(RealOf("HERO_COLOUR"), 255);
    // Text that is neither a number nor a known constant is stored as a string.
    EXPECT_TRUE(Code_Constant_Define("TITLE", "The Game"));
    Value out{};
    ASSERT_TRUE(Code_Constant_Find("TITLE", &out));
    EXPECT_STREQ(out.Str(), "The Game");
    Value_Free(&out);
    EXPECT_TRUE(dialogs.messages.empty());

    int32_t before = g_ConstantCount;
    EXPECT_FALSE(Code_Constant_Define(" 9lives ", "1"));
    EXPECT_EQ(g_ConstantCount, before);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The message shows the name with its trailing blank still on, hence the two spaces before
    // "is".
    EXPECT_EQ(dialogs.messages[0].text, "Constant name 9lives  is not valid.");
    EXPECT_EQ(dialogs.messages[0].caption, "Vortane");
    EXPECT_EQ(log.fullscreenLeaves, 1);
}

TEST_F(ConstantTest, PrepareStopsAtTheFirstInvalidConstant) {
    g_OptionConstants.count = [] { return 3; };
    // Entry 1 contains a blank and is refused. Entry 0 has been added by then and stays, while
    // entry 2 is never reached.
    g_OptionConstants.name = [](int32_t i) { return i == 0 ? "first" : i == 1 ? "bad name" : "third"; };
    g_OptionConstants.value = [](int32_t) { return "1"; };
    EXPECT_FALSE(Code_Constant_Prepare());
    EXPECT_EQ(RealOf("first"), 1);
    Value v{};
    EXPECT_FALSE(Code_Constant_Find("third", &v));

    // With only the valid entry left, Prepare succeeds, so the earlier failure doesn't stick.
    g_OptionConstants.count = [] { return 1; };
    EXPECT_TRUE(Code_Constant_Prepare());
}

} // namespace
