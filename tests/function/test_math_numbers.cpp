/*
 * Pins the numeric builtins to exact results, with no tolerance, so rounding to single precision,
 * halves to even and snapping to zero are part of what is tested. Tables of doubles go through
 * RunTable, which wraps them as reals, calls the handler on the fixture's shared result and
 * finally requires that no message was reported. Cases that do report something stand in separate
 * tests, where the result is preset so that an untouched result can be told from a written one.
 * The epsilon tests change the global g_MathEpsilon and look at the error state a rejected value
 * leaves behind. The last test calls the Math_ functions directly, without the fixture.
 */
#include <cmath>
#include <vector>

#include "MathTestSupport.h"

namespace {

using namespace mathtest;

// Pi rounded to a float and widened back to double. It differs from M_PI from the eighth digit on,
// so an exact comparison tells the two apart.
constexpr double kPiSingle = 3.1415927410125732;

// Rounds to float and widens again, which is how expected values for single-precision builtins are
// formed. Single(0.1) is 0.10000000149011612.
double Single(double x) { return static_cast<float>(x); }

struct RealCase {
    const char* what;
    BuiltinHandler handler;
    std::vector<double> args;
    double expected; // NaN: the result must be NaN
};

class MathNumbers : public MathFixture {
protected:
    // An ASSERT in this void helper leaves only the helper, so a result that is not a real skips
    // the remaining rows and the message check. The arguments are all plain reals, which is why
    // nothing is freed after the call.
    void RunTable(const std::vector<RealCase>& cases) {
        for (const RealCase& c : cases) {
            std::vector<Value> args;
            for (double x : c.args) args.push_back(Real(x));
            c.handler(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
            ASSERT_TRUE(result.IsReal()) << c.what;
            // NaN never equals itself, so EXPECT_EQ could not confirm an expected NaN. The
            // equality in the other branch treats -0.0 and 0 as the same, so a ceil of -0.5 may
            // give either.
            if (std::isnan(c.expected)) {
                EXPECT_TRUE(std::isnan(result.real)) << c.what << " gave " << result.real;
            } else {
                EXPECT_EQ(result.real, c.expected) << c.what;
            }
        }
        EXPECT_TRUE(TakeMessages().empty());
    }
};

TEST_F(MathNumbers, RoundingAndArithmetic) {
    const double nan = std::nan("");
    // Round takes halves to the even neighbour (2.5 gives 2, 3.5 gives 4), and NaN or anything
    // outside the 32-bit range gives -2147483648. Median of an even count takes the upper middle
    // value: 5, 1, 4, 2 sorts to 1, 2, 4, 5 and gives 4. Clamp with swapped bounds ends at the
    // last argument: 5 is raised to 10, then lowered to 0. The logarithm rows repeat the division
    // instead of writing 3, because the comparison is exact.
    RunTable({
        {"abs 0.1 is single", F_Abs, {0.1}, 0.10000000149011612},
        {"abs -2.5", F_Abs, {-2.5}, 2.5},
        {"round 2.5", F_Round, {2.5}, 2},
        {"round 3.5", F_Round, {3.5}, 4},
        {"round -2.5", F_Round, {-2.5}, -2},
        {"round 0.5", F_Round, {0.5}, 0},
        {"round -0.7", F_Round, {-0.7}, -1},
        {"round above the 32-bit range", F_Round, {1e10}, -2147483648.0},
        {"round below the 32-bit range", F_Round, {-3e9}, -2147483648.0},
        {"round NaN", F_Round, {nan}, -2147483648.0},
        {"round at the top of the range", F_Round, {2147483647.4}, 2147483647.0},
        {"floor -0.5", F_Floor, {-0.5}, -1},
        {"floor 2.7", F_Floor, {2.7}, 2},
        {"ceil -0.5", F_Ceil, {-0.5}, 0},
        {"ceil 2.1", F_Ceil, {2.1}, 3},
        {"sign -3", F_Sign, {-3}, -1},
        {"sign 0", F_Sign, {0}, 0},
        {"sign 0.001", F_Sign, {0.001}, 1},
        {"frac -2.5", F_Frac, {-2.5}, -0.5},
        {"frac 3.25", F_Frac, {3.25}, 0.25},
        {"sqrt 16", F_Sqrt, {16}, 4},
        {"sqr 1.5", F_Sqr, {1.5}, 2.25},
        {"exp 0", F_Exp, {0}, 1},
        {"ln 1", F_Ln, {1}, 0},
        {"log10 1000", F_Log10, {1000}, 3},
        {"log2 8", F_Log2, {8}, std::log(8.0) / std::log(2.0)},
        {"logn 10 of 1000", F_LogN, {10, 1000}, std::log(1000.0) / std::log(10.0)},
        {"power 2 to 10", F_Power, {2, 10}, 1024},
        {"power -8 to 1/3 is NaN", F_Power, {-8, 1.0 / 3}, nan},
        {"degtorad 180 uses the single pi", F_DegToRad, {180}, kPiSingle},
        {"radtodeg of the single pi", F_RadToDeg, {kPiSingle}, 180},
        {"clamp 5 between 10 and 0", F_Clamp, {5, 10, 0}, 0},
        {"clamp -1 between 0 and 10", F_Clamp, {-1, 0, 10}, 0},
        {"clamp 5 between 0 and 10", F_Clamp, {5, 0, 10}, 5},
        {"lerp", F_Lerp, {2, 4, 0.25}, 2.5},
        {"mean", F_Mean, {1, 2, 3, 4}, 2.5},
        {"mean of nothing", F_Mean, {}, 0},
        {"median of four", F_Median, {5, 1, 4, 2}, 4},
        {"median beyond 32 bits", F_Median, {3000000000.0, 4000000000.0, 5000000000.0}, 4000000000.0},
        {"median of one", F_Median, {7}, 7},
        {"median of nothing", F_Median, {}, 0},
        {"median with equal values", F_Median, {2, 2, 1}, 2},
        {"min", F_Min, {3, 1, 2}, 1},
        {"max", F_Max, {3, 1, 5}, 5},
        {"min of nothing", F_Min, {}, 0},
        {"max3", F_Max, {-1, -7, -3}, -1},
    });
}

TEST_F(MathNumbers, TrigonometryIsSingleWithSnap) {
    // Results closer to zero than the epsilon become 0: 0.000009 is swallowed and 0.00002
    // survives. Arguments are rounded to float first, so 1 + 1e-8, which lies far inside the float
    // spacing above 1, becomes exactly 1 and passes arcsin without an error. The arctan2 arguments
    // come as y, then x.
    RunTable({
        {"sin pi snaps to 0", F_Sin, {M_PI}, 0},
        {"cos pi/2 snaps to 0", F_Cos, {M_PI / 2}, 0},
        {"sin 0.3 is single", F_Sin, {0.3}, Single(std::sin(Single(0.3)))},
        {"sin below the snap", F_Sin, {0.000009}, 0},
        {"sin above the snap", F_Sin, {0.00002}, Single(std::sin(Single(0.00002)))},
        {"tan 0", F_Tan, {0}, 0},
        {"arctan 1", F_ArcTan, {1}, 0.78539818525314331},
        {"arcsin just above 1 rounds to 1", F_ArcSin, {1 + 1e-8}, 1.5707963705062866},
        {"arccos 1", F_ArcCos, {1}, 0},
        {"arccos -1", F_ArcCos, {-1}, kPiSingle},
        {"arctan2 straight up", F_ArcTan2, {1, 0}, 1.5707963705062866},
        {"arctan2 straight back", F_ArcTan2, {0, -1}, kPiSingle},
    });
    // Guards the table above: if single and double results happened to agree for 0.3, the row for
    // it would prove nothing.
    Call(F_Sin, {Real(0.3)});
    EXPECT_NE(result.real, std::sin(0.3)); // the single result is not the double one
}

TEST_F(MathNumbers, Geometry) {
    const double nan = std::nan("");
    // The y axis points down while angles grow counter-clockwise, so a target at (1, -1) lies at
    // 45 degrees and one straight below at 270. The lengthdir snap looks only at the fraction
    // beyond the whole part: 3.00004 becomes 3 and -3.00004 becomes -3, but 2.99999 stays although
    // it is nearer to 3. Normalising a zero vector divides 0 by 0 and gives NaN.
    RunTable({
        {"distance 3-4-5", F_PointDistance, {0, 0, 3, 4}, 5},
        {"distance is single", F_PointDistance, {0, 0, 0.1, 0}, 0.10000000149011612},
        {"distance 3d", F_PointDistance3D, {0, 0, 0, 1, 2, 2}, 3},
        {"direction up-right", F_PointDirection, {0, 0, 1, -1}, 45},
        {"direction down-right", F_PointDirection, {0, 0, 1, 1}, 315},
        {"direction left", F_PointDirection, {0, 0, -1, 0}, 180},
        {"direction right", F_PointDirection, {2, 0, 5, 0}, 0},
        {"direction straight down", F_PointDirection, {0, 0, 0, 5}, 270},
        {"direction straight up", F_PointDirection, {0, 0, 0, -5}, 90},
        {"direction to the same point", F_PointDirection, {3, 3, 3, 3}, 0},
        {"lengthdir_x at 90 is exactly 0", F_LengthdirX, {10, 90}, 0},
        {"lengthdir_y at 90", F_LengthdirY, {10, 90}, -10},
        {"lengthdir_y at 0", F_LengthdirY, {10, 0}, 0},
        {"lengthdir_x at 180", F_LengthdirX, {10, 180}, -10},
        {"lengthdir snaps near a whole number", F_LengthdirX, {3.00004, 0}, 3},
        {"lengthdir snaps negative results", F_LengthdirX, {-3.00004, 0}, -3},
        {"lengthdir keeps a clear fraction", F_LengthdirX, {2.99999, 0}, Single(2.99999)},
        {"dot product", F_DotProduct, {1, 2, 3, 4}, 11},
        {"dot product is double", F_DotProduct, {0.1, 0, 0.1, 0}, 0.1 * 0.1},
        {"dot product 3d", F_DotProduct3D, {1, 2, 3, 4, 5, 6}, 32},
        {"normalised parallel", F_DotProductNormalised, {3, 4, 6, 8}, 1},
        {"normalised square", F_DotProductNormalised, {0, 1, 1, 0}, 0},
        {"normalised with single lengths", F_DotProductNormalised, {1, 1, 1, 0}, 1.0 / Single(std::sqrt(2.0))},
        {"normalised zero vector", F_DotProductNormalised, {0, 0, 1, 0}, nan},
        {"normalised 3d", F_DotProduct3DNormalised, {1, 0, 0, 2, 0, 0}, 1},
    });
}

// Hands a call its own Value made by Value_Copy, so the caller keeps the original and can go on
// using and finally free it. The target starts as a plain real without a block, which gives the
// copy a well-defined value to write over.
Value Share(const Value& v) {
    Value copy{VALUE_REAL, nullptr, 0};
    Value_Copy(&copy, &v);
    return copy;
}

TEST_F(MathNumbers, KindTestsAndArrayShapes) {
    Value array{VALUE_REAL, nullptr, 0};
    // The write turns the real into an array. The flat index is row * ARRAY_ROW_STRIDE + column,
    // and the highest column written sets the row's length, so column 2 gives 3 and column 4 gives
    // 5. Writing to row 2 also makes the height 3, with row 1 present but empty.
    Value_ArrayElementForWrite(&array, 2)->real = 1;                            // row 0: 3 columns
    Value_ArrayElementForWrite(&array, 2 * ARRAY_ROW_STRIDE + 4)->real = 1;     // row 1 empty, row 2: 5

    EXPECT_EQ(CallReal(F_IsReal, {Real(1)}), 1);
    EXPECT_EQ(CallReal(F_IsReal, {Text("1")}), 0);
    EXPECT_EQ(CallReal(F_IsString, {Missing()}), 1);
    EXPECT_EQ(CallReal(F_IsArray, {Share(array)}), 1);
    EXPECT_EQ(CallReal(F_IsArray, {Real(2)}), 0);
    // Marks in the top byte of the kind word do not change the kind.
    EXPECT_EQ(CallReal(F_IsString, {Value{VALUE_STRING | 0x01000000u, nullptr, 0}}), 1);

    EXPECT_EQ(CallReal(F_ArrayLength1D, {Share(array)}), 3);
    EXPECT_EQ(CallReal(F_ArrayLength1D, {Real(5)}), 0);
    EXPECT_EQ(CallReal(F_ArrayHeight2D, {Share(array)}), 3);
    EXPECT_EQ(CallReal(F_ArrayHeight2D, {Text("abc")}), 0);
    // The row index is truncated (2.9 reads row 2). One past the last row and a negative row give
    // 0 instead of an error, and a text is not converted, even if it spells a number.
    struct {
        Value row;
        double expected;
    } rows[] = {{Real(0), 3}, {Real(1), 0}, {Real(2), 5}, {Real(2.9), 5}, {Real(3), 0}, {Real(-1), 0},
                {Text("2"), 0}};
    for (auto& r : rows) {
        EXPECT_EQ(CallReal(F_ArrayLength2D, {Share(array), r.row}), r.expected) << Describe(r.row);
    }
    EXPECT_EQ(CallReal(F_ArrayLength2D, {Real(4), Real(0)}), 0);

    // An empty array has no row 0.
    Value empty{VALUE_ARRAY, ValueArray_Create(nullptr), 0};
    EXPECT_EQ(CallReal(F_ArrayLength1D, {Share(empty)}), 0);
    Value_Free(&empty);
    Value_Free(&array);
}

// Only some of these handlers write a result when they fail: sqrt and arcsin leave the 7 in place,
// while arccos, min and max store 0. The errors are reported but not fatal, so g_ErrorAbort stays
// 0.
TEST_F(MathNumbers, ReportedErrors) {
    struct ErrorCase {
        const char* what;
        BuiltinHandler handler;
        std::vector<Value> args;
        double expected; // 7 is what the caller left in the result
        const char* message;
    };
    std::vector<ErrorCase> cases;
    cases.push_back({"sqrt of a negative", F_Sqrt, {Real(-4)}, 7, "Cannot apply sqrt to negative number."});
    cases.push_back({"arcsin above 1", F_ArcSin, {Real(1.5)}, 7, "Error in function arcsin()."});
    cases.push_back({"arcsin below -1", F_ArcSin, {Real(-1.0001)}, 7, "Error in function arcsin()."});
    cases.push_back({"arccos above 1", F_ArcCos, {Real(2)}, 0, "Error in function arccos()."});
    cases.push_back({"min with a text", F_Min, {Real(1), Text("a"), Real(0)}, 0,
                     "Error min(): illegal argument; strings not permitted"});
    cases.push_back({"max with a text", F_Max, {Text("a")}, 0,
                     "Error max(): illegal argument; strings not permitted"});
    for (ErrorCase& c : cases) {
        Reset();
        // The old result is released before it is overwritten, since plain assignment would drop a
        // block it might hold.
        Value_Free(&result);
        result = Real(7);
        c.handler(&result, nullptr, nullptr, static_cast<int32_t>(c.args.size()), c.args.data());
        for (Value& a : c.args) Value_Free(&a);
        EXPECT_TRUE(result.IsReal()) << c.what;
        EXPECT_EQ(result.real, c.expected) << c.what;
        // Comparing the whole list requires exactly one message, so a duplicate report fails too.
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(g_ErrorAbort, 0) << c.what;
    }
}

TEST_F(MathNumbers, SelectionCopiesTheFirstExtremeArgument) {
    // Equal values: the first one wins, kind word and all.
    Value args[] = {Value{VALUE_REAL | 0x02000000u, nullptr, 2}, Value{VALUE_REAL, nullptr, 2}};
    // Both arguments equal 2 and differ only in the mark in the top byte of the kind word, so the
    // copied kind shows which one was picked. Replacing the current best on equality, not only on
    // a strictly better value, would pick the second and fail.
    F_Max(&result, nullptr, nullptr, 2, args);
    EXPECT_EQ(result.kind, args[0].kind);
    F_Min(&result, nullptr, nullptr, 2, args);
    EXPECT_EQ(result.kind, args[0].kind);
    // median leaves its arguments as they were.
    Value values[] = {Real(5), Real(1), Real(4)};
    // The median needs a sorted order (1, 4, 5), but sorting the caller's array in place would
    // leave 1 in values[0].
    F_Median(&result, nullptr, nullptr, 3, values);
    EXPECT_EQ(result.real, 4);
    EXPECT_EQ(values[0].real, 5);
    EXPECT_EQ(values[1].real, 1);
}

TEST_F(MathNumbers, EpsilonAcceptsZeroUpToOne) {
    EXPECT_EQ(g_MathEpsilon, 0.00001);
    EXPECT_EQ(CallReal(F_MathSetEpsilon, {Real(0.5)}), 0);
    EXPECT_EQ(g_MathEpsilon, 0.5);
    CallReal(F_MathSetEpsilon, {Real(0)});
    EXPECT_EQ(g_MathEpsilon, 0);
    CallReal(F_MathSetEpsilon, {Text("0.2")}); // not a real: ignored
    EXPECT_EQ(g_MathEpsilon, 0);
    EXPECT_TRUE(TakeMessages().empty());
    // Math_End restores the default, which also keeps the epsilon of 0 from reaching whatever runs
    // next in the process.
    Math_End();
    EXPECT_EQ(g_MathEpsilon, 0.00001);
}

TEST_F(MathNumbers, EpsilonOutsideItsRangeIsFatal) {
    // The accepted range includes 0 but not 1. NaN makes every ordered comparison false, so a
    // check that only asks whether the value is below 0 or at least 1 would let it through.
    for (double bad : {1.0, -0.1, 2.0, std::nan("")}) {
        Reset();
        EXPECT_EQ(CallReal(F_MathSetEpsilon, {Real(bad)}), 0);
        EXPECT_EQ(g_MathEpsilon, 0.00001) << bad;
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{"math_set_epsilon :: value should be between 0 and 1"});
        // Unlike the errors in ReportedErrors, this one asks for an abort, and the epsilon keeps
        // its default.
        EXPECT_EQ(g_ErrorAbort, 1) << bad;
        // Must be an ASSERT: building a std::string from a null pointer on the next line is
        // undefined.
        ASSERT_NE(g_LastErrorText, nullptr);
        EXPECT_NE(std::string(g_LastErrorText).find("FATAL ERROR in"), std::string::npos);
    }
}

// These functions stay in double where the builtins round to float, yet Math_Cos still snaps:
// cos(M_PI / 2) is about 6e-17 in double and must come out as 0. Math_Mod takes the sign of the
// dividend, so -7 is -2 * 3 - 1 and gives -1.
TEST(MathDirect, EntriesOfTheCompiledCode) {
    EXPECT_EQ(Math_FAbs(-1.5), 1.5);
    EXPECT_EQ(Math_Abs(-0.1), 0.1); // double, unlike the abs builtin
    EXPECT_EQ(Math_Cos(M_PI / 2), 0);
    EXPECT_EQ(Math_Cos(0.3), std::cos(0.3));
    EXPECT_EQ(Math_Mod(-7, 3), -1);
    EXPECT_EQ(Math_Mod(7.5, 2), 1.5);
    EXPECT_EQ(Math_PointDirection(0, 0, 1, -1), 45.0f);
    EXPECT_EQ(Math_PointDirection(0, 0, 0, 5), 270.0f);
    EXPECT_EQ(Math_Floor(-0.5f), -1.0f);
    EXPECT_EQ(Math_Floor(2.75f), 2.0f);
}

} // namespace
