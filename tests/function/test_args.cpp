/*
 * Checks that CheckArgKinds tests the argument count before the kinds, and reports one message for
 * each refusal through the fixture's error console.
 */
#include <gtest/gtest.h>

#include "function/Function_Args.h"
#include "function/MathTestSupport.h"

namespace {

using mathtest::Real;
using mathtest::Text;

class ArgKindsTest : public mathtest::MathFixture {};

TEST_F(ArgKindsTest, CountThenKindsAreChecked) {
    const uint32_t kinds[] = {VALUE_STRING, VALUE_REAL};
    Value args[] = {Text("a"), Real(1)};
    EXPECT_TRUE(CheckArgKinds(2, args, 2, kinds));
    EXPECT_TRUE(TakeMessages().empty());

    // The one argument counted has the right kind, so only the count can be at fault.
    EXPECT_FALSE(CheckArgKinds(1, args, 2, kinds));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Illegal argument count"});

    Value swapped[] = {Real(1), Text("a")};
    EXPECT_FALSE(CheckArgKinds(2, swapped, 2, kinds));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Illegal argument type"});

    // The whole kind word: flag bits above the kind make it another kind.
    args[1].kind |= 0x1000000u;
    EXPECT_FALSE(CheckArgKinds(2, args, 2, kinds));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Illegal argument type"});
    // The plain kind is restored before the value is released.
    args[1].kind = VALUE_REAL;

    // With nothing expected and nothing passed, neither array is needed.
    EXPECT_TRUE(CheckArgKinds(0, nullptr, 0, nullptr));
    for (Value& v : args) Value_Free(&v);
    for (Value& v : swapped) Value_Free(&v);
}

} // namespace
