// The game's own manifest made into its container, as the build makes it,
// and run by the whole engine headless: every manifest resource is found by
// its name at its index, and the first room of the order runs.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Manifest.h"
#include "Manifest_Container.h"
#include "KitCodes.h"
#include "font/CFontKL.h"
#include "font/Font_Main.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "run/Run_State.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Main.h"
#include "shared/GameHarness.h"

namespace {

namespace fs = std::filesystem;

KIT_SLOT_LIST(kNoSlots);

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int s_created = 0;
void NoEvent(Instance*, Instance*) {}
Value* NoScript(Instance*, Instance*, Value* result, int32_t, Value**) { return result; }
void HeroCreate(Instance*, Instance*) { ++s_created; }

// A listed code is carried by the event the numbering gives it, under the
// name the load's check expects; unlisted events are carried without code.
TEST(GameContainer, AListedCodeRunsAsItsEventAndTheLoadCheckAgrees) {
    const std::string manifest = "room 0 rmOne size=64x64 placed=2\n"
                                 "object 0 obj_wall events=Step_0\n"
                                 "object 2 obj_hero events=Step_0,Create_0,Collision_obj_wall\n"
                                 "placed rmOne 0 obj_hero 8,8\n"
                                 "placed rmOne 1 obj_hero 24,8\n";
    Manifest m;
    std::vector<std::string> errors;
    ASSERT_TRUE(Manifest_Read({{"one.txt", manifest}}, m, errors)) << errors.front();
    ASSERT_EQ(m.codes.size(), 4u);
    EXPECT_EQ(m.codes[1].name, "kls_Object_obj_hero_Create_0");
    EXPECT_EQ(m.codes[3].name, "kls_Object_obj_hero_Collision_0");
    ManifestBuild build;
    ASSERT_TRUE(Manifest_ListedCodes(m, "kls_Object_obj_hero_Create_0\n", "codes.txt", build.listedCodes, errors))
        << errors.front();
    ASSERT_EQ(build.listedCodes, std::set<int32_t>{26});
    std::vector<CompiledCodeEntry> table(27, CompiledCodeEntry{"", nullptr});
    table[26] = {"kls_Object_obj_hero_Create_0", reinterpret_cast<void*>(&HeroCreate)};
    CGameHarness h;
    s_created = 0;
    ASSERT_TRUE(h.StartOn(Manifest_BuildContainer(m, build), table, kNoSlots, 0)) << h.Error();
    EXPECT_EQ(s_created, 2);
    h.Step(2);
    EXPECT_EQ(h.Instances(2).size(), 2u);
}

// A placed instance of an object whose events have no code yet is left out
// of its room; an object with a written event, or with no events at all,
// is placed.
TEST(GameContainer, PlacedInstancesOfObjectsNotWrittenYetAreLeftOut) {
    const std::string manifest = "room 0 rmOne size=64x64 placed=3\n"
                                 "object 0 obj_wall\n"
                                 "object 1 obj_sign events=Step_0,Draw_0\n"
                                 "object 2 obj_hero events=Step_0,Create_0\n"
                                 "placed rmOne 0 obj_hero 8,8\n"
                                 "placed rmOne 1 obj_sign 24,8\n"
                                 "placed rmOne 2 obj_wall 40,8\n";
    Manifest m;
    std::vector<std::string> errors;
    ASSERT_TRUE(Manifest_Read({{"one.txt", manifest}}, m, errors)) << errors.front();
    ManifestBuild build;
    for (const ManifestCode& c : m.codes)
        if (c.name == "kls_Object_obj_hero_Create_0") build.listedCodes.insert(c.number);
    ASSERT_EQ(build.listedCodes.size(), 1u);
    const std::string rooms = Manifest_RoomText(m, build);
    EXPECT_NE(rooms.find("instance 8 8 \"obj_hero\""), std::string::npos) << rooms;
    EXPECT_EQ(rooms.find("obj_sign"), std::string::npos) << rooms;
    EXPECT_NE(rooms.find("instance 40 8 \"obj_wall\""), std::string::npos) << rooms;
}

// The game's manifest, code list and room files, as the build reads them.
struct SGame {
    Manifest m;
    ManifestBuild build;
};

void ReadGame(SGame& g) {
    const fs::path game = VORTANE_GAME_DIR;
    std::vector<ManifestFile> files;
    for (const auto& entry : fs::directory_iterator(game / "manifest"))
        if (entry.path().extension() == ".txt") files.push_back({entry.path().filename().string(), ReadAll(entry.path())});
    std::vector<std::string> errors;
    ASSERT_TRUE(Manifest_Read(files, g.m, errors)) << errors.front();
    const std::string list = ReadAll(game / "codes.txt");
    ASSERT_TRUE(Manifest_ListedCodes(g.m, list, "codes.txt", g.build.listedCodes, errors)) << errors.front();
    for (const auto& entry : fs::directory_iterator(game / "rooms"))
        if (entry.path().extension() == ".txt") g.build.roomTexts[entry.path().stem().string()] = ReadAll(entry.path());
}

// The listed codes carried by rows that do nothing, so the game's own code
// stays out of it.
std::vector<CompiledCodeEntry> InertTable(const std::vector<ManifestCode>& rows, const std::set<int32_t>& listed) {
    static std::deque<std::string> codeNames;
    std::vector<CompiledCodeEntry> table;
    for (const ManifestCode& row : rows) {
        if (listed.count(row.number) == 0) continue;
        if (table.size() <= size_t(row.number)) table.resize(size_t(row.number) + 1, CompiledCodeEntry{"", nullptr});
        codeNames.push_back(row.name);
        const bool script = row.name.rfind("kls_Script_", 0) == 0;
        table[size_t(row.number)] = {codeNames.back().c_str(),
                                     script ? reinterpret_cast<void*>(&NoScript) : reinterpret_cast<void*>(&NoEvent)};
    }
    return table;
}

// The game's rooms as the engine reads them, every code of the manifest
// taken as written so that every placed record is in its room. The level's
// ground is a few stretched pieces, not one instance a cell. A placed record
// stands at its list place, at its position, with its code; one whose place
// lies past the room's own instances follows them in list order, so the
// i-th record by order stands at the lesser of its place and own + i.
TEST(GameContainer, GroundIsStretchedAndPlacedRecordsStandAtTheirListPlaces) {
    SGame g;
    ASSERT_NO_FATAL_FAILURE(ReadGame(g));
    for (const ManifestCode& c : g.m.codes) g.build.listedCodes.insert(c.number);
    CGameHarness h;
    ASSERT_TRUE(h.StartOn(Manifest_BuildContainer(g.m, g.build), InertTable(g.m.codes, g.build.listedCodes), kNoSlots, 0)) << h.Error();

    const RoomTemplate* level = Room_Get(g.m.Find("room", "rmSeekingSwitchesB"))->GetTemplate();
    // Within a quarter of the design's 230; one instance a cell made some 1200.
    EXPECT_GE(level->instances.GetLength(), 230 - 230 / 4);
    EXPECT_LE(level->instances.GetLength(), 230 + 230 / 4);
    bool rectangle = false;
    for (int32_t i = 0; i < level->instances.GetLength(); ++i)
        rectangle = rectangle || (level->instances[i].xscale > 1 && level->instances[i].yscale > 1);
    EXPECT_TRUE(rectangle) << "the ice wall is one piece";

    int32_t atTheirOrder = 0;
    for (const ManifestRoom& r : g.m.rooms) {
        const RoomTemplate* t = Room_Get(r.index)->GetTemplate();
        const int32_t own = t->instances.GetLength() - int32_t(r.placed.size());
        ASSERT_GE(own, 0) << r.name;
        for (size_t i = 0; i < r.placed.size(); ++i) {
            const ManifestPlaced& p = r.placed[i]; // by order
            SCOPED_TRACE(r.name + " " + std::to_string(p.order) + " " + p.object);
            const int32_t place = std::min(p.order, own + int32_t(i));
            const RoomPlacedInstance& at = t->instances[place];
            EXPECT_EQ(at.objectIndex, g.m.Find("object", p.object));
            EXPECT_EQ(at.x, p.x);
            EXPECT_EQ(at.y, p.y);
            EXPECT_EQ(at.code != nullptr, p.code >= 0);
            if (place == p.order && p.code >= 0) ++atTheirOrder;
        }
    }
    EXPECT_GT(atTheirOrder, 0);
}

// The container of the last inputs is kept for the next build: whatever was
// built before, the same inputs make the same bytes, and a change to the
// manifest or to the build's texts makes a container of its own.
TEST(GameContainer, TheSameInputsMakeTheSameContainerInEitherOrder) {
    SGame a;
    ASSERT_NO_FATAL_FAILURE(ReadGame(a));
    SGame deeper = a, shaded = a;
    ASSERT_FALSE(deeper.m.objects.empty());
    deeper.m.objects.back().depth += 1;
    ASSERT_FALSE(shaded.m.shaders.empty());
    shaded.build.shaderFragments[shaded.m.shaders.front()] = "void main() { gl_FragColor = vec4(1.0); }\n";

    const std::vector<uint8_t> first = Manifest_BuildContainer(a.m, a.build);
    const std::vector<uint8_t> deep = Manifest_BuildContainer(deeper.m, deeper.build);
    const std::vector<uint8_t> shade = Manifest_BuildContainer(shaded.m, shaded.build);
    EXPECT_EQ(Manifest_BuildContainer(shaded.m, shaded.build), shade) << "built again at once";
    EXPECT_EQ(Manifest_BuildContainer(a.m, a.build), first) << "built again after others";
    EXPECT_EQ(Manifest_BuildContainer(deeper.m, deeper.build), deep) << "built again after others";
    EXPECT_NE(deep, first);
    EXPECT_NE(shade, first);
    EXPECT_NE(shade, deep);
}

// Its resource records stay registered for the program's life, so it runs
// after the other tests of this file.
TEST(GameContainer, LoadsEveryManifestResourceByNameAndRunsTheFirstRoom) {
    SGame g;
    ASSERT_NO_FATAL_FAILURE(ReadGame(g));
    const Manifest& m = g.m;
    const std::vector<uint8_t> bytes = Manifest_BuildContainer(m, g.build);

    // Every resource named as game code names it, at the manifest's index.
    static std::deque<ResourceLinkRecord> records;
    static std::deque<std::string> names;
    auto declare = [&](ResourceKind kind, const std::string& name, size_t index) {
        if (name.empty()) return;
        names.push_back(name);
        records.push_back({kind, names.back().c_str(), int32_t(index), -1});
        GameKit_AddResource(&records.back());
    };
    for (size_t i = 0; i < m.objects.size(); ++i) declare(RESOURCE_OBJECT, m.objects[i].name, i);
    for (size_t i = 0; i < m.sprites.size(); ++i) declare(RESOURCE_SPRITE, m.sprites[i].name, i);
    for (size_t i = 0; i < m.backgrounds.size(); ++i) declare(RESOURCE_BACKGROUND, m.backgrounds[i].name, i);
    for (size_t i = 0; i < m.sounds.size(); ++i) declare(RESOURCE_SOUND, m.sounds[i].name, i);
    for (size_t i = 0; i < m.fonts.size(); ++i) declare(RESOURCE_FONT, m.fonts[i].name, i);
    for (size_t i = 0; i < m.paths.size(); ++i) declare(RESOURCE_PATH, m.paths[i].name, i);
    for (size_t i = 0; i < m.timeLines.size(); ++i) declare(RESOURCE_TIMELINE, m.timeLines[i].name, i);
    for (size_t i = 0; i < m.scripts.size(); ++i) declare(RESOURCE_SCRIPT, m.scripts[i], i);
    for (size_t i = 0; i < m.shaders.size(); ++i) declare(RESOURCE_SHADER, m.shaders[i], i);
    for (size_t i = 0; i < m.rooms.size(); ++i) declare(RESOURCE_ROOM, m.rooms[i].name, i);

    CGameHarness h;
    ASSERT_TRUE(h.StartOn(bytes, InertTable(g.m.codes, g.build.listedCodes), kNoSlots, 0)) << h.Error();
    for (const ResourceLinkRecord& r : records) EXPECT_EQ(r.index, r.expected) << r.name;
    h.Step(60);
    EXPECT_EQ(h.StepsRun(), 60);
    ASSERT_FALSE(m.rooms.empty());
    EXPECT_EQ(m.rooms[0].name, "rmLogo");
    ASSERT_NE(Run_CurrentRoom(), nullptr);
    ASSERT_NE(Run_CurrentRoom()->GetTemplate(), nullptr);
    EXPECT_STREQ(Run_CurrentRoom()->GetTemplate()->name, "rmLogo");
    for (const ManifestPlaced& p : m.rooms[0].placed)
        EXPECT_NE(h.First(m.Find("object", p.object)), nullptr) << p.object << " is placed in the first room";
}

// A proportional sprite font's frames go on the pages cut to their ink and
// the two columns after it, and a proportional font advances a glyph by the width of
// its frame's entry plus its separation: with the menu font's -1 each letter
// takes its ink and one clear column, and draws from its ink's first column.
// Any other sprite's frames, another sprite font's too, go whole.
TEST(GameContainer, AProportionalSpriteFontsLettersAdvanceByTheirInk) {
    const std::string manifest = "room 0 rmOne size=64x64\n"
                                 "sprite spr_glyphs size=8x8 frames=3 glyphs=33 proportional=1\n"
                                 "sprite spr_digits size=8x8 frames=1 glyphs=48\n";
    Manifest m;
    std::vector<std::string> errors;
    ASSERT_TRUE(Manifest_Read({{"font.txt", manifest}}, m, errors)) << errors.front();
    CGameHarness h;
    ASSERT_TRUE(h.StartOn(Manifest_BuildContainer(m, ManifestBuild{}), {}, kNoSlots, 0)) << h.Error();
    const CSprite* digits = Sprite_Get(Sprite_Find("spr_digits"));
    ASSERT_NE(digits, nullptr);
    const TexturePageEntry* whole = digits->GetPageEntry(0);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->targetX, 0);
    EXPECT_EQ(whole->targetWidth, 8);
    EXPECT_EQ(whole->fullWidth, 8);

    CFontKL* font = Font_Get(Font_AddSpriteExt(Sprite_Find("spr_glyphs"), "!\"#", true, -1));
    ASSERT_NE(font, nullptr);
    struct Case {
        char16_t character;
        int32_t shift, offset;
    } cases[] = {
        {u'!', 2, -2},  // ink in column 2: entry 2 to 5
        {u'"', 4, -1},  // ink in columns 1 to 3: entry 1 to 6
        {u'#', 6, 0},   // ink in columns 0 to 4: entry 0 to 7
        {u' ', 6, 0},   // the widest
    };
    for (const Case& c : cases) {
        const FontGlyph* g = font->FindGlyph(c.character);
        ASSERT_NE(g, nullptr) << char(c.character);
        EXPECT_EQ(g->shift, c.shift) << char(c.character);
        EXPECT_EQ(g->offset, c.offset) << char(c.character);
    }
    EXPECT_EQ(font->TextWidth(u"# #"), 18);
    // Not proportional, every letter takes the frame's width.
    EXPECT_EQ(Font_Get(Font_AddSpriteExt(Sprite_Find("spr_glyphs"), "!\"#", false, -1))->TextWidth(u"!\"#"), 21);
}

} // namespace
