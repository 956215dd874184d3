// Backgrounds written by formkit and read back; refused records; the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormKit.h"
#include "FormKit_Backgrounds.h"
#include "FormKit_Sprites.h"
#include "background/Background_Layout.h"
#include "background/Background_Main.h"
#include "base/BlockCountCheck.h"
#include "room/Room_Class.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Wad.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_TPE.h"

namespace {

class BackgroundLoad : public BlockCountCheck {
protected:
    // The backgrounds go first, while the hooks that may delete their bitmaps are still installed.
    // The base class counts blocks last, when both tables have been freed; counting earlier would
    // report them as leaks.
    void TearDown() override {
        Background_Shutdown();
        TPE_Free();
        g_SpriteGraphics = {};
        g_BackgroundBitmaps = {};
        Wad_ClearError();
        BlockCountCheck::TearDown();
    }
    // Builds the container and reads TPAG and BGND from it.
    bool Load(CFormBuilder& builder) {
        bytes = builder.Build();
        return Read(builder);
    }
    // Takes bytes as they stand, so a test can damage them between Build and this call. The four
    // bytes before a payload hold the chunk's size. TPAG comes first because backgrounds refer to
    // entries of its table.
    bool Read(CFormBuilder& builder) {
        ContainerView view{bytes.data(), uint32_t(bytes.size())};
        Wad_ClearError();
        if (builder.HasChunk("TPAG")) {
            uint32_t payload = builder.PayloadOffset("TPAG");
            if (!TPE_Load(view, payload, Wad_Get32(bytes.data() + payload - 4))) return false;
        }
        // Error texts name the chunk set here; the refusal test looks for "chunk BGND" in them.
        Wad_SetChunk("BGND");
        uint32_t payload = builder.PayloadOffset("BGND");
        return Background_Load(view, payload, Wad_Get32(bytes.data() + payload - 4));
    }
    // The offset of record i of the BGND list.
    uint32_t Record(CFormBuilder& builder, int32_t i) {
        // The payload starts with a count word, then one four-byte offset for each record: the
        // offset of record 1 stands at payload + 8.
        return Wad_Get32(bytes.data() + builder.PayloadOffset("BGND") + 4 + 4 * uint32_t(i));
    }
    // Writes the value with its lowest byte first, so 0x01020304 becomes 04 03 02 01. The caller
    // must keep at + 3 inside the container.
    void Poke(uint32_t at, uint32_t value) {
        for (int k = 0; k < 4; ++k) bytes[at + uint32_t(k)] = uint8_t(value >> (8 * k));
    }
    std::string Error() { return Wad_Error() != nullptr ? Wad_Error() : ""; }

    // Two entries and the backgrounds: a gap, one on entry 1, one without an entry.
    void Standard(CFormBuilder& builder) {
        // Entry 1 holds a trimmed 30 x 20 image out of a full 32 x 24 one, so a size taken from
        // the wrong pair of fields shows up in the tests.
        std::vector<FormLabel> pages = FormKit_WriteTPAG(
            builder, {{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}, {4, 4, 30, 20, 1, 2, 30, 20, 32, 24, 0}});
        FormBackground gap;
        gap.present = false;
        FormBackground a;
        a.name = "bg_sky";
        a.transparent = true;
        a.preload = true;
        a.entry = pages[1];
        FormBackground b;
        b.name = "bg_blank";
        b.smooth = true;
        FormKit_WriteBGND(builder, {gap, a, b});
    }
    // The loaded tables point into these bytes, so they must stay unchanged and in place until the
    // tables are freed. As a member they last through TearDown.
    std::vector<uint8_t> bytes;
};

TEST_F(BackgroundLoad, FieldsAndEntriesRoundTrip) {
    CFormBuilder builder;
    Standard(builder);
    ASSERT_TRUE(Load(builder)) << Error();

    ASSERT_EQ(Background_Count(), 3);
    // The gap keeps its index, so the two backgrounds after it stay at 1 and 2, while its lookups
    // report nothing there.
    EXPECT_FALSE(Background_Exists(0));
    EXPECT_STREQ(Background_GetName(0), "<undefined>");
    EXPECT_EQ(Background_Find("bg_sky"), 1);
    EXPECT_EQ(Background_Find("bg_blank"), 2);
    CBackground* sky = Background_Get(1);
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(sky->GetTransparent());
    EXPECT_FALSE(sky->GetSmooth());
    EXPECT_TRUE(sky->GetPreload());
    // The size is the entry's untrimmed image.
    EXPECT_EQ(sky->GetWidth(), 32);
    EXPECT_EQ(sky->GetHeight(), 24);
    EXPECT_EQ(sky->GetPageEntry(), TPE_Get(1));
    // A background on a container entry gives the entry's address as its texture value; one with
    // neither entry nor texture gives -1, as bg_blank does below.
    EXPECT_EQ(sky->GetTexture(), reinterpret_cast<intptr_t>(TPE_Get(1)));

    CBackground* blank = Background_Get(2);
    EXPECT_TRUE(blank->GetSmooth());
    EXPECT_EQ(blank->GetWidth(), 0);
    EXPECT_EQ(blank->GetHeight(), 0);
    EXPECT_EQ(blank->GetTexture(), -1);

    int32_t w = -1, h = -1;
    EXPECT_TRUE(Background_GetSize(1, &w, &h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 24);
    EXPECT_FALSE(Background_GetSize(0, &w, &h));
    // Index 3 is one past the last background, while index 0 above is within the table but empty.
    // Both must be refused.
    EXPECT_FALSE(Background_GetSize(3, &w, &h));
}

// One offset is damaged per case in a freshly built container, and the error must name both the
// chunk and the kind of damage.
TEST_F(BackgroundLoad, RecordsOutsideTheContainerAreRefused) {
    struct Case {
        const char* what;
        uint32_t field; // within record 1; the value poked there points past the end
        const char* message;
    } cases[] = {
        {"record", 0, "a background record lies outside"},
        {"name", BGND_NAME, "runs past the end"},
        {"page entry", BGND_PAGE_ENTRY, "lies outside the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFormBuilder builder;
        Standard(builder);
        bytes = builder.Build();
        uint32_t at = Record(builder, 1);
        // This offset still lies inside the container, four bytes before its end. A check of the
        // offset alone would accept it, so the refusal has to consider how far the data read from
        // there extends.
        uint32_t past = uint32_t(bytes.size()) - 4;
        if (std::string(c.what) == "record") {
            // Skips the count word and the entry of record 0, four bytes each, to reach the entry
            // of record 1.
            Poke(builder.PayloadOffset("BGND") + 8, past); // the list entry itself
            at = past;
        } else {
            Poke(at + c.field, past);
        }
        EXPECT_FALSE(Read(builder));
        std::string error = Error();
        EXPECT_NE(error.find("chunk BGND"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // TPAG was loaded before the refusal. Its table has to go before the next case replaces
        // bytes, which it points into.
        Background_DeleteAll();
        TPE_Free();
    }
}

TEST_F(BackgroundLoad, TheTableGrowsAndCopies) {
    CFormBuilder builder;
    Standard(builder);
    ASSERT_TRUE(Load(builder)) << Error();

    // The new slot goes at the end, so its index is the old count, 3, and its default name is made
    // from that index.
    int32_t added = Background_AddSlot();
    EXPECT_EQ(added, 3);
    EXPECT_STREQ(Background_GetName(3), "__newbackground3");
    EXPECT_EQ(Background_Get(3)->GetWidth(), 0);
    EXPECT_EQ(Background_Get(3)->GetTexture(), -1);

    // Assigning from an empty slot or to a slot past the end changes nothing.
    EXPECT_FALSE(Background_Assign(2, 0));
    EXPECT_FALSE(Background_Assign(9, 1));
    EXPECT_TRUE(Background_Get(2)->GetSmooth());
    EXPECT_EQ(Background_Count(), 4);
    // Into an empty slot: it gets a background of its own.
    EXPECT_TRUE(Background_Assign(0, 1));
    ASSERT_NE(Background_Get(0), nullptr);
    EXPECT_EQ(Background_Get(0)->GetWidth(), 32);
    EXPECT_EQ(Background_Get(0)->GetPageEntry(), TPE_Get(1));
    // Assigning a background to itself must keep its entry; clearing the target before copying
    // would lose it.
    EXPECT_TRUE(Background_Assign(1, 1));
    EXPECT_EQ(Background_Get(1)->GetPageEntry(), TPE_Get(1));

    // A source outside the table gives -1, and the count shows that no slot was added before the
    // refusal.
    EXPECT_EQ(Background_Duplicate(7), -1);
    EXPECT_EQ(Background_Count(), 4);
}

// A bitmap is an int holding its width, seen by the background as a CBitmap32.
struct FakeBitmaps {
    // live counts bitmaps made and not yet deleted, so it must return to 0. textures counts
    // textures handed out, and preloads the calls to the preload hook.
    static inline int32_t live = 0, textures = 0, preloads = 0;
    static CBitmap32* Make(int32_t width) {
        ++live;
        return reinterpret_cast<CBitmap32*>(new int32_t(width));
    }
    static void Install() {
        // The counters are static and would otherwise carry over from an earlier test.
        live = textures = preloads = 0;
        // Textures are numbered 200, 201 and so on, which keeps them apart from the -1 that means
        // no texture.
        g_SpriteGraphics.createTexture = [](CBitmap32*) { return 200 + textures++; };
        g_SpriteGraphics.freeTexture = [](int32_t) {};
        g_SpriteGraphics.preloadTexture = [](int32_t) { ++preloads; };
        g_SpriteGraphics.deleteBitmap = [](CBitmap32* b) {
            --live;
            delete reinterpret_cast<int32_t*>(b);
        };
        g_BackgroundBitmaps.copyBitmap = [](const CBitmap32* b) { return Make(*reinterpret_cast<const int32_t*>(b)); };
        // Storing the full width makes a copy of entry 1 hold 32, where the trimmed image would
        // give 30.
        g_BackgroundBitmaps.bitmapFromEntry = [](const TexturePageEntry* e) { return Make(e->fullWidth); };
    }
};

TEST_F(BackgroundLoad, DuplicateOfAContainerBackgroundOwnsItsPixels) {
    FakeBitmaps::Install();
    CFormBuilder builder;
    Standard(builder);
    ASSERT_TRUE(Load(builder)) << Error();

    // The source has no bitmap, only a page entry, so the copy's pixels come from the
    // bitmapFromEntry hook and the copy has no entry itself.
    int32_t copy = Background_Duplicate(1);
    ASSERT_EQ(copy, 3);
    CBackground* d = Background_Get(copy);
    EXPECT_EQ(d->GetPageEntry(), nullptr);
    ASSERT_NE(d->GetBitmap(), nullptr);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(d->GetBitmap()), 32);
    EXPECT_EQ(d->GetTexture(), 200); // its own texture, preloaded as the source asks
    EXPECT_EQ(FakeBitmaps::preloads, 1);
    EXPECT_EQ(d->GetWidth(), 32);
    // The source still draws from its entry.
    EXPECT_EQ(Background_Get(1)->GetPageEntry(), TPE_Get(1));

    // A copy of a run-time background copies its bitmap.
    int32_t again = Background_Duplicate(copy);
    ASSERT_EQ(again, 4);
    EXPECT_NE(Background_Get(again)->GetBitmap(), d->GetBitmap());
    // One bitmap for each of the two copies; the container background they stem from needs none.
    // Deleting the table must release both through deleteBitmap.
    EXPECT_EQ(FakeBitmaps::live, 2);
    Background_DeleteAll();
    EXPECT_EQ(FakeBitmaps::live, 0);
}

TEST_F(BackgroundLoad, StartAndShutdownInstallAndTakeBackTheHooks) {
    auto* before = g_RoomHooks.backgroundSize;
    Background_Init();
    Background_Init(); // a second start keeps the first one's saved hooks
    EXPECT_EQ(g_RoomHooks.backgroundSize, &Background_GetSize);
    EXPECT_NE(Runner_GetChunkReader(WAD_PASS_WALK, "BGND"), nullptr);
    Background_Shutdown();
    // Had the second start saved the hooks again, the one put back here would be
    // Background_GetSize itself.
    EXPECT_EQ(g_RoomHooks.backgroundSize, before);
}

// Even an empty list writes the chunk, so the second call is refused although neither call has a
// background to store.
TEST(BackgroundWriter, RefusesASecondChunk) {
    CFormBuilder builder;
    FormKit_WriteBGND(builder, {});
    EXPECT_THROW(FormKit_WriteBGND(builder, {}), FormKitError);
}

} // namespace
