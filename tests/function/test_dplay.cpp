// The multiplayer builtins over their inactive back end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Text.h"
#include "code/ErrorTestSupport.h"
#include "function/Function_DPlay.h"

namespace {

Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }
// Each text gets a block of its own, which must be released with Value_Free.
Value Text(const char* text) { return Value{VALUE_STRING, Code_CopyText(text), 0}; }

// Calls each multiplayer builtin through the function table and collects what is reported on both
// consoles of the base fixture.
class DPlayTest : public errtest::ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        // Starts from an empty table, so that row 0 is the first multiplayer builtin and the count
        // covers nothing else.
        Code_Function_Free();
        InitDPlayFunctions();
        DPlay_Reset();
    }
    void TearDown() override {
        Code_Function_Free();
        ErrorFixture::TearDown();
    }
    // The result of one call, which starts as the text "untouched".
    Value Call(const char* name, std::vector<Value> args) {
        int32_t id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        // The result starts as a text so that a row that leaves it alone can be told from one that
        // sets the real 0.
        Value result = Text("untouched");
        if (BuiltinFunction* row = Code_Function_Get(id))
            row->handler(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
        // The arguments are released here, so a caller must not use or free them again. The
        // returned value belongs to the caller.
        for (Value& a : args) Value_Free(&a);
        return result;
    }
};

// The cases stand in registration order and are matched with the table by index. Each gives the
// row's name, its argument count, sample arguments and the one answer expected.
TEST_F(DPlayTest, EveryRowAnswersItsFixedResult) {
    struct Case {
        const char* name;
        int32_t argCount;
        std::vector<Value> args;
        const char* text; // null: the result is that real
        double real;
    };
    const char* untouched = "untouched";
    std::vector<Case> cases;
    cases.push_back({"mplay_init_ipx", 0, {}, nullptr, 0});
    cases.push_back({"mplay_init_tcpip", 1, {Text("127.0.0.1")}, nullptr, 0});
    cases.push_back({"mplay_init_modem", 2, {Text("AT"), Text("555")}, nullptr, 0});
    cases.push_back({"mplay_init_serial", 5, {Real(1), Real(9600), Real(1), Real(0), Real(0)}, nullptr, 0});
    cases.push_back({"mplay_connect_status", 0, {}, nullptr, 0});
    // Rows marked untouched write no result, so the starting text must come back.
    cases.push_back({"mplay_end", 0, {}, untouched, 0});
    cases.push_back({"mplay_session_mode", 1, {Real(1)}, untouched, 0});
    cases.push_back({"mplay_session_create", 3, {Text("s"), Real(4), Text("p")}, nullptr, 0});
    cases.push_back({"mplay_session_find", 0, {}, nullptr, 0});
    // An empty text is expected here, not a real 0; the two are checked by different branches
    // below.
    cases.push_back({"mplay_session_name", 1, {Real(0)}, "", 0});
    cases.push_back({"mplay_session_join", 2, {Real(0), Text("p")}, nullptr, 0});
    cases.push_back({"mplay_session_status", 0, {}, nullptr, 0});
    cases.push_back({"mplay_session_end", 0, {}, untouched, 0});
    cases.push_back({"mplay_player_find", 0, {}, nullptr, 0});
    cases.push_back({"mplay_player_name", 1, {Real(0)}, "", 0});
    cases.push_back({"mplay_player_id", 1, {Real(0)}, nullptr, 0});
    cases.push_back({"mplay_data_write", 2, {Real(3), Text("v")}, nullptr, 0});
    cases.push_back({"mplay_data_read", 1, {Real(3)}, nullptr, 0});
    cases.push_back({"mplay_data_mode", 1, {Real(1)}, untouched, 0});
    cases.push_back({"mplay_message_send", 3, {Text("p"), Real(1), Real(2)}, nullptr, 0});
    cases.push_back({"mplay_message_send_guaranteed", 3, {Real(0), Real(1), Text("v")}, nullptr, 0});
    cases.push_back({"mplay_message_receive", 1, {Real(0)}, nullptr, 0});
    cases.push_back({"mplay_message_id", 0, {}, nullptr, 0});
    cases.push_back({"mplay_message_value", 0, {}, nullptr, 0});
    cases.push_back({"mplay_message_player", 0, {}, nullptr, 0});
    cases.push_back({"mplay_message_name", 0, {}, "(unknown)", 0});
    cases.push_back({"mplay_message_count", 1, {Text("p")}, nullptr, 0});
    cases.push_back({"mplay_message_clear", 1, {Real(0)}, untouched, 0});
    cases.push_back({"mplay_ipaddress", 0, {}, "", 0});
    // Equal counts mean a row added to the table without a case fails. The check is fatal because
    // the loop indexes the table by case number.
    ASSERT_EQ(Code_Function_Count, static_cast<int32_t>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        Case& c = cases[i];
        EXPECT_EQ(Code_Function_Rows[i].name, std::string(c.name)) << "row " << i;
        EXPECT_EQ(Code_Function_Rows[i].argCount, c.argCount) << c.name;
        // Moves the arguments into Call, which releases them; the case's own list is not used
        // after this.
        Value r = Call(c.name, std::move(c.args));
        if (c.text != nullptr) {
            ASSERT_TRUE(r.IsString()) << c.name;
            // A missing text counts as empty, since a null pointer cannot be put into a string.
            EXPECT_EQ(std::string(r.Str() != nullptr ? r.Str() : ""), c.text) << c.name;
        } else {
            ASSERT_TRUE(r.IsReal()) << c.name;
            EXPECT_EQ(r.real, c.real) << c.name;
        }
        Value_Free(&r);
    }
    // No argument is ever checked, so nothing is reported.
    EXPECT_TRUE(errors.text.empty());
    EXPECT_TRUE(general.text.empty());
}

// Even after an attempt to start TCP/IP the status stays 0.
TEST_F(DPlayTest, NothingConnectsAndEachNameIsAFreshText) {
    Value init = Call("mplay_init_tcpip", {Text("10.0.0.1")});
    Value status = Call("mplay_connect_status", {});
    EXPECT_EQ(status.real, 0);
    Value first = Call("mplay_message_name", {});
    Value second = Call("mplay_message_name", {});
    ASSERT_TRUE(first.IsString() && second.IsString());
    // The pointers must differ: each result owns its block, so both can be released below without
    // freeing one block twice.
    EXPECT_NE(first.Str(), second.Str());
    EXPECT_STREQ(second.Str(), "(unknown)");
    for (Value* v : {&init, &status, &first, &second}) Value_Free(v);
}

} // namespace
