// Every object of the manifest is met by a player: a room places it (its
// layout or the manifest's placed records), a met object makes it, it is a
// parent whose events run in a met child, or a written reason says why no
// player can meet it. The table of every object and how it is met is
// printed; an object met nowhere and given no reason fails, and so does one
// listed as awaiting its room once a room places it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "GameTestKit.h"

namespace {

namespace fs = std::filesystem;

// The objects no room places, each with the met object that makes it.
const std::map<std::string, std::string> kMadeBy = {
    {"obj_100pts", "obj_coin"},
    {"obj_200pts", "obj_shell"},
    {"obj_400pts", "obj_shell"},
    {"obj_800pts", "obj_shell"},
    {"obj_1000pts", "obj_shell"},
    {"obj_2000pts", "obj_shell"},
    {"obj_4000pts", "obj_shell"},
    {"obj_1uppts", "obj_shell"},
    {"obj_actor", "obj_cutscene"},
    {"obj_balloon_top", "obj_balloon"},
    {"obj_bjcard", "obj_blackjack"},
    {"obj_blackjack", "obj_salvotte_bj"},
    {"obj_blockbumper", "obj_shell"},
    {"obj_blockcoin", "obj_block_coin"},
    {"obj_blownbubble", "obj_blowpipe_top"},
    {"obj_bubble", "obj_pelko"},
    {"obj_camera", "obj_musicplayer"},
    {"obj_daskfire", "obj_skaldor"},
    {"obj_daskhammer", "obj_bolvaster"},
    {"obj_deadpelko", "obj_pelko"},
    {"obj_door_hidden", "obj_key"},
    {"obj_doorpelko", "obj_door"},
    {"obj_enemy_dead", "obj_skorv"},
    {"obj_enemy_eaten", "obj_tounge"},
    {"obj_enemy_stomped", "obj_netskorv"},
    {"obj_fennaball", "obj_cindermallow"},
    {"obj_firebarball", "obj_firebar"},
    {"obj_flipblock_flip", "obj_flipblock"},
    {"obj_flippers_left", "obj_lockflippers_left"},
    {"obj_football", "obj_pelko"},
    {"obj_gotgift", "obj_npc"},
    {"obj_hobrinshoe", "obj_getshoe"},
    {"obj_intro_vstars", "obj_intro"},
    {"obj_invincibility", "obj_star"},
    {"obj_invitemused", "obj_pauseshade"},
    {"obj_islope_sl", "obj_walltriangle_il"},
    {"obj_islope_sr", "obj_walltriangle_ir"},
    {"obj_licker", "obj_pelko"},
    {"obj_light_blue", "obj_discoball"},
    {"obj_light_green", "obj_discoball"},
    {"obj_light_red", "obj_discoball"},
    {"obj_lightsource_attach", "obj_endlevelitem"},
    {"obj_messagebox", "obj_npc"},
    {"obj_mushroom", "obj_powerupsprout"},
    {"obj_pauseshade", "obj_camera"},
    {"obj_pelkostart", "obj_musicplayer"},
    {"obj_plantfire", "obj_firetasquel"},
    {"obj_powerupsprout", "obj_block_sprout"},
    {"obj_receivedkey", "obj_exchange"},
    {"obj_redbrick_th", "obj_redbrick"},
    {"obj_roundwumpet_hold", "obj_roundwumpet"},
    {"obj_savenote", "obj_worldcursor"},
    {"obj_shard", "obj_brick"},
    {"obj_shard_flash", "obj_thrownbrick"},
    {"obj_shell", "obj_skorv"},
    {"obj_shop", "obj_npc"},
    {"obj_shuriken", "obj_pelko"},
    {"obj_slider", "obj_pelko"},
    {"obj_smoke", "obj_pelko"},
    {"obj_sparkletrail", "obj_coin"},
    {"obj_spinsmoke", "obj_pelko"},
    {"obj_spinthump", "obj_pelko"},
    {"obj_spring_blue", "obj_camera"},
    {"obj_statuesmoke", "obj_getshoe"},
    {"obj_stomped", "obj_wumpet"},
    {"obj_thrownbrick", "obj_bluebrick"},
    {"obj_tounge", "obj_licker"},
    {"obj_vcoin_fake", "obj_exchange"},
    {"obj_veggiecoin", "obj_coin"},
    {"obj_vine", "obj_viner"},
    {"obj_viner", "obj_block_vine"},
    {"obj_vinewarp", "obj_viner"},
    {"obj_vstar_carry", "obj_vstar_dispel"},
    {"obj_wallrunner", "obj_walltriangle_r"},
    {"obj_warppelko", "obj_warptop"},
};

// The parents never placed themselves: their events run in their children.
const std::set<std::string> kParents = {
    "obj_deactivation", "obj_holdparent",  "obj_lightsource", "obj_parblock", "obj_parenemy2",
    "obj_parenemyactive", "obj_parprojectile", "obj_slopeparent", "obj_swim",
};

// The objects no player can meet, and why.
const std::map<std::string, std::string> kReasons = {
    {"obj_explosion", "no object of the game makes an explosion; only its child, the slide, is met"},
    {"obj_powkiller", "a kill mask no object of the game makes; its child the stomp mask is made by none either"},
    {"obj_stomp", "a kill mask under a stomp that no object of the game makes"},
    {"obj_islope_l", "a gentle ceiling slope the game defines but no room of its design places"},
    {"obj_islope_r", "a gentle ceiling slope the game defines but no room of its design places"},
    {"obj_door_bomb", "opens only for an explosion itself, which nothing makes (the slide, its child, is refused)"},
};

// Written objects that no room places yet, though a player should meet
// them: each is listed as awaiting its room, and must leave this list once
// a room places it.
const std::set<std::string> kAwaitingARoom = {};

// The room files' placements: a legend's object wherever a row uses its
// character, and every instance line.
std::map<std::string, std::set<std::string>> PlacedInRoomFiles() {
    std::map<std::string, std::set<std::string>> placed;
    const std::regex legend(R"re(^\s*legend "(.)"(.*)$)re"), object(R"re(object "(\w+)")re"),
        row(R"re(^\s*row "(.*)"\s*$)re"), instance(R"re(^\s*instance\s+\S+\s+\S+\s+"(\w+)")re");
    for (const auto& entry : fs::directory_iterator(fs::path(VORTANE_GAME_DIR) / "rooms")) {
        if (entry.path().extension() != ".txt") continue;
        const std::string room = entry.path().stem().string();
        std::map<char, std::string> symbols;
        std::ifstream in(entry.path());
        std::smatch m, o;
        for (std::string line; std::getline(in, line);) {
            if (std::regex_match(line, m, legend)) {
                const std::string rest = m[2];
                symbols[m.str(1)[0]] = std::regex_search(rest, o, object) ? o.str(1) : "";
            } else if (std::regex_match(line, m, row)) {
                for (char c : m.str(1))
                    if (auto s = symbols.find(c); s != symbols.end() && !s->second.empty()) placed[s->second].insert(room);
            } else if (std::regex_search(line, m, instance)) {
                placed[m.str(1)].insert(room);
            }
        }
    }
    return placed;
}

// The game's code: every source file's text, by file name.
std::map<std::string, std::string> GameSources() {
    std::map<std::string, std::string> sources;
    for (const auto& entry : fs::recursive_directory_iterator(VORTANE_GAME_DIR)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        sources[entry.path().filename().string()] += text.str();
    }
    return sources;
}

TEST(MetObjects, EveryObjectIsMetOrHasItsReason) {
    CTheGame game;
    const Manifest& m = game.manifest;
    std::map<std::string, std::set<std::string>> placed = PlacedInRoomFiles();
    for (const ManifestRoom& room : m.rooms)
        for (const ManifestPlaced& p : room.placed) placed[p.object].insert(room.name);

    std::map<std::string, std::string> how; // object -> how a player meets it
    for (const auto& [object, rooms] : placed) {
        std::string list;
        for (const std::string& r : rooms) list += (list.empty() ? "" : " ") + r;
        how[object] = "placed in " + list;
    }
    // What met objects make, and the parents of met children, until no more.
    const std::map<std::string, std::string> sources = GameSources();
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [object, maker] : kMadeBy)
            if (!how.count(object) && how.count(maker)) how[object] = "made by " + maker, grew = true;
        for (const ManifestObject& o : m.objects)
            if (kParents.count(o.parent) && !how.count(o.parent) && how.count(o.name))
                how[o.parent] = "parent of " + o.name, grew = true;
    }

    std::ostringstream table;
    for (const ManifestObject& o : m.objects) {
        if (o.placeholder) continue;
        SCOPED_TRACE(o.name);
        const auto reason = kReasons.find(o.name);
        if (reason != kReasons.end()) {
            EXPECT_FALSE(how.count(o.name)) << "has a reason but is " << how[o.name];
            how[o.name] = "met nowhere: " + reason->second;
        }
        if (kAwaitingARoom.count(o.name)) {
            EXPECT_FALSE(how.count(o.name)) << "awaits a room but is " << how[o.name];
            how[o.name] = "AWAITING A ROOM";
        }
        EXPECT_TRUE(how.count(o.name)) << "met nowhere and no reason given";
        table << o.name << ": " << (how.count(o.name) ? how[o.name] : "MET NOWHERE") << "\n";
        // A maker named must make it: its code names the object made.
        if (const auto made = kMadeBy.find(o.name); made != kMadeBy.end()) {
            EXPECT_FALSE(placed.count(o.name)) << "placed, yet listed as made by " << made->second;
            bool named = false;
            for (const auto& [file, text] : sources)
                named = named || (file != o.name + ".cpp" && (text.find("(" + o.name + ")") != std::string::npos ||
                                                              text.find("kr_" + o.name + ",") != std::string::npos));
            EXPECT_TRUE(named) << "no code names it for " << made->second << " to make";
        }
    }
    std::printf("%s", table.str().c_str());
}

} // namespace
