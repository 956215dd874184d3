/*
 * Checks that InitMathFunctions fills the global builtin table with the expected names and
 * argument counts in the expected order. The table is emptied first, filled once, walked row by
 * row and emptied again, so the test neither depends on nor leaves behind other registrations.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "code/Code_Function.h"
#include "function/Function_Math.h"

namespace {

// Position matters: entry i is compared with table row i, so a builtin added in the middle of the
// registration must be added at the same place here. A count of -1 marks the functions that take
// any number of arguments, such as min and choose.
const std::vector<std::pair<std::string, int32_t>> kExpected = {
    {"is_real", 1}, {"is_string", 1}, {"is_array", 1}, {"array_length_1d", 1}, {"array_length_2d", 2},
    {"array_height_2d", 1}, {"random", 1}, {"random_range", 2}, {"irandom", 1}, {"irandom_range", 2},
    {"random_set_seed", 1}, {"random_get_seed", 0}, {"randomize", 0}, {"abs", 1}, {"round", 1},
    {"floor", 1}, {"ceil", 1}, {"sign", 1}, {"frac", 1}, {"sqrt", 1}, {"sqr", 1}, {"exp", 1}, {"ln", 1},
    {"log10", 1}, {"log2", 1}, {"logn", 2}, {"power", 2}, {"degtorad", 1}, {"radtodeg", 1}, {"sin", 1},
    {"cos", 1}, {"tan", 1}, {"arcsin", 1}, {"arccos", 1}, {"arctan", 1}, {"arctan2", 2}, {"min", -1},
    {"max", -1}, {"min3", 3}, {"max3", 3}, {"mean", -1}, {"median", -1}, {"choose", -1}, {"clamp", 3},
    {"lerp", 3},
    {"real", 1}, {"string", 1}, {"string_format", 3}, {"chr", 1}, {"ansi_char", 1}, {"ord", 1},
    {"string_length", 1}, {"string_pos", 2}, {"string_copy", 3}, {"string_char_at", 2},
    {"string_byte_length", 1}, {"string_byte_at", 2}, {"string_set_byte_at", 3}, {"string_delete", 3},
    {"string_insert", 3}, {"string_lower", 1}, {"string_upper", 1}, {"string_repeat", 2},
    {"string_letters", 1}, {"string_digits", 1}, {"string_lettersdigits", 1}, {"string_replace", 3},
    {"string_replace_all", 3}, {"string_count", 2},
    {"point_distance", 4}, {"point_distance_3d", 6}, {"point_direction", 4}, {"lengthdir_x", 2},
    {"lengthdir_y", 2}, {"dot_product", 4}, {"dot_product_3d", 6}, {"dot_product_normalised", 4},
    {"dot_product_3d_normalised", 6}, {"math_set_epsilon", 1},
};

TEST(MathRegistry, RegistersTheGroupInOrder) {
    Code_Function_Free();
    InitMathFunctions();
    // The two size checks must be ASSERTs, because the loop uses the table's count to index
    // kExpected.
    ASSERT_EQ(kExpected.size(), 79u);
    ASSERT_EQ(Code_Function_Count, 79);
    for (int32_t i = 0; i < Code_Function_Count; ++i) {
        const BuiltinFunction& row = Code_Function_Rows[i];
        EXPECT_EQ(row.name, kExpected[i].first) << "row " << i;
        EXPECT_EQ(row.argCount, kExpected[i].second) << row.name;
        EXPECT_NE(row.handler, nullptr) << row.name;
        EXPECT_EQ(row.callCount, -1) << row.name;
    }
    // The three-argument forms share the handlers of min and max.
    int32_t min = -1, min3 = -1, max = -1, max3 = -1;
    // A failed lookup could leave an index at -1, so the test has to stop here before the rows are
    // read.
    ASSERT_TRUE(Code_Function_Find("min", &min) && Code_Function_Find("min3", &min3));
    ASSERT_TRUE(Code_Function_Find("max", &max) && Code_Function_Find("max3", &max3));
    EXPECT_EQ(Code_Function_Rows[min].handler, Code_Function_Rows[min3].handler);
    EXPECT_EQ(Code_Function_Rows[max].handler, Code_Function_Rows[max3].handler);
    EXPECT_EQ(Code_Function_Rows[min].handler, &F_Min);
    Code_Function_Free();
}

} // namespace
