// Resources the game's code names, bound by name once the container is read:
// a name no resource has, or a resource at another index than the code
// expects, stops the load naming it.
#include "RunnerStartUpSupport.h"

#include "code/Code_CompiledTable.h"

#include <cstring>
#include <fstream>

using namespace runnertest;

namespace {

// The script carries the one code entry of the test's table, so the code's
// resources are held against the container.
const char kGame[] = "gen8\n  version 13\n  room_order \"rm_a\" \"rm_b\"\noptn\nscpt\n  script \"scr_a\" 0\n"
                     "txtr\n  page 8 8 0xFF00FF00\ntpag\n  entry 0 0 0 8 8\n"
                     "sprt\n  sprite \"spr_a\" 8 8 0 0 0\n"
                     "sond\n  sound \"snd_a\" \"beep.wav\"\n"
                     "objt\n  object \"obj_a\"\n  object \"obj_b\" sprite \"spr_a\"\n"
                     "rooms\n  room \"rm_a\" 64 64 0\n  room \"rm_b\" 64 64 0\n";

class ResourceBindTest : public StartUpFixture {
protected:
    ResourceBindTest() : StartUpFixture("resourcebind-") {}
    void SetUp() override {
        StartUpFixture::SetUp();
        // A WAVE of one silent sample.
        const unsigned char wav[] = {'R', 'I', 'F', 'F', 38, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1,
                                     0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 2, 0,
                                     0, 0, 0, 0};
        std::ofstream(folder / "beep.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav), sizeof wav);
    }
    void TearDown() override {
        StopGame();
        Runner_SetCompiledLinks(nullptr);
        CompiledCode_SetTable(nullptr, 0);
        StartUpFixture::TearDown();
    }
    // Starts the game with the records; the exit code start-up leaves.
    int32_t StartUp(std::vector<ResourceLinkRecord*> records) {
        m_records = std::move(records);
        m_records.push_back(nullptr);
        m_links = {nullptr, nullptr, 0, m_records.data()};
        Runner_SetCompiledLinks(&m_links);
        CompiledCode_SetTable(kTable, 1);
        return StartGame(kGame, (folder / "game.txt").string());
    }

    static Value* Script(Instance*, Instance*, Value* result, int32_t, Value**) { return result; }
    static inline const CompiledCodeEntry kTable[1] = {{"kls_Script_scr_a", reinterpret_cast<void*>(&Script)}};

private:
    std::vector<ResourceLinkRecord*> m_records;
    CompiledLinks m_links{nullptr, nullptr, 0};
};

TEST_F(ResourceBindTest, NamesAreBoundToTheirIndicesOnceLoaded) {
    ResourceLinkRecord object{RESOURCE_OBJECT, "obj_b", 1, -1}, room{RESOURCE_ROOM, "rm_b", 1, -1};
    ResourceLinkRecord sprite{RESOURCE_SPRITE, "spr_a", -1, -1}, sound{RESOURCE_SOUND, "snd_a", -1, -1};
    // The start-up exit code of an earlier refused start stays until the
    // program's own run resets it, so the main loop tells the start here.
    StartUp({&object, &room, &sprite, &sound});
    ASSERT_TRUE(log.Has("Entering main loop.\n")) << log.text;
    EXPECT_EQ(object.index, 1);
    EXPECT_EQ(room.index, 1);
    EXPECT_EQ(sprite.index, 0);
    EXPECT_EQ(sound.index, 0);
}

TEST_F(ResourceBindTest, AMissingNameOrAnotherIndexStopsTheLoadNamingIt) {
    const struct Case {
        ResourceLinkRecord record;
        const char* message;
    } cases[] = {
        {{RESOURCE_OBJECT, "obj_c", -1, -1}, "the game's code names object obj_c, which the container does not have"},
        {{RESOURCE_SOUND, "snd_b", -1, -1}, "the game's code names sound snd_b, which the container does not have"},
        {{RESOURCE_SPRITE, "obj_a", -1, -1}, "the game's code names sprite obj_a, which the container does not have"},
        {{RESOURCE_OBJECT, "obj_b", 0, -1},
         "the game's code expects object obj_b at index 0, but the container has it at 1"},
        {{RESOURCE_ROOM, "rm_a", 1, -1}, "the game's code expects room rm_a at index 1, but the container has it at 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TearDown();
        SetUp();
        ResourceLinkRecord good{RESOURCE_OBJECT, "obj_a", 0, -1}, record = c.record;
        EXPECT_EQ(StartUp({&good, &record}), 1);
        EXPECT_TRUE(log.Has(c.message)) << log.text;
        EXPECT_FALSE(log.Has("Entering main loop.")) << log.text;
    }
}

// A container that carries no code entry at all cannot run any of the
// program's code, so what that code names does not stop it.
TEST_F(ResourceBindTest, AContainerCarryingNoCodeRunsWithoutTheCodesResources) {
    std::string game = kGame;
    game.replace(game.find("scpt\n  script \"scr_a\" 0\n"), std::strlen("scpt\n  script \"scr_a\" 0\n"), "");
    ResourceLinkRecord missing{RESOURCE_OBJECT, "obj_elsewhere", 7, -1};
    std::vector<ResourceLinkRecord*> records = {&missing, nullptr};
    CompiledLinks links{nullptr, nullptr, 0, records.data()};
    Runner_SetCompiledLinks(&links);
    StartGame(game.c_str(), (folder / "game.txt").string());
    Runner_SetCompiledLinks(nullptr);
    EXPECT_TRUE(log.Has("Entering main loop.\n")) << log.text;
    EXPECT_EQ(missing.index, -1) << "left unbound";
}

} // namespace
