// The message box: a line shown letter by letter in pages of three lines
// beside the speaker's portrait, Shift completing a page and then turning
// it or closing the box; while it is open the room sleeps but for the
// controller, the darkness, the shader manager and a gift banner, and the
// opener's alarms wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "OpeningRoomsKit.h"
#include "WarpTestKit.h"

namespace {

constexpr int32_t kShift = 16;

// The tutorial after its banner: the hero, the camera and the wumpet awake.
class CBoxRoom {
public:
    CBoxRoom() {
        // A probe with an alarm of its own, which does nothing.
        probe = game.AddProbe("obj_probe");
        game.manifest.objects[size_t(probe)].events.push_back("Alarm_0");
        game.AddCode("kls_Object_obj_probe_Alarm_0", [](Instance*, Instance*) {});
        started = StartNewGameIn(game, "rmTutorial");
        if (started) game.harness.Step(70);
    }

    // A line said by Rasko: the box.
    Instance* Open(const std::string& text) {
        return Instance_FindById(int32_t(Message_Show(nullptr, nullptr, KR(spr_raskomug), text)));
    }
    Instance* Box() const { return game.First(kr_obj_messagebox); }
    std::string Slot(Instance* box, int32_t slot) const { return CTheGame::Text(*Kit_SlotValue(box, slot)); }

    CTheGame game;
    int32_t probe = -1;
    bool started = false;
};

// n words "word", each with its space: seven make a line of the box.
std::string Words(int32_t n) {
    std::string s;
    for (int32_t i = 0; i < n; ++i) s += (i > 0 ? " " : "") + std::string("word");
    return s;
}

// The lines of a page that hold words ("#" breaks a line).
size_t Lines(const std::string& page) {
    size_t n = 0;
    for (size_t start = 0, end; start <= page.size(); start = end + 1) {
        end = std::min(page.find('#', start), page.size());
        n += page.find_first_not_of(' ', start) < end;
    }
    return n;
}

Instance* Made(double id) { return Instance_FindById(int32_t(id)); }

size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

TEST(MessageBox, AShortLineComesLetterByLetterAndTwoPressesCloseIt) {
    CBoxRoom room;
    ASSERT_TRUE(room.started) << room.game.harness.Error();
    Instance* box = room.Open("Pelko's ten steps ahead.");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(CTheGame::Slot(box, KSLOT(mug)), KR(spr_raskomug));
    EXPECT_EQ(CTheGame::Slot(box, KSLOT(showing)), 0) << "laid out a step later";
    room.game.harness.Step(1);
    EXPECT_EQ(CTheGame::Slot(box, KSLOT(showing)), 1);
    EXPECT_EQ(room.Slot(box, KSLOT(text)), "Pelko's ten steps ahead. ");
    EXPECT_EQ(room.Slot(box, KSLOT(new_text)), "") << "one page";
    // One more letter each frame, two on the first.
    EXPECT_EQ(CTheGame::Slot(box, KSLOT(a)), 2);
    room.game.harness.Step(5);
    EXPECT_EQ(CTheGame::Slot(box, KSLOT(a)), 7);

    // The first press completes the page, the second closes the box and
    // wakes the room.
    Tap(room.game, kShift);
    ASSERT_EQ(room.Box(), box);
    EXPECT_EQ(CTheGame::Slot(box, KSLOT(a)), 26) << "the whole page at once";
    EXPECT_EQ(room.game.First(kr_obj_pelko), nullptr) << "still frozen";
    Tap(room.game, kShift);
    EXPECT_EQ(room.Box(), nullptr);
    EXPECT_NE(room.game.First(kr_obj_pelko), nullptr);
    EXPECT_NE(room.game.First(kr_obj_camera), nullptr);
    EXPECT_EQ(Var(room.game.First(kr_obj_pelko), kv_vspeed), 0) << "the closing Shift made no jump";
    EXPECT_TRUE(room.game.dialogs.dialogs.empty()) << room.game.dialogs.dialogs.front().text;
}

// Five lines of text: lines 1 to 3, then the rest on a second page laid out
// a step after the press that turned the page; holding Shift turns nothing.
TEST(MessageBox, ALongLineIsShownInPagesOfThreeLines) {
    CBoxRoom room;
    ASSERT_TRUE(room.started) << room.game.harness.Error();
    Instance* box = room.Open(Words(35));
    ASSERT_NE(box, nullptr);
    room.game.harness.Step(1);
    const std::string first = room.Slot(box, KSLOT(text));
    EXPECT_EQ(Count(first, "word"), 21u) << first;
    EXPECT_EQ(Lines(first), 3u) << "three lines of the message font";
    const std::string rest = room.Slot(box, KSLOT(new_text));
    EXPECT_EQ(Count(rest, "word"), 14u) << rest;

    // Shift held from here: only its first step is a press.
    const int64_t now = room.game.harness.StepsRun();
    room.game.harness.Key(now, kShift, true);
    room.game.harness.Step(200);
    EXPECT_EQ(room.Box(), box);
    EXPECT_EQ(room.Slot(box, KSLOT(text)), first) << "the page completed, not turned";
    EXPECT_EQ(CTheGame::Slot(box, KSLOT(a)), double(first.size() + 1));
    room.game.harness.Key(room.game.harness.StepsRun(), kShift, false);
    room.game.harness.Step(1);

    Tap(room.game, kShift);
    EXPECT_EQ(room.Box(), box);
    EXPECT_EQ(CTheGame::Slot(box, KSLOT(showing)), 1) << "the next page laid out the step after the press";
    const std::string second = room.Slot(box, KSLOT(text));
    EXPECT_EQ(Count(second, "word"), 14u) << second;
    EXPECT_EQ(Lines(second), 2u);
    EXPECT_NE(second[0], ' ') << "leading spaces go";
    EXPECT_EQ(room.Slot(box, KSLOT(new_text)), "");
    EXPECT_EQ(room.game.First(kr_obj_pelko), nullptr);
    Tap(room.game, kShift);
    Tap(room.game, kShift);
    EXPECT_EQ(room.Box(), nullptr);
    EXPECT_NE(room.game.First(kr_obj_pelko), nullptr);
}

// The blip and the open mouth every 7 steps while letters come, then the
// mouth shut and silence.
TEST(MessageBox, BlipsEverySevenStepsOnlyWhileLettersCome) {
    CBoxRoom room;
    ASSERT_TRUE(room.started) << room.game.harness.Error();
    const std::string text = Words(8); // 39 letters and the wrap's space
    Instance* box = room.Open(text);
    ASSERT_NE(box, nullptr);
    const int64_t opened = room.game.harness.StepsRun();
    room.game.harness.Step(80);
    std::vector<int64_t> blips;
    for (const HarnessSoundPlay* p : PlaysOf(room.game, "snd_kick3")) blips.push_back(p->step - opened);
    ASSERT_GE(blips.size(), 4u);
    for (size_t i = 1; i < blips.size(); ++i) EXPECT_EQ(blips[i] - blips[i - 1], 7);
    EXPECT_LE(blips.back(), int64_t(text.size()) + 2) << "none once the page is complete";
    EXPECT_EQ(CTheGame::Slot(box, KSLOT(bugfix)), 0) << "the mouth shut";
    EXPECT_EQ(PlaysOf(room.game, "snd_kick3").back()->loop, false);
}

// What keeps running while the box is open, and the opener's alarm, which
// waits and goes on once the box has closed.
TEST(MessageBox, FreezesTheRoomButItsServicesAndTheOpenerWaits) {
    CBoxRoom room;
    ASSERT_TRUE(room.started) << room.game.harness.Error();
    kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_darkness));
    // A banner handing over a costume, as a villager makes one: a banner of
    // no kind of reward would go by itself.
    Instance* banner = Made(kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_gotgift)));
    ASSERT_NE(banner, nullptr);
    SetSlot(banner, KSLOT(gift), 4);
    SetSlot(banner, KSLOT(thegift), 1);
    Instance* opener = Made(kb_instance_create(nullptr, nullptr, 0, 0, room.probe));
    ASSERT_NE(opener, nullptr);
    SetVar(opener, kv_alarm, 5, 0);
    ASSERT_NE(room.Open("Wait for me!"), nullptr);
    room.game.harness.Step(30);
    for (const ResourceLinkRecord* r : {&kr_obj_persistent, &kr_obj_darkness, &kr_obj_shadermanager, &kr_obj_gotgift})
        EXPECT_NE(room.game.First(*r), nullptr) << r->name << " runs on";
    for (const ResourceLinkRecord* r : {&kr_obj_pelko, &kr_obj_camera, &kr_obj_musicplayer})
        EXPECT_EQ(room.game.First(*r), nullptr) << r->name << " sleeps";
    EXPECT_TRUE(room.game.harness.Instances(room.probe).empty());
    EXPECT_EQ(Var(opener, kv_alarm, 0), 5) << "the opener's alarm stands still";
    Tap(room.game, kShift); // the page long complete: the press closes the box
    EXPECT_EQ(room.game.First(kr_obj_messagebox), nullptr);
    EXPECT_EQ(room.game.harness.Instances(room.probe).size(), 1u);
    EXPECT_EQ(Var(opener, kv_alarm, 0), 4) << "counting again from the step after";
}

// The still of the frozen view stands behind the box, and the box, the
// portrait and the text are drawn where they belong; with no still and no
// text written the box still works.
TEST(MessageBox, DrawsTheStillTheBoxThePortraitAndTheText) {
    CBoxRoom room;
    ASSERT_TRUE(room.started) << room.game.harness.Error();
    Instance* box = room.Open("Hi!");
    ASSERT_NE(box, nullptr);
    const double still = CTheGame::Slot(box, KSLOT(back));
    EXPECT_TRUE(Kit_True(kb_background_exists(nullptr, nullptr, still)));
    {
        CSpriteDrawSpy drawn;
        room.game.harness.Step(3);
        const auto of = drawn.Of(KR(obj_messagebox));
        ASSERT_FALSE(of.empty());
        EXPECT_EQ(of.back().sprite, KR(spr_raskomug));
        EXPECT_EQ(of.back().x, 44);
        EXPECT_EQ(of.back().y, 194);
    }
    Tap(room.game, kShift);
    Tap(room.game, kShift);
    EXPECT_FALSE(Kit_True(kb_background_exists(nullptr, nullptr, still))) << "the still goes with the box";

    // A box nobody fills, whose still is gone: "Message not set.", closed
    // as usual; a number is shown as its text.
    for (const bool number : {false, true}) {
        Instance* bare = Made(kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_messagebox)));
        ASSERT_NE(bare, nullptr);
        kb_background_delete(nullptr, nullptr, CTheGame::Slot(bare, KSLOT(back)));
        if (number) SetSlot(bare, KSLOT(varmsg), 42);
        room.game.harness.Step(1);
        EXPECT_EQ(room.Slot(bare, KSLOT(text)), number ? "42 " : "Message not set. ");
        Tap(room.game, kShift);
        Tap(room.game, kShift);
        EXPECT_EQ(room.game.First(kr_obj_messagebox), nullptr);
    }
    EXPECT_TRUE(room.game.dialogs.dialogs.empty()) << room.game.dialogs.dialogs.front().text;
}

} // namespace
