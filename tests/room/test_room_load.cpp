// ROOM chunks written by formkit, read back into the room table.
#include "RoomTestSupport.h"

#include <memory>

#include "code/ErrorTestSupport.h"

using namespace roomtest;

namespace {

// Writes hand-filled FormRoom records to a ROOM chunk, loads it and compares the room table with
// what went in. Hooks have to be installed before the load, because background scales and the
// physics world are worked out while a room is read; WorldLog keeps what the world hooks received.
// Creation code is covered as indices and as text, and text is parsed only when Room_Prepare runs.
// The last cases check how loading moves the id counters and which view sizes it refuses.
FormRoom FullRoom() {
    FormRoom r;
    r.name = "rm_full";
    r.caption = "Full room";
    r.width = 1024;
    r.height = 768;
    r.speed = 60;
    r.persistent = true;
    r.colour = 0x123456;
    r.showColour = false;
    r.viewsEnabled = true;
    r.backgrounds[0] = {true, false, 3, 10, 20, false, true, 2, -1, false};
    // Index 5 is the background whose size the test's hook knows, and the last flag asks for
    // stretching to the room, so xscale becomes 1024 / 256 = 4.
    r.backgrounds[7] = {false, true, 5, 0, 0, true, true, 0, 0, true};
    // The numbers run from 1 to 13 in field order, so a value read from the wrong offset shows at
    // once.
    r.views[1] = {true, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    r.physics = true;
    // The fractions tell truncation from other rounding: 9.8 would round to 10, and -2.5 would
    // round down to -3.
    r.gravityX = 9.8f;
    r.gravityY = -2.5f;
    r.pixelsToMetres = 0.05f;
    return r;
}

// The hooks are lambdas without captures, so what they receive has to go into statics.
struct WorldLog {
    static inline float pixelsToMetres, gx, gy;
    static inline int32_t speed, made, copied, deleted, bodies;
    // The statics outlive a test, so they are zeroed whenever the hooks are installed.
    static void Clear() { pixelsToMetres = gx = gy = 0, speed = made = copied = deleted = bodies = 0; }
    // Any non-null address stands for a world; the hooks never look inside.
    static PhysicsWorld* World() { return reinterpret_cast<PhysicsWorld*>(&made); }
};

// Clears the log and sets the four world hooks. Nothing has to be put back afterwards, as the
// fixture resets g_RoomHooks in both SetUp and TearDown.
void InstallWorldHooks() {
    WorldLog::Clear();
    g_RoomHooks.createWorld = [](float p, int32_t s, float gx, float gy) {
        WorldLog::pixelsToMetres = p, WorldLog::speed = s, WorldLog::gx = gx, WorldLog::gy = gy;
        ++WorldLog::made;
        return WorldLog::World();
    };
    // Hands back the same address, so a copied room points at the same world as its source.
    g_RoomHooks.copyWorld = [](const PhysicsWorld* w) {
        ++WorldLog::copied;
        return const_cast<PhysicsWorld*>(w);
    };
    // Only counts, since the address belongs to a static and must not be freed.
    g_RoomHooks.deleteWorld = [](PhysicsWorld*) { ++WorldLog::deleted; };
    g_RoomHooks.createBody = [](PhysicsWorld*, Instance*) { ++WorldLog::bodies; };
}

TEST_F(RoomTest, RecordFieldsLayersAndViews) {
    InstallWorldHooks();
    g_RoomHooks.backgroundSize = [](int32_t index, int32_t* w, int32_t* h) {
        if (index != 5) return false;
        *w = 256, *h = 0; // a height of 0 leaves yscale alone
        return true;
    };
    FormRoom gap;
    // A room that is not present still takes up an index: the count is 2, index 0 is empty and the
    // full room is at 1.
    gap.present = false;
    ASSERT_TRUE(Load({gap, FullRoom()})) << Wad_Error();

    EXPECT_EQ(Room_Count(), 2);
    EXPECT_FALSE(Room_Exists(0));
    EXPECT_EQ(Room_Get(0), nullptr);
    EXPECT_STREQ(Room_GetName(0), "<undefined>");
    EXPECT_STREQ(Room_GetName(1), "rm_full");
    EXPECT_EQ(Room_Find("rm_full"), 1);
    // Room names are matched with regard to case.
    EXPECT_EQ(Room_Find("rm_Full"), -1);

    Room* r = Room_Get(1);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "rm_full");
    EXPECT_STREQ(r->caption, "Full room");
    EXPECT_EQ(r->width, 1024);
    EXPECT_EQ(r->height, 768);
    EXPECT_EQ(r->speed, 60);
    EXPECT_EQ(r->persistent, 1);
    EXPECT_EQ(r->colour, 0x123456u);
    EXPECT_EQ(r->showColour, 0);
    EXPECT_EQ(r->viewsEnabled, 1);
    EXPECT_EQ(r->tileCount, 0) << "tiles stay in the template until a copy is instantiated";

    const RoomBackground& b0 = r->backgrounds[0];
    EXPECT_EQ(b0.visible, 1);
    EXPECT_EQ(b0.index, 3);
    EXPECT_EQ(b0.x, 10.0f);
    EXPECT_EQ(b0.y, 20.0f);
    EXPECT_EQ(b0.htiled, 0);
    EXPECT_EQ(b0.hspeed, 2.0f);
    EXPECT_EQ(b0.vspeed, -1.0f);
    EXPECT_EQ(b0.blend, 0xFFFFFFu);
    EXPECT_EQ(b0.alpha, 1.0f);
    EXPECT_EQ(b0.xscale, 1.0f);
    const RoomBackground& b7 = r->backgrounds[7];
    EXPECT_EQ(b7.foreground, 1);
    // The room is 1024 wide and the hook reports 256, giving 4. The reported height of 0 cannot be
    // a divisor, so yscale stays at 1.
    EXPECT_EQ(b7.xscale, 4.0f);
    EXPECT_EQ(b7.yscale, 1.0f);

    const RoomView& v = r->views[1];
    EXPECT_EQ(v.visible, 1);
    EXPECT_EQ(std::vector<int32_t>({v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport}),
              std::vector<int32_t>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(v.hborder, 9);
    EXPECT_EQ(v.vborder, 10);
    EXPECT_EQ(v.hspeed, 11);
    EXPECT_EQ(v.vspeed, 12);
    EXPECT_EQ(v.object, 13);
    EXPECT_EQ(v.angle, 0.0f);
    EXPECT_EQ(v.surfaceId, -1);
    // FullRoom sets only view 1, so view 0 shows the default width.
    EXPECT_EQ(r->views[0].wview, 640);

    // Gravity is truncated to whole numbers; the world gets them.
    EXPECT_EQ(r->physicsEnabled, 1);
    EXPECT_EQ(r->gravityX, 9);
    EXPECT_EQ(r->gravityY, -2);
    EXPECT_EQ(r->pixelsToMetres, 0.05f);
    EXPECT_EQ(r->physicsWorld, WorldLog::World());
    EXPECT_EQ(WorldLog::gx, 9.0f);
    EXPECT_EQ(WorldLog::gy, -2.0f);
    EXPECT_EQ(WorldLog::speed, 60);
    EXPECT_EQ(WorldLog::pixelsToMetres, 0.05f);
}

TEST_F(RoomTest, OlderFormatHasNoPhysicsFields) {
    InstallWorldHooks();
    FormRoom r;
    r.name = "rm_old";
    ASSERT_TRUE(Load({r}, 5)) << Wad_Error();
    // The older record still has its background list; only the physics fields are absent.
    EXPECT_EQ(Wad_Get32(bytes.data() + Record(0) + ROOM_BACKGROUNDS) != 0, true);
    EXPECT_EQ(Room_Get(0)->physicsEnabled, 0);
    EXPECT_EQ(WorldLog::made, 0);
    FormRoom p;
    p.physics = true;
    CFormBuilder b;
    // The writer throws when a version 5 room asks for physics, as that format has nowhere to
    // store it.
    EXPECT_THROW(FormKit_WriteROOM(b, {p}, 5), FormKitError);
}

TEST_F(RoomTest, CreationCodesByIndex) {
    // Must stay alive across the load, because its destructor restores the previous code source.
    IndexedCode indexed;
    FormRoom r;
    r.name = "rm_codes";
    // An index of -1 means no code, so the room's creationCode stays null.
    r.code.codeIndex = -1;
    FormRoomInstance a, b;
    a.objectIndex = b.objectIndex = MakeObject();
    a.id = 100001, b.id = 100002;
    a.code.codeIndex = 7;
    r.instances = {a, b};
    FormRoom s = r;
    s.name = "rm_coded";
    s.code.codeIndex = 4;
    ASSERT_TRUE(Load({r, s})) << Wad_Error();

    Room* none = Room_Get(0);
    EXPECT_EQ(none->creationCode, nullptr);
    ASSERT_NE(none->creationCodeText, nullptr);
    // Without creation code the text is an empty string, not null, so it can be read without a
    // check.
    EXPECT_STREQ(none->creationCodeText, "");
    const auto& placed = none->GetTemplate()->instances;
    ASSERT_EQ(placed.GetLength(), 2);
    ASSERT_NE(placed[0].code, nullptr);
    EXPECT_EQ(placed[0].code->m_codeIndex, 7);
    EXPECT_EQ(placed[1].code, nullptr);
    ASSERT_NE(Room_Get(1)->creationCode, nullptr);
    EXPECT_EQ(Room_Get(1)->creationCode->m_codeIndex, 4);
}

TEST_F(RoomTest, CreationCodesAsTextCompileAtPrepare) {
    // Static so that the parse lambda can reach it without a capture, and cleared because it would
    // survive a repeated run.
    static std::vector<std::string> compiled;
    compiled.clear();
    CodeCompiler saved = g_CodeCompiler;
    g_CodeCompiler.parse = [](CCode* code) {
        // The name is logged before the text is judged, so a code that fails to compile appears in
        // the list too.
        compiled.push_back(code->m_name);
        if (std::strcmp(code->GetText(), "bad") != 0) return true;
        Code_Error_SetCompileError(code, 0, "broken");
        return false;
    };
    g_CodeCompiler.generate = nullptr;
    Code_Error_Init();
    Code_Error_ResetHooks();
    g_ShowErrors = 0;
    errtest::CaptureConsole errors;
    tagIConsole* savedOutput = OutputConsole;
    OutputConsole = &errors;

    FormRoom r;
    r.name = "rm_text";
    r.code = {-1, true, "x = 1"};
    FormRoomInstance p;
    p.objectIndex = MakeObject();
    p.code = {-1, true, "bad"};
    FormRoomInstance q = p;
    q.code = {-1, true, "y = 2"};
    FormRoomInstance empty = p;
    // Placed first to show that an entry with empty text makes no code but still uses up its
    // position in the numbering.
    empty.code = {-1, true, ""};
    r.instances = {empty, p, q};
    FormRoom quiet;
    quiet.name = "rm_quiet";
    quiet.code = {-1, true, ""};
    quiet.instances = {q};
    ASSERT_TRUE(Load({r, quiet})) << Wad_Error();
    EXPECT_STREQ(Room_Get(0)->creationCodeText, "x = 1");
    EXPECT_EQ(Room_Get(1)->creationCode, nullptr) << "an empty text makes no code";

    // The failing placed code stops its room's later codes, not the next room's.
    EXPECT_TRUE(Room_Prepare());
    // In rm_text, entry 0 is empty, entry 1 fails and entry 2 is never reached. The next room
    // starts afresh, so its entry 0 is compiled.
    EXPECT_EQ(compiled, (std::vector<std::string>{"Room.rm_text", "Instance.rm_text.1", "Instance.rm_quiet.0"}));
    EXPECT_NE(errors.text.find("COMPILATION ERROR in room script\n"), std::string::npos) << errors.text;
    EXPECT_EQ(g_ErrorAbort, 0) << "not fatal";

    // A failing room creation code ends the step.
    r.code.text = "bad";
    ASSERT_TRUE(Load({r, quiet}));
    compiled.clear();
    // Here the first room's own code fails, so neither its placed codes nor the second room are
    // reached.
    EXPECT_FALSE(Room_Prepare());
    EXPECT_EQ(compiled, std::vector<std::string>{"Room.rm_text"});
    g_CodeCompiler = saved;
    // The capture console is a local, so the global pointer must be put back before the test
    // returns.
    OutputConsole = savedOutput;
    g_ShowErrors = 1;
    Code_Error_End();
}

} // namespace

TEST_F(RoomTest, RunTimeIdsFollowThePlacedOnesWhateverTheHeaderSays) {
    Instance_SetIdCounter(100000);
    Room_SetTileIdCounter(10000000);
    FormRoom r;
    r.name = "rm_ids";
    FormRoomInstance a, b;
    a.objectIndex = b.objectIndex = MakeObject();
    // The gap shows that the highest id counts, not the number of instances: the next id is
    // 100008, where counting two would give 100003.
    a.id = 100001, b.id = 100007;
    r.instances = {a, b};
    FormRoomTile t;
    t.id = 10000003;
    r.tiles = {t};
    ASSERT_TRUE(Load({r})) << Wad_Error();
    EXPECT_EQ(Instance_NextId(), 100008);
    EXPECT_EQ(Room_NextTileId(), 10000004);
}

TEST_F(RoomTest, AViewTooLargeToDrawIsRefused) {
    // The limit itself is accepted, and one step beyond it is refused in either direction, so
    // negative sizes are held to the same bound.
    for (int32_t size : {ROOM_VIEW_SIZE_LIMIT, ROOM_VIEW_SIZE_LIMIT + 1, -ROOM_VIEW_SIZE_LIMIT - 1}) {
        FormRoom r;
        r.name = "rm_view";
        r.views[2].visible = true;
        r.views[2].hport = size;
        // Cleared on each pass, so a message found below comes from this load.
        Wad_ClearError();
        bool accepted = size == ROOM_VIEW_SIZE_LIMIT;
        EXPECT_EQ(Load({r}), accepted) << size;
        if (!accepted) {
            ASSERT_NE(Wad_Error(), nullptr);
            EXPECT_NE(std::string(Wad_Error()).find("chunk ROOM at offset "), std::string::npos) << Wad_Error();
            EXPECT_NE(std::string(Wad_Error()).find("view 2 is"), std::string::npos) << Wad_Error();
        }
    }
    Wad_ClearError();
}
