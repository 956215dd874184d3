// The gift banner: waiting a step for its creator to say what the reward
// is, then booking it (an item at the inventory's front, a place on the
// world map, one costume more), announcing it with its sound and drawing
// itself over the view until 180 steps after its creation; a newer banner
// that shows ends the one showing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestKit.h"
#include "shared/CallBuiltin.h"
#include "support/Support_DS_Map.h"

namespace {

bool EnterRoom(CTheGame& game) {
    game.AddRoom("rmGiftTest", {"..........", ".........."}, 16, {});
    return game.StartIn("rmGiftTest");
}

// A banner made as the villagers and scenes make it: created, then told the
// reward in the same step.
Instance* Give(double gift, const Value& thegift) {
    Instance* banner = Instance_FindById(int32_t(kb_instance_create(nullptr, nullptr, 0, 0, KR(obj_gotgift))));
    EXPECT_NE(banner, nullptr);
    if (banner == nullptr) return nullptr;
    SetSlot(banner, KSLOT(gift), gift);
    Kit_Assign(*Kit_SlotValue(banner, KSLOT(thegift)), thegift);
    return banner;
}
Instance* Give(double gift, double thegift) { return Give(gift, CLocal(thegift).Get()); }
Instance* Give(double gift, const char* thegift) { return Give(gift, CLocal(thegift).Get()); }

std::string Text(Instance* inst, int32_t slot) { return CTheGame::Text(*Kit_SlotValue(inst, slot)); }

std::vector<double> Inventory() {
    const double list = CTheGame::Global(gvar_inventory);
    std::vector<double> items;
    for (int32_t i = 0; i < CallBuiltinReal("ds_list_size", {list}); ++i)
        items.push_back(CallBuiltinReal("ds_list_find_value", {list, double(i)}));
    return items;
}
void HoldItems(const std::vector<double>& items) {
    CallBuiltinReal("ds_list_clear", {CTheGame::Global(gvar_inventory)});
    for (double item : items) CallBuiltinReal("ds_list_add", {CTheGame::Global(gvar_inventory), item});
}
double Place(const char* key) { return kb_ds_map_find_value(nullptr, nullptr, CTheGame::Global(gvar_worldmap), key); }
bool Live(int32_t id) { return Instance_FindById(id) != nullptr; }

// Every text drawn with draw_text_color while it lives: where, what and at
// which alpha; the call draws nothing.
class CTextSpy {
public:
    struct Call {
        double x, y;
        std::string text;
        double alpha;
    };
    CTextSpy() {
        s_seen = &seen;
        m_row = &Code_Function_Rows[kb_draw_text_color.record.id];
        m_saved = m_row->handler;
        m_row->handler = &Record;
    }
    ~CTextSpy() {
        m_row->handler = m_saved;
        s_seen = nullptr;
    }
    CTextSpy(const CTextSpy&) = delete;
    CTextSpy& operator=(const CTextSpy&) = delete;
    std::vector<Call> seen;

private:
    static void Record(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
        Kit_SetReal(*result, 0);
        if (s_seen != nullptr && argc == 8)
            s_seen->push_back({Kit_Real(args[0]), Kit_Real(args[1]), Kit_Text(args[2]), Kit_Real(args[7])});
    }
    static inline std::vector<Call>* s_seen = nullptr;
    BuiltinFunction* m_row = nullptr;
    BuiltinHandler m_saved = nullptr;
};

// Each kind of reward: nothing is booked in the step of creation; a step
// later the banner shows with its sound, its lines and its picture, and the
// reward is booked. An item goes to the inventory's front, even one already
// held; a place is added as known, a place already further on keeps its
// value; a costume counts whatever its number, one of no known number
// showing no name and no picture; another kind books nothing and goes.
TEST(GiftBanner, BooksAndAnnouncesEachKindOfRewardAStepAfterItsCreation) {
    const struct {
        const char* what;
        double gift;
        double item;           // the reward when a number
        const char* place;     // the reward when a place
        const char* title;
        const char* name;
        const char* picture;   // null: none
        double frame, speed;
        std::vector<double> inventory;
        double placeValue, costumes;
        bool stays;
    } cases[] = {
        {"a feather", 2, 5, nullptr, "item acquired", "FEATHER", "spr_invitems", 5, 0, {5, 3, 5}, -1, 1, true},
        {"a new place", 3, 0, "CELESTIAL PLAINS", "new location available", "CELESTIAL PLAINS", "spr_worldpanel", 0, 0.15, {3, 5}, 1, 1, true},
        {"a place seen", 3, 0, "sapphire shrine", "new location available", "SAPPHIRE SHRINE", "spr_worldpanel", 0, 0.15, {3, 5}, 2, 1, true},
        {"the frog costume", 4, 2, nullptr, "new costume available", "FROG COSTUME", "spr_wadegarb", 0, 0, {3, 5}, -1, 2, true},
        {"the bee costume", 4, 5, nullptr, "new costume available", "BEE COSTUME", "spr_waspcrown", 0, 0, {3, 5}, -1, 2, true},
        {"costume 9", 4, 9, nullptr, "new costume available", "", nullptr, 0, 1, {3, 5}, -1, 2, true},
        {"a gift of kind 7", 7, 1, nullptr, "", "", nullptr, 0, 0, {3, 5}, -1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTheGame game;
        ASSERT_TRUE(EnterRoom(game)) << game.harness.Error();
        HoldItems({3, 5});
        SetGlobal(gvar_costumes, 1);
        DsMap_AddReal(int32_t(CTheGame::Global(gvar_worldmap)), "sapphire shrine", 2);
        Instance* banner = c.place != nullptr ? Give(c.gift, c.place) : Give(c.gift, c.item);
        ASSERT_NE(banner, nullptr);
        const int32_t id = banner->id;
        EXPECT_EQ(Var(banner, kv_visible), 0);
        EXPECT_EQ(Text(banner, KSLOT(gifttitle)), "");
        EXPECT_EQ(Var(banner, kv_alarm, 0), 1);
        EXPECT_EQ(Var(banner, kv_alarm, 1), 180);

        game.harness.Step(1);
        EXPECT_EQ(Plays(game, "snd_lucky"), 1);
        EXPECT_EQ(Inventory(), c.inventory);
        EXPECT_EQ(CTheGame::Global(gvar_costumes), c.costumes);
        if (c.place != nullptr) {
            EXPECT_EQ(Place(c.place), c.placeValue);
        }
        ASSERT_EQ(Live(id), c.stays);
        if (!c.stays) continue;
        EXPECT_EQ(Var(banner, kv_visible), 1);
        EXPECT_EQ(Text(banner, KSLOT(gifttitle)), c.title);
        EXPECT_EQ(Text(banner, KSLOT(giftname)), c.name);
        EXPECT_EQ(Var(banner, kv_sprite_index), c.picture ? game.manifest.Find("sprite", c.picture) : -1);
        EXPECT_NEAR(Var(banner, kv_image_speed), c.speed, 1e-6);
        if (c.picture != nullptr && c.speed == 0) {
            EXPECT_EQ(Var(banner, kv_image_index), c.frame);
        }

        // Shown until 180 steps after its creation, booked once.
        game.harness.Step(178);
        EXPECT_TRUE(Live(id));
        game.harness.Step(1);
        EXPECT_FALSE(Live(id));
        EXPECT_EQ(Plays(game, "snd_lucky"), 1);
        EXPECT_EQ(Inventory(), c.inventory);
        EXPECT_EQ(CTheGame::Global(gvar_costumes), c.costumes);
        EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
    }
}

// Two banners made in the same step both wait, so both show and both book
// their reward; a third made later ends the two showing ones and shows in
// their place.
TEST(GiftBanner, ANewerBannerEndsTheShowingOnesButNotOneStillWaiting) {
    CTheGame game;
    ASSERT_TRUE(EnterRoom(game)) << game.harness.Error();
    HoldItems({});
    const int32_t first = Give(2, 4.0)->id, second = Give(2, 7.0)->id;
    game.harness.Step(1);
    EXPECT_TRUE(Live(first));
    EXPECT_TRUE(Live(second));
    EXPECT_EQ(Inventory(), (std::vector<double>{7, 4}));
    EXPECT_EQ(Plays(game, "snd_lucky"), 2);

    game.harness.Step(10);
    const int32_t third = Give(3, "the exchange")->id;
    game.harness.Step(1);
    EXPECT_FALSE(Live(first));
    EXPECT_FALSE(Live(second));
    ASSERT_TRUE(Live(third));
    EXPECT_EQ(Var(Instance_FindById(third), kv_visible), 1);
    EXPECT_EQ(Place("the exchange"), 1);
    EXPECT_EQ(Inventory(), (std::vector<double>{7, 4})) << "what was booked stays booked";
}

// Drawn on the GUI layer once showing: the strip, the reward's
// picture beside the two lines, everything at alpha 0.7 in the menu font;
// a costume of no known number leaves its picture out.
TEST(GiftBanner, DrawsTheStripThePictureAndTheTwoLines) {
    CTheGame game;
    ASSERT_TRUE(EnterRoom(game)) << game.harness.Error();
    Instance* banner = Give(2, 12.0);
    CBuiltinSpy<kb_draw_sprite_ext> sprites;
    CTextSpy texts;
    CBuiltinSpy<kb_draw_set_font> fonts;
    game.harness.Step(1);
    const std::vector<CBuiltinSpy<kb_draw_sprite_ext>::Call> drawn = sprites.Of(KR(obj_gotgift));
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].args, (std::vector<double>{double(KR(spr_gotgift)), 0, 216, 120, 1, 1, 0, kWhite, 0.7}));
    EXPECT_EQ(drawn[1].args, (std::vector<double>{double(KR(spr_invitems)), 12, 126, 112, 1, 1, 0, kWhite, 0.7}));
    ASSERT_EQ(texts.seen.size(), 2u);
    EXPECT_EQ(texts.seen[0].text, "item acquired");
    EXPECT_EQ(texts.seen[0].x, 150);
    EXPECT_EQ(texts.seen[0].y, 112);
    EXPECT_EQ(texts.seen[1].text, "PLUM");
    EXPECT_EQ(texts.seen[1].x, 150);
    EXPECT_EQ(texts.seen[1].y, 120);
    for (const auto& t : texts.seen) EXPECT_EQ(t.alpha, 0.7);
    ASSERT_FALSE(fonts.Of(KR(obj_gotgift)).empty());
    EXPECT_EQ(fonts.Of(KR(obj_gotgift)).back().args, std::vector<double>{CTheGame::Global(gvar_font)});
    (void)banner;

    Give(4, 0.0);
    sprites.seen.clear();
    texts.seen.clear();
    game.harness.Step(1);
    ASSERT_EQ(sprites.Of(KR(obj_gotgift)).size(), 1u) << "the strip alone";
    ASSERT_EQ(texts.seen.size(), 2u);
    EXPECT_EQ(texts.seen[0].text, "new costume available");
    EXPECT_EQ(texts.seen[1].text, "");
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

} // namespace
