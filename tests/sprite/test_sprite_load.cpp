// Reading SPRT and TPAG: fields, bit-packed masks, the shared page entries,
// and refusal of records that reach outside the container.
#include "SpriteTestSupport.h"

#include <string>

#include "code/Code_Constant.h"
#include "code/Code_Error.h"

using namespace spritetest;

namespace {

// Feeds hand-built SPRT and TPAG payloads to the loaders and checks what the engine then reports.
// A test appends its records first, since List needs their offsets, and then passes the list's
// offset and the bytes from there to the end of the list as the chunk. Some records are sound, and
// others are patched after writing so that a length, count or offset points outside. The loaders
// fill global tables, which TearDown shuts down before the base class runs its own.
class SpriteLoad : public BlockCountCheck {
protected:
    void TearDown() override {
        Sprite_Shutdown();
        BlockCountCheck::TearDown();
    }
    // A payload of a list of records; gives the payload offset.
    uint32_t List(ContainerBuilder& b, const std::vector<uint32_t>& records) {
        // The count comes first and then one offset a record; an offset of 0 stands for an empty
        // slot.
        uint32_t at = b.U32(static_cast<uint32_t>(records.size()));
        for (uint32_t r : records) b.U32(r);
        return at;
    }
};

TEST_F(SpriteLoad, FieldsBoxOrderAndMaskBits) {
    ContainerBuilder b;
    SpriteRecord r;
    r.name = "spr_nine";
    // Four different values, so that two edges read in the wrong order would show.
    r.left = 1, r.right = 7, r.bottom = 2, r.top = 0;
    // Any nonzero word counts as true, hence 5 for smooth.
    r.smooth = 5, r.preload = 0, r.bboxMode = 2, r.precise = 1, r.xorigin = 3, r.yorigin = 1;
    r.frames = 4;
    r.masks = {{"#.......#", ".#......."}}; // width 9: two bytes a row
    uint32_t rec = AppendSprite(b, r);
    uint32_t list = List(b, {0, rec});
    ASSERT_TRUE(Sprite_Load(b.View(), list, b.Here() - list)) << Wad_Error();

    ASSERT_EQ(g_Sprites.count, 2);
    EXPECT_FALSE(Sprite_Exists(0));
    EXPECT_STREQ(Sprite_GetName(0), "<undefined>");
    CSprite* s = Sprite_Get(1);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->GetName(), "spr_nine");
    EXPECT_EQ(s->GetIndex(), 1);
    EXPECT_EQ(Sprite_Find("spr_nine"), 1);
    EXPECT_EQ(s->GetWidth(), 9);
    EXPECT_EQ(s->GetHeight(), 2);
    SpriteBox box = s->GetBBox();
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 7);
    EXPECT_EQ(box.bottom, 2);
    EXPECT_TRUE(s->GetTransparent());
    EXPECT_TRUE(s->GetSmooth());
    EXPECT_FALSE(s->GetPreload());
    EXPECT_EQ(s->GetBBoxMode(), 2);
    EXPECT_EQ(s->GetXOrigin(), 3);
    EXPECT_EQ(s->GetYOrigin(), 1);
    EXPECT_EQ(s->GetNumber(), 4);
    ASSERT_TRUE(s->MasksBuilt());
    ASSERT_EQ(s->GetMaskCount(), 1);
    const SpriteMask& m = s->GetMasks()[0];
    // Unpacked to one byte a pixel without row padding: 9 times 2 is 18, against 4 bytes in the
    // file.
    ASSERT_EQ(m.size, 18);
    std::string bytes;
    for (int32_t i = 0; i < m.size; ++i) bytes += char('0' + m.bytes[i]);
    EXPECT_EQ(bytes, "100000001" "010000000"); // pixel 8 is the top bit of the second byte
}

TEST_F(SpriteLoad, NoMasksAndTheBoundingRadius) {
    SpriteRecord r;
    r.width = 16, r.height = 32, r.xorigin = 8, r.yorigin = 0;
    auto s = LoadSprite(r);
    EXPECT_FALSE(s->sprite->MasksBuilt());
    // From origin (8, 0) the farthest corner is 8 across and 32 down: the root of 1088 is about
    // 32.98, given as 33.
    EXPECT_EQ(s->sprite->GetBoundingRadius(), 33);
}

TEST_F(SpriteLoad, FramesShareTheirPageEntries) {
    ContainerBuilder b;
    uint32_t e0 = AppendEntry(b, {4, 8, 10, 12, 3, 2, 10, 12, 16, 16, 0});
    uint32_t e1 = AppendEntry(b, {20, 8, 10, 12, 0, 0, 0, 12, 16, 16, 5});
    SpriteRecord r;
    r.width = r.height = 16;
    r.frames = 3;
    // Frames 0 and 2 name the same record and must end up with the same entry pointer, not with
    // equal copies.
    uint32_t rec = AppendSprite(b, r, {e0, e1, e0});
    uint32_t sprt = List(b, {rec});
    uint32_t tpag = List(b, {e0, e1});
    // Sprites are read before the page entries here, and their frames must still resolve to the
    // entries of the list.
    ASSERT_TRUE(Sprite_Load(b.View(), sprt, tpag - sprt)) << Wad_Error();
    ASSERT_TRUE(TPE_Load(b.View(), tpag, b.Here() - tpag)) << Wad_Error();

    CSprite* s = Sprite_Get(0);
    ASSERT_EQ(TPE_Count(), 2);
    EXPECT_EQ(s->GetPageEntry(0), TPE_Get(0));
    EXPECT_EQ(s->GetPageEntry(1), TPE_Get(1));
    EXPECT_EQ(s->GetPageEntry(2), TPE_Get(0));
    // A container sprite gives the address of its page entry as the texture, where a run-time
    // sprite gives a texture id.
    EXPECT_EQ(s->GetTexture(-1), reinterpret_cast<intptr_t>(TPE_Get(0)));
    EXPECT_EQ(TPE_Get(0)->sourceX, 4);
    EXPECT_EQ(TPE_Get(0)->fullHeight, 16);
    // Target offset plus target size: 3 + 10 is 13 and 2 + 12 is 14. These right and bottom edges
    // are exclusive, unlike those of the collision box.
    SpriteBox bounds = s->GetFrameBounds(0);
    EXPECT_EQ(bounds.left, 3);
    EXPECT_EQ(bounds.top, 2);
    EXPECT_EQ(bounds.right, 13);
    EXPECT_EQ(bounds.bottom, 14);

    // Placement: the page rectangle sits at the target offsets; a target
    // width of 0 draws one pixel wide and stays 1.
    TPE_Rect at = TPE_Place(TPE_Get(0), 10, 10);
    EXPECT_EQ(at.left, 13);
    EXPECT_EQ(at.top, 12);
    TPE_Rect thin = TPE_Place(TPE_Get(1), 0, 0);
    EXPECT_EQ(thin.right - thin.left, 1);
    EXPECT_EQ(TPE_Get(1)->targetWidth, 1);

    // Page numbers become texture ids; a page past the list is kept and logged.
    TErrStreamConsole log;
    tagIConsole* old = DebugConsole;
    // The console is global and log is a local, so the old one is put back before the checks
    // below.
    DebugConsole = &log;
    // One page only. Entry 0 is on page 0 and keeps the low 16 bits, 7; entry 1 names page 5, past
    // the list, and keeps its 5.
    const int32_t ids[] = {0x10007};
    TPE_SetPageTextures(1, ids);
    DebugConsole = old;
    EXPECT_EQ(TPE_Get(0)->texture, 7);
    EXPECT_EQ(TPE_Get(1)->texture, 5);
    EXPECT_STREQ(log.Text(), "what!!!!\n");
}

TEST_F(SpriteLoad, RecordsReachingOutsideAreRefused) {
    // Each case damages one record and names part of the message it expects, so a refusal for some
    // other reason fails too. SPRT_FRAMES + 4 is the mask count only in a record with one frame.
    struct Case {
        const char* what;
        void (*damage)(ContainerBuilder& b, uint32_t record);
        const char* message;
    } cases[] = {
        {"frame count past the end", [](ContainerBuilder& b, uint32_t r) { b.Patch(r + SPRT_FRAME_COUNT, 1000000); },
         "frame list"},
        {"negative frame count", [](ContainerBuilder& b, uint32_t r) { b.Patch(r + SPRT_FRAME_COUNT, 0xFFFFFFFF); },
         "frames"},
        {"page entry outside", [](ContainerBuilder& b, uint32_t r) { b.Patch(r + SPRT_FRAMES, 0x7FFFFFF0); },
         "outside the file"},
        {"mask count past the end", [](ContainerBuilder& b, uint32_t r) { b.Patch(r + SPRT_FRAMES + 4, 5000); },
         "masks"},
        {"masks of a sprite of width 0", [](ContainerBuilder& b, uint32_t r) { b.Patch(r + SPRT_WIDTH, 0); },
         "masks"},
        {"name outside", [](ContainerBuilder& b, uint32_t r) { b.Patch(r + SPRT_NAME, 0x7FFFFFF0); }, "outside"},
        {"mask sizes whose product passes 64 bits",
         [](ContainerBuilder& b, uint32_t r) {
             // A packed row is about 2^28 bytes; times 2^31 rows and 2^31 masks that is about
             // 2^90. Wrapped to 64 bits, such a product could pass for a small size.
             b.Patch(r + SPRT_WIDTH, 0x7FFFFFFF);
             b.Patch(r + SPRT_HEIGHT, 0x7FFFFFFF);
             b.Patch(r + SPRT_FRAMES + 4, 0x7FFFFFFF);
         },
         "do not fit the file"},
    };
    for (const Case& c : cases) {
        ContainerBuilder b;
        SpriteRecord r;
        r.masks = {{"##", "##"}};
        uint32_t rec = AppendSprite(b, r);
        uint32_t list = List(b, {rec});
        c.damage(b, rec);
        Wad_ClearError();
        EXPECT_FALSE(Sprite_Load(b.View(), list, b.Here() - list)) << c.what;
        ASSERT_NE(Wad_Error(), nullptr) << c.what;
        EXPECT_NE(std::string(Wad_Error()).find(c.message), std::string::npos) << c.what << ": " << Wad_Error();
        // The fixture shuts the sprites down only once, after the last case, so the table is
        // emptied here for the next one.
        Sprite_DeleteAll();
    }
    Wad_ClearError();
}

TEST_F(SpriteLoad, ABoxFarOffThePixelsIsHeldNearThem) {
    ContainerBuilder b;
    SpriteRecord r;
    r.width = 16, r.height = 8;
    // The box may reach one sprite size past each side: left stops at -16, top at -8 and right at
    // 16 + 16 - 1 = 31. The bottom limit would be 15, so 9 is kept.
    r.left = INT32_MIN, r.top = INT32_MIN, r.right = INT32_MAX, r.bottom = 9;
    r.xorigin = INT32_MIN, r.yorigin = INT32_MAX;
    uint32_t rec = AppendSprite(b, r);
    uint32_t list = List(b, {rec});
    ASSERT_TRUE(Sprite_Load(b.View(), list, b.Here() - list)) << Wad_Error();
    SpriteBox box = Sprite_Get(0)->GetBBox();
    EXPECT_EQ(box.left, -16);
    EXPECT_EQ(box.top, -8);
    EXPECT_EQ(box.right, 31);
    EXPECT_EQ(box.bottom, 9) << "a box a little past the pixels stays as stored";
    // With the origin at the ends of the 32-bit range the distance is beyond INT32_MAX, and the
    // radius stops there instead of wrapping negative.
    EXPECT_EQ(Sprite_Get(0)->GetBoundingRadius(), INT32_MAX);
}

TEST_F(SpriteLoad, NamesResolveAsConstants) {
    ContainerBuilder b;
    SpriteRecord r;
    r.name = "spr_hero";
    r.width = r.height = 1;
    uint32_t rec = AppendSprite(b, r);
    // Two empty slots put the sprite at index 2, which is the value its name must resolve to.
    uint32_t list = List(b, {0, 0, rec});
    ASSERT_TRUE(Sprite_Load(b.View(), list, b.Here() - list));
    Sprite_Init();
    Value v{};
    ASSERT_TRUE(Code_Constant_Find("spr_hero", &v));
    EXPECT_EQ(v.real, 2.0);
    // Takes the sprite names out of the constant lookup. TearDown calls it again, so a second
    // shutdown has to be harmless.
    Sprite_Shutdown();
    EXPECT_FALSE(Code_Constant_Find("spr_hero", &v));
}

} // namespace
