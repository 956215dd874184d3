/*
 * Applies single operators to pairs of values and compares the outcome, as text, with a table. The
 * fixture's Binary and Unary helpers call the operator, describe the result or the error message,
 * and then free the operands. Set-up and tear-down compare the number of memory blocks around each
 * test, so an operator that loses or doubles a string makes the test fail even if its result is
 * right.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ErrorTestSupport.h"
#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/Code_Operator.h"

namespace {

Value R(double x) { return Value{VALUE_REAL, nullptr, x}; }
// The text goes into a MEM_ALLOC block because Value_Free later releases it and the block count
// must balance. A null text gives a string value without a block, which the operators have to
// treat like an empty string.
Value S(const char* text) {
    char* block = nullptr;
    if (text != nullptr) {
        block = static_cast<char*>(MEM_ALLOC(std::strlen(text) + 1, false));
        std::strcpy(block, text);
    }
    return Value{VALUE_STRING, block, 0.0};
}

// Strings get quotes, so the number 3 and the string "3" cannot be confused. A null string prints
// like an empty one. Fifteen digits show 2147483648 in full.
std::string Describe(const Value& v) {
    if (v.IsString()) return std::string("\"") + (v.Str() != nullptr ? v.Str() : "") + "\"";
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", v.real);
    return text;
}

class OperatorTest : public errtest::ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        // Counted after the base set-up and after the code member exists, so their blocks belong
        // to the baseline.
        blocks = MemoryManager::BlockCount();
    }
    void TearDown() override {
        // Has to run before the count, so that blocks it releases are not reported as leaked.
        Code_Error_End();
        EXPECT_EQ(MemoryManager::BlockCount(), blocks) << "blocks leaked";
        ErrorFixture::TearDown();
    }
    // The result, or "error: <message>" with the operands left as they were.
    std::string Binary(int32_t op, Value left, Value right) {
        // A plain copy that shares the string pointer with left. It is there for comparison alone
        // and must not be freed.
        Value before = left;
        bool ok = Code_Operator_Binary(&code, 0, op, &left, &right);
        // On success the result replaces the left operand.
        std::string out = ok ? Describe(left) : "error: " + Message();
        if (!ok) {
            EXPECT_EQ(std::memcmp(&before, &left, sizeof(Value)), 0) << "left changed";
        }
        // Both operands are freed here whatever the outcome, so values passed in must not be used
        // again by the caller.
        Value_Free(&left);
        Value_Free(&right);
        return out;
    }
    std::string Unary(int32_t op, Value v) {
        bool ok = Code_Operator_Unary(&code, 0, op, &v);
        std::string out = ok ? Describe(v) : "error: " + Message();
        Value_Free(&v);
        return out;
    }
    std::string Message() {
        std::string text = g_LastCompileError != nullptr ? g_LastCompileError : "";
        g_CompileErrorPending = 0;
        // Skips the header and the position, for instance everything up to "position 4: ". The
        // search starts at the word position because the header has a colon of its own, and it
        // stops at the first match because messages such as "Internal error: ..." contain another.
        // Without a position the whole text is returned.
        size_t at = text.find(": ", text.find("position"));
        return at == std::string::npos ? text : text.substr(at + 2);
    }
    CCode code{"", true};
    int64_t blocks = 0;
};

TEST_F(OperatorTest, BinaryResultsAndErrors) {
    struct Case {
        int32_t op;
        Value left, right;
        const char* expected;
    };
    // Comparison is exact: even a difference this small makes two numbers unequal.
    const double tiny = 1e-9;
    // Logic counts 0.5 and above as true. Integer operands round half to even: 2.5 repeats a
    // string twice and 3.5 four times, and 7 div 0.5 fails because 0.5 becomes 0. Division drops
    // the fraction (-7 div 2 is -3), while mod keeps fractions and the sign of the left side. The
    // shift count wraps at 32, so 1 << 33 is 2. Dividing -2147483648 by -1 must not overflow 32
    // bits.
    std::vector<Case> cases = {
        {OP_EQUAL, R(1), R(1 + tiny), "0"},
        {OP_ASSIGN, R(2), R(2), "1"},
        {OP_NOT_EQUAL, R(1), R(1 + tiny), "1"},
        {OP_LESS, S("abc"), S("abd"), "1"},
        {OP_EQUAL, S(nullptr), S(""), "1"},
        {OP_LESS, S(nullptr), S("a"), "1"},
        {OP_GREATER, S("a"), S(nullptr), "1"},
        {OP_GREATER_EQUAL, S(nullptr), S(nullptr), "1"},
        {OP_LESS_EQUAL, S("a"), R(1), "error: Cannot compare arguments."},
        {OP_AND, R(0.5), R(0.49), "0"},
        {OP_OR, R(0.49), R(0.5), "1"},
        {OP_AND, S("a"), R(1), "error: Wrong type of arguments for &&."},
        {OP_OR, R(1), S("a"), "error: Wrong type of arguments for ||."},
        {OP_XOR, R(1), R(0), "1"},
        {OP_XOR, R(1), R(0.7), "0"},
        {OP_XOR, S("a"), R(0), "error: Wrong type of arguments for ^^."},
        {OP_PLUS, R(1), R(2), "3"},
        {OP_PLUS, S("ab"), S(nullptr), "\"ab\""},
        {OP_PLUS, S("ab"), R(1), "error: Wrong type of arguments to +."},
        {OP_MINUS, R(1), S("a"), "error: Wrong type of arguments to -."},
        {OP_TIMES, R(3), S("ab"), "\"ababab\""},
        {OP_TIMES, R(2.5), S("ab"), "\"abab\""},
        {OP_TIMES, R(3.5), S("ab"), "\"abababab\""},
        {OP_TIMES, R(-2), S("ab"), "\"\""},
        {OP_TIMES, S("ab"), R(3), "error: Wrong type of arguments to *."},
        {OP_TIMES, R(2147483647.0), S("ab"), "error: String too long."},
        {OP_TIMES, R(1e12), S("a"), "error: String too long."},
        {OP_DIVIDE, R(1), R(0), "error: Division by 0."},
        {OP_DIVIDE, S("a"), R(1), "error: Wrong type of arguments to /."},
        {OP_DIV, R(7), R(2), "3"},
        {OP_DIV, R(-7), R(2), "-3"},
        {OP_DIV, R(7), R(0.5), "error: Division by 0."},
        {OP_DIV, R(-2147483648.0), R(-1), "2147483648"},
        {OP_DIV, S("a"), R(1), "error: Wrong type of arguments to div."},
        {OP_MOD, R(-7), R(3), "-1"},
        {OP_MOD, R(7.5), R(2), "1.5"},
        {OP_MOD, R(7), R(0), "error: Modulo by 0."},
        {OP_MOD, R(7), S("a"), "error: Wrong type of arguments to mod."},
        {OP_BIT_OR, R(5), R(2.5), "7"},
        {OP_BIT_AND, R(6), R(3.5), "4"},
        {OP_BIT_XOR, R(6), R(3), "5"},
        {OP_BIT_OR, S("a"), R(1), "error: Wrong type of arguments for |."},
        {OP_BIT_AND, S("a"), R(1), "error: Wrong type of arguments for &."},
        {OP_BIT_XOR, S("a"), R(1), "error: Wrong type of arguments for ^."},
        {OP_SHIFT_LEFT, R(1), R(33), "2"},
        {OP_SHIFT_RIGHT, R(-8), R(1), "-4"},
        {OP_SHIFT_LEFT, S("a"), R(1), "error: Wrong type of arguments for <<."},
        {OP_SHIFT_RIGHT, S("a"), R(1), "error: Wrong type of arguments for >>."},
        {100, R(1), R(1), "error: Internal error: unknown binary operator."},
        {110, R(1), R(1), "error: Internal error: unknown binary operator."},
    };
    for (Case& c : cases) {
        // The description is made before the call, since Binary frees the strings.
        SCOPED_TRACE(testing::Message() << "operator " << c.op << " " << Describe(c.left) << " " << Describe(c.right));
        EXPECT_EQ(Binary(c.op, c.left, c.right), c.expected);
    }
}

TEST_F(OperatorTest, UnaryResultsAndErrors) {
    EXPECT_EQ(Unary(OP_NOT, R(0.5)), "0");
    EXPECT_EQ(Unary(OP_NOT, R(0.49)), "1");
    EXPECT_EQ(Unary(OP_PLUS, R(-3)), "-3");
    EXPECT_EQ(Unary(OP_MINUS, R(3)), "-3");
    // 2.5 rounds to 2, and inverting all bits of 2 gives -3.
    EXPECT_EQ(Unary(OP_BIT_NOT, R(2.5)), "-3");
    EXPECT_EQ(Unary(OP_MINUS, S("a")), "error: Wrong type of arguments to unary operator.");
    // A binary operator's id is refused here with an error and does not pass the value through.
    EXPECT_EQ(Unary(OP_TIMES, R(1)), "error: Internal error: unknown unary operator.");
}

} // namespace
