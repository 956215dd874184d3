// Room creation codes: the room table every code is numbered and named
// from, and when a placed instance's code runs as its room starts (after its
// own create event, before any room-start event, again on every entry).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameTestKit.h"
#include "support/Support_DS_Map.h"

namespace {

// ------------------------------------------------------------ the room table

struct RoomRow {
    // The row's position in the table has to equal this index, because the room table test pairs
    // row r with the manifest's room r and then compares the two indexes.
    int32_t index;
    const char* name;
    // placed counts the room's whole instance list, with or without codes, while codes counts just
    // the instances that carry one. For rmTitleScreen that is 12 placed and 5 with a code.
    int32_t width, height, placed, codes;
    // The counts here add up to codes, as in 4 + 1 = 5 for rmTitleScreen. The test copies the
    // pairs into a map before comparing, so their order is free, but an object named twice in one
    // row would keep only its first count.
    std::vector<std::pair<std::string, int32_t>> codesByObject;
};

// The rows are built on the first call and shared from then on, so callers hold a reference to one
// constant table. Row order matters: code numbers are handed out room after room, so moving a row
// or changing its number of codes shifts the numbers expected of the later rooms.
const std::vector<RoomRow>& RoomTable() {
    static const std::vector<RoomRow> rows = {
    {0, "rmLogo", 432, 240, 3, 0, {}},
    {1, "rmTitleScreen", 432, 240, 12, 5, {{"obj_gemstone", 4}, {"obj_darkness", 1}}},
    {2, "rmMapScreen", 464, 320, 44, 27, {{"obj_worldpanel", 17}, {"obj_lightrock", 9}, {"obj_darkness", 1}}},
    {3, "rmCutscene", 1728, 240, 18, 1, {{"obj_gemstone", 1}}},
    {4, "rmIntro", 432, 240, 2, 1, {{"obj_darkness", 1}}},
    {5, "rmTutorial", 1904, 400, 131, 18, {{"obj_npc", 6}, {"obj_gemstone", 5}, {"obj_lightball", 2}, {"obj_block_sprout", 1}, {"obj_colordetector", 1}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_trademarker", 1}}},
    {6, "rmFrostByteTown", 1104, 320, 41, 10, {{"obj_npc", 4}, {"obj_gemstone", 2}, {"obj_trademarker", 2}, {"obj_darkness", 1}, {"obj_musicplayer", 1}}},
    {7, "rmFrostByteShop", 432, 240, 27, 7, {{"obj_npc", 3}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_trademarker", 1}, {"obj_warproom", 1}}},
    {8, "rmSeekingSwitches", 640, 240, 30, 3, {{"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_npc", 1}}},
    {9, "rmSeekingSwitchesB", 2000, 432, 230, 10, {{"obj_gemstone", 2}, {"obj_npc", 2}, {"obj_postchange", 2}, {"obj_bganimator", 1}, {"obj_block_sprout", 1}, {"obj_darkness", 1}, {"obj_musicplayer", 1}}},
    {10, "rmSeekingSwitchesC", 432, 240, 26, 3, {{"obj_darkness", 1}, {"obj_endlevelitem", 1}, {"obj_musicplayer", 1}}},
    {11, "rmCelestialPlains", 1952, 432, 183, 13, {{"obj_colordetector", 4}, {"obj_lightball", 4}, {"obj_npc", 2}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_vcoin", 1}}},
    {12, "rmCelestialPlainsB", 432, 240, 29, 4, {{"obj_darkness", 1}, {"obj_endlevelitem", 1}, {"obj_gemstone", 1}, {"obj_musicplayer", 1}}},
    {13, "rmAuroraHeights", 1600, 432, 258, 13, {{"obj_pipenet", 5}, {"obj_postchange", 4}, {"obj_darkness", 1}, {"obj_gemstone", 1}, {"obj_musicplayer", 1}, {"obj_npc", 1}}},
    {14, "rmAuroraHeightsB", 432, 240, 23, 4, {{"obj_darkness", 1}, {"obj_endlevelitem", 1}, {"obj_gemstone", 1}, {"obj_musicplayer", 1}}},
    {15, "rmSapphireShrine", 1904, 432, 213, 12, {{"obj_colordetector", 3}, {"obj_lightball", 3}, {"obj_block_sprout", 2}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_npc", 1}, {"obj_warpnextroom", 1}}},
    {16, "rmSapphireShrineB", 1328, 432, 136, 11, {{"obj_npc", 3}, {"obj_pipenet", 3}, {"obj_colordetector", 1}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_vcoin", 1}, {"obj_warpnextroom", 1}}},
    {17, "rmSapphireShrineC", 1248, 432, 148, 4, {{"obj_colordetector", 1}, {"obj_darkness", 1}, {"obj_lightball", 1}, {"obj_musicplayer", 1}}},
    {18, "rmSapphireShrineD", 432, 240, 24, 5, {{"obj_gemstone", 2}, {"obj_darkness", 1}, {"obj_endlevelitem", 1}, {"obj_musicplayer", 1}}},
    {19, "rmKiloByteBurg", 1488, 320, 99, 20, {{"obj_npc", 8}, {"obj_trademarker", 7}, {"obj_bganimator", 1}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_pipearrow", 1}, {"obj_warproom", 1}}},
    {20, "rmKiloByteBar", 736, 240, 39, 18, {{"obj_discoball", 6}, {"obj_npc", 5}, {"obj_trademarker", 3}, {"obj_warproom", 2}, {"obj_darkness", 1}, {"obj_musicplayer", 1}}},
    {21, "rmBlackjack", 432, 240, 24, 5, {{"obj_darkness", 1}, {"obj_gemstone", 1}, {"obj_musicplayer", 1}, {"obj_npc", 1}, {"obj_warproom", 1}}},
    {22, "rmSpectralAnalysis", 496, 272, 25, 4, {{"obj_bganimator", 1}, {"obj_darkness", 1}, {"obj_discoball", 1}, {"obj_musicplayer", 1}}},
    {23, "rmSpectralAnalysisB", 1744, 432, 238, 17, {{"obj_colordetector", 5}, {"obj_discoball", 5}, {"obj_pipenet", 3}, {"obj_bganimator", 1}, {"obj_block_sprout", 1}, {"obj_darkness", 1}, {"obj_musicplayer", 1}}},
    {24, "rmSpectralAnalysisC", 432, 240, 20, 5, {{"obj_bganimator", 1}, {"obj_darkness", 1}, {"obj_discoball", 1}, {"obj_endlevelitem", 1}, {"obj_musicplayer", 1}}},
    {25, "rmChromaticWaves", 496, 272, 24, 4, {{"obj_bganimator", 1}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_watershader", 1}}},
    {26, "rmChromaticWavesB", 2000, 432, 310, 12, {{"obj_pipenet", 6}, {"obj_bganimator", 1}, {"obj_block_coin", 1}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_pipearrow", 1}, {"obj_watershader", 1}}},
    {27, "rmChromaticWavesC", 432, 240, 22, 5, {{"obj_bganimator", 1}, {"obj_darkness", 1}, {"obj_endlevelitem", 1}, {"obj_musicplayer", 1}, {"obj_watershader", 1}}},
    {28, "rmKaleidoscopeNetwork", 496, 272, 36, 4, {{"obj_bganimator", 1}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_pipearrow", 1}}},
    {29, "rmKaleidoscopeNetworkB", 1520, 432, 278, 16, {{"obj_pipearrow", 8}, {"obj_pipenet", 3}, {"obj_bganimator", 1}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_npc", 1}, {"obj_vcoin", 1}}},
    {30, "rmKaleidoscopeNetworkC", 432, 240, 33, 4, {{"obj_bganimator", 1}, {"obj_darkness", 1}, {"obj_endlevelitem", 1}, {"obj_musicplayer", 1}}},
    {31, "rmEmeraldShrine", 1504, 432, 181, 19, {{"obj_discoball", 7}, {"obj_colordetector", 5}, {"obj_pipenet", 2}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_npc", 1}, {"obj_warpnextroom", 1}, {"obj_watershader", 1}}},
    {32, "rmEmeraldShrineB", 1344, 432, 230, 9, {{"obj_pipearrow", 2}, {"obj_darkness", 1}, {"obj_discoball", 1}, {"obj_musicplayer", 1}, {"obj_npc", 1}, {"obj_vcoin", 1}, {"obj_warpnextroom", 1}, {"obj_watershader", 1}}},
    {33, "rmEmeraldShrineC", 1552, 432, 217, 6, {{"obj_pipearrow", 2}, {"obj_darkness", 1}, {"obj_discoball", 1}, {"obj_musicplayer", 1}, {"obj_watershader", 1}}},
    {34, "rmEmeraldShrineD", 432, 240, 37, 3, {{"obj_darkness", 1}, {"obj_endlevelitem", 1}, {"obj_musicplayer", 1}}},
    {35, "rmUnderByteVillage", 704, 320, 25, 7, {{"obj_npc", 3}, {"obj_trademarker", 2}, {"obj_darkness", 1}, {"obj_musicplayer", 1}}},
    {36, "rmUnderByteLibrary", 688, 368, 39, 14, {{"obj_npc", 10}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_trademarker", 1}, {"obj_warproom", 1}}},
    {37, "rmVrexLibrary", 496, 304, 24, 10, {{"obj_npc", 8}, {"obj_musicplayer", 1}, {"obj_warproom", 1}}},
    {38, "rmRuinsOfHue", 2000, 432, 264, 15, {{"obj_colordetector", 6}, {"obj_discoball", 3}, {"obj_lightball", 3}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_npc", 1}}},
    {39, "rmRuinsOfHueB", 432, 240, 37, 3, {{"obj_darkness", 1}, {"obj_endlevelitem", 1}, {"obj_musicplayer", 1}}},
    {40, "rmVortaneHorizon", 2064, 432, 236, 3, {{"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_npc", 1}}},
    {41, "rmVortaneHorizonB", 432, 240, 31, 3, {{"obj_darkness", 1}, {"obj_endlevelitem", 1}, {"obj_musicplayer", 1}}},
    {42, "rmVibrantBreach", 1792, 432, 209, 6, {{"obj_discoball", 2}, {"obj_colordetector", 1}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_npc", 1}}},
    {43, "rmVibrantBreachB", 432, 240, 53, 3, {{"obj_darkness", 1}, {"obj_endlevelitem", 1}, {"obj_musicplayer", 1}}},
    {44, "rmRubyShrine", 1472, 432, 195, 11, {{"obj_signalblocker", 3}, {"obj_colordetector", 2}, {"obj_lightball", 2}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_npc", 1}, {"obj_warpnextroom", 1}}},
    {45, "rmRubyShrineB", 1328, 432, 143, 14, {{"obj_discoball", 4}, {"obj_colordetector", 3}, {"obj_lightball", 3}, {"obj_darkness", 1}, {"obj_musicplayer", 1}, {"obj_npc", 1}, {"obj_vcoin", 1}}},
    {46, "rmRubyShrineC", 432, 240, 30, 3, {{"obj_darkness", 1}, {"obj_endlevelitem", 1}, {"obj_musicplayer", 1}}},
    {47, "rmPalaceOfLuminosity", 1664, 432, 250, 7, {{"obj_colordetector", 1}, {"obj_darkness", 1}, {"obj_lightball", 1}, {"obj_musicplayer", 1}, {"obj_npc", 1}, {"obj_signalblocker", 1}, {"obj_warpnextroom", 1}}},
    {48, "rmPalaceOfLuminosityB", 1648, 432, 226, 10, {{"obj_colordetector", 1}, {"obj_darkness", 1}, {"obj_lightball", 1}, {"obj_musicplayer", 1}, {"obj_npc", 1}, {"obj_pipearrow", 1}, {"obj_signalblocker", 1}, {"obj_vcoin", 1}, {"obj_warpnextroom", 1}, {"obj_watershader", 1}}},
    {49, "rmPalaceOfLuminosityC", 1840, 432, 311, 12, {{"obj_colordetector", 3}, {"obj_pipenet", 3}, {"obj_block_sprout", 1}, {"obj_darkness", 1}, {"obj_discoball", 1}, {"obj_lightball", 1}, {"obj_musicplayer", 1}, {"obj_watershader", 1}}},
    {50, "rmPalaceOfLuminosityD", 592, 240, 38, 4, {{"obj_vstar_pedestal", 2}, {"obj_darkness", 1}, {"obj_musicplayer", 1}}},
    {51, "rmExchange", 432, 240, 10, 4, {{"obj_gemstone", 3}, {"obj_darkness", 1}}},
    {52, "rmGameOver", 432, 240, 1, 0, {}},
    };
    return rows;
}

// Together these give the half-open range of creation codes: 1087 + 431 = 1518, so the last code
// is 1517 and 1518 is also the expected length of the generated table.
constexpr int32_t kFirstCreationCode = 1087, kCreationCodes = 431;

// n is the number in the game-wide code list, not a count within the room. The title room's first
// code is therefore "kls_RoomCC_rmTitleScreen_1087_Create", and its next ends in "_1088_Create".
std::string CodeName(const std::string& room, int32_t n) {
    return "kls_RoomCC_" + room + "_" + std::to_string(n) + "_Create";
}

// The manifest's rooms are the table's, each code has its number and name in
// room order and list order from 1087, and the counts by room and by object
// are the table's; every code the game has built is registered under the
// same number and name, and the container carries it on its instance.
TEST(CreationCodes, TheRoomTableNumbersAndNamesEveryCode) {
    CTheGame game;
    const Manifest& m = game.manifest;
    const std::vector<RoomRow>& table = RoomTable();
    // This has to stop the test on a mismatch, since the loop below indexes the manifest's rooms
    // by the table's row number.
    ASSERT_EQ(m.rooms.size(), table.size());
    std::map<int32_t, std::string> names;
    // Looking up a number the manifest lacks with operator[] adds an empty name, so a missing code
    // shows up further down as a failed comparison with the expected name.
    for (const ManifestCode& c : m.codes) names[c.number] = c.name;

    // next runs on across rooms and is never reset. rmLogo has no codes, so rmTitleScreen takes
    // 1087 to 1091, rmMapScreen takes 1092 to 1118 and rmCutscene's single code is 1119.
    int32_t next = kFirstCreationCode;
    std::map<std::string, int32_t> totals;
    std::map<int32_t, std::string> expected; // creation-code number -> name
    for (size_t r = 0; r < table.size(); ++r) {
        const RoomRow& row = table[r];
        const ManifestRoom& room = m.rooms[r];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(room.index, row.index);
        EXPECT_EQ(room.name, row.name);
        EXPECT_EQ(room.width, row.width);
        EXPECT_EQ(room.height, row.height);
        EXPECT_EQ(room.placedCount, row.placed);
        EXPECT_EQ(room.codeCount, row.codes);
        std::map<std::string, int32_t> byObject;
        int32_t codes = 0;
        // The manifest's own sequence of placed instances decides the numbering here. It may
        // differ from the order field, which is the place in the room's list, so sorting by order
        // before this loop could break the match with next.
        for (const ManifestPlaced& p : room.placed) {
            EXPECT_LT(p.order, row.placed);
            // A negative code marks an instance without a creation code. It is skipped before next
            // advances, so it leaves no gap in the numbers.
            if (p.code < 0) continue;
            EXPECT_EQ(p.code, next) << "placed " << p.order << " " << p.object;
            EXPECT_EQ(names[p.code], CodeName(row.name, p.code));
            expected[p.code] = CodeName(row.name, p.code);
            // Four counters move together for each code: the running number, the room's count, the
            // room's count by object and the whole game's count by object. All are checked after
            // the loops that feed them.
            ++next, ++codes, ++byObject[p.object], ++totals[p.object];
        }
        EXPECT_EQ(codes, row.codes);
        std::map<std::string, int32_t> tableByObject(row.codesByObject.begin(), row.codesByObject.end());
        EXPECT_EQ(byObject, tableByObject);
    }
    // After the last room next stands one past the last code, 1518. This catches a total that is
    // off even where the rooms seem to agree with the table.
    EXPECT_EQ(next, kFirstCreationCode + kCreationCodes);
    // These totals add up to 431, the number of creation codes. The maps are compared whole, so an
    // object that gains its first code or loses its last one fails here as well as a changed
    // count. A change to the room table must be carried over to this list.
    const std::map<std::string, int32_t> tableTotals = {
        {"obj_npc", 68},          {"obj_darkness", 49},     {"obj_musicplayer", 46}, {"obj_colordetector", 37},
        {"obj_discoball", 32},    {"obj_pipenet", 25},      {"obj_gemstone", 23},    {"obj_lightball", 21},
        {"obj_worldpanel", 17},   {"obj_trademarker", 17},  {"obj_pipearrow", 16},   {"obj_endlevelitem", 12},
        {"obj_bganimator", 11},   {"obj_lightrock", 9},     {"obj_watershader", 8},  {"obj_warpnextroom", 7},
        {"obj_warproom", 7},      {"obj_block_sprout", 6},  {"obj_postchange", 6},   {"obj_vcoin", 6},
        {"obj_signalblocker", 5}, {"obj_vstar_pedestal", 2}, {"obj_block_coin", 1}};
    EXPECT_EQ(totals, tableTotals);

    // The number is not the list place: the title room's first code is its
    // placed instance 0's, its fifth the darkness's at list place 10; the
    // title screen itself stands at (216, 176) with no code.
    const ManifestRoom& title = m.rooms[1];
    // Keyed by list place, so two instances claiming the same place would collapse into one entry
    // and the size check would fail. The pointers refer into the manifest and stay usable while
    // game lives and its placed list is left unchanged.
    std::map<int32_t, const ManifestPlaced*> places;
    for (const ManifestPlaced& p : title.placed) places[p.order] = &p;
    ASSERT_EQ(places.size(), 12u) << "every list place once";
    EXPECT_EQ(places[0]->code, 1087);
    EXPECT_EQ(places[10]->code, 1091);
    EXPECT_EQ(places[10]->object, "obj_darkness");
    const auto screen = std::find_if(places.begin(), places.end(),
                                     [](const auto& p) { return p.second->object == "obj_titlescreen"; });
    // The iterator is dereferenced right below, which is not allowed for the end of the map, so
    // the test must stop here if no title screen was found.
    ASSERT_NE(screen, places.end());
    EXPECT_EQ(screen->second->x, 216);
    EXPECT_EQ(screen->second->y, 176);
    EXPECT_EQ(screen->second->code, -1);

    // A placed instance whose object has code has its creation code too:
    // without it the object would run with none of the values its room gives.
    std::set<std::string> objectsWithCode;
    for (const ManifestCode& c : m.codes) {
        // Leaves just the scripts' and objects' codes that are part of this build. An object whose
        // code is not listed puts no demand on its placed instances.
        if (c.number >= kFirstCreationCode || game.build.listedCodes.count(c.number) == 0) continue;
        for (const ManifestObject& o : m.objects) {
            const std::string prefix = "kls_Object_" + o.name + "_";
            // One object's name can begin another's, so the prefix alone is not enough. An object
            // "obj_block" would match the start of "kls_Object_obj_block_sprout_Create_0", but the
            // character after the prefix is a lower-case s, so the code is not counted for it. For
            // "obj_block_sprout" the next character is the C of Create, and it counts. The cast
            // keeps the argument in the range std::isupper accepts.
            if (c.name.rfind(prefix, 0) == 0 && std::isupper(uint8_t(c.name[prefix.size()])))
                objectsWithCode.insert(o.name);
        }
    }
    for (const ManifestRoom& room : m.rooms) {
        for (const ManifestPlaced& p : room.placed) {
            if (p.code < 0 || objectsWithCode.count(p.object) == 0) continue;
            // Checked in one direction only: an unlisted creation code is accepted as long as its
            // object has no listed code of its own.
            EXPECT_EQ(game.build.listedCodes.count(p.code), 1u)
                << room.name << " placed " << p.order << " " << p.object << " has no creation code";
        }
    }

    // The built codes: registered at their numbers under their names, and
    // carried by their placed instances in the container's rooms.
    const std::string rooms = Manifest_RoomText(m, game.build);
    // Walks the numbers rather than the build's list, so codes that are not built are checked too:
    // they must be absent from the generated table and from the room text.
    for (int32_t n = kFirstCreationCode; n < kFirstCreationCode + kCreationCodes; ++n) {
        const bool built = game.build.listedCodes.count(n) != 0;
        // The bound check keeps the read inside the table. A number beyond its end counts as
        // unregistered and reads as an empty name.
        const char* registered = n < g_VortaneCodeCount ? g_VortaneCodes[n].name : "";
        if (built) EXPECT_EQ(registered, expected[n]) << n;
        else EXPECT_EQ(std::string(registered), "") << n << " is not built";
        // The line break after the number makes the match cover the whole number, so a longer
        // number that begins with the same digits cannot pass for it. Both sides are truth values,
        // so the test fails when a built code is missing from the text and also when an unbuilt
        // one appears in it.
        EXPECT_EQ(rooms.find(" code " + std::to_string(n) + "\n") != std::string::npos, built) << expected[n];
    }
}

// The generated table: 1,518 rows, scripts in 0-24, object events in 25-1086
// and creation codes in 1087-1517; every written row is the manifest's code
// of that number, under the name the numbering spells for it.
TEST(CreationCodes, TheGeneratedTableHasEveryRowUnderItsNumberedName) {
    CTheGame game;
    // The length is asserted before the rows are walked, since the boundaries used below, 25 and
    // 1087, only make sense for a table of this layout.
    ASSERT_EQ(g_VortaneCodeCount, 1518);
    std::map<int32_t, std::string> names;
    for (const ManifestCode& c : game.manifest.codes) names[c.number] = c.name;
    int32_t written = 0;
    for (int32_t row = 0; row < g_VortaneCodeCount; ++row) {
        const CompiledCodeEntry& e = g_VortaneCodes[row];
        // A row without a function is an unwritten one and must have an empty name too. It is left
        // out of the count, so written holds just the rows that can be called.
        if (e.function == nullptr) {
            EXPECT_STREQ(e.name, "") << row;
            continue;
        }
        ++written;
        EXPECT_EQ(e.name, names[row]) << row;
        const std::string name = e.name;
        // The first matching boundary decides: row 24 is still a script, row 25 is the first
        // object event, row 1086 the last, and row 1087 the first creation code.
        const char* kind = row < 25 ? "kls_Script_" : row < kFirstCreationCode ? "kls_Object_" : "kls_RoomCC_";
        EXPECT_EQ(name.rfind(kind, 0), 0u) << row << " " << name;
        if (row >= kFirstCreationCode) {
            // Only creation codes spell their own row number in the name. The underscores on both
            // sides make sure the whole number is matched, as in "_1087_Create".
            EXPECT_NE(name.find("_" + std::to_string(row) + "_Create"), std::string::npos) << row << " " << name;
        }
    }
    // Compares counts alone. Which rows carry which names is settled in the loop above.
    EXPECT_EQ(written, int32_t(game.build.listedCodes.size())) << "every listed code is written";
}

// ------------------------------------------------------------ when codes run

// What ran, in order: "create 3", "code 3", "destroy 4", "roomstart 3", "draw 3".
std::vector<std::string> g_log;
// The event functions are handed nothing but instances, so the object to destroy reaches them
// through this global. CodeRoom sets it again for each test.
int32_t g_victim = -1; // the object whose instances the killer's code destroys

// Writes the event's word and the instance's id with one space between them. The tests compare
// these strings exactly, so a change of format must be made in their expected lists too.
void Note(const char* what, Instance* self) { g_log.push_back(std::string(what) + " " + std::to_string(self->id)); }
void Create(Instance* self, Instance*) { Note("create", self); }
void Destroy(Instance* self, Instance*) { Note("destroy", self); }
void RoomStart(Instance* self, Instance*) { Note("roomstart", self); }
void Draw(Instance* self, Instance*) { Note("draw", self); }
void Code(Instance* self, Instance*) { Note("code", self); }
// The note comes before the destruction because the destroy event logs as well: the tests expect
// "code" ahead of "destroy" for the same instance.
void DestroysItself(Instance* self, Instance* other) {
    Note("code", self);
    KB(instance_destroy);
}
void DestroysTheVictim(Instance* self, Instance* other) {
    Note("code", self);
    // Inside the block the call acts on each instance of the victim object, not on the one whose
    // code is running. The log shows it: the killer lives on, and the "destroy" line has the
    // victim's id.
    KIT_WITH(g_victim) { KB(instance_destroy); }
}
// A light rock's pattern: gone unless its place is known.
void StaysWhenThePlaceIsKnown(Instance* self, Instance* other) {
    Note("code", self);
    // Only the presence of the key counts, not its value. On a first entry the key is absent and
    // the instance goes; once a test has added "ruby shrine" to the map, it stays.
    if (!Kit_True(KB(ds_map_exists, KG(worldmap), "ruby shrine"))) KB(instance_destroy);
}

// A room of probes whose creation codes log, and a second room to leave to.
struct CodeRoom {
    // Must run on a built game before it is started in rmCodes, since it adds the objects, the
    // rooms, the codes and the placed instances that the start will read.
    explicit CodeRoom(CTheGame& game) {
        // The log is shared by all tests in the process, so lines left by an earlier one have to
        // go first.
        g_log.clear();
        probe = Probe(game, "obj_ccprobe", false);
        g_victim = victim = Probe(game, "obj_ccvictim", false);
        carried = Probe(game, "obj_cccarried", true);
        game.AddRoom("rmCodes", {"......"}, 16, {});
        game.AddRoom("rmElsewhere", {"."}, 16, {});
        // The next free row number is asked for first, so that the name can spell it, and then the
        // code is added under that name. Nothing may add a code between the two calls, or the name
        // and the number would part.
        auto code = [&](CompiledEventFunction f) {
            return game.AddCode(CodeName("rmCodes", game.NextCodeRow()), f);
        };
        // The list place decides the outcome. The killer at 1 must come before the victim at 2 for
        // the victim to go before its turn, and the tests work out ids from these places: the
        // persistent one is 4 after the first, the rock 5.
        const struct {
            const char* object;
            CompiledEventFunction code;
        } placed[] = {
            {"obj_ccprobe", DestroysItself},           // 0
            {"obj_ccprobe", DestroysTheVictim},        // 1
            {"obj_ccvictim", Code},                    // 2: destroyed before its turn
            {"obj_ccprobe", nullptr},                  // 3: no code
            {"obj_cccarried", Code},                   // 4: persistent
            {"obj_ccprobe", StaysWhenThePlaceIsKnown}, // 5
        };
        std::string text;
        for (const auto& p : placed) {
            // rows grows at the end of each pass, so its size is the current list place and spaces
            // the instances 16 apart: x is 0, 16, 32 and so on up to 80. The fourth line has no
            // code part and reads: instance 48 0 "obj_ccprobe".
            text += "  instance " + std::to_string(16 * rows.size()) + " 0 \"" + p.object + "\"";
            if (p.code != nullptr) text += " code " + std::to_string(code(p.code));
            text += "\n";
            rows.push_back(p.object);
        }
        // The instance lines go in front of the text the room already has, which is kept.
        game.build.roomTexts["rmCodes"] = text + game.build.roomTexts["rmCodes"];
    }
    // Adds an object that logs its create, destroy, room-start and draw events, and returns its
    // index.
    int32_t Probe(CTheGame& game, const std::string& name, bool persistent) {
        const int32_t index = game.AddProbe(name);
        // Relies on AddProbe having just put the new object at the end of the manifest's list, so
        // nothing may add another object between these two lines.
        ManifestObject& o = game.manifest.objects.back();
        o.persistent = persistent;
        const struct {
            const char* word;
            CompiledEventFunction f;
        } events[] = {{"Create_0", Create}, {"Destroy_0", Destroy}, {"Other_4", RoomStart}, {"Draw_0", Draw}};
        // The same word goes into the object's event list and into the code's name, so the two
        // agree: "Create_0" gives "kls_Object_obj_ccprobe_Create_0".
        for (const auto& e : events) {
            o.events.push_back(e.word);
            game.AddCode("kls_Object_" + name + "_" + e.word, e.f);
        }
        return index;
    }
    // The placed objects' names in list order; while the room text is built, its size also serves
    // as the place counter.
    std::vector<std::string> rows;
    int32_t probe = -1, victim = -1, carried = -1;
};

TEST(CreationCodes, ACodeRunsAfterItsCreateEventAndBeforeEveryRoomStart) {
    CTheGame game;
    CodeRoom codes(game);
    ASSERT_TRUE(game.StartIn("rmCodes")) << game.harness.Error();
    const std::vector<Instance*> all = game.harness.Instances(WITH_ALL);
    std::vector<Instance*> live;
    // The started game may have instances of its own, so just the three probe objects are kept.
    for (Instance* i : all)
        if (i->object_index == codes.probe || i->object_index == codes.victim || i->object_index == codes.carried)
            live.push_back(i);
    ASSERT_EQ(live.size(), 3u) << "the self-destroyed, the victim and the rock are gone";
    // Of the six placed, those left are at list places 1, 3 and 4, so live holds the killer, the
    // code-less probe and the persistent one, in that order.
    const std::string b = std::to_string(live[0]->id), d = std::to_string(live[1]->id),
                      p = std::to_string(live[2]->id);
    // The killer stands at list place 1, so the first id is one less than its own. If the killer
    // were 101, the ids would be 100 for the self-destroyed, 102 for the victim, 103 and 104 for
    // the other two still alive, and 105 for the rock.
    const int32_t first = live[0]->id - 1; // the placed ids follow one another
    const std::string a = std::to_string(first), c = std::to_string(first + 2), e = std::to_string(first + 5);
    EXPECT_EQ(d, std::to_string(first + 3));
    EXPECT_EQ(p, std::to_string(first + 4));

    std::vector<std::string> start(g_log.begin(), g_log.end());
    // Up to the first draw: creation in list order, each code after its own
    // create event; the victim neither created nor coded; room starts for
    // the live ones only.
    auto draw = std::find_if(start.begin(), start.end(), [](const std::string& s) { return s.rfind("draw", 0) == 0; });
    // Cuts the first draw and everything after it, so what the later frames log does not enter the
    // exact comparison.
    start.erase(draw, start.end());
    // The third entry of the second row is the point of the test: the victim has a "destroy" line
    // with no "create" before it, so its instance already existed when the killer's code ran, but
    // its own create event had not yet come.
    const std::vector<std::string> expected = {
        "create " + a, "code " + a, "destroy " + a,                     // destroys itself
        "create " + b, "code " + b, "destroy " + c,                     // destroys the victim
        "create " + d,                                                  // no code
        "create " + p, "code " + p,                                     // persistent
        "create " + e, "code " + e, "destroy " + e,                     // its place unknown
        "roomstart " + b, "roomstart " + d, "roomstart " + p};
    EXPECT_EQ(start, expected);
    // Searches the whole log, not the part cut at the first draw, so a late draw of a destroyed
    // instance would be found.
    for (const std::string& gone : {a, c, e})
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "draw " + gone), 0) << gone << " is never drawn";
    // Shows that drawing was logged at all; without it the zero counts above would also pass if
    // nothing had been drawn.
    EXPECT_GT(std::count(g_log.begin(), g_log.end(), "draw " + b), 0);
    EXPECT_EQ(CTheGame::Slot(live[1], KSLOT(ready)), 0) << "an unset slot reads 0";
    // The streamed text is evaluated only when the check fails, and then the list has an entry, so
    // front() is never called on an empty list.
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

// Every entry runs the room's codes again, the progress test included; the
// persistent instance carried back in with its placed id runs neither its
// create event nor its code, and stays one.
TEST(CreationCodes, EveryEntryRunsTheCodesAgainButNotForACarriedInstance) {
    CTheGame game;
    CodeRoom codes(game);
    ASSERT_TRUE(game.StartIn("rmCodes")) << game.harness.Error();
    std::vector<Instance*> carried = game.harness.Instances(codes.carried);
    ASSERT_EQ(carried.size(), 1u);
    const std::string p = std::to_string(carried[0]->id);
    // The rock is one list place after the persistent instance, so its id is one higher. It was
    // destroyed on the first entry, and the checks below expect the same id when the room is
    // entered again.
    const std::string rock = std::to_string(carried[0]->id + 1);

    kb_room_goto(nullptr, nullptr, game.manifest.Find("room", "rmElsewhere"));
    game.harness.Step(1);
    // Added between the two visits, so the first entry ran with the place unknown and the second
    // runs with it known.
    DsMap_AddReal(int32_t(CTheGame::Global(gvar_worldmap)), "ruby shrine", 1);
    // Cleared after the room was left and before it is entered again, so the counts below cover
    // the second entry alone.
    g_log.clear();
    kb_room_goto(nullptr, nullptr, game.manifest.Find("room", "rmCodes"));
    game.harness.Step(1);

    auto count = [](const std::string& s) { return std::count(g_log.begin(), g_log.end(), s); };
    // Neither count can be negative, so a sum of 0 means that neither event ran.
    EXPECT_EQ(count("create " + p) + count("code " + p), 0) << "carried in";
    EXPECT_EQ(game.harness.Instances(codes.carried).size(), 1u);
    EXPECT_EQ(count("roomstart " + p), 1);
    int32_t codesRun = 0;
    for (const std::string& s : g_log) codesRun += s.rfind("code ", 0) == 0 ? 1 : 0;
    // The three are list places 0, 1 and 5. Place 2 is destroyed before its turn, place 3 has no
    // code and place 4 is carried in.
    EXPECT_EQ(codesRun, 3) << "the two probes' codes and the rock's, again";
    EXPECT_EQ(count("destroy " + rock), 0) << "its place is known now";
    EXPECT_EQ(count("roomstart " + rock), 1);
    // List places 1, 3 and 5. On the first entry only two probes were left, because the rock
    // removed itself.
    EXPECT_EQ(game.harness.Instances(codes.probe).size(), 3u) << "the code-less one, the killer, the rock";
}


// ------------------------------------------------------------ the world map

// Every panel names its place and room, three open with a cut-scene, the
// places the map draws itself have no picture; the rocks take their colour.
// Each stands at its list place and position, and with every place known
// all of them are on the map.
TEST(CreationCodes, TheWorldMapsPanelsAndRocksTakeTheirPlaces) {
    // room is an index into the room table, such as 8 for rmSeekingSwitches, and -1 as scene means
    // no cut-scene. In these rows the places spelled in capitals are the visible ones and those in
    // small letters are not. The spelling matters, since name is also the key put into the world
    // map.
    const struct {
        int32_t order, x, y;
        const char* name;
        int32_t room, scene, visible;
    } panels[] = {
        {11, 176, 240, "SEEKING SWITCHES", 8, -1, 1},     {26, 144, 272, "AURORA HEIGHTS", 13, 1, 1},
        {27, 96, 224, "CELESTIAL PLAINS", 11, -1, 1},     {28, 144, 208, "frost byte town", 6, -1, 0},
        {29, 64, 192, "sapphire shrine", 15, -1, 0},      {30, 384, 192, "kilo byte burg", 19, -1, 0},
        {31, 288, 272, "emerald shrine", 31, -1, 0},      {32, 368, 240, "SPECTRAL ANALYSIS", 22, -1, 1},
        {33, 320, 208, "CHROMATIC WAVES", 25, -1, 1},     {34, 384, 112, "KALEIDOSCOPE NETWORK", 28, 2, 1},
        {35, 80, 64, "under byte village", 35, -1, 0},    {36, 288, 48, "ruby shrine", 44, -1, 0},
        {37, 224, 144, "palace of luminosity", 47, -1, 0}, {38, 128, 32, "RUINS OF HUE", 38, -1, 1},
        {39, 192, 16, "VORTANE HORIZON", 40, 3, 1},       {40, 48, 80, "VIBRANT BREACH", 42, -1, 1},
        {41, 432, 16, "the exchange", 51, -1, 0},
    };
    const struct {
        // frame is the picture the rock must show. The rock at list place 1 has no creation code,
        // so its frame 0 is not set by one.
        int32_t order, x, y, frame;
    } rocks[] = {{1, 160, 240, 0},  {2, 352, 192, 1}, {3, 160, 32, 2}, {4, 224, 128, 3}, {5, 96, 48, 2},
                 {6, 400, 128, 1}, {7, 432, 32, 3},  {8, 48, 176, 0}, {9, 304, 256, 1}, {10, 256, 48, 2}};

    CTheGame game;
    const ManifestRoom& map = game.manifest.rooms[2];
    std::map<int32_t, const ManifestPlaced*> places;
    for (const ManifestPlaced& p : map.placed) places[p.order] = &p;
    EXPECT_EQ(places.size(), 44u) << "every list place once";
    for (const auto& p : panels) {
        // Must come before the lookups below: operator[] on a missing place would add a null
        // pointer, and the next line would read through it.
        ASSERT_TRUE(places.count(p.order)) << p.name;
        EXPECT_EQ(places[p.order]->object, "obj_worldpanel") << p.name;
        EXPECT_EQ(places[p.order]->x, p.x) << p.name;
        EXPECT_EQ(places[p.order]->y, p.y) << p.name;
    }
    for (const auto& r : rocks) {
        ASSERT_TRUE(places.count(r.order)) << r.order;
        EXPECT_EQ(places[r.order]->object, "obj_lightrock") << r.order;
        EXPECT_EQ(places[r.order]->x, r.x) << r.order;
        EXPECT_EQ(places[r.order]->y, r.y) << r.order;
        // Compares two truth values, so it demands a missing code at list place 1 and a code at
        // the nine others, in line with the 9 the room table gives for obj_lightrock.
        EXPECT_EQ(places[r.order]->code < 0, r.order == 1) << "the tenth rock has no code";
    }
    const std::map<std::string, int32_t> counts = [&] {
        std::map<std::string, int32_t> n;
        for (const ManifestPlaced& p : map.placed) ++n[p.object];
        return n;
    }();
    // With the 17 panels and 10 rocks these four kinds account for the whole room: 17 + 10 + 14 +
    // 1 + 1 + 1 = 44. An object that is absent makes at() throw, which fails the test.
    EXPECT_EQ(counts.at("obj_worldtree"), 14);
    EXPECT_EQ(counts.at("obj_worldwater"), 1);
    EXPECT_EQ(counts.at("obj_worldcursor"), 1);
    EXPECT_EQ(counts.at("obj_darkness"), 1);

    ASSERT_TRUE(game.Start()) << game.harness.Error();
    // The map is a global of the running game, so it is filled after the start, and before the
    // room is entered, because creation codes run on entry and may remove an instance whose place
    // is unknown.
    for (const auto& p : panels) DsMap_AddReal(int32_t(CTheGame::Global(gvar_worldmap)), p.name, 1);
    kb_room_goto(nullptr, nullptr, KR(rmMapScreen));
    game.harness.Step(1);
    // Finds an instance by where it was created, not by where it is now, so one that has moved
    // since the room started is still found. Returns null when none matches, which the callers
    // assert against before reading the instance.
    auto at = [&](int32_t object, int32_t x, int32_t y) -> Instance* {
        for (Instance* i : game.harness.Instances(object))
            if (Var(i, kv_xstart) == x && Var(i, kv_ystart) == y) return i;
        return nullptr;
    };
    for (const auto& p : panels) {
        Instance* panel = at(KR(obj_worldpanel), p.x, p.y);
        ASSERT_NE(panel, nullptr) << p.name;
        EXPECT_EQ(CTheGame::Text(*Kit_SlotValue(panel, KSLOT(name))), p.name);
        EXPECT_EQ(CTheGame::Slot(panel, KSLOT(myroom)), p.room) << p.name;
        EXPECT_EQ(CTheGame::Slot(panel, KSLOT(scene)), p.scene) << p.name;
        // Turned into 1 or 0 to compare with the table's number. A hidden panel still has to
        // exist, with its name, room and scene set.
        EXPECT_EQ(panel->visible ? 1 : 0, p.visible) << p.name;
    }
    for (const auto& r : rocks) {
        Instance* rock = at(KR(obj_lightrock), r.x, r.y);
        ASSERT_NE(rock, nullptr) << r.order;
        // image_index is cut to a whole number, so a fraction of a frame would not fail the check.
        EXPECT_EQ(int32_t(rock->image_index), r.frame) << r.order;
    }
    EXPECT_TRUE(game.dialogs.dialogs.empty()) << game.dialogs.dialogs.front().text;
}

} // namespace
