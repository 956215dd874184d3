// The interaction group's registration, the file-name dialogs and the stubs.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "files/FilesTestSupport.h"
#include "function/Function_Interaction.h"
#include "io/LoadSave.h"
#include "platform/kernel32/Kernel32_Path.h"
#include "support/InputQuery.h"

using namespace filestest;

namespace {

class InteractionTest : public FilesFixture {
protected:
    void TearDown() override {
        Value_Free(&result);
        Code_Function_Free();
        FilesFixture::TearDown();
    }
    Value& Call(const char* name, std::vector<const char*> texts, int32_t reals = 0) {
        int32_t id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        std::vector<Value> args;
        for (const char* t : texts) {
            size_t n = std::strlen(t);
            char* block = static_cast<char*>(MEM_ALLOC(n + 1, false));
            std::memcpy(block, t, n + 1);
            args.push_back(Value{VALUE_STRING, block, 0});
        }
        for (int32_t i = 0; i < reals; ++i) args.push_back(Value{VALUE_REAL, nullptr, 1});
        Value_Free(&result);
        result = Value{VALUE_REAL, nullptr, -999};
        Code_Function_Get(id)->handler(&result, nullptr, nullptr, int32_t(args.size()), args.data());
        for (Value& v : args) Value_Free(&v);
        return result;
    }
    std::string Text(Value& v) { return v.kind == VALUE_STRING && v.ref ? static_cast<const char*>(v.ref) : "<none>"; }

    Value result{VALUE_REAL, nullptr, 0};
};

TEST_F(InteractionTest, TheGroupRegistersItsRowsInOrder) {
    g_ErrorHooks.windowCaption = [] { return "Vortane"; };
    InitInteractionFunctions();
    EXPECT_STREQ(InputQuery_GetCaption(), "Vortane");
    int32_t count = 0;
    const InteractionRow* rows = Interaction_Rows(&count);
    ASSERT_EQ(count, 102);
    struct Expect {
        int32_t index;
        const char* name;
        int32_t args;
    } expected[] = {{0, "splash_set_caption", 1}, {19, "show_message", 1},  {26, "highscore_show", 1},
                    {32, "highscore_show_ext", 7}, {38, "draw_highscore", 4}, {57, "get_login_async", 2},
                    {59, "get_open_filename", 2},  {65, "keyboard_get_numlock", 0},
                    {99, "device_mouse_dbclick_enable", 0}, {101, "mouse_wait", 0}};
    for (const Expect& e : expected) {
        EXPECT_STREQ(rows[e.index].name, e.name);
        int32_t id = -1;
        ASSERT_TRUE(Code_Function_Find(e.name, &id)) << e.name;
        EXPECT_EQ(Code_Function_GetArgCount(id), e.args) << e.name;
    }
    int32_t first = -1, last = -1;
    ASSERT_TRUE(Code_Function_Find("splash_set_caption", &first));
    ASSERT_TRUE(Code_Function_Find("mouse_wait", &last));
    EXPECT_EQ(last - first, 101);
}

TEST_F(InteractionTest, FiltersGiveTheirPairsAndTheDefaultExtension) {
    struct Case {
        const char* filter;
        bool save;
        std::vector<std::pair<std::string, std::string>> pairs;
        const char* extension;
    } cases[] = {
        {"Text files|*.txt|All files|*.*", true, {{"Text files", "*.txt"}, {"All files", "*.*"}}, "txt"},
        {"Text files|*.txt|All files|*.*", false, {{"Text files", "*.txt"}, {"All files", "*.*"}}, ""},
        {"Saves (x.y)|*.sav", true, {{"Saves (x.y)", "*.sav"}}, "sav"},
        {"Anything|*", true, {{"Anything", "*"}}, ""},
        {"Lonely", true, {}, ""},
        {"", false, {}, ""},
    };
    for (const Case& c : cases) {
        FileDialogRequest request;
        FileDialog_ParseFilter(c.filter, c.save, &request);
        EXPECT_EQ(request.filters, c.pairs) << c.filter;
        EXPECT_EQ(request.defaultExtension, c.extension) << c.filter;
    }
}

TEST_F(InteractionTest, FileNameDialogsGivePickedPathsAndAllowExactlyThose) {
    InitInteractionFunctions();
    fs::create_directories(root + "/outside");
    WriteFile(root + "/outside/level.dat", "x");
    std::string before = Kernel32_GetCurrentDirectory();

    // Wrong counts or kinds show no dialog.
    EXPECT_EQ(Text(Call("get_open_filename", {"a|*.*", "b", "c"})), "");
    EXPECT_EQ(Text(Call("get_open_filename", {"a|*.*"}, 1)), "");
    EXPECT_TRUE(dialogs.fileDialogs.empty());

    dialogs.files = {root + "/outside/level.dat", root + "/outside/missing.dat", root + "/outside/slot",
                     root + "/nowhere/slot"};
    EXPECT_EQ(Text(Call("get_open_filename", {"Levels|*.dat", "level.dat"})), root + "/outside/level.dat");
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_TRUE(dialogs.fileDialogs[0].fileMustExist);
    EXPECT_EQ(dialogs.fileDialogs[0].defaultName, "level.dat");
    EXPECT_EQ(Text(Call("get_open_filename", {"Levels|*.dat", ""})), ""); // must exist
    EXPECT_EQ(Text(Call("get_save_filename_ext", {"Saves|*.sav", "slot", root.c_str(), "Save"})),
              root + "/outside/slot.sav");
    EXPECT_TRUE(dialogs.fileDialogs[2].confirmReplace);
    EXPECT_EQ(dialogs.fileDialogs[2].title, "Save");
    EXPECT_EQ(Text(Call("get_save_filename", {"Saves|*.sav", ""})), ""); // folder missing
    EXPECT_EQ(Text(Call("get_save_filename", {"Saves|*.sav", ""})), ""); // cancelled
    EXPECT_EQ(Kernel32_GetCurrentDirectory(), before);

    EXPECT_EQ(LoadSave_ProgramPath((root + "/outside/level.dat").c_str()), root + "/outside/level.dat");
    EXPECT_EQ(LoadSave_SavePath((root + "/outside/slot.sav").c_str()), root + "/outside/slot.sav");
    EXPECT_EQ(LoadSave_SavePath((root + "/outside/SLOT.sav").c_str()), "");
    EXPECT_EQ(LoadSave_SavePath((root + "/outside/other.sav").c_str()), "");
}

TEST_F(InteractionTest, StubsAnswerTheirFixedResultAndLine) {
    InitInteractionFunctions();
    struct Case {
        const char* name;
        int32_t reals;
        double result; // -999: not set
        const char* line;
    } cases[] = {
        {"splash_set_size", 2, -999, ""},
        {"show_video", 3, -999, ""},
        {"show_info", 0, -999, "show_info(str) not supported\n"},
        {"load_info", 1, 0, "load_info(str) not supported\n"},
        {"show_message_ext", 4, 1, "show_message_ext(str,but1,but2,but3) not impleneted\n"},
        {"message_size", 2, -999, "message_size(w,h)not impleneted\n"},
        {"message_alpha", 1, -999, "message_alpha(alpha) not impleneted\n"},
        {"show_menu_pos", 4, 0, "show_menu_pos(X,Y,str,default) not implemented.\n"},
        {"get_color", 1, 0, "get_color(def) is not implemented\n"},
    };
    for (const Case& c : cases) {
        general.text.clear();
        EXPECT_EQ(Call(c.name, {}, c.reals).real, c.result) << c.name;
        EXPECT_EQ(general.text, c.line) << c.name;
    }
    general.text.clear();
    EXPECT_EQ(Text(Call("get_directory", {"x"})), "");
    EXPECT_EQ(general.text, "get_directory(dname) not implemented.\n");
}

} // namespace
