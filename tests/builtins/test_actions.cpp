// The action builtins: direction masks, relative arithmetic, dice counts,
// formatting, comparisons and the particle slots.
#include <cmath>
#include <string>
#include <vector>

#include "BuiltinsTestFixture.h"
#include "base/Common.h"
#include "run/Run_Loop.h"
#include "sound/Audio_Main.h"
#include "code/CCode.h"
#include "code/Code_CompiledTable.h"
#include "code/Code_Text.h"
#include "code/ContainerTestSupport.h"
#include "function/Function_Action.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Main.h"
#include "motion/Motion_Instance.h"
#include "object/Object_Event.h"
#include "option/Option_Main.h"
#include "particle/Particle_Main.h"
#include "platform/dialog/DialogProvider.h"
#include "script/Script_Main.h"
#include "variable/Variable_Main.h"

namespace {

using bitest::BuiltinsTest;

// Makes a number that owns nothing, so unlike the result of Text it may be dropped without
// Value_Free.
Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }
// The value owns a new copy of s. It has to be released once, by Value_Free or by passing it to
// CallValues.
Value Text(const char* s) { return Value{VALUE_STRING, Code_CopyText(s), 0}; }

// Sets up the action builtins on top of the engine that BuiltinsTest builds. Tests reach a builtin
// through Call with numbers, or through CallValues where texts are needed, and look for messages
// with Reported.
class ActionTest : public BuiltinsTest {
protected:
    // The base has to come first, since it starts the engine that particles and actions rely on.
    // The relative flag is a global that the builtins read, so it is cleared, and the fixed seed
    // makes the random draws the same in each run.
    void SetUp() override {
        BuiltinsTest::SetUp();
        Particle_Init();
        InitActionFunctions();
        Argument_Relative = 0;
        Random_SetSeed(7);
    }
    // Runs in the opposite order: particles end while the engine still exists. Clearing the
    // relative flag keeps a test that left it at 1 from changing the next one.
    void TearDown() override {
        Argument_Relative = 0;
        Particle_End();
        BuiltinsTest::TearDown();
    }
    // Calls with the given values (owned and freed here); the result's real.
    double CallValues(const char* name, Instance* self, std::vector<Value> values) {
        int32_t id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        // An action that is not a question leaves the result alone, so -999 coming back shows that
        // nothing was answered.
        Value result{VALUE_REAL, nullptr, -999};
        // The handler is called directly, so the number of arguments is not compared with the
        // registered count.
        Code_Function_Get(id)->handler(&result, self, nullptr, int32_t(values.size()), values.data());
        // The values are copied in as plain structs, and the texts they point to are released
        // here. A caller must not use or free them afterwards.
        for (Value& v : values) Value_Free(&v);
        // Taken before the release, after which the result is not to be read.
        double r = result.real;
        Value_Free(&result);
        return r;
    }
    // A message may reach either console. Captured text adds up during a test, so a check that
    // something was not reported must come before the call that reports it, or after both texts
    // were cleared.
    bool Reported(const char* text) const { return errors.Has(text) || general.Has(text); }
};

// The nine characters form a 3 x 3 pad with the bottom row first: 225, 270, 315, then 180, stop,
// 0, then 135, 90, 45. A one in the middle stops the instance whatever speed was asked for.
TEST_F(ActionTest, TheMoveMaskPicksADirectionFromItsOnes) {
    GameObject* obj = MakeObject();
    Instance* inst = Add(obj, 10, 10);
    const float directions[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};
    for (int32_t k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        std::string mask(9, '0');
        mask[size_t(k)] = '1';
        CallValues("action_move", inst, {Text(mask.c_str()), Real(3)});
        EXPECT_EQ(inst->Direction(), directions[k]);
        EXPECT_EQ(inst->Speed(), k == 4 ? 0 : 3);
    }
    // Nine zeros change nothing; eight characters are refused.
    Instance_SetDirection(inst, 10);
    CallValues("action_move", inst, {Text("000000000"), Real(5)});
    EXPECT_EQ(inst->Direction(), 10);
    // Has to stand before the call with eight characters, whose message would otherwise be found
    // here.
    EXPECT_FALSE(Reported(ACTION_WRONG_MOVE));
    CallValues("action_move", inst, {Text("00000000"), Real(5)});
    EXPECT_TRUE(Reported(ACTION_WRONG_MOVE));
    // Ones at both ends give 225 or 45, each some of the time.
    int32_t seen225 = 0, seen45 = 0;
    for (int i = 0; i < 50; ++i) {
        CallValues("action_move", inst, {Text("100000001"), Real(2)});
        // Each comparison adds 0 or 1, so a sum of 50 also proves that no third direction turned
        // up.
        seen225 += inst->Direction() == 225;
        seen45 += inst->Direction() == 45;
    }
    EXPECT_EQ(seen225 + seen45, 50);
    EXPECT_GT(seen225, 0);
    EXPECT_GT(seen45, 0);
}

// With the relative flag set, an action adds its argument to the current value. Speeds are added
// as floats, the score and alarms as rounded integers, and health keeps its fraction.
TEST_F(ActionTest, RelativeArithmeticAddsInSinglePrecisionOrRoundsItsIntegers) {
    GameObject* obj = MakeObject();
    Instance* inst = Add(obj, 10, 20);
    inst->hspeed = 1.1f;
    Argument_Relative = 1;
    Call("action_set_hspeed", inst, {0.1});
    // Compared with a sum of two floats, because adding 0.1 in double precision first could round
    // to another float.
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

    // One row sets an alarm to steps. A relative start from -1 gives 5 and not 4, so an alarm that
    // is not running counts as 0. 4.5 rounds to 4 and gives 14, and alarm 12 does not exist, so
    // alarm 3 keeps its 10.
    struct AlarmCase {
        int relative;
        int32_t before;
        double steps, alarm;
        int32_t after;
    } alarms[] = {{1, -1, 5, 3, 5}, {1, 10, 5, 3, 15}, {0, 10, 5, 3, 5}, {1, 10, 4.5, 3, 14}, {1, 10, 5, 12, 10}};
    for (const AlarmCase& c : alarms) {
        Argument_Relative = static_cast<uint8_t>(c.relative);
        inst->cold->alarm[3] = c.before;
        // For the row with alarm 12 the expected number is put in beforehand, so the check shows
        // that alarm 3 was not touched.
        if (c.alarm != 3) inst->cold->alarm[3] = c.after;
        Call("action_set_alarm", inst, {c.steps, c.alarm});
        EXPECT_EQ(inst->cold->alarm[3], c.after) << c.before << " " << c.steps;
    }
}

TEST_F(ActionTest, TheDiceAnswerFromOneDrawBelowAThousandTimesTheSides) {
    // One side or fewer must say yes: the draw is below 1000 or 500, which cannot exceed the limit
    // of 1000.
    EXPECT_EQ(Call("action_if_dice", nullptr, {1}), 1);
    EXPECT_EQ(Call("action_if_dice", nullptr, {0.5}), 1);
    // Two sides: a draw below 2000 of at most 1000, so 1001 of 2000 draws say yes.
    for (uint32_t seed = 1; seed < 200; ++seed) {
        Random_SetSeed(seed);
        bool expected = Random_Int(2000) <= 1000;
        // Seeding again with the same number replays the draw made for expected. This works as
        // long as the builtin draws once and asks for the same range.
        Random_SetSeed(seed);
        EXPECT_EQ(Call("action_if_dice", nullptr, {2}), expected ? 1 : 0) << seed;
    }
}

// The two formats differ. Drawn numbers show whole values within the int range as integers and
// others with two decimals in at least 10 characters, so 3.5 gets six spaces in front. Messages
// use exponent form with three exponent digits, where standard C printing gives at least two.
TEST_F(ActionTest, NumbersAreFormattedAsTheActionsShowThem) {
    struct Case {
        double x;
        // Null means that the drawn form is not compared for this number.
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

// The rows fix the operations: 0 is equal, 1 less and 2 greater, while 3 and 4 also accept equal
// values. Numbers are compared exactly, so 0.1 + 0.2 is not 0.3. Texts are compared by unsigned
// bytes: 0xC3 is 195 and comes after a, 97, though as a signed char it would be negative.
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
    // The texts in a row are released by this call, so a row can be used just once.
    for (Case& c : cases) EXPECT_EQ(CallValues("action_if_variable", nullptr, {c.a, c.b, Real(c.operation)}), c.answer);
    EXPECT_FALSE(Reported(ACTION_CANNOT_COMPARE));
    // A number and a text are not converted to each other: the answer is 0 and the mismatch is
    // reported.
    EXPECT_EQ(CallValues("action_if_variable", nullptr, {Real(1), Text("1"), Real(0)}), 0);
    EXPECT_TRUE(Reported(ACTION_CANNOT_COMPARE));
}

// Follows one emitter slot through its life: a burst without an emitter, creation, burst,
// destruction, and then slots out of range. The sixteen slots and the particle system are kept in
// g_ActionParticles between calls.
TEST_F(ActionTest, AnEmitterSlotMustBeCreatedBeforeItBursts) {
    Call("action_partemit_burst", nullptr, {3, 0, 5});
    EXPECT_TRUE(Reported(ACTION_NO_EMITTER));
    EXPECT_NE(g_ActionParticles.system, -1); // made on the way
    // Both texts are emptied because the next check asks that the same message is absent.
    errors.text.clear();
    general.text.clear();

    Call("action_parttype_life", nullptr, {0, 10, 20});
    Call("action_partemit_create", nullptr, {3, 0, 0, 10, 0, 10});
    // Slot 3 bursts 5 particles of type slot 0, and the system must then count exactly 5.
    Call("action_partemit_burst", nullptr, {3, 0, 5});
    EXPECT_FALSE(Reported(ACTION_NO_EMITTER));
    EXPECT_EQ(ParticleSystem_Count(g_ActionParticles.system), 5);

    Call("action_partemit_destroy", nullptr, {3});
    EXPECT_EQ(g_ActionParticles.emitters[3], -1);
    // The destroyed slot holds -1 again, so streaming from it is refused like the first burst.
    Call("action_partemit_stream", nullptr, {3, 0, 5});
    EXPECT_TRUE(Reported(ACTION_NO_EMITTER));
    // Slots outside the sixteen are empty ones.
    errors.text.clear();
    general.text.clear();
    // Slots run from 0 to 15, so creating slot 16 does nothing and the burst after it finds no
    // emitter.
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
    // The performEvent hook of the fixture records instance id and event type. One entry after two
    // calls shows that the second found the instance already marked, and that Add itself performed
    // no event.
    EXPECT_EQ(events, (std::vector<std::pair<int32_t, int32_t>>{{inst->id, EVENT_DESTROY}}));
    // Killing marks the instance and does not free it, so it can still be looked at here.
    EXPECT_TRUE(inst->marked_deleted);
}

TEST_F(ActionTest, CreatingInstancesAsksForExistingObjects) {
    GameObject* obj = MakeObject();
    Instance* self = Add(obj, 100, 50);
    int32_t before = room->active.count;
    // The first four arguments are objects to choose from, and none of them exists. Nothing is
    // made and nothing is said, whereas naming one missing object directly is reported.
    Call("action_create_object_random", self, {7, 8, 9, 10, 0, 0});
    EXPECT_EQ(room->active.count, before);
    EXPECT_EQ(errors.text + general.text, "");
    Call("action_create_object", self, {9, 0, 0});
    EXPECT_TRUE(Reported("Creating instance for non-existing object: 9"));

    Argument_Relative = 1;
    // Relative to the creator at (100, 50), the offset 5, 5 gives (105, 55). Speed 4 in direction
    // 90 gives a vspeed of -4, because y grows downwards.
    Call("action_create_object_motion", self, {double(obj->m_index), 5, 5, 4, 90});
    // The new instance is at one end of the active list. Picking the end that is not self keeps
    // the test independent of which end that is.
    Instance* made = room->active.tail->id != self->id ? room->active.tail : room->active.head;
    ASSERT_NE(made, self);
    EXPECT_EQ(made->x, 105);
    EXPECT_EQ(made->y, 55);
    EXPECT_EQ(made->Speed(), 4);
    EXPECT_FLOAT_EQ(made->vspeed, -4);
    EXPECT_EQ(events.back(), (std::pair<int32_t, int32_t>{made->id, EVENT_CREATE}));
}

TEST_F(ActionTest, TheCaptionShowsExactlyForOne) {
    // A flag has to be 1 to show its part, so the 2 hides the score. Its caption is stored all the
    // same, and a caption given as a number, as for the lives, becomes null.
    CallValues("action_set_caption", nullptr, {Real(2), Text("S: "), Real(1), Real(0), Real(1), Text("H: ")});
    EXPECT_FALSE(g_RunState.showScore);
    EXPECT_TRUE(g_RunState.showLives);
    EXPECT_TRUE(g_RunState.showHealth);
    EXPECT_TRUE(g_RunState.captionShown);
    // CallValues has already released its argument, so the stored caption has to be a copy of its
    // own.
    EXPECT_STREQ(g_RunState.captionScore, "S: ");
    EXPECT_EQ(g_RunState.captionLives, nullptr);
}

TEST_F(ActionTest, QuestionsAnswerWhileOtherActionsLeaveTheResult) {
    EXPECT_EQ(Call("action_set_friction", nullptr, {1}), -999);
    // Passes its argument through as the answer and does not reduce it to 0 or 1.
    EXPECT_EQ(Call("action_if", nullptr, {0.25}), 0.25);
    g_RunState.lives = 3;
    // The second argument is the operation: with 3 lives, 0 asks whether they equal 3, 1 whether
    // they are less than 4, and 2 whether they are greater than 4.
    EXPECT_EQ(Call("action_if_life", nullptr, {3, 0}), 1);
    EXPECT_EQ(Call("action_if_life", nullptr, {4, 1}), 1);
    EXPECT_EQ(Call("action_if_life", nullptr, {4, 2}), 0);
}

TEST_F(ActionTest, DrawingAMissingSpriteIsReportedButLifeImagesSayNothing) {
    g_RunState.lives = 3;
    // Must come before the action that reports, since the check below wants both consoles empty.
    Call("action_draw_life_images", nullptr, {0, 0, 5});
    EXPECT_EQ(errors.text + general.text, "");
    Call("action_draw_sprite", nullptr, {5, 0, 0, 0});
    EXPECT_TRUE(Reported(ACTION_NO_DRAW_SPRITE));
}

TEST_F(ActionTest, MovingRandomlySnapsToRoundedSnapsAndKeepsTheBoxInTheRoom) {
    GameObject* obj = MakeObject();
    Instance* inst = Add(obj, 50, 50, 16);
    for (int i = 0; i < 30; ++i) {
        // 10.4 rounds to 10. With a 16-wide box in a room of 200 the left edge may reach 184, so
        // the largest snapped x is 180.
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

// Moves two like instances side by side, one by the action and one by the matching mp_ builtin,
// and expects the same place after each step.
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
            // Relative to (10, 10) the offset 60, 2 is the goal (70, 12). Later steps name that
            // goal outright, because an offset would be added to wherever the instance has got to.
            std::vector<double> goal = step == 0 ? std::vector<double>{60, 2, 3, 0} : std::vector<double>{70, 12, 3, 0};
            EXPECT_EQ(Call((std::string("action_") + name).c_str(), action, goal), -999); // not a question
            // The flag is global, so it is cleared before the plain builtin runs.
            Argument_Relative = 0;
            Call((std::string("mp_") + name).c_str(), plain, {70, 12, 3, 0});
            EXPECT_EQ(action->x, plain->x);
            EXPECT_EQ(action->y, plain->y);
        }
        // Guards against both instances agreeing just because neither of them moved.
        EXPECT_NE(action->x, 10);
    }
}

TEST_F(ActionTest, TheQuestionAsksWithNoCaptionAndClearsTheInput) {
    CScriptedDialogProvider dialogs;
    // Replies are used in order: the first says yes and gives 1, the second says no and gives 0.
    dialogs.replies = {DialogReply{true, "", ""}, DialogReply{false, "", ""}};
    Dialog_SetProvider(&dialogs);
    // A key planted as held, to show that asking the question empties the input state.
    g_InputState.held[65] = 1;
    EXPECT_EQ(CallValues("action_if_question", nullptr, {Text("Go on?#Really")}), 1);
    EXPECT_EQ(g_InputState.held[65], 0);
    EXPECT_EQ(CallValues("action_if_question", nullptr, {Text("Again")}), 0);
    // The provider is a local object, so it is taken out before the end of the test. What it
    // recorded can still be read afterwards.
    Dialog_SetProvider(nullptr);
    ASSERT_EQ(dialogs.opened.size(), 2u);
    EXPECT_EQ(dialogs.opened[0].kind, DIALOG_KIND_QUESTION);
    EXPECT_EQ(dialogs.opened[0].caption, "");
    // The # in the text is turned into a carriage return before the dialog gets it.
    EXPECT_EQ(dialogs.opened[0].text, "Go on?\rReally");
}

// The number is rounded, so 2.4 asks for button 2. For buttons 1 to 3, held or released counts.
// For 0 the answer is 1 when none is held, and released buttons do not matter.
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
        // The button states of the devices follow each other, IO_MOUSE_BUTTONS apiece, so this is
        // the first button of device 1. Held in each row, it would spoil the rows that ask for no
        // button if it counted.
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
        // Index 40 does not exist. The resource is looked up first, so no message about the file
        // may appear.
        CallValues(name, nullptr, {Real(40), Text("any.png"), Real(1)});
        EXPECT_TRUE(Reported(ACTION_NO_RESOURCE));
        EXPECT_FALSE(Reported(ACTION_NO_FILE));
    }
    errors.text.clear();
    general.text.clear();
    CallValues("action_replace_sprite", nullptr, {Real(sprite), Text("no such file.png"), Real(1)});
    EXPECT_FALSE(Reported(ACTION_NO_RESOURCE));
    EXPECT_TRUE(Reported(ACTION_NO_FILE));
    // A file that cannot be found must leave the old sprite in place.
    EXPECT_TRUE(Sprite_Exists(sprite));
}

TEST_F(ActionTest, TheWindowActionsSetCursorAndFullScreen) {
    bool savedShow = g_GameOptions.showCursor;
    // The sprite is rounded, 3.4 to 3, and the second argument counts as true from 0.5, so the 0.4
    // below hides the cursor. Window_GetCursor follows that choice with 0 or -1.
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
    // After rounding, 1 means a window and 2 full screen, whatever was set before. Other numbers,
    // here 0 and 7, switch to the opposite. 1.6 rounds to 2 and keeps full screen, where a switch
    // would have left it.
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
    // The result stays -999 and no message appears, but the held key is gone, as after the
    // question dialog.
    EXPECT_EQ(CallValues("action_show_video", nullptr, {Text("intro.avi"), Real(0), Real(1)}), -999);
    EXPECT_EQ(g_InputState.held[65], 0);
    EXPECT_FALSE(Reported(ACTION_NO_VIDEO));
}

TEST_F(ActionTest, MissingPagesAndBackgroundsAreReported) {
    // An empty address counts as a missing page.
    CallValues("action_webpage", nullptr, {Text("")});
    EXPECT_TRUE(Reported(ACTION_NO_WEBPAGE));
    Call("action_draw_background", nullptr, {3, 0, 0, 1});
    EXPECT_TRUE(Reported(ACTION_NO_DRAW_BACKGROUND));
}

// The whole group in registration order (a row's id is its place) with the
// argument counts.
TEST_F(ActionTest, TheGroupRegistersEveryActionInOrder) {
    // The fixture has already registered other builtins. The table is emptied so that the first
    // action gets id 0 and ids match places in the list.
    Code_Function_Free();
    InitActionFunctions();
    // Ids follow registration order, so inserting or moving a row shifts those behind it, and this
    // list has to change along with it. The two spellings of colour are separate rows with ids of
    // their own.
    const std::vector<std::pair<std::string, int32_t>> rows = {
        {"action_path_old", 3}, {"action_draw_font", 1}, {"action_draw_font_old", 6}, {"action_fill_color", 1},
        {"action_fill_colour", 1}, {"action_line_color", 1}, {"action_line_colour", 1}, {"action_highscore", 0},
        {"action_set_relative", 1}, {"action_move", 2}, {"action_set_motion", 2}, {"action_set_hspeed", 1},
        {"action_set_vspeed", 1}, {"action_set_gravity", 2}, {"action_set_friction", 1}, {"action_move_point", 3},
        {"action_move_to", 2}, {"action_move_start", 0}, {"action_move_random", 2}, {"action_snap", 2},
        {"action_wrap", 1}, {"action_reverse_xdir", 0}, {"action_reverse_ydir", 0}, {"action_move_contact", 3},
        {"action_bounce", 2}, {"action_path", 4}, {"action_path_end", 0}, {"action_path_position", 1},
        {"action_path_speed", 1}, {"action_linear_step", 4}, {"action_potential_step", 4}, {"action_kill_object", 0},
        {"action_create_object", 3}, {"action_create_object_motion", 5}, {"action_create_object_random", 6},
        {"action_change_object", 2}, {"action_kill_position", 2}, {"action_set_sprite", 2}, {"action_sprite_set", 3},
        {"action_sprite_transform", 4}, {"action_sprite_color", 2}, {"action_sprite_colour", 2}, {"action_sound", 2},
        {"action_end_sound", 1}, {"action_if_sound", 1}, {"action_another_room", 2}, {"action_current_room", 1},
        {"action_previous_room", 1}, {"action_next_room", 1}, {"action_if_previous_room", 0},
        {"action_if_next_room", 0}, {"action_set_alarm", 2}, {"action_sleep", 2}, {"action_set_timeline", 2},
        {"action_set_timeline_position", 1}, {"action_set_timeline_speed", 1}, {"action_timeline_set", 4},
        {"action_timeline_start", 0}, {"action_timeline_pause", 0}, {"action_timeline_stop", 0},
        {"action_message", 1}, {"action_show_info", 0}, {"action_show_video", 3}, {"action_end_game", 0},
        {"action_restart_game", 0}, {"action_save_game", 1}, {"action_load_game", 1}, {"action_replace_sprite", 3},
        {"action_replace_sound", 2}, {"action_replace_background", 2}, {"action_if_empty", 3},
        {"action_if_collision", 3}, {"action_if", 1}, {"action_if_number", 3}, {"action_if_object", 3},
        {"action_if_question", 1}, {"action_if_dice", 1}, {"action_if_mouse", 1}, {"action_if_aligned", 2},
        {"action_execute_script", 6}, {"action_inherited", 0}, {"action_if_variable", 3}, {"action_draw_variable", 3},
        {"action_set_score", 1}, {"action_if_score", 2}, {"action_draw_score", 3}, {"action_highscore_show", 11},
        {"action_highscore_clear", 0}, {"action_set_life", 1}, {"action_if_life", 2}, {"action_draw_life", 3},
        {"action_draw_life_images", 3}, {"action_set_health", 1}, {"action_if_health", 2}, {"action_draw_health", 6},
        {"action_set_caption", 6}, {"action_partsyst_create", 1}, {"action_partsyst_destroy", 0},
        {"action_partsyst_clear", 0}, {"action_parttype_create_old", 6}, {"action_parttype_create", 6},
        {"action_parttype_color", 6}, {"action_parttype_colour", 6}, {"action_parttype_life", 3},
        {"action_parttype_speed", 6}, {"action_parttype_gravity", 3}, {"action_parttype_secondary", 5},
        {"action_partemit_create", 6}, {"action_partemit_destroy", 1}, {"action_partemit_burst", 3},
        {"action_partemit_stream", 3}, {"action_cd_play", 2}, {"action_cd_stop", 0}, {"action_cd_pause", 0},
        {"action_cd_resume", 0}, {"action_cd_present", 0}, {"action_cd_playing", 0}, {"action_set_cursor", 2},
        {"action_webpage", 1}, {"action_draw_sprite", 4}, {"action_draw_background", 4}, {"action_draw_text", 3},
        {"action_draw_text_transformed", 6}, {"action_draw_rectangle", 5}, {"action_draw_gradient_hor", 6},
        {"action_draw_gradient_vert", 6}, {"action_draw_ellipse", 5}, {"action_draw_ellipse_gradient", 6},
        {"action_draw_line", 4}, {"action_draw_arrow", 5}, {"action_color", 1}, {"action_colour", 1},
        {"action_font", 2}, {"action_fullscreen", 1}, {"action_snapshot", 1}, {"action_effect", 6},
    };
    // Must hold before the loop, which uses the ids as indices into the list.
    ASSERT_EQ(Code_Function_Count, int32_t(rows.size()));
    for (int32_t id = 0; id < int32_t(rows.size()); ++id) {
        EXPECT_STREQ(Code_Function_Get(id)->name, rows[size_t(id)].first.c_str()) << id;
        EXPECT_EQ(Code_Function_GetArgCount(id), rows[size_t(id)].second) << rows[size_t(id)].first;
    }
}

TEST_F(ActionTest, LegacySoundsMustExistAndTheCdAnswersNoDisc) {
    // Sound 4 does not exist. Playing and stopping have messages of their own, so the stop message
    // may not show up yet at this point.
    EXPECT_EQ(Call("action_sound", nullptr, {4, 1}), -999);
    EXPECT_TRUE(Reported(ACTION_NO_SOUND_PLAY));
    EXPECT_FALSE(Reported(ACTION_NO_SOUND_STOP));
    Call("action_end_sound", nullptr, {4});
    EXPECT_TRUE(Reported(ACTION_NO_SOUND_STOP));
    EXPECT_EQ(Call("action_if_sound", nullptr, {4}), 0);
    // The new audio system ignores an index it does not hold, silently.
    errors.text.clear();
    general.text.clear();
    // The switch is global and is turned back below, so that later tests run with the legacy
    // sounds.
    Audio_SetNewSystemActive(true);
    Call("action_sound", nullptr, {4, 0});
    Call("action_end_sound", nullptr, {4});
    EXPECT_EQ(Call("action_if_sound", nullptr, {4}), 0);
    Audio_SetNewSystemActive(false);
    EXPECT_EQ(errors.text + general.text, "");

    for (const char* name : {"action_cd_play", "action_cd_stop", "action_cd_pause", "action_cd_resume"})
        EXPECT_EQ(Call(name, nullptr, {1, 3}), -999) << name;
    EXPECT_EQ(Call("action_cd_present", nullptr, {}), 0);
    EXPECT_EQ(Call("action_cd_playing", nullptr, {}), 0);
}

// A clock that moves on by 100 microseconds each time it is read and by the
// whole time asked for when slept on.
int64_t g_now = 0;
// The hooks below are plain function pointers, made from lambdas that cannot capture, so they
// reach the list of calls through this global.
std::vector<std::string>* g_calls = nullptr;

TEST_F(ActionTest, SleepingRedrawsFirstWhenAskedAndWaitsAtMostThreeSeconds) {
    // The clock has 1000000 ticks a second. Moving on at each reading lets a loop that only
    // watches the time come to an end, and the test takes no real time.
    TimingClock clock{[](int64_t* perSecond) { return *perSecond = 1000000, true; }, [] { return g_now += 100; },
                      [] { return uint32_t(g_now / 1000); }, [](uint32_t ms) { g_now += int64_t(ms) * 1000; }};
    // Timing_SetClock gives back the clock it replaces. Timing_Init is called after the exchange
    // and again after the way back.
    TimingClock saved = Timing_SetClock(&clock);
    Timing_Init();
    std::vector<std::string> calls;
    g_calls = &calls;
    RunLoopHooks savedHooks = g_RunLoopHooks;
    g_RunLoopHooks.drawScreen = [] { g_calls->push_back("draw"); };
    g_RunLoopHooks.endFrame = [](bool present) { g_calls->push_back(present ? "end presenting" : "end"); };
    g_RunLoopHooks.beginFrame = [] { g_calls->push_back("begin"); };

    // 10000 ms are cut to 3 seconds, 250.4 rounds to 250, and a negative time does not wait. The
    // redraw flag counts from 0.5 and causes three calls, or none below that.
    struct Case {
        double milliseconds, redraw;
        int64_t waited; // at least, and less than 1 ms more
        size_t calls;
    } cases[] = {{10000, 0, 3000000, 0}, {250.4, 0.5, 250000, 3}, {0, 1, 0, 3}, {-5, 0.4, 0, 0}};
    for (const Case& c : cases) {
        calls.clear();
        int64_t start = Timing_GetMicroseconds();
        EXPECT_EQ(Call("action_sleep", nullptr, {c.milliseconds, c.redraw}), -999);
        int64_t waited = Timing_GetMicroseconds() - start;
        EXPECT_GE(waited, c.waited) << c.milliseconds;
        // The margin of 1 ms covers the 100 microseconds that each reading of the clock adds.
        EXPECT_LT(waited, c.waited + 1000) << c.milliseconds;
        ASSERT_EQ(calls.size(), c.calls) << c.milliseconds;
        if (c.calls == 3) {
            // The picture is drawn and presented before the wait, and a new frame is begun for the
            // drawing that follows.
            EXPECT_EQ(calls, (std::vector<std::string>{"draw", "end presenting", "begin"}));
        }
    }
    g_RunLoopHooks = savedHooks;
    g_calls = nullptr;
    Timing_SetClock(&saved);
    Timing_Init();
}

// A compiled script that keeps what it was given and answers with a text.
std::vector<std::string> g_given;
// Notes its arguments before it changes the first one. Numbers are cut to integers for the list.
// It needs at least one argument, as args[0] is used without looking at argc.
Value* Echo(Instance*, Instance*, Value* result, int32_t argc, Value** args) {
    g_given.clear();
    for (int32_t i = 0; i < argc; ++i)
        g_given.push_back(args[i]->IsString() ? args[i]->Str() : std::to_string(int(args[i]->real)));
    // The old value is released first because the assignment overwrites its pointer. The result
    // below is handled in the same way.
    Value_Free(args[0]); // a script may change its arguments
    *args[0] = Text("changed");
    Value_Free(result);
    *result = Text("answer");
    return result;
}
// One script of the name, on code entry 0, read from c and prepared; c holds
// the bytes the script's name points into.
void LoadScript(errtest::ContainerBuilder& c, const char* name) {
    // Builds the bytes in two parts: a record with the offset of the name and code entry 0, then a
    // payload with the count 1 and the offset of that record.
    uint32_t record = c.U32(c.String(name));
    c.U32(0);
    uint32_t payload = c.U32(1);
    c.U32(record);
    // A failed check leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    ASSERT_TRUE(Script_Load(c.View(), payload, c.Here() - payload));
    ASSERT_TRUE(Script_Prepare());
}

// Place 0 in this table is the code entry that LoadScript writes into the script.
const CompiledCodeEntry kScripts[] = {{"kls_Script_scr_echo", reinterpret_cast<void*>(&Echo)}};

TEST_F(ActionTest, AScriptRunsOnCopiesOfFiveArgumentsAndGivesItsResult) {
    CompiledCode_SetTable(kScripts, 1);
    errtest::ContainerBuilder c;
    ASSERT_NO_FATAL_FAILURE(LoadScript(c, "scr_echo"));

    // The first value chooses the script, 0.4 rounding to 0, and the other five are its arguments.
    std::vector<Value> args = {Real(0.4), Text("a"), Real(2), Text("b"), Real(4), Real(5)};
    Value result{VALUE_REAL, nullptr, -999};
    int32_t id = -1;
    ASSERT_TRUE(Code_Function_Find("action_execute_script", &id));
    // Called without CallValues, which would release the arguments and hand back just a number,
    // while the text result and the untouched arguments are looked at below.
    Code_Function_Get(id)->handler(&result, nullptr, nullptr, 6, args.data());
    EXPECT_EQ(g_given, (std::vector<std::string>{"a", "2", "b", "4", "5"}));
    ASSERT_TRUE(result.IsString());
    EXPECT_STREQ(result.Str(), "answer");
    EXPECT_STREQ(args[1].Str(), "a"); // the caller's values are untouched
    Value_Free(&result);
    for (Value& v : args) Value_Free(&v);
    // Ends the scripts while c still exists, because the script's name points into its bytes, and
    // before the code table is taken away.
    Script_End();
    CompiledCode_SetTable(nullptr, 0);
}

TEST_F(ActionTest, AScriptWhoseCodeFailsHasItsErrorReported) {
    // Static, so that the lambda below can use it without capturing. It is one word of 4 bytes,
    // the size given in the entry.
    static const uint32_t words[] = {0};
    CodeEntrySource savedSource = g_CodeEntrySource;
    CodeExecutor savedExecutor = g_CodeExecutor;
    g_CodeEntrySource.hasBytecode = [] { return true; };
    g_CodeEntrySource.entry = [](int32_t index, CodeEntryInfo* out) {
        *out = CodeEntryInfo{"gml_Script_scr_fails", nullptr, words, 4, nullptr, 0};
        return index == 0;
    };
    // Stands in for a script that fails: false is the sign of an error, on which the action
    // reports the script by its name, without the gml_Script_ prefix.
    g_CodeExecutor.executeForValue = [](Instance*, Instance*, CCode*, Value*) { return false; };
    errtest::ContainerBuilder c;
    ASSERT_NO_FATAL_FAILURE(LoadScript(c, "scr_fails"));

    Call("action_execute_script", nullptr, {0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(Reported("In script scr_fails:"));
    // A script that does not exist says nothing.
    errors.text.clear();
    general.text.clear();
    Call("action_execute_script", nullptr, {5, 0, 0, 0, 0, 0});
    EXPECT_EQ(errors.text + general.text, "");

    // The scripts go first, while the replaced code source and executor are still in place.
    Script_End();
    g_CodeEntrySource = savedSource;
    g_CodeExecutor = savedExecutor;
}

} // namespace
