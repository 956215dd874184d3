// The debug form's model: the display form of values, the locals windows
// and the watches and placement kept in "Debug.ini" between runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "builtinvars/BuiltInTestFixture.h"
#include "code/Code_Main.h"
#include "code/Code_Variable.h"
#include "debugform/DebugForm.h"
#include "io/LoadSave.h"
#include "support/Support_FileM.h"
#include "profiler/Profiler.h"
#include "runner/Kestrelon.h"
#include "variable/Variable_List.h"

namespace {

TEST(DebugFormatValue, RealsTakeTheShortestFormThatHoldsThem) {
    struct Case {
        double real;
        const char* text;
    };
    const Case cases[] = {
        {7, "7"},           {-3, "-3"},           {0, "0"},           {0.5, "0.50"},
        {1.25, "1.25"},     {0.0625, "0.0625"},   {1.0 / 64, "0.015625"}, {1.0 / 256, "0.00390625"},
        {1.0 / 3, "0.3333333333"}, {-2.5, "-2.50"}, {1e-13, "0"},
    };
    for (const Case& c : cases) {
        Value v{VALUE_REAL, nullptr, c.real};
        EXPECT_EQ(Debug_FormatValue(&v), c.text) << c.real;
    }
}

TEST(DebugFormatValue, StringsShowAsTheyAre) {
    char text[] = "hello";
    Value s{VALUE_STRING, text, 0};
    EXPECT_EQ(Debug_FormatValue(&s), "hello");
    // A string value may carry a null text pointer; it has to show as an empty text.
    Value none{VALUE_STRING, nullptr, 0};
    EXPECT_EQ(Debug_FormatValue(&none), "");
}

// Each test starts with no "Debug.ini", the frame rate flag as the sole overlay flag and two named
// objects that have no instances yet. A test adds the instances it needs, then calls Open, and may
// close and open again to check what the file kept.
class DebugFormTest : public bvtest::BuiltInTest {
protected:
    void SetUp() override {
        BuiltInTest::SetUp();
        // "Debug.ini" lives in the save area, here under the build's test folder.
        File_Init();
        LoadSave_Init();
        // A save area of the test's own: the tests run as parallel processes,
        // and one removing its "Debug.ini" must not take another's.
        m_gameName = std::string("DebugFormTest-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        File_SetGameName(m_gameName.c_str());
        // The "Debug.ini" path depends on the save directory, so SetUp stops here if there is
        // none, and gtest then skips the test body.
        ASSERT_NE(File_GetSaveDirectory(), nullptr);
        // A file left by a run that ended before its TearDown would be read by the first update
        // and change the defaults. When there is no such file the call fails, which does no harm.
        std::remove(LoadSave_SavePath("Debug.ini").c_str());
        // A known start value matters because one test compares the whole flag word and another
        // checks that the file clears this flag.
        g_RunnerOptions.debugOverlayFlags = PROFILER_OVERLAY_FPS;
        pelko = MakeObject();
        pelko->SetName("obj_pelko");
        block = MakeObject();
        block->SetName("obj_block");
    }
    void TearDown() override {
        // Closing writes the settings, so it comes before the file is removed and while the file
        // layers are still up. In the other order a new "Debug.ini" would stay behind.
        DebugForm::Close();
        std::remove(LoadSave_SavePath("Debug.ini").c_str());
        LoadSave_Free();
        File_Free();
        BuiltInTest::TearDown();
    }
    // A form whose first update has run (its settings read).
    static DebugForm* Open() {
        // Create returns the existing form if there is one, so a test that wants a fresh form has
        // to call DebugForm::Close first.
        DebugForm* form = DebugForm::Create();
        form->Update();
        return form;
    }
    GameObject* pelko = nullptr;
    GameObject* block = nullptr;
    std::string m_gameName;
};

TEST_F(DebugFormTest, ShowLocalsFindsAnInstanceByIdOrByObjectName) {
    // The block instance comes first, so a name lookup that simply took the first instance would
    // fail below.
    Instance* b = Add(block, 5, 6);
    Instance* first = Add(pelko, 10, 20);
    // With two instances of the object, the name has to lead to the earlier one.
    Add(pelko, 30, 40);
    DebugForm* form = Open();

    ASSERT_TRUE(form->ShowLocals("obj_pelko"));
    DebugWindow& w = form->Window(DEBUG_WINDOW_LOCALS_FIRST);
    EXPECT_TRUE(w.visible);
    EXPECT_EQ(w.instanceId, first->id);
    EXPECT_EQ(w.caption, "Instance Var: obj_pelko (" + std::to_string(first->id) + ")");
    ASSERT_GE(w.RowCount(), DEBUG_LOCALS_BUILTIN_ROWS);
    EXPECT_EQ(w.columns[0][0], "x");
    EXPECT_EQ(w.columns[1][0], "10");
    EXPECT_EQ(w.columns[0][1], "y");
    EXPECT_EQ(w.columns[1][1], "20");
    // The built-in rows come first in a fixed number, so the last of them sits at
    // DEBUG_LOCALS_BUILTIN_ROWS - 1.
    EXPECT_EQ(w.columns[0][DEBUG_LOCALS_BUILTIN_ROWS - 1], "phy_col_normal_y");

    // A text of digits is taken as an instance id. This instance is not shown yet, so it gets the
    // next locals window.
    ASSERT_TRUE(form->ShowLocals(std::to_string(b->id).c_str()));
    EXPECT_EQ(form->Window(DEBUG_WINDOW_LOCALS_FIRST + 1).instanceId, b->id);
    // The window already showing an instance is used again.
    ASSERT_TRUE(form->ShowLocals("obj_pelko"));
    EXPECT_EQ(form->CountOpenWindows(), 2);
}

TEST_F(DebugFormTest, ShowLocallsOfZeroLooksForIdZeroAndANameThatMatchesNothingOpensNothing) {
    // With a live instance present, "0" must still fail: it is looked up as an id and does not
    // stand for just any instance.
    Add(pelko);
    DebugForm* form = Open();
    EXPECT_FALSE(form->ShowLocals("0"));
    EXPECT_FALSE(form->ShowLocals("obj_missing"));
    EXPECT_FALSE(form->ShowLocals("123456"));
    EXPECT_EQ(form->CountOpenWindows(), 0);
    // The free function has to agree with the form's own count.
    EXPECT_EQ(Debug_CountOpenWindows(), 0);
}

TEST_F(DebugFormTest, DeletedOrDeactivatedInstancesAreNotChosen) {
    Instance* gone = Add(pelko);
    // The deleted instance was added first, so the name lookup has to pass over it to reach the
    // live one.
    gone->MarkDeleted();
    Instance* live = Add(pelko);
    DebugForm* form = Open();
    ASSERT_TRUE(form->ShowLocals("obj_pelko"));
    EXPECT_EQ(form->Window(DEBUG_WINDOW_LOCALS_FIRST).instanceId, live->id);
    // Deactivating happens after the window is open. The next update empties the rows, as the
    // window holds an id and looks the instance up again.
    live->deactivated = 1;
    form->Update();
    EXPECT_EQ(form->Window(DEBUG_WINDOW_LOCALS_FIRST).RowCount(), 0); // emptied: the instance is gone
}

// There are six locals windows. The seventh request finds them all taken and goes to the last one,
// replacing inst[5], while the first five keep their instances.
TEST_F(DebugFormTest, ASeventhLocalsRequestReusesTheLastWindow) {
    Instance* inst[7];
    for (Instance*& i : inst) i = Add(pelko);
    DebugForm* form = Open();
    for (Instance* i : inst) ASSERT_TRUE(form->ShowLocals(std::to_string(i->id).c_str()));
    EXPECT_EQ(form->CountOpenWindows(), 6);
    for (int32_t n = 0; n < 5; ++n) EXPECT_EQ(form->Window(DEBUG_WINDOW_LOCALS_FIRST + n).instanceId, inst[n]->id);
    EXPECT_EQ(form->Window(DEBUG_WINDOW_LOCALS_LAST).instanceId, inst[6]->id);
}

TEST_F(DebugFormTest, LocalsListTheInstancesOwnVariablesAfterTheBuiltins) {
    Instance* i = Add(pelko);
    // An instance may have no variable list yet, so the test makes one before setting "hp".
    if (i->cold->variables == nullptr) i->cold->variables = new CVariableList();
    Value v{VALUE_REAL, nullptr, 0.5};
    i->cold->variables->Set(Code_Variable_Add("hp"), -1, &v);
    DebugForm* form = Open();
    ASSERT_TRUE(form->ShowLocals("obj_pelko"));
    const DebugWindow& w = form->Window(DEBUG_WINDOW_LOCALS_FIRST);
    // Exactly one row is added for the one variable set, and its value uses the same display form
    // as elsewhere, so 0.5 reads "0.50".
    ASSERT_EQ(w.RowCount(), DEBUG_LOCALS_BUILTIN_ROWS + 1);
    EXPECT_EQ(w.columns[0].back(), "hp");
    EXPECT_EQ(w.columns[1].back(), "0.50");
}

TEST_F(DebugFormTest, ShowingAWindowWithoutPlacementStepsFromTheMainWindow) {
    DebugForm* form = Open();
    // Each window shown without a placement lies 8 to the right and 32 below the one before,
    // counted from the main window: 100 + 8 = 108 and 50 + 32 = 82, then 116 and 114.
    form->mainPlacement = {100, 50, 400, 450};
    form->ShowWindow(DEBUG_WINDOW_GLOBALS);
    form->ShowWindow(DEBUG_WINDOW_INSTANCES);
    EXPECT_EQ(form->Window(DEBUG_WINDOW_GLOBALS).placement.left, 108);
    EXPECT_EQ(form->Window(DEBUG_WINDOW_GLOBALS).placement.top, 82);
    EXPECT_EQ(form->Window(DEBUG_WINDOW_INSTANCES).placement.left, 116);
    EXPECT_EQ(form->Window(DEBUG_WINDOW_INSTANCES).placement.top, 114);
}

TEST_F(DebugFormTest, MessagesComeNewestFirstEvenWhileTheWindowIsHidden) {
    DebugForm* form = Open();
    DebugForm_AddMessage("first");
    // The line ending is dropped, so the row holds "second" alone.
    DebugForm_AddMessage("second\r\n"); // as the console writes its lines
    const DebugWindow& w = form->Window(DEBUG_WINDOW_MESSAGES);
    EXPECT_FALSE(w.visible);
    ASSERT_EQ(w.RowCount(), 2);
    EXPECT_EQ(w.columns[0][0], "second");
    EXPECT_EQ(w.columns[0][1], "first");
}

TEST_F(DebugFormTest, ANewMessageLeavesTheSelectionOnItsLines) {
    DebugForm* form = Open();
    for (const char* line : {"a", "b", "c"}) DebugForm_AddMessage(line);
    DebugWindow& w = form->Window(DEBUG_WINDOW_MESSAGES);
    // The rows now read "c", "b", "a", newest first, so index 1 is "b" and index 2 is "a".
    w.Select(1);
    w.ExtendSelection(2); // "b" and "a"
    // The new row goes in at the top and pushes the others down by one. The selection has to move
    // from rows 1 to 2 to rows 2 to 3, or the copy would give "c" and "b".
    DebugForm_AddMessage("d");
    EXPECT_EQ(DebugForm_MessagesClipboardText(w), "b\na\n");
}

TEST_F(DebugFormTest, InstancesWindowListsIdObjectAndSprite) {
    Instance* a = Add(pelko);
    // A deleted instance must not be listed, which leaves one row.
    Add(block)->MarkDeleted();
    DebugForm* form = Open();
    form->ShowWindow(DEBUG_WINDOW_INSTANCES);
    form->Update();
    const DebugWindow& w = form->Window(DEBUG_WINDOW_INSTANCES);
    ASSERT_EQ(w.RowCount(), 1);
    EXPECT_EQ(w.columns[0][0], std::to_string(a->id));
    EXPECT_EQ(w.columns[1][0], "obj_pelko");
}

TEST_F(DebugFormTest, WatchesThatDoNotCompileShowUnableToEvaluate) {
    DebugForm* form = Open();
    // Without watches the list holds one placeholder row, which the first watch replaces.
    EXPECT_EQ(form->expressionRows, std::vector<std::string>{"Expressions"});
    form->AddWatch("1 +");
    ASSERT_EQ(form->Watches().size(), 1u);
    EXPECT_EQ(form->Watches()[0].value, "Unable to evaluate");
    EXPECT_EQ(form->expressionRows, std::vector<std::string>{"1 +"});
    // A watch that does not compile tells of it in its own value and must not raise an error in
    // the runner.
    EXPECT_EQ(errors.text, "");
}

TEST_F(DebugFormTest, ClosingAndReopeningKeepsWatchesTheirOrderAndThePlacement) {
    Instance* i = Add(pelko);
    DebugForm* form = Open();
    form->AddWatch("x");
    form->AddWatch("");
    form->AddWatch("score + 1");
    form->ShowWindow(DEBUG_WINDOW_GLOBALS);
    // The four sides all differ, so a mix-up between them in the file would show.
    form->Window(DEBUG_WINDOW_GLOBALS).placement = {11, 22, 333, 444};
    ASSERT_TRUE(form->ShowLocals("obj_pelko"));
    form->Window(DEBUG_WINDOW_LOCALS_FIRST).placement = {5, 6, 205, 306};
    // Cleared before closing so that false is written, then set again before reopening. The flag
    // can then end up clear only if the file was read.
    g_RunnerOptions.debugOverlayFlags = 0;
    DebugForm::Close();
    EXPECT_EQ(DebugForm::Get(), nullptr);

    g_RunnerOptions.debugOverlayFlags = PROFILER_OVERLAY_FPS;
    form = Open();
    ASSERT_EQ(form->Watches().size(), 2u); // the empty watch is not kept
    EXPECT_EQ(form->Watches()[0].expression, "x");
    EXPECT_EQ(form->Watches()[1].expression, "score + 1");
    const DebugWindow& globals = form->Window(DEBUG_WINDOW_GLOBALS);
    EXPECT_TRUE(globals.visible);
    EXPECT_EQ(globals.placement.left, 11);
    EXPECT_EQ(globals.placement.top, 22);
    EXPECT_EQ(globals.placement.right, 333);
    EXPECT_EQ(globals.placement.bottom, 444);
    const DebugWindow& locals = form->Window(DEBUG_WINDOW_LOCALS_FIRST);
    EXPECT_TRUE(locals.visible);
    EXPECT_EQ(locals.instanceId, i->id);
    EXPECT_EQ(locals.placement.right, 205);
    EXPECT_FALSE(form->Window(DEBUG_WINDOW_INSTANCES).visible);
    EXPECT_EQ(g_RunnerOptions.debugOverlayFlags & PROFILER_OVERLAY_FPS, 0u); // "FPSVisible" false
}

TEST_F(DebugFormTest, DoubleClickingARowShowsAnInstanceOrWatchesAVariable) {
    // The block takes row 0, so the double click on row 1 has to pick the second instance.
    Add(block);
    Instance* i = Add(pelko);
    DebugForm* form = Open();
    // An instance's row shows its variables.
    form->ShowWindow(DEBUG_WINDOW_INSTANCES);
    form->Update();
    ASSERT_EQ(form->Window(DEBUG_WINDOW_INSTANCES).RowCount(), 2);
    form->DoubleClickRow(DEBUG_WINDOW_INSTANCES, 1);
    const DebugWindow& locals = form->Window(DEBUG_WINDOW_LOCALS_FIRST);
    EXPECT_TRUE(locals.visible);
    EXPECT_EQ(locals.instanceId, i->id);
    // A variable of that instance, then a global, become watches.
    form->DoubleClickRow(DEBUG_WINDOW_LOCALS_FIRST, 0);
    form->ShowWindow(DEBUG_WINDOW_GLOBALS);
    form->Update();
    const DebugWindow& globals = form->Window(DEBUG_WINDOW_GLOBALS);
    // Stops the test before row 8 is read from a list that is too short.
    ASSERT_GT(globals.RowCount(), 8);
    ASSERT_EQ(globals.columns[0][8], "score");
    form->DoubleClickRow(DEBUG_WINDOW_GLOBALS, 8);
    ASSERT_EQ(form->Watches().size(), 2u);
    EXPECT_EQ(form->Watches()[0].expression, "(" + std::to_string(i->id) + ").x");
    EXPECT_EQ(form->Watches()[1].expression, "score");
    // Messages, and rows that are not there, do nothing.
    DebugForm_AddMessage("a line");
    form->ShowWindow(DEBUG_WINDOW_MESSAGES);
    form->DoubleClickRow(DEBUG_WINDOW_MESSAGES, 0);
    // Just past the last row, before the first, and a window number that is no list window: all
    // three are ignored.
    form->DoubleClickRow(DEBUG_WINDOW_GLOBALS, globals.RowCount());
    form->DoubleClickRow(DEBUG_WINDOW_GLOBALS, -1);
    form->DoubleClickRow(DEBUG_WINDOW_COUNT, 0);
    EXPECT_EQ(form->Watches().size(), 2u);
    // The instances, one locals, the globals and the messages window.
    EXPECT_EQ(form->CountOpenWindows(), 4);
}

TEST_F(DebugFormTest, AMissingFileLeavesTheDefaults) {
    DebugForm* form = Open();
    // Loading counts as done even when there was no file to read.
    EXPECT_TRUE(form->SettingsLoaded());
    EXPECT_TRUE(form->Watches().empty());
    EXPECT_EQ(form->CountOpenWindows(), 0);
    // Not being placed is what lets ShowWindow choose a stepped position later.
    EXPECT_FALSE(form->Window(DEBUG_WINDOW_GLOBALS).placement.Placed());
    EXPECT_EQ(g_RunnerOptions.debugOverlayFlags, PROFILER_OVERLAY_FPS);
}

TEST_F(DebugFormTest, OnlyOneFormExists) {
    DebugForm* a = DebugForm::Create();
    EXPECT_EQ(DebugForm::Create(), a);
    EXPECT_EQ(DebugForm::Get(), a);
}

} // namespace
