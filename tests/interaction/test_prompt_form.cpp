// The dialogs drawn in the game window: keys the window queue carries edit
// the prompt, Enter answers, Escape cancels; a modal prompt is answered
// before its builtin returns, asynchronous dialogs stay open while the game
// goes on and answer as Dialog events; drawn and shown over the recording
// device.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/DrawTestSupport.h"
#include "shared/CallHandler.h"
#include "shared/SavedVariable.h"
#include "font/Font_Main.h"
#include "function/Function_Interaction.h"
#include "graphics/Text_Draw.h"
#include "io/IO_Main.h"
#include "io/IO_Window.h"
#include "io/LoadSave.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/Win32Window.h"
#include "run/Run_State.h"
#include "support/InputQuery.h"
#include "support/InputQueryForm.h"
#include "support/Support_DS_Map.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_FileM.h"
#include "shared/TestFolder.h"

namespace {

// Shows the form without a display: it takes the queued keys, then cancels.
class FormProvider : public CInGameDialogProvider {
protected:
    bool FormShown() override { return true; }
};

// Keys are merely queued here and take effect when a modal prompt or ProcessMessages reads them. A
// key down alone enters no text, so letters for the line need Type.
void Key(uint32_t vk) { Win32_PostMessage(nullptr, WM_KEYDOWN, vk, 0); }
void Type(const std::u16string& units) {
    for (char16_t u : units) Win32_PostMessage(nullptr, WM_CHAR, u, 0);
}

class PromptFormTest : public drawtest::DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        Font_Init();
        Text_Init();
        DS_Init();
        g_RunState.asyncLoad = -1;
        IO_Clear();
        InputQuery_SetCaption("Vortane");
        Dialog_SetProvider(&provider);
    }
    void TearDown() override {
        ProcessMessages(); // nothing left for the next test
        Value_Free(&result);
        HTTP_FreeRequests();
        DS_Shutdown();
        Text_Init();
        Font_End();
        DrawFixture::TearDown();
    }
    // The keys have to be queued before the call, because the builtin returns once the form has
    // been answered or has run out of keys.
    std::string GetString(const char* defaultText) {
        Value& v = CallHandler(F_GetString, result, {{"Name?"}, {defaultText}});
        return v.ref != nullptr ? static_cast<const char*>(v.ref) : "";
    }

    FormProvider provider;
    Value result{VALUE_REAL, nullptr, 0};
};

TEST_F(PromptFormTest, TypedKeysEditTheLineAndEnterAnswers) {
    struct Case {
        const char* name;
        std::vector<uint32_t> keysBefore;
        std::u16string typed;
        std::vector<uint32_t> keysAfter;
        std::string answer;
    };
    // The line opens with abc and the cursor at its end. Two Backs leave a, and Z makes aZ; two
    // Lefts put the cursor behind a, where Delete takes the b. Back removes both units of the last
    // pair, leaving C3 A9 from the typed text. In the last case the queue runs empty, which counts
    // as a cancel.
    const std::vector<Case> cases = {
        {"typed after the default", {}, u"xy", {VK_RETURN}, "abcxy"},
        {"backspace", {VK_BACK, VK_BACK}, u"Z", {VK_RETURN}, "aZ"},
        {"home then insert", {VK_HOME}, u"<", {VK_RETURN}, "<abc"},
        {"left and delete", {VK_LEFT, VK_LEFT, VK_DELETE}, u"", {VK_RETURN}, "ac"},
        {"a pair of units is one character", {}, u"\xE9\xD83D\xDE00", {VK_BACK, VK_RETURN}, "abc\xC3\xA9"},
        {"escape cancels", {}, u"zzz", {VK_ESCAPE}, ""},
        {"no answer without a key that ends it", {}, u"zzz", {}, ""},
    };
    for (const Case& c : cases) {
        for (uint32_t k : c.keysBefore) Key(k);
        Type(c.typed);
        for (uint32_t k : c.keysAfter) Key(k);
        EXPECT_EQ(GetString("abc"), c.answer) << c.name;
    }
}

TEST_F(PromptFormTest, TheFormIsDrawnInTheWindowAndTheGameFrameGoesOn) {
    // A rise in this count shows that the form put frames on the screen while the builtin was
    // still running.
    int32_t presents = Device()->PresentCount();
    Type(u"Kim");
    Key(VK_RETURN);
    // The line opens with the default 7; "7Kim" reads as 7.
    EXPECT_EQ(CallHandler(F_GetInteger, result, {{"Your age?"}, {nullptr, 7}}).real, 7.0);
    EXPECT_GT(Device()->PresentCount(), presents);
    // The game's frame is open again for the rest of its step.
    EXPECT_EQ(g_Graphics.frameDepth, 1);

    // Built directly, without a provider, to look at what is drawn. The order of the texts is
    // caption, prompt, line, then the buttons; other tests here rely on index 2 being the line.
    CInputQueryForm form(DialogOpening{DIALOG_KIND_INPUT, -1, "Vortane", "Your name?", "Kim", ""});
    std::vector<InputQueryFormText> texts = form.Texts(640, 480);
    ASSERT_EQ(texts.size(), 5u);
    std::vector<std::string> shown;
    for (const auto& t : texts) {
        shown.push_back(t.text);
        EXPECT_GE(t.x, 0.0f);
        EXPECT_LT(t.x, 640.0f);
        EXPECT_GE(t.y, 0.0f);
        EXPECT_LT(t.y, 480.0f);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Vortane", "Your name?", "Kim", "OK", "Cancel"}));
    // The prompt lies under the caption, the line under the prompt, the buttons lowest.
    EXPECT_LT(texts[0].y, texts[1].y);
    EXPECT_LT(texts[1].y, texts[2].y);
    EXPECT_LT(texts[2].y, texts[3].y);
    EXPECT_LT(texts[3].x, texts[4].x);
}

TEST_F(PromptFormTest, ALineWiderThanTheBoxShowsItsEndWithTheCursor) {
    std::string wide(300, 'w');
    CInputQueryForm form(DialogOpening{DIALOG_KIND_INPUT, -1, "Vortane", "?", wide + "END", ""});
    // The box shows the tail of the 303 letters, where the cursor stands; the shortening is for
    // drawing alone, and Answer still returns the whole line.
    std::string shown = form.Texts(640, 480)[2].text;
    EXPECT_LT(shown.size(), wide.size());
    EXPECT_EQ(shown.substr(shown.size() - 3), "END");
    EXPECT_EQ(form.Answer(), wide + "END");
}

// Takes the next delivery: its map's "id" and the text under key, and the
// request whose form is open once it is delivered (before its event runs).
struct Delivery {
    double id;
    std::string text;
    double status;
    int32_t openAfter;
    std::string password; // of a log-in answer
};
bool DeliverNext(const char* key, Delivery* out) {
    int32_t subType = 0;
    if (!HTTP_DeliverNext(&subType)) return false;
    EXPECT_EQ(subType, DIALOG_EVENT_SUBTYPE);
    CDS_Map* map = DS_Maps.Get(g_RunState.asyncLoad);
    EXPECT_NE(map, nullptr);
    if (map == nullptr) return false;
    // Returns a pointer into the delivered map, to be used before HTTP_AfterDelivery; the texts
    // are copied into strings for that reason.
    auto find = [&](const char* name) {
        Value k{VALUE_STRING, const_cast<char*>(name), 0};
        return map->Find(&k);
    };
    auto text = [&](const char* name) {
        const Value* v = find(name);
        return std::string(v != nullptr && v->Str() ? v->Str() : "");
    };
    *out = {find("id")->real, text(key), find("status")->real, InputQueryForm_OpenRequest(), text("password")};
    // Called last: the values above and the request open at that moment are read while the map is
    // still in place, and the next delivery can then be taken.
    HTTP_AfterDelivery();
    return true;
}

TEST_F(PromptFormTest, AsynchronousPromptsStayOpenWhileTheGameRunsAndAnswerAsADialogEvent) {
    int32_t id = int32_t(CallHandler(F_GetIntegerAsync, result, {{"How many?"}, {nullptr, 3}}).real);
    int32_t cancelled = int32_t(CallHandler(F_GetStringAsync, result, {{"Name?"}, {"x"}}).real);
    // Both calls came back at once; the first prompt is open, the second waits.
    EXPECT_EQ(InputQueryForm_OpenRequest(), id);
    Delivery d{};
    EXPECT_FALSE(DeliverNext("result", &d));

    // Typed keys go to the form, not to the game's input.
    Type(u"42");
    // This bare key down for 4 adds no letter: the default 3 and the typed 42 make 342. Neither
    // the text nor the held key shows up in the game's pending input.
    Key('4');
    ProcessMessages();
    EXPECT_EQ(g_PendingInput.textLength, 0);
    EXPECT_EQ(g_PendingInput.held[int32_t('4')], 0);
    EXPECT_EQ(InputQueryForm_OpenRequest(), id);
    Key(VK_RETURN);
    ProcessMessages();
    // The answer is delivered, and the second prompt is open by then.
    ASSERT_TRUE(DeliverNext("result", &d));
    EXPECT_EQ(d.id, id);
    EXPECT_EQ(d.text, "342");
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.openAfter, cancelled);

    // The key now goes to the second prompt. Its default x is not delivered after a cancel, and
    // with no dialog left waiting the open request is -1.
    Key(VK_ESCAPE);
    ProcessMessages();
    ASSERT_TRUE(DeliverNext("result", &d));
    EXPECT_EQ(d.id, cancelled);
    EXPECT_EQ(d.text, "");
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.openAfter, -1);
    EXPECT_FALSE(DeliverNext("result", &d));
}

TEST_F(PromptFormTest, AsynchronousMessagesOpenOneAfterAnother) {
    std::vector<int32_t> ids;
    for (const char* text : {"one", "two", "three"})
        ids.push_back(int32_t(CallHandler(F_ShowMessageAsync, result, {{text}}).real));
    EXPECT_EQ(ids[1], ids[0] + 1);
    EXPECT_EQ(ids[2], ids[0] + 2);
    EXPECT_EQ(InputQueryForm_OpenRequest(), ids[0]);
    Delivery d{};
    for (size_t i = 0; i < ids.size(); ++i) {
        // Escape and other keys leave a message open; only OK closes it.
        Key(VK_ESCAPE);
        Key(VK_TAB);
        ProcessMessages();
        EXPECT_FALSE(DeliverNext("status", &d)) << i;
        EXPECT_EQ(InputQueryForm_OpenRequest(), ids[i]);
        Key(VK_RETURN);
        ProcessMessages();
        ASSERT_TRUE(DeliverNext("status", &d)) << i;
        EXPECT_EQ(d.id, ids[i]);
        EXPECT_EQ(d.status, 1);
        EXPECT_EQ(d.openAfter, i + 1 < ids.size() ? ids[i + 1] : -1);
    }
}

TEST_F(PromptFormTest, AsynchronousQuestionsAnswerYesOrNoByTheChosenButton) {
    struct Case {
        const char* name;
        std::vector<uint32_t> keys;
        std::string result;
        double status;
    };
    // Yes is chosen when the form opens. Escape neither answers nor changes the choice; Right
    // moves to No, which Space presses; with two buttons the second Tab comes round to Yes. No
    // gives empty text and status 0, the same as a cancelled question.
    const std::vector<Case> cases = {
        {"Enter presses Yes", {VK_ESCAPE, VK_RETURN}, "1", 1},
        {"Right chooses No", {VK_RIGHT, VK_SPACE}, "", 0},
        {"Tab twice is back at Yes", {VK_TAB, VK_TAB, VK_RETURN}, "1", 1},
    };
    for (const Case& c : cases) {
        int32_t id = int32_t(CallHandler(F_ShowQuestionAsync, result, {{"Again?"}}).real);
        for (uint32_t k : c.keys) Key(k);
        ProcessMessages();
        Delivery d{};
        ASSERT_TRUE(DeliverNext("result", &d)) << c.name;
        EXPECT_EQ(d.id, id) << c.name;
        EXPECT_EQ(d.text, c.result) << c.name;
        EXPECT_EQ(d.status, c.status) << c.name;
    }
    // A question has no line to edit, so its texts are four: caption, question and the two
    // buttons.
    CChoiceForm form(DialogOpening{DIALOG_KIND_QUESTION, 0, "Vortane", "Again?", "", ""});
    std::vector<std::string> shown;
    for (const auto& t : form.Texts(640, 480)) shown.push_back(t.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"Vortane", "Again?", "Yes", "No"}));
}

TEST_F(PromptFormTest, TheLogInFormEditsTheNameAndTheHiddenPassword) {
    struct Case {
        const char* name;
        std::vector<uint32_t> keysBefore;
        std::u16string typed;
        std::vector<uint32_t> keysAfter;
        std::string user, password;
        double status;
    };
    // Status follows the name: Kim gives 4 and Kimba 6, one more than the length, while an empty
    // name gives 0 although OK was pressed. In the second case Tab moves to the password, Up
    // returns to the name and three Backs empty it. Cancelling drops both texts, the typed pw
    // included.
    const std::vector<Case> cases = {
        {"OK unchanged", {}, u"", {VK_RETURN}, "Kim", "", 4},
        {"a password and no name", {VK_TAB}, u"pw", {VK_UP, VK_BACK, VK_BACK, VK_BACK, VK_RETURN}, "", "pw", 0},
        {"typed after the name, Down to the password", {}, u"ba", {VK_DOWN, VK_RETURN}, "Kimba", "", 6},
        {"cancelled", {VK_TAB}, u"pw", {VK_ESCAPE}, "", "", 0},
    };
    for (const Case& c : cases) {
        int32_t id = int32_t(CallHandler(F_GetLoginAsync, result, {{"Kim"}, {""}}).real);
        EXPECT_EQ(InputQueryForm_OpenRequest(), id) << c.name;
        for (uint32_t k : c.keysBefore) Key(k);
        Type(c.typed);
        for (uint32_t k : c.keysAfter) Key(k);
        ProcessMessages();
        Delivery d{};
        ASSERT_TRUE(DeliverNext("username", &d)) << c.name;
        EXPECT_EQ(d.id, id) << c.name;
        EXPECT_EQ(d.text, c.user) << c.name;
        EXPECT_EQ(d.password, c.password) << c.name;
        EXPECT_EQ(d.status, c.status) << c.name;
    }
    // The name and the password are each a form of their own inside the log-in form. The password
    // is drawn as six stars for its six letters, yet the deliveries above carry it as typed.
    CLoginForm form(DialogOpening{DIALOG_KIND_LOGIN, 0, "", "", "Kim", "secret"});
    EXPECT_EQ(form.User().Texts(640, 480)[2].text, "Kim");
    EXPECT_EQ(form.Password().Texts(640, 480)[2].text, "******");
    EXPECT_LT(form.User().Texts(640, 480)[2].y, form.Password().Texts(640, 480)[2].y);
}

TEST_F(PromptFormTest, AModalPromptOverAnAsynchronousOneAnswersOnlyItsCaller) {
    int32_t id = int32_t(CallHandler(F_GetStringAsync, result, {{"Later?"}, {"async"}}).real);
    // The modal prompt takes these keys and returns before the game goes on.
    Type(u"!");
    Key(VK_RETURN);
    // Both keys went to the modal form, so the asynchronous prompt still holds its default
    // untouched and is again the open request. The Enter queued next reaches it through
    // ProcessMessages and answers async.
    EXPECT_EQ(GetString("modal"), "modal!");
    Delivery d{};
    EXPECT_FALSE(DeliverNext("result", &d));
    EXPECT_EQ(InputQueryForm_OpenRequest(), id);
    Key(VK_RETURN);
    ProcessMessages();
    ASSERT_TRUE(DeliverNext("result", &d));
    EXPECT_EQ(d.text, "async");
}

TEST(InGameDialogs, StandInFrontOfTheWindowSystemsBoxesButNotOfAProviderChosenOnPurpose) {
    CSDLDialogProvider boxes;
    Dialog_SetProvider(&boxes);
    // The choice depends on the provider set at the time of this call, so Dialog_SetProvider has
    // to come first.
    InputQueryForm_Init();
    EXPECT_NE(dynamic_cast<CInGameDialogProvider*>(Dialog_GetProvider()), nullptr);
    CScriptedDialogProvider scripted;
    Dialog_SetProvider(&scripted);
    InputQueryForm_Init();
    EXPECT_EQ(Dialog_GetProvider(), &scripted);
    // What the game window does not show goes to the provider behind.
    CInGameDialogProvider front;
    front.SetInner(&scripted);
    front.ShowMessage("hello", "Vortane");
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].text, "hello");
    // scripted is a local of this test; the global provider must not keep pointing to it once the
    // test ends.
    Dialog_SetProvider(nullptr);
}

// The picker over a save area and a program folder of the test's own.
class FilePickerTest : public PromptFormTest {
protected:
    void SetUp() override {
        PromptFormTest::SetUp();
        // The canonical path has no symbolic links, so it can be compared as text with the folder
        // the form reports.
        root = std::filesystem::canonical(TestFolder("picker")).string();
        save = root + "/data/Vortane";
        game = root + "/game";
        std::filesystem::create_directories(save);
        std::filesystem::create_directories(game);
        // Set before File_Init and LoadSave_Init, so that the save area lies under the test's own
        // root; with the game name it becomes data/Vortane.
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        File_Init();
        LoadSave_Init();
        File_SetGameName("Vortane");
        File_SetProgramFolder((game + "\\").c_str());
        // Written out of alphabetical order, while the listing is expected sorted; notes.txt is
        // there for the Saves filter to leave out.
        for (const char* name : {"b.sav", "a.sav", "notes.txt"}) std::ofstream(save + "/" + name) << "x";
        std::ofstream(game + "/level1.dat") << "x";
        // A folder with a fitting extension, which must neither be listed nor be opened.
        std::filesystem::create_directories(save + "/folder.sav");
    }
    void TearDown() override {
        LoadSave_Free();
        File_Free();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        PromptFormTest::TearDown();
    }
    // Runs the picker to its end; as with GetString, the keys are queued beforehand. An empty
    // string means that nothing was picked.
    std::string Pick(BuiltinHandler f, const char* filter, const char* name = "") {
        Value& v = CallHandler(f, result, {{filter}, {name}});
        return v.ref != nullptr ? static_cast<const char*>(v.ref) : "";
    }
    std::string root, save, game;
    SavedVariable xdg{"XDG_DATA_HOME"};
};

TEST_F(FilePickerTest, ListsTheFolderThroughTheChosenFilter) {
    FileDialogRequest request;
    // The upper-case pattern *.SAV finds lower-case names. Page Down moves on to the second
    // filter, which takes two patterns split by a semicolon; Tab then changes to the program
    // folder and keeps that filter, so level1.dat is not listed.
    FileDialog_ParseFilter("Saves|*.SAV|Notes|*.txt;*.md", false, &request);
    CFilePickerForm form(request);
    EXPECT_EQ(form.Folder(), save);
    EXPECT_EQ(form.Files(), (std::vector<std::string>{"a.sav", "b.sav"}));
    form.Message(MSG{nullptr, WM_KEYDOWN, VK_NEXT, 0, 0, {0, 0}, 0});
    EXPECT_EQ(form.Files(), (std::vector<std::string>{"notes.txt"}));
    form.Message(MSG{nullptr, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}, 0});
    EXPECT_EQ(form.Folder(), game);
    EXPECT_TRUE(form.Files().empty());
}

TEST_F(FilePickerTest, KeysPickAFileOfEitherFolder) {
    struct Case {
        const char* name;
        bool save;
        const char* filter;
        std::vector<uint32_t> keys;
        std::u16string typed;
        std::string picked;
    };
    // No file is chosen at first: one Down reaches a.sav and the second b.sav, while Up from the
    // start goes to the last. A typed name without an extension gets the filter's, and for saving
    // the file need not exist. For opening, a missing file or a folder gives nothing, and ../x.sav
    // is refused even for saving.
    const std::vector<Case> cases = {
        {"the second file", false, "Saves|*.sav", {VK_DOWN, VK_DOWN, VK_RETURN}, u"", save + "/b.sav"},
        {"up wraps to the last", false, "Saves|*.sav", {VK_UP, VK_RETURN}, u"", save + "/b.sav"},
        {"the program folder", false, "Levels|*.dat", {VK_TAB, VK_DOWN, VK_RETURN}, u"", game + "/level1.dat"},
        {"another filter", false, "Saves|*.sav|Notes|*.txt", {VK_NEXT, VK_DOWN, VK_RETURN}, u"", save + "/notes.txt"},
        {"a typed name gets the extension", true, "Saves|*.sav", {VK_RETURN}, u"slot", save + "/slot.sav"},
        {"a missing file is not opened", false, "Saves|*.sav", {VK_RETURN}, u"gone.sav", ""},
        {"a folder is not a file", false, "Saves|*.sav", {VK_RETURN}, u"folder.sav", ""},
        {"names stay inside the folder", true, "Saves|*.sav", {VK_RETURN}, u"../x.sav", ""},
        {"escape cancels", false, "Saves|*.sav", {VK_DOWN, VK_ESCAPE}, u"", ""},
    };
    for (const Case& c : cases) {
        // The name comes first in the queue so that the Enter among the keys finds it complete.
        Type(c.typed);
        for (uint32_t k : c.keys) Key(k);
        EXPECT_EQ(Pick(c.save ? F_GetSaveFilename : F_GetOpenFilename, c.filter), c.picked) << c.name;
    }
}

} // namespace
