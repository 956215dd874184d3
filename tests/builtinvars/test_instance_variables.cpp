/*
 * Checks the built-in variable table by name: which row a variable gets, what a write converts,
 * clamps or recomputes, and which rows refuse writes. Tests go through the fixture's Get and Set,
 * with an instance and sometimes an array index, then compare the result with exact numbers. Some
 * read or plant instance fields directly, because a skipped recompute or a raised flag can't be
 * seen through Get alone. The sprite table and the depth queue are shared state that tests fill or
 * clear before relying on them.
 */
#include <cmath>

#include "BuiltInTestFixture.h"

using namespace bvtest;

TEST_F(BuiltInTest, RegistrationOrderGivesTheVariableNumbers) {
    EXPECT_EQ(Variable_FindBuiltIn("x"), 0);
    EXPECT_EQ(Variable_FindBuiltIn("hspeed"), 6);
    EXPECT_EQ(Variable_FindBuiltIn("async_load"), 51);
    EXPECT_EQ(Variable_FindBuiltIn("phy_rotation"), 52);
    EXPECT_EQ(Variable_FindBuiltIn("phy_col_normal_y"), 79);
    EXPECT_EQ(Variable_FindBuiltIn("webgl_enabled"), 82);
    EXPECT_EQ(Variable_FindBuiltIn("argument_relative"), 83);
    EXPECT_EQ(Variable_FindBuiltIn("argument15"), 100);
    // Filling the table again starts from row 0.
    InitBuiltInVariables();
    // The last name must sit in the last used row after the refill, and the count must stay
    // strictly below the table's capacity.
    EXPECT_EQ(Variable_FindBuiltIn("error_last"), Variable_BuiltInCount - 1);
    EXPECT_LT(Variable_BuiltInCount, BUILTIN_VARIABLE_MAX);
}

TEST_F(BuiltInTest, HspeedAndVspeedRecomputeDirectionAndSpeed) {
    Instance* inst = Add(MakeObject());
    Set("hspeed", 3, inst);
    Set("vspeed", -4, inst);
    // A 3-4-5 triangle: sqrt(9 + 16) = 5. Negative vspeed points up the screen, so the angle is
    // atan2(4, 3), about 53.13 degrees.
    EXPECT_EQ(Get("speed", inst), 5.0);
    EXPECT_NEAR(Get("direction", inst), 53.130102, 1e-5);
    EXPECT_EQ(Get("direction", inst), double(float(Get("direction", inst)))) << "stored as a single";

    // The same value again recomputes nothing: a stale direction survives.
    inst->StoreDirection(10);
    // hspeed is still 3 here, so the write leaves the planted direction of 10 alone. A setter that
    // always recomputed would bring back 53.13.
    Set("hspeed", 3, inst);
    EXPECT_EQ(Get("direction", inst), 10.0);
    // A direction always recomputes hspeed and vspeed, even unchanged.
    inst->hspeed = 99;
    Set("direction", 10, inst);
    // speed is still 5, so hspeed becomes 5 * cos(10 degrees), about 4.924, and replaces the
    // planted 99.
    EXPECT_NEAR(Get("hspeed", inst), 5 * std::cos(10 * M_PI / 180), 1e-5);

    Set("speed", 2, inst);
    Set("direction", 90, inst);
    EXPECT_EQ(Get("hspeed", inst), 0.0) << "cosine residue snapped away";
    EXPECT_EQ(Get("vspeed", inst), -2.0);

    Set("hspeed", 0, inst);
    Set("vspeed", 0, inst);
    // With both components at zero there is no angle to compute; direction drops from 90 to 0
    // instead of keeping its last value.
    EXPECT_EQ(Get("direction", inst), 0.0);
    EXPECT_EQ(Get("speed", inst), 0.0);
}

TEST_F(BuiltInTest, DirectionWrapsIntoOneTurn) {
    Instance* inst = Add(MakeObject());
    // Whole turns are added or removed: -90 + 360 = 270 and 725.5 - 720 = 5.5. The expected value
    // for 1e30 uses 1e30f, because the input is narrowed to a single before the remainder is
    // taken.
    struct Case {
        double in, out;
    } cases[] = {{-90, 270}, {720, 0}, {360, 0}, {-360, 0}, {725.5, 5.5}, {1e30, std::fmod(1e30f, 360.0f)}};
    for (const Case& c : cases) {
        Set("direction", c.in, inst);
        EXPECT_EQ(Get("direction", inst), c.out) << c.in;
        // fmod(-360, 360) is negative zero, which still compares equal to 0, so the sign bit needs
        // its own check.
        EXPECT_FALSE(std::signbit(Get("direction", inst))) << c.in;
    }
    // NaN must come through the wrapping as NaN. It compares unequal even to itself, hence isnan.
    Set("direction", NAN, inst);
    EXPECT_TRUE(std::isnan(Get("direction", inst)));
}

TEST_F(BuiltInTest, FieldsAreStoredInSinglePrecision) {
    Instance* inst = Add(MakeObject());
    // 0.1 has no exact binary form, so its double and single values differ and the comparison
    // below holds only if the field narrowed it.
    const double v = 0.1;
    for (const char* name : {"x", "y", "xprevious", "ystart", "friction", "gravity", "image_index", "image_alpha",
                             "image_xscale", "image_angle", "path_speed", "path_scale", "timeline_position"}) {
        Set(name, v, inst);
        EXPECT_EQ(Get(name, inst), double(0.1f)) << name;
    }
    // 100 + 1e-8 is 100 as a single: nothing stored, nothing queued.
    Set("depth", 100, inst);
    // Emptied here so that an entry queued by the first depth write can't be counted below.
    g_DepthChangeQueue->Clear();
    Set("depth", 100.00000001, inst);
    EXPECT_EQ(g_DepthChangeQueue->Count(), 0);
    Set("depth", 101, inst);
    EXPECT_EQ(g_DepthChangeQueue->Count(), 1);
    EXPECT_EQ(inst->depth, 101.0f);

    // Cleared by hand so that each following write shows whether it raises the flag again.
    inst->bbox_dirty = 0;
    Set("x", inst->x, inst);
    EXPECT_EQ(inst->bbox_dirty, 0) << "same position changes nothing";
    Set("x", 5, inst);
    EXPECT_EQ(inst->bbox_dirty, 1);
}

TEST_F(BuiltInTest, IntegerAndFlagConversions) {
    Instance* inst = Add(MakeObject());
    // Integers round to nearest with halves going to even: 2.5 gives 2, 3.5 gives 4. Flags
    // disagree on negatives: visible takes -1 as true, while timeline_loop takes -3 as false.
    // path_position is clamped to 0..1, and image_blend reads back as unsigned 32-bit, so -1
    // becomes 4294967295.
    struct Case {
        const char* name;
        double in, out;
    } cases[] = {
        {"visible", 0.4, 0},         {"visible", 0.6, 1},         {"visible", -1, 1},
        {"solid", 0.5, 0},           {"persistent", 1.5, 1},      {"timeline_running", 0.5, 0},
        {"timeline_running", 1.5, 1}, {"timeline_loop", 0.9, 1},  {"timeline_loop", -3, 0},
        {"timeline_index", 2.5, 2},  {"path_endaction", 3.5, 4},  {"mask_index", -1.4, -1},
        {"path_position", 1.7, 1},   {"path_position", -2, 0},    {"path_positionprevious", 0.25, 0.25},
        {"image_blend", -1, 4294967295.0},
    };
    for (const Case& c : cases) {
        Set(c.name, c.in, inst);
        EXPECT_EQ(Get(c.name, inst), c.out) << c.name << " = " << c.in;
    }
}

TEST_F(BuiltInTest, AlarmsFallBackToAlarmZero) {
    Instance* inst = Add(MakeObject());
    // Valid indices are 0 to 11. Index 12, index -3 and no index at all reach alarm 0, while alarm
    // 11, never set, reads -1. The value 7.5 is rounded to 8.
    Set("alarm", 5, inst, 12);
    EXPECT_EQ(inst->GetAlarm(0), 5);
    Set("alarm", 7.5, inst, 3);
    EXPECT_EQ(Get("alarm", inst, 3), 8.0);
    EXPECT_EQ(Get("alarm", inst, -3), 5.0);
    EXPECT_EQ(Get("alarm", inst), 5.0);
    EXPECT_EQ(Get("alarm", inst, 11), -1.0);
}

TEST_F(BuiltInTest, ReadOnlyVariablesRefuseWrites) {
    Instance* inst = Add(MakeObject());
    for (const char* name : {"object_index", "id", "bbox_left", "bbox_bottom", "image_number", "sprite_width",
                             "sprite_yoffset", "path_index", "async_load", "display_aa", "delta_time",
                             "webgl_enabled", "phy_mass", "phy_col_normal_y", "room_width", "instance_count",
                             "mouse_x", "fps", "current_time", "event_type", "argument_count", "room_first"}) {
        // The table's flag and the actual write are checked separately, since a row could be
        // marked read-only and still accept a value.
        EXPECT_FALSE(Variable_BuiltIns[Id(name)].canSet) << name;
        EXPECT_FALSE(Set(name, 3, inst)) << name;
    }
    EXPECT_EQ(Get("id", inst), double(inst->id));
    EXPECT_EQ(Get("webgl_enabled"), 1.0);
    EXPECT_EQ(Get("async_load"), -1.0);
    // The physics rows answer nothing until the physics layer fills them.
    Value v{VALUE_REAL, nullptr, 42};
    // v starts at 42 so that a getter which fails but still writes its output is noticed.
    EXPECT_FALSE(Variable_GetValue(inst, Id("phy_rotation"), -1, &v));
    EXPECT_EQ(v.real, 42.0);
    EXPECT_TRUE(Variable_BuiltIns[Id("phy_active")].canSet);
    // Replacing keeps the row number, so Get by name picks up the new getter. The null setter
    // leaves the row without a write function.
    EXPECT_TRUE(Variable_BuiltIn_Replace("phy_mass", [](Instance*, int32_t, Value* out) {
        out->real = 7;
        return true;
    }, nullptr));
    EXPECT_EQ(Get("phy_mass", inst), 7.0);
}

TEST_F(BuiltInTest, ImageAndSpriteVariables) {
    // Width, height, x offset, y offset and frame count, as the expectations below read them.
    // Sprite 1 has 4 frames and sprite 2 has 3.
    Sprites()[1] = {32, 16, 4, 8, 4};
    Sprites()[2] = {10, 10, 0, 0, 3};
    Instance* inst = Add(MakeObject());
    EXPECT_EQ(Get("sprite_width", inst), 0.0) << "no sprite";
    Set("image_index", 5, inst);
    Set("sprite_index", 1, inst);
    EXPECT_EQ(Get("image_index", inst), 0.0) << "past the 4 frames";
    Set("image_index", 2.9, inst);
    Set("sprite_index", 2, inst);
    // Frame 2.9 is still below sprite 2's 3 frames, so changing the sprite keeps it, fraction
    // included.
    EXPECT_EQ(Get("image_index", inst), double(2.9f));
    Set("sprite_index", 1, inst);
    Set("image_xscale", 2, inst);
    Set("image_yscale", -0.5, inst);
    // Sizes and offsets are scaled with their sign: 32 * 2 = 64, 16 * -0.5 = -8, 4 * 2 = 8 and 8 *
    // -0.5 = -4.
    EXPECT_EQ(Get("sprite_width", inst), 64.0);
    EXPECT_EQ(Get("sprite_height", inst), -8.0);
    EXPECT_EQ(Get("sprite_xoffset", inst), 8.0);
    EXPECT_EQ(Get("sprite_yoffset", inst), -4.0);
    EXPECT_EQ(Get("image_number", inst), 4.0);

    // Starting from speed 0 makes the effect of image_single visible: -1 sets the speed to 1,
    // while a frame number such as 2 stops the animation and reads back as that frame.
    Set("image_speed", 0, inst);
    Set("image_single", -1, inst);
    EXPECT_EQ(Get("image_speed", inst), 1.0);
    EXPECT_EQ(Get("image_single", inst), -1.0);
    Set("image_single", 2, inst);
    EXPECT_EQ(Get("image_speed", inst), 0.0);
    EXPECT_EQ(Get("image_single", inst), 2.0);
}

TEST_F(BuiltInTest, NoInstanceReadsZeroAndWritesNothing) {
    EXPECT_EQ(Get("x"), 0.0);
    // Set still reports success without an instance, unlike a write to a read-only variable, which
    // returns false.
    EXPECT_TRUE(Set("hspeed", 3));
    EXPECT_EQ(Get("bbox_left"), 0.0);
}
