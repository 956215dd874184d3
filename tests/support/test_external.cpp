// External function calls against a fixture library copied beside the game
// file: every call shape, text results owned by the engine, declared kinds
// that do not match the values passed, release and redefinition, "-ext",
// where libraries are looked for, and the builtins' checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "code/Code_Main.h"
#include "files/FileBuiltinTestSupport.h"
#include "function/Function_External.h"
#include "runner/Kestrelon.h"
#include "support/Support_DLL.h"

namespace {

namespace fs = std::filesystem;
using filestest::RealArg;
using filestest::TextArg;

// Starts each test with an empty table of external functions and a fresh copy of the fixture
// library in the game folder. Define and CallAs wrap the two steps of a call, and R writes a real
// the way CallAs does, so that results of both kinds compare as texts.
class ExternalTest : public filestest::FileBuiltinFixture {
protected:
    void SetUp() override {
        FileBuiltinFixture::SetUp();
        DLL_FreeAll();
        // The copy gets the name that Define uses by default. The base fixture has to be set up
        // first, because game is its folder.
        fs::copy_file(EXTERNAL_FIXTURE, game + "/Fixture.dll");
    }
    void TearDown() override {
        // The option is global, so leaving it on would make the external calls of later tests
        // answer 0.
        g_RunnerOptions.externalCallMode = false;
        DLL_FreeAll();
        FileBuiltinFixture::TearDown();
    }
    int32_t Define(const char* function, std::vector<int32_t> kinds, int32_t resultKind,
                   const char* library = "Fixture.dll") {
        // The count comes from the list of kinds, so the two cannot disagree here. Kind 0 is a
        // real and kind 1 a text; the answer is an id for CallAs, or -1 when the definition fails.
        return DLL_Define(library, function, DLL_CDECL, static_cast<int32_t>(kinds.size()), kinds.data(), resultKind);
    }
    // The result as text ("<real N>" for a real, "<no text>" for a null text).
    std::string CallAs(int32_t id, std::vector<Value> args) {
        // The result starts as a null text, so a call that wrote nothing would show as "<no text>"
        // and not pass for a real 0.
        Value result{VALUE_STRING, nullptr, 0};
        DLL_Call(id, static_cast<int32_t>(args.size()), args.data(), &result);
        // DLL_Call leaves the arguments to the caller, so their texts are freed here. The vector
        // is a copy but shares its texts with the caller's, so a text argument can be passed only
        // once.
        for (Value& v : args) Value_Free(&v);
        std::string out = result.IsReal()     ? "<real " + std::to_string(result.real) + ">"
                          : result.Str() != nullptr ? result.Str()
                                                    : "<no text>";
        Value_Free(&result);
        return out;
    }
    static std::string R(double x) { return "<real " + std::to_string(x) + ">"; }
};

TEST_F(ExternalTest, EveryCallShape) {
    struct Case {
        const char* function;
        std::vector<int32_t> kinds;
        int32_t resultKind;
        std::vector<Value> args;
        std::string expected;
    };
    std::vector<Case> cases;
    cases.push_back({"fx_zero", {}, 0, {}, R(7)});
    cases.push_back({"fx_zero_text", {}, 1, {}, "seven"});
    cases.push_back({"fx_half", {0}, 0, {RealArg(9)}, R(4.5)});
    cases.push_back({"fx_length", {1}, 0, {TextArg("abcd")}, R(4)});
    cases.push_back({"fx_add", {0, 0}, 0, {RealArg(2.5), RealArg(4)}, R(6.5)});
    // 3321 is 1 + 2*10 + 3*100 + 3*1000, with 2 and 3 as the lengths of the texts, so an argument
    // lost or passed in the wrong place would show in the sum.
    cases.push_back({"fx_mix4", {0, 1, 0, 1}, 0, {RealArg(1), TextArg("ab"), RealArg(3), TextArg("xyz")}, R(3321)});
    cases.push_back({"fx_mix4_text", {1, 0, 1, 0}, 1, {TextArg("a"), RealArg(2), TextArg("c"), RealArg(4)}, "a|2|c|4"});
    cases.push_back({"fx_sum5_text", {0, 0, 0, 0, 0}, 1,
                     {RealArg(1), RealArg(2), RealArg(3), RealArg(4), RealArg(5)}, "10/5"});
    std::vector<Value> ones;
    for (int i = 0; i < 16; ++i) ones.push_back(RealArg(1));
    // Sixteen is the largest number of arguments allowed. With ones throughout, 136 is 1 + 2 + ...
    // + 16, so each position counts with a different weight. The values own no text, so copying
    // them is harmless.
    cases.push_back({"fx_sum16", std::vector<int32_t>(16, 0), 0, ones, R(136)});
    for (Case& c : cases) {
        SCOPED_TRACE(c.function);
        int32_t id = Define(c.function, c.kinds, c.resultKind);
        // A failed definition gives -1; stopping here keeps the failure apart from a wrong call
        // result.
        ASSERT_GE(id, 0);
        EXPECT_EQ(CallAs(id, c.args), c.expected);
    }
}

TEST_F(ExternalTest, TextResultsAreTheEnginesOwnCopies) {
    int32_t greet = Define("fx_greet", {1}, 1);
    int32_t scribble = Define("fx_scribble", {}, 0);
    Value name = TextArg("bob");
    Value result{VALUE_REAL, nullptr, 0};
    DLL_Call(greet, 1, &name, &result);
    // Another function of the library runs between getting the greeting and reading it. The text
    // must still be there, which it would not surely be if the result pointed into the library's
    // memory.
    CallAs(scribble, {});
    ASSERT_TRUE(result.IsString());
    EXPECT_STREQ(result.Str(), "hello bob");
    Value_Free(&result);
    Value_Free(&name);
    // A null pointer from the library stays a null text and does not become an empty one.
    EXPECT_EQ(CallAs(Define("fx_null_text", {}, 1), {}), "<no text>");
}

TEST_F(ExternalTest, AValueOfTheOtherKindPassesEmpty) {
    // A real where a text is declared arrives as "", never as a pointer.
    EXPECT_EQ(CallAs(Define("fx_length", {1}, 0), {RealArg(12345)}), R(0));
    EXPECT_EQ(CallAs(Define("fx_greet", {1}, 1), {RealArg(1)}), "hello ");
    // The text 3 is not turned into a number: it arrives as 0, so the sum is 2 and not 5.
    EXPECT_EQ(CallAs(Define("fx_add", {0, 0}, 0), {TextArg("3"), RealArg(2)}), R(2));
}

TEST_F(ExternalTest, CallsThatCannotBeMadeGiveZero) {
    int32_t add = Define("fx_add", {0, 0}, 0);
    EXPECT_EQ(CallAs(add, {RealArg(1)}), R(0));
    EXPECT_EQ(CallAs(add, {RealArg(1), RealArg(2), RealArg(3)}), R(0));
    // This id has not been given out yet, and -1 is what a failed definition returns, so a script
    // that ignores the failure gets 0 from its call.
    EXPECT_EQ(CallAs(add + 1, {}), R(0));
    EXPECT_EQ(CallAs(-1, {}), R(0));
    // With this mode on, functions can still be defined but none is called. The option is looked
    // at when the call is made, so add, defined before, answers 0 and not 3.
    g_RunnerOptions.externalCallMode = true;
    int32_t zero = Define("fx_zero", {}, 0);
    EXPECT_GE(zero, 0);
    EXPECT_EQ(CallAs(zero, {}), R(0));
    EXPECT_EQ(CallAs(add, {RealArg(1), RealArg(2)}), R(0));
}

TEST_F(ExternalTest, FreeClearsEveryEntryAndDefiningAgainReloads) {
    int32_t first = Define("fx_zero", {}, 0);
    int32_t second = Define("fx_zero", {}, 0);
    ASSERT_GE(first, 0);
    // Defining the same function twice gives two entries that share one loaded module. Freeing
    // goes by library name, so it has to clear both, or the one left would call into an unloaded
    // module.
    EXPECT_NE(first, second);
    EXPECT_EQ(DLL_Get(first)->module, DLL_Get(second)->module);
    EXPECT_EQ(CallAs(second, {}), R(7));
    DLL_Free("Fixture.dll");
    EXPECT_EQ(CallAs(first, {}), R(0));
    EXPECT_EQ(CallAs(second, {}), R(0));
    int32_t again = Define("fx_zero", {}, 0);
    // Ids of freed entries are not given out again, so an old id kept by a script cannot reach the
    // new definition.
    EXPECT_GT(again, second);
    EXPECT_EQ(CallAs(again, {}), R(7));
}

TEST_F(ExternalTest, LibrariesComeOnlyFromBesideTheGameOrTheSystem) {
    // The save area is the game's own writable place: never loaded from.
    fs::create_directories(save);
    fs::copy_file(EXTERNAL_FIXTURE, save + "/Saved.dll");
    // A bare name must not find the library in the save folder, and naming its full path must not
    // help either.
    EXPECT_EQ(Define("fx_zero", {}, 0, "Saved.dll"), -1);
    EXPECT_EQ(Define("fx_zero", {}, 0, (save + "/Saved.dll").c_str()), -1);
    // A path outside the game's folders is refused; one inside is found.
    EXPECT_EQ(Define("fx_zero", {}, 0, EXTERNAL_FIXTURE), -1);
    EXPECT_GE(Define("fx_zero", {}, 0, (game + "/Fixture.dll").c_str()), 0);
    fs::create_directories(game + "/lib");
    fs::copy_file(EXTERNAL_FIXTURE, game + "/lib/Sub.dll");
    // A backslash in the name works as a folder separator on this system too.
    EXPECT_GE(Define("fx_zero", {}, 0, "lib\\Sub.dll"), 0);
    EXPECT_EQ(Define("fx_zero", {}, 0, "NoSuch.dll"), -1);
    // Here the library is found but the function is not, and the answer is the same -1.
    EXPECT_EQ(Define("fx_absent", {}, 0), -1);
    // The system's search still answers a bare name.
    EXPECT_GE(Define("strlen", {1}, 0, "libc.so.6"), 0);
}

TEST_F(ExternalTest, DefinitionLimits) {
    // Seventeen is one more than the limit. The next line has a text among five arguments, and
    // texts are allowed only with up to four.
    EXPECT_EQ(Define("fx_sum16", std::vector<int32_t>(17, 0), 0), -1);
    EXPECT_EQ(Define("fx_sum5_text", {0, 0, 1, 0, 0}, 1), -1);
}

TEST_F(ExternalTest, BuiltinsDefineAndCall) {
    auto define = [&](std::vector<Value> args) { return Call(F_ExternalDefine, std::move(args)); };
    // After the two names come a number, the result kind, the argument count and then one kind for
    // each argument: a text result and one text argument here.
    Value id = define({TextArg("Fixture.dll"), TextArg("fx_greet"), RealArg(0), RealArg(1), RealArg(1), RealArg(1)});
    ASSERT_TRUE(id.IsReal());
    ASSERT_GE(id.real, 0);
    EXPECT_EQ(CallText(F_ExternalCall, {RealArg(id.real), TextArg("ann")}), "hello ann");

    // Only 1 means text: kind 2 is a real parameter.
    double half = CallReal(F_ExternalDefineMixed, {TextArg("Fixture.dll"), TextArg("fx_half"), RealArg(2), RealArg(0)});
    EXPECT_EQ(CallReal(F_ExternalCall, {RealArg(half), RealArg(8)}), 4);
    // This form takes only the result kind, since the count is fixed at five and the arguments are
    // all reals. The answer 4/2 is the first four added up, then the fifth.
    double sum = CallReal(F_ExternalDefineReals<5>, {TextArg("Fixture.dll"), TextArg("fx_sum5_text"), RealArg(1)});
    EXPECT_EQ(CallText(F_ExternalCall, {RealArg(sum), RealArg(1), RealArg(1), RealArg(1), RealArg(1), RealArg(2)}),
              "4/2");

    struct Refusal {
        std::vector<double> counts; // the declared count, then the kinds
        const char* message;
    };
    const Refusal refusals[] = {
        {{17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "DLL functions can have at most 16 arguments"},
        {{5, 0, 0, 1, 0, 0}, "DLL functions with more than 4 arguments cannot have string arguments"},
        {{2, 0}, "Wrong number of arguments to external_define()"},
    };
    for (const Refusal& r : refusals) {
        // The arguments are built anew on each pass, because define takes over the vector and its
        // texts. The first four are the same; the count and the kinds come from the row.
        std::vector<Value> args = {TextArg("Fixture.dll"), TextArg("fx_add"), RealArg(0), RealArg(0)};
        for (double x : r.counts) args.push_back(RealArg(x));
        Value result = define(std::move(args));
        // A refused declaration is expected to give -77 with its own message, while a function
        // that cannot be found, as below, gives -1 and a general one.
        EXPECT_EQ(result.real, -77) << r.message;
        EXPECT_TRUE(Reported(r.message)) << r.message;
    }
    Value missing = define({TextArg("Fixture.dll"), TextArg("fx_absent"), RealArg(0), RealArg(0), RealArg(0)});
    EXPECT_EQ(missing.real, -1);
    EXPECT_TRUE(Reported("Error defining an external function."));
}

} // namespace
