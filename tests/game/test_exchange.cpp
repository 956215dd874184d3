// The exchange folder, over the test's own save area: the tokens other
// games send are read once a program run and grant the dark and gold keys;
// the tokens this game sends are written once, when earned, and never
// replaced; and the scene shows the hero looking about, then each exchange
// made with its line, or that nothing happened, and returns to the map;
// and the road to it from its panel on the world map and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RoadKit.h"
#include "TownTestKit.h"

namespace {

// The partner games' marks, shared by every game of the folder.
constexpr const char* kTagSent = "QBSNDVRT", *kTagIceKey = "QBSNDMV", *kTagGoldKey = "QBRCVPST";

std::string UserName() { return kb_environment_get_variable(nullptr, nullptr, "username"); }
std::string TokenOf(const std::string& name, const char* tag) {
    return kb_sha1_string_unicode(nullptr, nullptr, name + tag);
}

class CExchange {
public:
    CExchange() {
        std::vector<std::string> rows(15, std::string(27, '.'));
        rows[7][13] = 'e';
        game.AddRoom("rmExchangeTest", rows, 16, {{'e', "obj_exchange"}});
    }
    // The game started with the exchange scene not yet entered.
    bool Start() {
        if (!game.Start()) return false;
        NewGame(game);
        std::filesystem::create_directories(Folder());
        return true;
    }
    // The scene entered; the step its create event ran in.
    bool Visit() {
        kb_room_goto(nullptr, nullptr, game.manifest.Find("room", "rmExchangeTest"));
        game.harness.Step(1);
        return Scene() != nullptr;
    }
    std::filesystem::path Folder() const { return game.AppDataFile("Quill Brasswork/Exchange"); }
    void Put(const char* name, const std::string& text) const { std::ofstream(Folder() / name, std::ios::binary) << text; }
    std::string Get(const char* name) const { return CTheGame::Read(Folder() / name); }
    bool Has(const char* name) const { return std::filesystem::exists(Folder() / name); }
    Instance* Scene() const { return game.First(kr_obj_exchange); }
    static double Flag(int32_t global, int32_t i) { return CTheGame::Element(global, i); }

    // The scene played to its return: each line shown with the sounds played
    // since the last, flying items that do not fly off on their own sent off.
    struct Said {
        std::string text;
        std::vector<std::string> sounds;
    };
    std::vector<Said> Play(int32_t limit = 3000) {
        std::vector<Said> said;
        size_t heard = game.harness.SoundsPlayed().size();
        for (int32_t i = 0; i < limit; ++i) {
            for (Instance* coin : game.harness.Instances(KR(obj_vcoin_fake))) DestroyNow(coin);
            game.harness.Step(1);
            if (Instance* box = game.First(kr_obj_messagebox)) {
                Said s{SlotText(box, KSLOT(varmsg)), {}};
                EXPECT_EQ(CTheGame::Slot(box, KSLOT(mug)), KR(spr_pelkomug));
                const auto& sounds = game.harness.SoundsPlayed();
                for (size_t k = heard; k < sounds.size(); ++k)
                    if (sounds[k].name != "snd_kick3") s.sounds.push_back(sounds[k].name);
                said.push_back(s);
                CloseTownBox(game);
                heard = game.harness.SoundsPlayed().size();
            }
            if (Instance* c = game.First(kr_obj_persistent); c != nullptr && CTheGame::Slot(c, KSLOT(goto)) == KR(rmMapScreen))
                break;
        }
        return said;
    }

    CTheGame game;
};

void SetFlags(int32_t global, const std::vector<double>& flags) {
    for (size_t i = 0; i < flags.size(); ++i) {
        CLocal v(flags[i]);
        Kit_ArraySet(*Kit_GlobalValue(global), 0, int32_t(i), v.Get());
    }
}

// With no tokens and nothing earned: the hero turns at 30, 40, 50 and 60
// steps, "Nothing happened..." comes at 120, and the map follows.
TEST(Exchange, WithNothingToTradeTheHeroLooksAboutAndNothingHappens) {
    CExchange ex;
    ASSERT_TRUE(ex.Start()) << ex.game.harness.Error();
    ASSERT_TRUE(ex.Visit()) << ex.game.harness.Error();
    EXPECT_EQ(CTheGame::Global(gvar_activeshader), 2);
    EXPECT_EQ(Var(ex.Scene(), kv_sprite_index), KR(spr_pelko_big_walk)) << "the walk of the hero's form";
    std::vector<int32_t> turns;
    Instance* scene = ex.Scene();
    double facing = Var(scene, kv_image_xscale);
    for (int32_t step = 1; step <= 120 && ex.game.First(kr_obj_messagebox) == nullptr; ++step) {
        ex.game.harness.Step(1);
        if (Var(scene, kv_image_xscale) != facing) {
            facing = Var(scene, kv_image_xscale);
            turns.push_back(step);
        }
        if (ex.game.First(kr_obj_messagebox) != nullptr) turns.push_back(-step);
    }
    EXPECT_EQ(turns, std::vector<int32_t>({30, 40, 50, 60, -120}));
    const std::vector<CExchange::Said> said = ex.Play();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].text, "Nothing happened...");
    EXPECT_EQ(CTheGame::Slot(ex.game.First(kr_obj_persistent), KSLOT(goto)), KR(rmMapScreen));
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(CExchange::Flag(gvar_exchange, i), 0) << i;
    EXPECT_FALSE(ex.Has("VORTANE.sns"));
    EXPECT_FALSE(ex.Has("MURVEL.sns"));
}

// The received tokens: the dark key's file holds the user name itself, the
// gold key's the user name's token, each judged by its first line only;
// both keys are granted and shown, dark key first.
TEST(Exchange, TokensFromTheOtherGamesGrantTheDarkAndGoldKeys) {
    CExchange ex;
    ASSERT_TRUE(ex.Start()) << ex.game.harness.Error();
    ex.Put("VREXMIGHT.sns", UserName() + "\r\n");
    ex.Put("PASTRIN.sns", TokenOf(UserName(), kTagGoldKey) + "\r\nanything else\r\nat all");
    ASSERT_TRUE(ex.Visit());
    EXPECT_EQ(CExchange::Flag(gvar_exchange, 0), 1);
    EXPECT_EQ(CExchange::Flag(gvar_exchange, 3), 1);
    EXPECT_EQ(CExchange::Flag(gvar_specialitems, 3), 1) << "the dark key";
    EXPECT_EQ(CExchange::Flag(gvar_specialitems, 5), 1) << "the gold key";
    ex.game.harness.Step(125);
    std::vector<Instance*> keys = ex.game.harness.Instances(KR(obj_receivedkey));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(Var(keys[0], kv_image_index), 0) << "the dark key flies in first";
    EXPECT_EQ(Var(keys[0], kv_speed), 2);
    const std::vector<CExchange::Said> said = ex.Play();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0].text, "Received Dark Key...");
    EXPECT_EQ(said[0].sounds, std::vector<std::string>({"snd_magic"}));
    EXPECT_EQ(said[1].text, "Received Gold Key...");
    EXPECT_EQ(ex.Get("VREXMIGHT.sns"), UserName() + "\r\n") << "received files are only read";
}

// Files that do not match: another case of the user name, a token made for
// another user; they count as no exchange, without a word.
TEST(Exchange, TokensThatDoNotMatchAreNoExchange) {
    CExchange ex;
    ASSERT_TRUE(ex.Start()) << ex.game.harness.Error();
    std::string shouted = UserName();
    for (char& c : shouted) c = char(std::toupper(uint8_t(c)));
    ex.Put("VREXMIGHT.sns", shouted == UserName() ? shouted + "x" : shouted);
    ex.Put("PASTRIN.sns", TokenOf(UserName() + "-someone-else", kTagGoldKey));
    ASSERT_TRUE(ex.Visit());
    EXPECT_EQ(CExchange::Flag(gvar_exchange, 0), 0);
    EXPECT_EQ(CExchange::Flag(gvar_exchange, 3), 0);
    EXPECT_EQ(CExchange::Flag(gvar_specialitems, 3), 0);
    const std::vector<CExchange::Said> said = ex.Play();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].text, "Nothing happened...");
}

// A token line is the token and nothing more: the right token or user name
// followed by a NUL and more bytes on the same line is no exchange.
TEST(Exchange, ATokenLineWithBytesAfterItIsNoExchange) {
    CExchange ex;
    ASSERT_TRUE(ex.Start()) << ex.game.harness.Error();
    const std::string trailing("\0junk", 5);
    ex.Put("VREXMIGHT.sns", UserName() + trailing + "\r\n");
    ex.Put("PASTRIN.sns", TokenOf(UserName(), kTagGoldKey) + trailing);
    ASSERT_TRUE(ex.Visit());
    EXPECT_EQ(CExchange::Flag(gvar_exchange, 0), 0);
    EXPECT_EQ(CExchange::Flag(gvar_exchange, 3), 0);
    EXPECT_EQ(CExchange::Flag(gvar_specialitems, 3), 0);
    EXPECT_EQ(CExchange::Flag(gvar_specialitems, 5), 0);
}

// The tokens this game sends: written once they are earned, one line with
// no line end; a file already there is left as it is; deleted, it is not
// written again in the same run, but is after the program starts again.
TEST(Exchange, TheSentTokensAreWrittenOnceAndNeverReplaced) {
    CExchange ex;
    ASSERT_TRUE(ex.Start()) << ex.game.harness.Error();
    SetFlags(gvar_vcoin, {1, 1, 1, 1, 1, 1, 1});
    SetFlags(gvar_specialitems, {0, 0, 0, 0, 1, 0});
    ex.Put("MURVEL.sns", "someone's own");
    ASSERT_TRUE(ex.Visit());
    const std::string token = ex.Get("VORTANE.sns");
    EXPECT_EQ(token, TokenOf(UserName(), kTagSent));
    EXPECT_EQ(token.size(), 40u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << "lower-case hex, no line end";
    EXPECT_NE(TokenOf(UserName(), kTagIceKey), token);
    EXPECT_EQ(ex.Get("MURVEL.sns"), "someone's own");
    EXPECT_EQ(CExchange::Flag(gvar_exchange, 1), 1);
    EXPECT_EQ(CExchange::Flag(gvar_exchange, 2), 1) << "shown all the same";
    const std::vector<CExchange::Said> said = ex.Play();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0].sounds, std::vector<std::string>({"snd_explode"}));
    EXPECT_EQ(said[1].text, "The Ice Key seems to have unlocked something in a parallel world...");
    EXPECT_EQ(said[1].sounds, std::vector<std::string>({"snd_chest"}));
    EXPECT_EQ(CExchange::Flag(gvar_vcoin, 6), 1) << "sending takes nothing away";
    EXPECT_EQ(CExchange::Flag(gvar_specialitems, 4), 1);

    std::filesystem::remove(ex.Folder() / "VORTANE.sns");
    ASSERT_TRUE(ex.Visit());
    EXPECT_FALSE(ex.Has("VORTANE.sns")) << "not again in the same run";
    ex.Play();

    // A new program run starts with the exchange unvisited.
    SetFlags(gvar_exchange, {-1});
    ASSERT_TRUE(ex.Visit());
    EXPECT_EQ(ex.Get("VORTANE.sns"), token);
}

// All four exchanges at once: their items and lines in the order dark key,
// coins, ice key, gold key, each line waiting for its flying items.
TEST(Exchange, EveryExchangeMadeIsShownInOrder) {
    CExchange ex;
    ASSERT_TRUE(ex.Start()) << ex.game.harness.Error();
    SetFlags(gvar_exchange, {1, 1, 1, 1});
    ASSERT_TRUE(ex.Visit());
    ex.game.harness.Step(125);
    ASSERT_EQ(ex.game.harness.Instances(KR(obj_receivedkey)).size(), 1u);
    int32_t waited = 0;
    while (!ex.game.harness.Instances(KR(obj_receivedkey)).empty() && waited < 1000) {
        EXPECT_EQ(ex.game.First(kr_obj_messagebox), nullptr) << "no line while the key flies";
        ex.game.harness.Step(1);
        ++waited;
    }
    const std::vector<CExchange::Said> said = ex.Play();
    std::vector<std::string> texts;
    for (const CExchange::Said& s : said) texts.push_back(s.text);
    EXPECT_EQ(texts, std::vector<std::string>(
                         {"Received Dark Key...",
                          "A strange jolt of color blotting energy has been ejected towards an alternate dimension...",
                          "The Ice Key seems to have unlocked something in a parallel world...",
                          "Received Gold Key..."}));
    EXPECT_EQ(CExchange::Flag(gvar_specialitems, 3), 1);
    EXPECT_EQ(CExchange::Flag(gvar_specialitems, 5), 1);
}

// The road from the world map, the balloon on the panel of under byte
// village, with all seven picture coins found: over to the exchange's panel
// (432, 16), in, the scene sending the colour-blotting energy off with its
// line, and back to the map by itself, which saves.
TEST(Exchange, TheKeyScriptsPlayFromThePanelThroughTheSceneAndTheProgramReplaysIt) {
    const Road road{SaveKnowing({"frost byte town", "SEEKING SWITCHES", "CELESTIAL PLAINS", "AURORA HEIGHTS",
                                 "sapphire shrine", "kilo byte burg", "SPECTRAL ANALYSIS", "CHROMATIC WAVES",
                                 "KALEIDOSCOPE NETWORK", "emerald shrine", "under byte village", "RUINS OF HUE",
                                 "the exchange"},
                                88, 72, [] { SetFlags(gvar_vcoin, {1, 1, 1, 1, 1, 1, 1}); }),
                    {{"rmTitleScreen", "title-load-a"},
                     {"rmMapScreen", "map-to-the-exchange"},
                     {"rmExchange", "rmExchange"},
                     {"rmMapScreen", ""}}};
    CRoadPlay play(road);
    bool sent = false;
    const RoadRun run = play.Play([&](size_t leg) {
        if (Instance* box = play.game.First(kr_obj_messagebox); box != nullptr && leg == 2)
            sent = sent || SlotText(box, KSLOT(varmsg)).rfind("A strange jolt of color blotting energy", 0) == 0;
    });
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.entered.size(), 4u);
    EXPECT_TRUE(sent) << "the line of the energy sent off";
    EXPECT_EQ(CTheGame::Element(gvar_exchange, 1), 1);
    const std::string token = CTheGame::Read(play.game.AppDataFile("Quill Brasswork/Exchange") / "VORTANE.sns");
    EXPECT_EQ(token, TokenOf(UserName(), kTagSent));
    EXPECT_EQ(CurrentRoom(), KR(rmMapScreen)) << "no key left over from the scene enters a place";
    EXPECT_NE(run.save, road.save) << "the map saved";
    EXPECT_TRUE(play.game.dialogs.dialogs.empty()) << play.game.dialogs.dialogs.front().text;
    ExpectProgramReplays(run, road);
}

} // namespace
