// An asynchronous prompt in a running game: the game steps on while it is
// open, the keys typed edit its line and reach no key event, and its answer
// arrives as the Dialog event in a later step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "function/Function_Interaction.h"
#include "gamekit/GameKit.h"
#include "io/IO_Window.h"
#include "platform/d3d9/D3D9_Recording.h"
#include "platform/win32/Win32Window.h"
#include "run/Run_State.h"
#include "shared/CallHandler.h"
#include "shared/GameHarness.h"
#include "support/InputQueryForm.h"
#include "support/Support_DS_Map.h"
#include "support/Support_Data_Structures.h"

namespace {

KIT_SLOT_LIST(kSlots);
KIT_SLOTS(kSlots);
KIT_GLOBAL_COUNT(0);

constexpr int32_t kKeyA = 'A', kRight = 39;

std::vector<std::string> s_answers;

KIT_EVENT(obj_player, Step, 0) {}
KIT_EVENT(obj_player, KeyPress, 65) {}
KIT_EVENT(obj_player, KeyRelease, 39) {}
KIT_EVENT(obj_player, KeyRelease, 13) {}
KIT_EVENT(obj_player, Other, 63) {
    CDS_Map* map = DS_Maps.Get(g_RunState.asyncLoad);
    Value key{VALUE_STRING, const_cast<char*>("result"), 0};
    const Value* result = map != nullptr ? map->Find(&key) : nullptr;
    s_answers.push_back(result != nullptr && result->Str() != nullptr ? result->Str() : "");
}

// The harness runs headless; the forms are shown all the same.
class FormProvider : public CInGameDialogProvider {
protected:
    bool FormShown() override { return true; }
};

void Post(UINT message, WPARAM wParam, LPARAM lParam = 1) {
    Win32_PostMessage(Window_GetHandle(), message, wParam, lParam);
}

TEST(DialogGame, TheGameStepsOnUnderAnAsynchronousPromptAndGetsItsAnswerLater) {
    s_answers.clear();
    CGameHarness h;
    int32_t player = h.AddObject({"obj_player",
                                  {{EVENT_STEP, 0, 0},
                                   {EVENT_KEYPRESS, kKeyA, 1},
                                   {EVENT_KEYRELEASE, kRight, 2},
                                   {EVENT_KEYRELEASE, 13, 3},
                                   {EVENT_OTHER, 63, 4}}});
    h.Map({"P"}, 16, {{'P', player}});
    // Right goes down to the game before the prompt opens.
    h.Key(1, kRight, true);
    ASSERT_TRUE(h.Start({HARNESS_EVENT_ROW(obj_player, Step, 0), HARNESS_EVENT_ROW(obj_player, KeyPress, 65),
                         HARNESS_EVENT_ROW(obj_player, KeyRelease, 39), HARNESS_EVENT_ROW(obj_player, KeyRelease, 13),
                         HARNESS_EVENT_ROW(obj_player, Other, 63)},
                        kSlots, kit_global_count))
        << h.Error();
    FormProvider provider;
    Dialog_SetProvider(&provider);
    h.Step();
    CRecordingDevice* device = D3D9_LastRecordingDevice();
    ASSERT_NE(device, nullptr);
    auto drawsOfAStep = [&] {
        device->ClearCalls();
        int32_t presents = device->PresentCount();
        h.Step();
        EXPECT_EQ(device->PresentCount(), presents + 1);
        return device->CountOf("DrawPrimitive") + device->CountOf("DrawPrimitiveUP");
    };
    int32_t plain = drawsOfAStep();

    Value result{VALUE_REAL, nullptr, 0};
    int32_t id = int32_t(CallHandler(F_GetStringAsync, result, {{"Name?"}, {"Jo"}}).real);
    EXPECT_EQ(InputQueryForm_OpenRequest(), id);
    int64_t counter = g_RunState.stepCounter;
    // Typed over several steps while the game runs: A goes to the line.
    for (int i = 0; i < 3; ++i) {
        Post(WM_KEYDOWN, kKeyA);
        Post(WM_CHAR, 'a');
        Post(WM_KEYUP, kKeyA, LPARAM(0xC0000001u));
        // The form is drawn into every frame's picture.
        EXPECT_GT(drawsOfAStep(), plain);
    }
    // Right, held before, is released to the game.
    Post(WM_KEYUP, kRight, LPARAM(0xC0000001u));
    h.Step();
    EXPECT_EQ(g_RunState.stepCounter, counter + 4);
    EXPECT_EQ(InputQueryForm_OpenRequest(), id);
    EXPECT_TRUE(s_answers.empty());

    Post(WM_KEYDOWN, VK_RETURN);
    int64_t enterStep = h.StepsRun();
    h.Step();
    Post(WM_KEYUP, VK_RETURN, LPARAM(0xC0000001u));
    h.Step(2);
    EXPECT_EQ(s_answers, (std::vector<std::string>{"Joaaa"}));
    EXPECT_EQ(InputQueryForm_OpenRequest(), -1);

    std::vector<std::string> log;
    int64_t steps = 0, dialogStep = -1;
    for (const HarnessEventRun& e : h.EventsRun()) {
        if (e.type == EVENT_STEP) ++steps;
        else if (e.type == EVENT_OTHER) dialogStep = e.step;
        else log.push_back(std::to_string(e.step) + " " + std::to_string(e.type) + "/" + std::to_string(e.subType));
    }
    EXPECT_EQ(steps, h.StepsRun());
    // Messages posted before a step are taken after it, so the game reads
    // them in the next. The answer comes in the step after the Enter was
    // taken, and no key the form took (A, Enter) raised an event: only
    // Right's release did.
    EXPECT_EQ(dialogStep, enterStep + 1);
    EXPECT_EQ(log, (std::vector<std::string>{std::to_string(enterStep) + " 10/39"}));

    // A modal prompt still holds the game: its own loop takes the keys and
    // it answers before the builtin returns, with no step in between.
    counter = g_RunState.stepCounter;
    Post(WM_CHAR, 'x');
    Post(WM_KEYDOWN, VK_RETURN);
    Value& modal = CallHandler(F_GetString, result, {{"Name?"}, {"Jo"}});
    EXPECT_STREQ(modal.ref != nullptr ? static_cast<const char*>(modal.ref) : "", "Jox");
    EXPECT_EQ(g_RunState.stepCounter, counter);
    h.Step();
    EXPECT_EQ(s_answers.size(), 1u);
    Value_Free(&result);
    Dialog_SetProvider(nullptr);
}

} // namespace
