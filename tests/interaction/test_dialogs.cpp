// Message, question and prompt dialogs: the texts they open with, the modal
// answers, and the asynchronous queue with its "Dialog" deliveries.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shared/CallHandler.h"
#include "base/MemoryManager.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/ErrorTestSupport.h"
#include "function/Function_Interaction.h"
#include "run/Run_State.h"
#include "support/InputQuery.h"
#include "support/Support_DS_Map.h"
#include "support/Support_Data_Structures.h"

namespace {

using Arg = HandlerArg;

// One delivered event: its sub-type and the map's keys.
struct Delivery {
    int32_t subType = 0;
    std::map<std::string, std::string> texts;
    std::map<std::string, double> reals;
    size_t openedBeforeEvent = 0;
};

// A reply confirmed with OK. A question looks at the confirmation, not at the text, so Ok() with
// no answer still means yes.
DialogReply Ok(const std::string& answer = "", const std::string& password = "") { return {true, answer, password}; }
const DialogReply kCancel{};

class DialogTest : public errtest::ErrorFixture {
protected:
    void SetUp() override {
        errtest::ErrorFixture::SetUp();
        DS_Init();
        g_RunState.asyncLoad = -1;
        InputQuery_SetCaption("Vortane");
    }
    void TearDown() override {
        Value_Free(&result);
        HTTP_FreeRequests();
        DS_Shutdown();
        errtest::ErrorFixture::TearDown();
    }

    // Returns the fixture's one result value by reference, so the next call overwrites it; Real
    // and Str copy what they need out of it at once.
    Value& Call(BuiltinHandler f, std::vector<Arg> in) {
        return CallHandler(f, result, in);
    }
    double Real(BuiltinHandler f, std::vector<Arg> in) { return Call(f, std::move(in)).real; }
    std::string Str(BuiltinHandler f, std::vector<Arg> in) {
        Value& v = Call(f, std::move(in));
        EXPECT_EQ(v.kind, VALUE_STRING);
        return v.ref != nullptr ? static_cast<const char*>(v.ref) : "";
    }

    // The open dialog is closed by the player.
    void Close(const DialogReply& reply) { InputQuery_CloseDialog(InputQuery_OpenRequest(), reply); }

    // One asynchronous phase.
    std::vector<Delivery> Step() {
        // Deliveries are taken until none is ready. A dialog that is answered as soon as it opens
        // can therefore add a second delivery to the same step, as the headless test shows.
        std::vector<Delivery> out;
        int32_t subType = 0;
        while (HTTP_DeliverNext(&subType)) {
            Delivery d;
            d.subType = subType;
            d.openedBeforeEvent = dialogs.opened.size();
            // The map is reached through asyncLoad between HTTP_DeliverNext and
            // HTTP_AfterDelivery; afterwards asyncLoad is -1 again, so everything is copied into d
            // first.
            CDS_Map* map = DS_Maps.Get(g_RunState.asyncLoad);
            EXPECT_NE(map, nullptr);
            for (const char* key : {"id", "result", "value", "status", "username", "password"}) {
                Value k{VALUE_STRING, const_cast<char*>(key), 0};
                const Value* v = map != nullptr ? map->Find(&k) : nullptr;
                if (v == nullptr) continue;
                if (v->kind == VALUE_STRING) {
                    d.texts[key] = v->ref != nullptr ? static_cast<const char*>(v->ref) : "";
                } else {
                    d.reals[key] = v->real;
                }
            }
            HTTP_AfterDelivery();
            out.push_back(d);
        }
        return out;
    }

    Value result{VALUE_REAL, nullptr, 0};
};

TEST_F(DialogTest, MessagesShowTheirTextOrNumberAndReturnOne) {
    // A number goes in as an Arg with a null text. The whole number 3 is shown without decimals
    // and 2.5 with two; # becomes a carriage return, while a backslash before it keeps the # and
    // is itself dropped.
    struct Case {
        Arg arg;
        const char* shown;
    } cases[] = {{{nullptr, 3}, "3"}, {{nullptr, 2.5}, "2.50"}, {{"a#b"}, "a\rb"}, {{"a\\#b"}, "a#b"}};
    for (const Case& c : cases) {
        dialogs.messages.clear();
        EXPECT_EQ(Real(F_ShowMessage, {c.arg}), 1);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, c.shown);
        EXPECT_EQ(dialogs.messages[0].caption, "Vortane");
    }
    EXPECT_EQ(log.fullscreenLeaves, 4);

    // A string without text shows nothing.
    dialogs.messages.clear();
    Value empty{VALUE_STRING, nullptr, 0};
    // The call goes straight to the builtin to pass a string whose pointer is null. The -999 set
    // beforehand proves that the result 1 was written although no message was shown.
    Value out{VALUE_REAL, nullptr, -999};
    F_ShowMessage(&out, nullptr, nullptr, 1, &empty);
    EXPECT_EQ(out.real, 1);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DialogTest, PromptsOpenWithTheirDefaultAnswers) {
    // No replies are scripted and the results are ignored; what counts is how the default 5 became
    // text. The modal string prompt opens with 5.00, the integer prompt and the asynchronous
    // string prompt with 5.
    Str(F_GetString, {{"Name?"}, {nullptr, 5}});
    Real(F_GetInteger, {{"Count?"}, {nullptr, 5}});
    Real(F_GetStringAsync, {{"Later?"}, {nullptr, 5}});
    Str(F_GetString, {{"Text?"}, {"a#b"}});
    ASSERT_EQ(dialogs.opened.size(), 4u);
    EXPECT_EQ(dialogs.opened[0].answer, "5.00");
    EXPECT_EQ(dialogs.opened[0].text, "Name?");
    EXPECT_EQ(dialogs.opened[0].caption, "Vortane");
    EXPECT_EQ(dialogs.opened[0].requestId, -1);
    EXPECT_EQ(dialogs.opened[1].answer, "5");
    EXPECT_EQ(dialogs.opened[2].answer, "5");
    EXPECT_GE(dialogs.opened[2].requestId, 0);
    EXPECT_EQ(dialogs.opened[3].answer, "a\rb");
}

TEST_F(DialogTest, ModalAnswersAreTheResults) {
    // Replies are used up in call order, one for each of the eight calls below, so adding or
    // moving a call shifts the answers after it.
    dialogs.replies = {Ok("12abc"), Ok("abc"), Ok(" 2.75"), kCancel, Ok("typed"), kCancel, Ok(), kCancel};
    // The number is read from the front of the answer: 12abc gives 12, abc gives 0, and a leading
    // blank is passed over. The fraction of 2.75 is kept despite the integer builtin.
    EXPECT_EQ(Real(F_GetInteger, {{"?"}, {nullptr, 1}}), 12);
    EXPECT_EQ(Real(F_GetInteger, {{"?"}, {nullptr, 1}}), 0);
    EXPECT_EQ(Real(F_GetInteger, {{"?"}, {nullptr, 1}}), 2.75);
    // Cancelling returns the default, rounded: 7.6 becomes 8. The string prompt differs, since
    // cancelling it below gives an empty string and not its default x.
    EXPECT_EQ(Real(F_GetInteger, {{"?"}, {nullptr, 7.6}}), 8);
    EXPECT_EQ(Str(F_GetString, {{"?"}, {"x"}}), "typed");
    EXPECT_EQ(Str(F_GetString, {{"?"}, {"x"}}), "");
    EXPECT_EQ(Real(F_ShowQuestion, {{"Sure?"}}), 1);
    EXPECT_EQ(Real(F_ShowQuestion, {{"Sure?"}}), 0);
    EXPECT_EQ(general.text, "Finished dialog - IDOK\nFinished dialog - IDCANCEL\n");
}

TEST_F(DialogTest, AsynchronousDialogsOpenOneAtATimeOldestFirst) {
    double first = Real(F_ShowMessageAsync, {{"one"}});
    EXPECT_EQ(Real(F_ShowMessageAsync, {{"two"}}), first + 1);
    EXPECT_EQ(Real(F_ShowMessageAsync, {{"three"}}), first + 2);
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0].text, "one");
    EXPECT_TRUE(Step().empty());

    // Once the first is answered, Step hands out that one event and stops, because the second
    // dialog has no answer yet.
    Close(Ok());
    std::vector<Delivery> got = Step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].subType, 63);
    EXPECT_EQ(got[0].reals["id"], first);
    EXPECT_EQ(got[0].reals["status"], 1);
    EXPECT_EQ(got[0].openedBeforeEvent, 2u); // the next dialog opened before the event
    EXPECT_EQ(dialogs.opened[1].text, "two");
    EXPECT_EQ(InputQuery_OpenRequest(), first + 1);
    EXPECT_EQ(g_RunState.asyncLoad, -1);

    // An id no longer waiting completes nothing.
    InputQuery_CloseDialog(int32_t(first), Ok());
    EXPECT_TRUE(Step().empty());
}

TEST_F(DialogTest, AnswersOfPromptsAndQuestionsArriveAsMaps) {
    // What each answer turns into: result is the text, value the number read from its front,
    // status 1 for OK and 0 for cancel. A cancelled prompt gives empty text, not the default it
    // opened with, and a confirmed question gives the text 1 though its reply had none.
    struct Case {
        BuiltinHandler builtin;
        DialogReply reply;
        std::string result;
        double value, status;
    } cases[] = {
        {F_GetStringAsync, kCancel, "", 0, 0},
        {F_GetIntegerAsync, Ok("42 apples"), "42 apples", 42, 1},
        {F_ShowQuestionAsync, Ok(), "1", 1, 1},
        {F_ShowQuestionAsync, kCancel, "", 0, 0},
    };
    for (const Case& c : cases) {
        double id = Real(c.builtin, {{"prompt"}, {"default"}});
        Close(c.reply);
        std::vector<Delivery> got = Step();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].reals["id"], id);
        EXPECT_EQ(got[0].texts["result"], c.result);
        EXPECT_EQ(got[0].reals["value"], c.value);
        EXPECT_EQ(got[0].reals["status"], c.status);
    }
}

TEST_F(DialogTest, LogInAnswersCarryTheUserNameAndPassword) {
    // Status is more than a flag for a log-in. The three-letter name abc gives 4, one more than
    // its length, and an empty name gives 0 even when OK was pressed and a password typed, so 0
    // does not tell a cancel from a missing name.
    struct Case {
        DialogReply reply;
        std::string user, password;
        double status;
    } cases[] = {
        {Ok("abc", ""), "abc", "", 4},
        {Ok("", "secret"), "", "secret", 0},
        {kCancel, "", "", 0},
    };
    for (const Case& c : cases) {
        Real(F_GetLoginAsync, {{"abc"}, {""}});
        ASSERT_FALSE(dialogs.opened.empty());
        EXPECT_EQ(dialogs.opened.back().kind, DIALOG_KIND_LOGIN);
        EXPECT_EQ(dialogs.opened.back().answer, "abc");
        Close(c.reply);
        std::vector<Delivery> got = Step();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].texts["username"], c.user);
        EXPECT_EQ(got[0].texts["password"], c.password);
        EXPECT_EQ(got[0].reals["status"], c.status);
    }
    // Wrong counts or kinds do nothing at all.
    size_t opened = dialogs.opened.size();
    EXPECT_EQ(Real(F_GetLoginAsync, {{"abc"}}), -999);
    EXPECT_EQ(Real(F_GetLoginAsync, {{"abc"}, {nullptr, 1}}), -999);
    EXPECT_EQ(dialogs.opened.size(), opened);
}

TEST_F(DialogTest, AModalPromptOverAnAsynchronousOneKeepsTheAnswersApart) {
    double id = Real(F_GetStringAsync, {{"async"}, {"a"}});
    // The scripted reply is taken by the modal prompt, while the asynchronous one stays open and
    // is still the request that Close finds afterwards.
    dialogs.replies = {Ok("modal answer")};
    EXPECT_EQ(Str(F_GetString, {{"modal"}, {"m"}}), "modal answer");
    EXPECT_TRUE(Step().empty());
    Close(Ok("async answer"));
    std::vector<Delivery> got = Step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].reals["id"], id);
    EXPECT_EQ(got[0].texts["result"], "async answer");
}

TEST_F(DialogTest, DialogAndOtherRequestsShareOneIdSequence) {
    double first = Real(F_ShowMessageAsync, {{"one"}});
    // The id is taken at construction, so a request of another kind created between two dialogs
    // gets the number between theirs.
    auto* other = new HTTP_REQ_CONTEXT(nullptr, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(other->m_id, first + 1);
    EXPECT_EQ(Real(F_ShowQuestionAsync, {{"two"}}), first + 2);
    EXPECT_EQ(HTTP_NextRequestId(), first + 3);
}

TEST_F(DialogTest, LongAnswersAreKeptWholeOrCutOnACharacterBoundary) {
    std::string euro; // 4,096 units, 12,288 bytes
    for (int i = 0; i < 4096; ++i) euro += "\xE2\x82\xAC";
    // The limit is 4,096 UTF-16 units. The pair at the end would fill units 4,096 and 4,097, and
    // since half a pair is no character, both go and 4,095 letters remain.
    std::string astral = std::string(4095, 'a') + "\xF0\x9F\x98\x80"; // 4,097 units
    std::string tooMany = euro + "x";
    struct Case {
        std::string typed, delivered;
    } cases[] = {{euro, euro}, {astral, std::string(4095, 'a')}, {tooMany, euro}};
    for (const Case& c : cases) {
        Real(F_GetStringAsync, {{"?"}, {""}});
        Close(Ok(c.typed));
        std::vector<Delivery> got = Step();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].texts["result"].size(), c.delivered.size());
        EXPECT_TRUE(got[0].texts["result"] == c.delivered);
    }
    dialogs.replies = {Ok(euro)};
    EXPECT_TRUE(Str(F_GetString, {{"?"}, {""}}) == euro);

    // A long default is cut to the answer buffer without splitting a character.
    std::string accents;
    // 5,000 characters of two bytes make 10,000 bytes; the first 8,192 bytes are kept, which is
    // 4,096 whole characters.
    for (int i = 0; i < 5000; ++i) accents += "\xC3\xA9";
    Str(F_GetString, {{"?"}, {accents.c_str()}});
    const std::string& opened = dialogs.opened.back().answer;
    EXPECT_EQ(opened.size(), 8192u);
    EXPECT_TRUE(opened == accents.substr(0, 8192));
}

TEST_F(DialogTest, TheHeadlessProviderCancelsAndConfirmsMessages) {
    // With no provider set, dialogs answer themselves: prompts and questions as cancelled,
    // messages as confirmed. No Close is needed before Step.
    Dialog_SetProvider(nullptr);
    EXPECT_EQ(Str(F_GetString, {{"?"}, {"x"}}), "");
    EXPECT_EQ(Real(F_ShowQuestion, {{"?"}}), 0);
    double message = Real(F_ShowMessageAsync, {{"hi"}});
    double question = Real(F_ShowQuestionAsync, {{"?"}});
    // The second opens, and is answered, when the first is delivered.
    std::vector<Delivery> got = Step();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].reals["id"], message);
    EXPECT_EQ(got[0].reals["status"], 1);
    EXPECT_EQ(got[1].reals["id"], question);
    EXPECT_EQ(got[1].reals["status"], 0);
}

TEST_F(DialogTest, ShowErrorReportsARunTimeError) {
    // With 0 as the second argument the error is not fatal, so the report holds the text but not
    // the word FATAL.
    Real(F_ShowError, {{"custom trouble"}, {nullptr, 0}});
    EXPECT_NE(errors.text.find("custom trouble"), std::string::npos);
    EXPECT_EQ(errors.text.find("FATAL"), std::string::npos);
}

} // namespace
