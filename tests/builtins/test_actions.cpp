// The action builtins: direction masks, relative arithmetic, dice counts,
// formatting, comparisons and the particle slots.
#include <cmath>
#include <string>
#include <vector>

#include "BuiltinsTestFixture.h"
#include "base/Common.h"
#include "code/Code_Text.h"
#include "function/Function_Action.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Main.h"
#include "motion/Motion_Instance.h"
#include "object/Object_Event.h"
#include "option/Option_Main.h"
#include "particle/Particle_Main.h"
#include "platform/dialog/DialogProvider.h"
#include "variable/Variable_Main.h"

namespace {

using bitest::BuiltinsTest;

Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }
Value Text(const char* s) { return Value{VALUE_STRING, Code_CopyText(s), 0}; }

class ActionTest : public BuiltinsTest {
protected:
    void SetUp() override {
        BuiltinsTest::SetUp();
        Particle_Init();
        InitActionFunctions();
        Argument_Relative = 0;
        Random_SetSeed(7);
    }
    void TearDown() override {
        Argument_Relative = 0;
        Particle_End();
        BuiltinsTest::TearDown();
    }
    // Calls with the given values (owned and freed here); the result's real.
    double CallValues(const char* name, Instance* self, std::vector<Value> values) {
        int32_t id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        Value result{VALUE_REAL, nullptr, -999};
        Code_Function_Get(id)->handler(&result, self, nullptr, int32_t(values.size()), values.data());
        for (Value& v : values) Value_Free(&v);
        double r = result.real;
        Value_Free(&result);
        return r;
    }
    bool Reported(const char* text) const { return errors.Has(text) || general.Has(text); }
};

TEST_F(ActionTest, TheMoveMaskPicksADirectionFromItsOnes) {
    GameObject* obj = MakeObject();
    Instance* inst = Add(obj, 10, 10);
    const float directions[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};
    for (int32_t k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        std::string mask(9, '0');
        mask[size_t(k)] = '1';
        CallValues("action_move", inst, {Text(mask.c_str()), Real(3)});
        EXPECT_EQ(inst->direction, directions[k]);
        EXPECT_EQ(inst->speed, k == 4 ? 0 : 3);
    }
    // Nine zeros change nothing; eight characters are refused.
    Instance_SetDirection(inst, 10);
    CallValues("action_move", inst, {Text("000000000"), Real(5)});
    EXPECT_EQ(inst->direction, 10);
    EXPECT_FALSE(Reported(ACTION_WRONG_MOVE));
    CallValues("action_move", inst, {Text("00000000"), Real(5)});
    EXPECT_TRUE(Reported(ACTION_WRONG_MOVE));
    // Ones at both ends give 225 or 45, each some of the time.
    int32_t seen225 = 0, seen45 = 0;
    for (int i = 0; i < 50; ++i) {
        CallValues("action_move", inst, {Text("100000001"), Real(2)});
        seen225 += inst->direction == 225;
        seen45 += inst->direction == 45;
    }
    EXPECT_EQ(seen225 + seen45, 50);
    EXPECT_GT(seen225, 0);
    EXPECT_GT(seen45, 0);
}

TEST_F(ActionTest, RelativeArithmeticAddsInSinglePrecisionOrRoundsItsIntegers) {
    GameObject* obj = MakeObject();
    Instance* inst = Add(obj, 10, 20);
    inst->hspeed = 1.1f;
    Argument_Relative = 1;
    Call("action_set_hspeed", inst, {0.1});
    EXPECT_EQ(inst->hspeed, 1.1f + 0.1f);
    Call("action_move_to", inst, {5, -5});
    EXPECT_EQ(inst->x, 15);
    EXPECT_EQ(inst->y, 15);
    g_RunState.score = 10;
    Call("action_set_score", nullptr, {2.5});
    EXPECT_EQ(g_RunState.score, 12); // 2.5 rounds to 2
    g_RunState.health = 10;
    Call("action_set_health", nullptr, {2.5});
    EXPECT_EQ(g_RunState.health, 12.5);

    struct AlarmCase {
        int relative;
        int32_t before;
        double steps, alarm;
        int32_t after;
    } alarms[] = {{1, -1, 5, 3, 5}, {1, 10, 5, 3, 15}, {0, 10, 5, 3, 5}, {1, 10, 4.5, 3, 14}, {1, 10, 5, 12, 10}};
    for (const AlarmCase& c : alarms) {
        Argument_Relative = static_cast<uint8_t>(c.relative);
        inst->alarm[3] = c.before;
        if (c.alarm != 3) inst->alarm[3] = c.after;
        Call("action_set_alarm", inst, {c.steps, c.alarm});
        EXPECT_EQ(inst->alarm[3], c.after) << c.before << " " << c.steps;
    }
}

TEST_F(ActionTest, TheDiceAnswerFromOneDrawBelowAThousandTimesTheSides) {
    EXPECT_EQ(Call("action_if_dice", nullptr, {1}), 1);
    EXPECT_EQ(Call("action_if_dice", nullptr, {0.5}), 1);
    // Two sides: a draw below 2000 of at most 1000, so 1001 of 2000 draws say yes.
    for (uint32_t seed = 1; seed < 200; ++seed) {
        Random_SetSeed(seed);
        bool expected = Random_Int(2000) <= 1000;
        Random_SetSeed(seed);
        EXPECT_EQ(Call("action_if_dice", nullptr, {2}), expected ? 1 : 0) << seed;
    }
}

TEST_F(ActionTest, NumbersAreFormattedAsTheActionsShowThem) {
    struct Case {
        double x;
        const char* drawn;
        const char* message;
    } cases[] = {{3, "3", "3.000000e+000"},
                 {3.5, "      3.50", "3.500000e+000"},
                 {-2, "-2", "-2.000000e+000"},
                 {0.00001, "      0.00", "1.000000e-005"},
                 // Whole, but past the int range: written with the decimals.
                 {1e10, "10000000000.00", "1.000000e+010"},
                 {1e100, nullptr, "1.000000e+100"}};
    char text[256];
    for (const Case& c : cases) {
        Action_FormatNumber(c.x, text, sizeof text);
        if (c.drawn != nullptr) {
            EXPECT_STREQ(text, c.drawn);
        }
        Action_FormatMessageNumber(c.x, text, sizeof text);
        EXPECT_STREQ(text, c.message);
    }
}

TEST_F(ActionTest, VariablesCompareByKindAndOperation) {
    struct Case {
        Value a, b;
        double operation, answer;
    };
    std::vector<Case> cases = {
        {Real(0.1 + 0.2), Real(0.3), 0, 0}, {Real(1), Real(1), 0, 1},   {Real(1), Real(2), 1, 1},
        {Real(1), Real(2), 2, 0},           {Real(2), Real(2), 3, 1},   {Real(2), Real(2), 4, 1},
        {Text("abc"), Text("abd"), 1, 1},   {Text("b"), Text("a"), 2, 1}, {Text("\xC3"), Text("a"), 2, 1},
        {Text("same"), Text("same"), 7, 1},
    };
    for (Case& c : cases) EXPECT_EQ(CallValues("action_if_variable", nullptr, {c.a, c.b, Real(c.operation)}), c.answer);
    EXPECT_FALSE(Reported(ACTION_CANNOT_COMPARE));
    EXPECT_EQ(CallValues("action_if_variable", nullptr, {Real(1), Text("1"), Real(0)}), 0);
    EXPECT_TRUE(Reported(ACTION_CANNOT_COMPARE));
}

TEST_F(ActionTest, AnEmitterSlotMustBeCreatedBeforeItBursts) {
    Call("action_partemit_burst", nullptr, {3, 0, 5});
    EXPECT_TRUE(Reported(ACTION_NO_EMITTER));
    EXPECT_NE(g_ActionParticles.system, -1); // made on the way
    errors.text.clear();
    general.text.clear();

    Call("action_parttype_life", nullptr, {0, 10, 20});
    Call("action_partemit_create", nullptr, {3, 0, 0, 10, 0, 10});
    Call("action_partemit_burst", nullptr, {3, 0, 5});
    EXPECT_FALSE(Reported(ACTION_NO_EMITTER));
    EXPECT_EQ(ParticleSystem_Count(g_ActionParticles.system), 5);

    Call("action_partemit_destroy", nullptr, {3});
    EXPECT_EQ(g_ActionParticles.emitters[3], -1);
    Call("action_partemit_stream", nullptr, {3, 0, 5});
    EXPECT_TRUE(Reported(ACTION_NO_EMITTER));
    // Slots outside the sixteen are empty ones.
    errors.text.clear();
    general.text.clear();
    Call("action_partemit_create", nullptr, {16, 0, 0, 10, 0, 10});
    Call("action_partemit_burst", nullptr, {16, 0, 5});
    EXPECT_TRUE(Reported(ACTION_NO_EMITTER));

    // Destroying the system forgets it but not the slots; creating one resets them.
    int32_t type = g_ActionParticles.types[0];
    Call("action_partsyst_destroy", nullptr, {});
    EXPECT_EQ(g_ActionParticles.system, -1);
    EXPECT_EQ(g_ActionParticles.types[0], type);
    Call("action_partsyst_create", nullptr, {5});
    EXPECT_EQ(g_ActionParticles.types[0], -1);
}

TEST_F(ActionTest, KillingTwicePerformsTheDestroyEventOnce) {
    GameObject* obj = MakeObject();
    Instance* inst = Add(obj, 0, 0);
    EXPECT_EQ(Call("action_kill_object", inst, {}), 0);
    EXPECT_EQ(Call("action_kill_object", inst, {}), 0);
    EXPECT_EQ(events, (std::vector<std::pair<int32_t, int32_t>>{{inst->id, EVENT_DESTROY}}));
    EXPECT_TRUE(inst->marked_deleted);
}

TEST_F(ActionTest, CreatingInstancesAsksForExistingObjects) {
    GameObject* obj = MakeObject();
    Instance* self = Add(obj, 100, 50);
    int32_t before = room->active.count;
    Call("action_create_object_random", self, {7, 8, 9, 10, 0, 0});
    EXPECT_EQ(room->active.count, before);
    EXPECT_EQ(errors.text + general.text, "");
    Call("action_create_object", self, {9, 0, 0});
    EXPECT_TRUE(Reported("Creating instance for non-existing object: 9"));

    Argument_Relative = 1;
    Call("action_create_object_motion", self, {double(obj->m_index), 5, 5, 4, 90});
    Instance* made = room->active.tail->id != self->id ? room->active.tail : room->active.head;
    ASSERT_NE(made, self);
    EXPECT_EQ(made->x, 105);
    EXPECT_EQ(made->y, 55);
    EXPECT_EQ(made->speed, 4);
    EXPECT_FLOAT_EQ(made->vspeed, -4);
    EXPECT_EQ(events.back(), (std::pair<int32_t, int32_t>{made->id, EVENT_CREATE}));
}

TEST_F(ActionTest, TheCaptionShowsExactlyForOne) {
    CallValues("action_set_caption", nullptr, {Real(2), Text("S: "), Real(1), Real(0), Real(1), Text("H: ")});
    EXPECT_FALSE(g_RunState.showScore);
    EXPECT_TRUE(g_RunState.showLives);
    EXPECT_TRUE(g_RunState.showHealth);
    EXPECT_TRUE(g_RunState.captionShown);
    EXPECT_STREQ(g_RunState.captionScore, "S: ");
    EXPECT_EQ(g_RunState.captionLives, nullptr);
}

TEST_F(ActionTest, QuestionsAnswerWhileOtherActionsLeaveTheResult) {
    EXPECT_EQ(Call("action_set_friction", nullptr, {1}), -999);
    EXPECT_EQ(Call("action_if", nullptr, {0.25}), 0.25);
    g_RunState.lives = 3;
    EXPECT_EQ(Call("action_if_life", nullptr, {3, 0}), 1);
    EXPECT_EQ(Call("action_if_life", nullptr, {4, 1}), 1);
    EXPECT_EQ(Call("action_if_life", nullptr, {4, 2}), 0);
}

TEST_F(ActionTest, DrawingAMissingSpriteIsReportedButLifeImagesSayNothing) {
    g_RunState.lives = 3;
    Call("action_draw_life_images", nullptr, {0, 0, 5});
    EXPECT_EQ(errors.text + general.text, "");
    Call("action_draw_sprite", nullptr, {5, 0, 0, 0});
    EXPECT_TRUE(Reported(ACTION_NO_DRAW_SPRITE));
}

TEST_F(ActionTest, MovingRandomlySnapsToRoundedSnapsAndKeepsTheBoxInTheRoom) {
    GameObject* obj = MakeObject();
    Instance* inst = Add(obj, 50, 50, 16);
    for (int i = 0; i < 30; ++i) {
        Call("action_move_random", inst, {10.4, 20});
        EXPECT_EQ(std::fmod(inst->x, 10.0f), 0) << inst->x;
        EXPECT_EQ(std::fmod(inst->y, 20.0f), 0) << inst->y;
        EXPECT_GE(inst->x, 0);
        EXPECT_LE(inst->x + 16, room->width);
        EXPECT_LE(inst->y + 16, room->height);
    }
    // A snap that rounds to 0 snaps nothing.
    bool unsnapped = false;
    for (int i = 0; i < 30 && !unsnapped; ++i) {
        Call("action_move_random", inst, {0.4, 0.4});
        unsnapped = std::fmod(inst->x, 2.0f) != 0;
    }
    EXPECT_TRUE(unsnapped);
    // With every place taken by a solid the instance stays where it is.
    Add(MakeObject(true), 0, 0, 400);
    inst->SetPosition(33, 44);
    Call("action_move_random", inst, {1, 1});
    EXPECT_EQ(inst->x, 33);
    EXPECT_EQ(inst->y, 44);
}

TEST_F(ActionTest, StepsTowardsAGoalOffsetRelativelyAsThePlanningBuiltins) {
    GameObject* obj = MakeObject();
    Add(MakeObject(true), 30, 8, 8); // in the way of the straight line
    for (const char* name : {"linear_step", "potential_step"}) {
        SCOPED_TRACE(name);
        Instance* action = Add(obj, 10, 10, 4);
        Instance* plain = Add(obj, 10, 10, 4);
        for (int step = 0; step < 8; ++step) {
            // The first step's goal is relative to (10, 10); the later ones name it.
            Argument_Relative = step == 0 ? 1 : 0;
            std::vector<double> goal = step == 0 ? std::vector<double>{60, 2, 3, 0} : std::vector<double>{70, 12, 3, 0};
            EXPECT_EQ(Call((std::string("action_") + name).c_str(), action, goal), -999); // not a question
            Argument_Relative = 0;
            Call((std::string("mp_") + name).c_str(), plain, {70, 12, 3, 0});
            EXPECT_EQ(action->x, plain->x);
            EXPECT_EQ(action->y, plain->y);
        }
        EXPECT_NE(action->x, 10);
    }
}

TEST_F(ActionTest, TheQuestionAsksWithNoCaptionAndClearsTheInput) {
    CScriptedDialogProvider dialogs;
    dialogs.replies = {DialogReply{true, "", ""}, DialogReply{false, "", ""}};
    Dialog_SetProvider(&dialogs);
    g_InputState.held[65] = 1;
    EXPECT_EQ(CallValues("action_if_question", nullptr, {Text("Go on?#Really")}), 1);
    EXPECT_EQ(g_InputState.held[65], 0);
    EXPECT_EQ(CallValues("action_if_question", nullptr, {Text("Again")}), 0);
    Dialog_SetProvider(nullptr);
    ASSERT_EQ(dialogs.opened.size(), 2u);
    EXPECT_EQ(dialogs.opened[0].kind, DIALOG_KIND_QUESTION);
    EXPECT_EQ(dialogs.opened[0].caption, "");
    EXPECT_EQ(dialogs.opened[0].text, "Go on?\rReally");
}

TEST_F(ActionTest, TheMouseQuestionAsksForAHeldOrReleasedButtonOrNone) {
    IO_Clear();
    struct Case {
        double button;
        uint8_t held[3], released[3];
        double answer;
    } cases[] = {
        {1, {1, 0, 0}, {0, 0, 0}, 1}, {1, {0, 0, 0}, {1, 0, 0}, 1}, {1, {0, 1, 0}, {0, 0, 0}, 0},
        {2.4, {0, 1, 0}, {0, 0, 0}, 1}, {3, {0, 0, 0}, {0, 0, 1}, 1}, {3, {1, 1, 0}, {0, 0, 0}, 0},
        {0, {0, 0, 0}, {1, 1, 1}, 1}, {0, {0, 0, 1}, {0, 0, 0}, 0}, {4, {0, 0, 0}, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        for (int b = 0; b < 3; ++b) {
            g_InputState.buttonHeld[b] = c.held[b];
            g_InputState.buttonReleased[b] = c.released[b];
        }
        g_InputState.buttonHeld[IO_MOUSE_BUTTONS] = 1; // device 1 is not asked
        EXPECT_EQ(Call("action_if_mouse", nullptr, {c.button}), c.answer) << c.button;
    }
    IO_Clear();
    g_InputState.buttonHeld[IO_MOUSE_BUTTONS] = 0;
}

TEST_F(ActionTest, ReplacingAsksForTheResourceThenTheFile) {
    int32_t sprite = Square(8);
    for (const char* name : {"action_replace_sprite", "action_replace_sound", "action_replace_background"}) {
        SCOPED_TRACE(name);
        errors.text.clear();
        general.text.clear();
        CallValues(name, nullptr, {Real(40), Text("any.png"), Real(1)});
        EXPECT_TRUE(Reported(ACTION_NO_RESOURCE));
        EXPECT_FALSE(Reported(ACTION_NO_FILE));
    }
    errors.text.clear();
    general.text.clear();
    CallValues("action_replace_sprite", nullptr, {Real(sprite), Text("no such file.png"), Real(1)});
    EXPECT_FALSE(Reported(ACTION_NO_RESOURCE));
    EXPECT_TRUE(Reported(ACTION_NO_FILE));
    EXPECT_TRUE(Sprite_Exists(sprite));
}

TEST_F(ActionTest, TheWindowActionsSetCursorAndFullScreen) {
    bool savedShow = g_GameOptions.showCursor;
    Call("action_set_cursor", nullptr, {3.4, 0.5});
    EXPECT_EQ(g_RunState.cursorSprite, 3);
    EXPECT_TRUE(g_GameOptions.showCursor);
    EXPECT_EQ(Window_GetCursor(), 0);
    Call("action_set_cursor", nullptr, {-1, 0.4});
    EXPECT_EQ(g_RunState.cursorSprite, -1);
    EXPECT_FALSE(g_GameOptions.showCursor);
    EXPECT_EQ(Window_GetCursor(), -1);
    g_GameOptions.showCursor = savedShow;
    Window_ResetSettings();

    bool savedFull = Window_GetFullscreen();
    struct Case {
        bool before;
        double how;
        bool after;
    } cases[] = {{true, 1, false}, {false, 1, false}, {false, 2, true}, {true, 2, true},
                 {false, 0, true}, {true, 0, false},  {true, 1.6, true}, {false, 7, true}};
    for (const Case& c : cases) {
        Window_SetFullscreen(c.before);
        Call("action_fullscreen", nullptr, {c.how});
        EXPECT_EQ(Window_GetFullscreen(), c.after) << c.before << " " << c.how;
    }
    Window_SetFullscreen(savedFull);
}

TEST_F(ActionTest, AVideoShowsNothingAndClearsTheInput) {
    g_InputState.held[65] = 1;
    EXPECT_EQ(CallValues("action_show_video", nullptr, {Text("intro.avi"), Real(0), Real(1)}), -999);
    EXPECT_EQ(g_InputState.held[65], 0);
    EXPECT_FALSE(Reported(ACTION_NO_VIDEO));
}

TEST_F(ActionTest, MissingPagesAndBackgroundsAreReported) {
    CallValues("action_webpage", nullptr, {Text("")});
    EXPECT_TRUE(Reported(ACTION_NO_WEBPAGE));
    Call("action_draw_background", nullptr, {3, 0, 0, 1});
    EXPECT_TRUE(Reported(ACTION_NO_DRAW_BACKGROUND));
}

} // namespace
