// The texture table, image decoding and the texture builtins over the recording device.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "FormKit.h"
#include "FormKit_Settings.h"
#include "FormKit_Sprites.h"
#include "FormKit_Textures.h"
#include "TextureTestSupport.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "runner/Runner_Form.h"
#include "platform/d3dx9/D3DX9_Texture.h"
#include "runner/Runner_Wad.h"
#include "shared/TestFolder.h"

using namespace texturetest;

namespace {

// Fixture for the tests below. The base fixture is set up first, then Init() has to succeed;
// because the check is an ASSERT inside SetUp, a failed Init() skips the test body instead of
// letting it run against a half-built table.
class TextureTable : public TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        ASSERT_TRUE(Init());
    }
};

TEST_F(TextureTable, SizesArePowersOfTwoUpToTheLargestSide) {
    // Each side is rounded up on its own to a power of two and capped at 4096: 300 becomes 512, 65
    // becomes 128 and 5000 stops at 4096. A side that already is a power of two, such as 64 or 1,
    // stays as it is.
    struct Case {
        int32_t w, h, allocW, allocH;
    } cases[] = {{300, 200, 512, 256}, {5000, 10, 4096, 16}, {1, 1, 1, 1}, {4095, 64, 4096, 64}, {64, 65, 64, 128}};
    for (const Case& c : cases) {
        int32_t t = Texture_Create(c.w, c.h, false);
        ASSERT_GE(t, 0);
        DeviceTexture* d = Texture_GetDeviceTexture(t);
        EXPECT_EQ(d->Width(), c.allocW) << c.w;
        EXPECT_EQ(d->Height(), c.allocH) << c.h;
    }
    // The largest coordinates are the share of the allocation the image fills, here 300/512 =
    // 0.5859 across and 200/256 = 0.78125 down. Drawing up to 1.0 would take in the padding.
    int32_t t = Texture_Create(300, 200, false);
    EXPECT_FLOAT_EQ(Texture_GetUMax(t), 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(Texture_GetVMax(t), 200.0f / 256.0f);
}

TEST_F(TextureTable, FreedRowsAreReusedAndBadIndicesAnswerNotValid) {
    // Separate declarators are evaluated in order, so a takes row 0 and b row 1. Freeing a leaves
    // a hole that the next Page() must fill before the table grows; until then lookups on it
    // answer null, or 1.0 for the largest coordinate.
    int32_t a = Page(), b = Page();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_NE(Texture_Free(a), nullptr);
    EXPECT_FALSE(Texture_Exists(a));
    EXPECT_EQ(Texture_GetDeviceTexture(a), nullptr);
    EXPECT_EQ(Texture_GetUMax(a), 1.0f);
    EXPECT_EQ(Page(), a);
    // Rows 0 and 1 are both in use again here, so the three bad indices are one below the table,
    // the first row past those in use, and one far beyond.
    for (int32_t bad : {-1, 2, 1000}) {
        EXPECT_FALSE(Texture_Exists(bad));
        EXPECT_EQ(Texture_Free(bad), nullptr);
        EXPECT_EQ(Texture_GetVMax(bad), 1.0f);
    }
}

TEST_F(TextureTable, PixelsReachTheCpuCopyAndTheTexture) {
    const uint32_t pixels[6] = {1, 2, 3, 4, 5, 6};
    // The 3 by 2 image gets a 4 by 2 allocation, so each row of the CPU copy has one padding
    // pixel. Row 1 therefore starts at index 4, not 3, and cpu[4] is the fourth source pixel.
    int32_t t = Texture_CreateFromPixels(3, 2, pixels, sizeof pixels);
    DeviceTexture* d = Texture_GetDeviceTexture(t);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Width(), 4);
    const auto* cpu = reinterpret_cast<const uint32_t*>(d->cpuPixels);
    EXPECT_EQ(cpu[0], 1u);
    EXPECT_EQ(cpu[2], 3u);
    EXPECT_EQ(cpu[4], 4u); // the second row starts at the allocated width
    D3DLOCKED_RECT locked;
    ASSERT_EQ(d->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<const uint32_t*>(locked.pBits)[0], 1u);
    // Pitch counts bytes, so the step to row 1 is made on a byte pointer before casting back.
    // Column 2 of that row is the last source pixel, 6.
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + locked.Pitch)[2], 6u);
    d->texture->UnlockRect(0);
    // A texel is measured against the allocated width: 1/4, not 1/3 of the image's own width.
    EXPECT_FLOAT_EQ(Texture_GetEntry(t)->texelWidth, 0.25f);
}

TEST_F(TextureTable, RawBlocksConvertAndBadOnesGiveNoTexture) {
    // Kind 0: R, G, B, A bytes become 0xAARRGGBB.
    std::vector<uint8_t> raw = FormKit_RawBlock(1, 1, 0, {0x11, 0x22, 0x33, 0x44});
    TextureImageInfo info{};
    // The four bytes 11 22 33 44 are red, green, blue and alpha. Alpha moves to the top byte,
    // which gives 0x44112233.
    DeviceTexture* d = Texture_CreateDeviceFromMemory(raw.data(), static_cast<uint32_t>(raw.size()), &info, 6);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(d->cpuPixels), 0x44112233u);
    EXPECT_EQ(info.bitsPerPixel, 32);
    // Pixel data starts after the 4-byte tag and 12 more header bytes, at offset 16. Converting in
    // place would have left blue, 0x33, in this byte, since the converted pixel is stored low byte
    // first.
    EXPECT_EQ(raw[4 + 12], 0x11); // the data given is not written to
    Texture_FreeDevice(d);
    // Kind 1: the nibbles are reversed.
    raw = FormKit_RawBlock(1, 1, 1, {0x34, 0x12});
    // The bytes 34 12 read as the little-endian word 0x1234, and reversing its four nibbles gives
    // 0x4321. This kind stays at 16 bits per pixel, hence the uint16_t read below.
    d = Texture_CreateDeviceFromMemory(raw.data(), static_cast<uint32_t>(raw.size()), &info, 6);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->format, 11);
    EXPECT_EQ(*reinterpret_cast<uint16_t*>(d->cpuPixels), 0x4321);
    Texture_FreeDevice(d);

    // Each row breaks one check: an unknown kind, 60 bytes where 4 * 4 * 4 = 64 are needed, a size
    // whose byte count of 2^62 would wrap to 0 in 32 bits, a header that ends after six bytes, and
    // a tag that is no known image.
    struct Bad {
        const char* what;
        std::vector<uint8_t> data;
    } bad[] = {
        {"kind 2", FormKit_RawBlock(1, 1, 2, {1, 2, 3, 4})},
        {"pixels cut short", FormKit_RawBlock(4, 4, 0, std::vector<uint8_t>(60))},
        {"huge size", FormKit_RawBlock(0x40000000, 0x40000000, 0, {1, 2, 3, 4})},
        {"header only", {'R', 'A', 'W', ' ', 1, 0}},
        {"not an image", {'P', 'K', 3, 4, 0, 0, 0, 0}},
    };
    for (const Bad& b : bad) {
        // Emptied for each case, so that a message left by the case before cannot satisfy the
        // check below. The same bytes are then tried through the table's own entry point, which
        // answers -1 where the device-level call answers null.
        console.text.clear();
        EXPECT_EQ(Texture_CreateDeviceFromMemory(b.data.data(), static_cast<uint32_t>(b.data.size()), &info, 6), nullptr) << b.what;
        EXPECT_FALSE(console.text.empty()) << b.what;
        EXPECT_EQ(Texture_CreateFromImage(b.data.data(), static_cast<uint32_t>(b.data.size()), 1), -1) << b.what;
    }
}

TEST_F(TextureTable, PngImagesDecodeAndDamagedOnesGiveNoTexture) {
    // The colours are deliberately not limited by their alpha: 0x80FF0000 has full red at half
    // alpha and 0x12345678 has channels larger than its alpha. Decoding that multiplied colour by
    // alpha would change both values read back below.
    std::vector<uint32_t> pixels = {0xFF0000FFu, 0x80FF0000u, 0x0000FF00u, 0xFFFFFFFFu, 0x12345678u, 0};
    std::vector<uint8_t> png = FormKit_EncodePNG(3, 2, pixels);
    int32_t t = Texture_CreateFromImage(png.data(), static_cast<uint32_t>(png.size()), 1);
    ASSERT_GE(t, 0);
    TextureEntry* e = Texture_GetEntry(t);
    // The row remembers the image's own size, 3 by 2, although the texture behind it is allocated
    // 4 wide. That is why the second row is reached through Pitch and its column 1 is source pixel
    // 4.
    EXPECT_EQ(e->width, 3);
    EXPECT_EQ(e->height, 2);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(e->texture->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<uint32_t*>(locked.pBits)[1], 0x80FF0000u);
    EXPECT_EQ(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + locked.Pitch)[1], 0x12345678u);
    e->texture->texture->UnlockRect(0);

    // Cut anywhere, or with a byte of the image data changed: never a crash.
    for (size_t cut : {size_t{8}, size_t{20}, size_t{33}, png.size() / 2, png.size() - 13}) {
        console.text.clear();
        EXPECT_EQ(Texture_CreateFromImage(png.data(), static_cast<uint32_t>(cut), 1), -1) << cut;
        EXPECT_TRUE(console.Has("could not be decoded")) << cut;
    }
    std::vector<uint8_t> damaged = png;
    // The signature and IHDR end at 33 and the next chunk's length and type at 41, so offset 45 is
    // the fifth byte of its data. The chunk layout stays intact and the damage shows in the
    // contents alone.
    damaged[45] ^= 0xFF; // inside IDAT: the checksum no longer matches
    EXPECT_EQ(Texture_CreateFromImage(damaged.data(), static_cast<uint32_t>(damaged.size()), 1), -1);
}

// A page is kept by its own bytes: the image's length ends at its closing
// chunk, whatever follows it in the container; without one, all there is.
TEST_F(TextureTable, APngsLengthEndsAtItsClosingChunk) {
    std::vector<uint8_t> png = FormKit_EncodePNG(3, 2, {1, 2, 3, 4, 5, 6});
    const uint32_t own = static_cast<uint32_t>(png.size());
    std::vector<uint8_t> followed = png;
    // The 4096 filler bytes stand for whatever a container places after the image; the length must
    // not include them.
    followed.resize(png.size() + 4096, 0xAB);
    EXPECT_EQ(D3DX_PNGLength(followed.data(), static_cast<uint32_t>(followed.size())), own);
    EXPECT_EQ(D3DX_PNGLength(png.data(), own), own);
    // In turn: the closing chunk short of one byte, the closing chunk gone entirely, a cut inside
    // IHDR, the bare signature, and less than a signature. None holds a complete closing chunk, so
    // each answers the length it was given.
    for (uint32_t cut : {own - 1, own - 12, 20u, 8u, 3u}) EXPECT_EQ(D3DX_PNGLength(png.data(), cut), cut) << cut;
    const uint8_t notPng[16] = {'D', 'D', 'S', ' '};
    EXPECT_EQ(D3DX_PNGLength(notPng, 16), 16u);
}

TEST_F(TextureTable, TheContainersPagesBecomeRowsAndEntriesPointAtThem) {
    CFormBuilder builder;
    // The last field of each entry is a page number within the chunk: page 1, page 7, which does
    // not exist, and page 0. Loading the pages replaces valid numbers with table rows.
    std::vector<TexturePageEntry> entries = {
        {0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 1},
        {0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 7},
        {0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0},
    };
    FormKit_WriteTPAG(builder, entries);
    FormTexture red, blue;
    red.width = red.height = 4;
    red.pixels.assign(16, 0xFFFF0000u);
    blue.width = 8;
    blue.height = 2;
    blue.pixels.assign(16, 0xFF0000FFu);
    FormKit_WriteTXTR(builder, {red, blue});
    std::vector<uint8_t> bytes = builder.Build();
    ContainerView view{bytes.data(), static_cast<uint32_t>(bytes.size())};
    uint32_t tpag = builder.PayloadOffset("TPAG"), txtr = builder.PayloadOffset("TXTR");
    // The TPAG payload size given here is the 4-byte count plus three 4-byte offsets, 16 bytes.
    ASSERT_TRUE(TPE_Load(view, tpag, 4 + 4 * 3));
    int32_t before = Page(); // row 0 is taken, so the pages take rows 1 and 2
    ASSERT_EQ(before, 0);
    console.text.clear();
    // The reader is fetched by pass and chunk name, the way the container walk finds it, so this
    // also checks that TXTR is registered for that pass.
    ChunkReader reader = Runner_GetChunkReader(WAD_PASS_WALK, "TXTR");
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(reader(view, txtr, static_cast<uint32_t>(bytes.size()) - txtr));
    // With row 0 taken, page 0 lands in row 1 and page 1 in row 2, so the entry that named page 1
    // now says 2. The entry naming page 7 keeps its number and a message is printed. Entries must
    // be loaded before the pages, or there would be nothing to rewrite.
    EXPECT_EQ(TPE_Get(0)->texture, 2);
    EXPECT_EQ(TPE_Get(1)->texture, 7);
    EXPECT_EQ(TPE_Get(2)->texture, 1);
    EXPECT_TRUE(console.Has("what!!!!\n"));
    EXPECT_EQ(Texture_GetEntry(2)->width, 8);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(Texture_GetDeviceTexture(1)->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<uint32_t*>(locked.pBits)[5], 0xFFFF0000u);
    Texture_GetDeviceTexture(1)->texture->UnlockRect(0);
}

// Pages are decoded meanwhile and made textures when first asked for: one
// that cannot be decoded keeps its row, with no texture, so no later texture
// takes the place its entries point at; one freed unasked is gone.
TEST_F(TextureTable, PagesDecodeMeanwhileAndADamagedOneKeepsItsRowEmpty) {
    FormTexture good, damaged, unasked;
    good.width = good.height = damaged.width = damaged.height = unasked.width = unasked.height = 4;
    good.pixels.assign(16, 0xFF00FF00u);
    damaged.pixels.assign(16, 0xFF0000FFu);
    unasked.pixels = good.pixels;
    CFormBuilder builder;
    FormKit_WriteTXTR(builder, {good, damaged, unasked});
    std::vector<uint8_t> bytes = builder.Build();
    // The second page's IDAT checksum no longer matches.
    const std::vector<uint8_t> png = FormKit_EncodePNG(4, 4, damaged.pixels);
    // The first 8 bytes are the signature every PNG shares. The inner search finds the first
    // page's image; starting again one byte later finds the second one, the page to damage.
    auto second = std::search(std::next(std::search(bytes.begin(), bytes.end(), png.begin(), png.begin() + 8)), bytes.end(),
                              png.begin(), png.begin() + 8);
    ASSERT_NE(second, bytes.end());
    second[45] ^= 0xFF;
    ContainerView view{bytes.data(), static_cast<uint32_t>(bytes.size())};
    const uint32_t txtr = builder.PayloadOffset("TXTR");
    console.text.clear();
    ASSERT_TRUE(Texture_LoadChunk(view, txtr, static_cast<uint32_t>(bytes.size()) - txtr));
    // This must come before any lookup, because asking for a row is what brings its decoding
    // failure to light. Freeing row 2 does not ask for row 1, so the message appears with
    // Texture_Exists(1).
    EXPECT_FALSE(console.Has("could not be decoded")) << "nothing is decoded before it is asked for";
    EXPECT_NE(Texture_Free(2), nullptr);
    EXPECT_FALSE(Texture_Exists(1));
    EXPECT_TRUE(console.Has("could not be decoded"));
    EXPECT_EQ(Texture_GetEntry(1), nullptr);
    ASSERT_NE(Texture_GetEntry(0), nullptr);
    EXPECT_EQ(Texture_GetEntry(0)->width, 4);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(Texture_GetDeviceTexture(0)->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<uint32_t*>(locked.pBits)[5], 0xFF00FF00u);
    Texture_GetDeviceTexture(0)->texture->UnlockRect(0);
    EXPECT_EQ(Page(), 2) << "the freed page's row is taken again, the damaged one's is not";
    EXPECT_EQ(Page(), 3);
}

// Pages of a game file the program read are decoded in place, from the
// header pass's look at TXTR on, and the walk takes those decodings over; the
// file is freed only once no decoder reads it. Borrowed bytes are not held.
TEST_F(TextureTable, AGameFilesPagesDecodeInPlaceFromTheHeaderPassOn) {
    FormTexture green, blue;
    green.width = green.height = 64;
    green.pixels.assign(64 * 64, 0xFF00FF00u);
    blue.width = blue.height = 64;
    blue.pixels.assign(64 * 64, 0xFF0000FFu);
    CFormBuilder builder;
    FormKit_WriteGEN8(builder, FormGameHeader{});
    FormKit_WriteTXTR(builder, {green, blue});
    std::vector<uint8_t> bytes = builder.Build();
    const std::filesystem::path file = TestFolder("texture-pages") / "game.win";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before RunnerLoadGame() opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_FALSE(Runner_HoldContainer(bytes.data())) << "borrowed bytes are copied, not held";

    // The file freed while its pages may still be decoding: nothing reads it after.
    Runner_SetGameFileName(file.c_str());
    ASSERT_TRUE(RunnerLoadGame());
    ASSERT_TRUE(Runner_HeaderPass()) << (Wad_Error() != nullptr ? Wad_Error() : "");
    // Freed straight after the header pass, with no page asked for, so decoders started by that
    // pass may still be at work on the file's bytes.
    Runner_Form_Free();

    Runner_SetGameFileName(file.c_str());
    ASSERT_TRUE(RunnerLoadGame());
    ASSERT_TRUE(Runner_HeaderPass());
    // The view is a reference to the loaded file's container, so it is used here before the
    // Runner_Form_Free() further down.
    const ContainerView& view = Runner_Container();
    const uint32_t txtr = builder.PayloadOffset("TXTR");
    ASSERT_TRUE(Texture_LoadChunk(view, txtr, view.size - txtr));
    for (int32_t page : {0, 1}) {
        D3DLOCKED_RECT locked;
        ASSERT_NE(Texture_GetDeviceTexture(page), nullptr) << page;
        ASSERT_EQ(Texture_GetDeviceTexture(page)->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Column 5 of row 63, the last row, so the whole page has to be decoded for this to hold.
        // A width of 64 is already a power of two and needs no padding.
        EXPECT_EQ(static_cast<uint32_t*>(locked.pBits)[64 * 63 + 5], page == 0 ? 0xFF00FF00u : 0xFF0000FFu) << page;
        Texture_GetDeviceTexture(page)->texture->UnlockRect(0);
    }
    Runner_Form_Free();
    // The file name is shared by the whole program, so it is cleared for the tests that follow.
    Runner_SetGameFileName(nullptr);
}

TEST_F(TextureTable, AnImageOffsetOutsideTheContainerIsRefused) {
    std::vector<uint8_t> bytes(64, 0);
    // Builds a minimal chunk by hand. The payload starts at 8 with a count of 1, the record's
    // offset 20 follows at 12, and the record at 20 holds its flags and then, at 24, the image
    // offset. 5000 lies far outside the 64-byte container.
    auto put = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    put(8, 1);   // count
    put(12, 20); // record
    put(20, 1);  // flags
    put(24, 5000);
    ContainerView view{bytes.data(), static_cast<uint32_t>(bytes.size())};
    // The loader's error state outlives a call, so it is cleared before the load, to tie the check
    // to this one, and again afterwards.
    Wad_ClearError();
    EXPECT_FALSE(Texture_LoadChunk(view, 8, 56));
    EXPECT_TRUE(Wad_Failed());
    Wad_ClearError();
    // An image near the end runs to the container's end, not past it with the chunk size.
    std::vector<uint8_t> png = FormKit_EncodePNG(1, 1, {0xFFFFFFFFu});
    put(24, 32);
    bytes.resize(32);
    bytes.insert(bytes.end(), png.begin(), png.end());
    // Resizing and inserting can move the vector's storage and do change its size, so the view is
    // built again from the current pointer.
    view = ContainerView{bytes.data(), static_cast<uint32_t>(bytes.size())};
    EXPECT_TRUE(Texture_LoadChunk(view, 8, static_cast<uint32_t>(bytes.size()) - 8));
    EXPECT_TRUE(Texture_Exists(0));
}

TEST_F(TextureTable, BuiltInImages) {
    const uint8_t* table = Texture_BuiltinImages();
    uint32_t count;
    // The table is plain bytes starting with a 32-bit count; copying it out avoids reading through
    // a pointer that may not be aligned.
    std::memcpy(&count, table, 4);
    EXPECT_EQ(count, 17u);
    for (int32_t i = 0; i < 17; ++i) {
        const uint8_t* data;
        uint32_t size;
        ASSERT_TRUE(Texture_GetEmbeddedImage(i, &data, &size));
        bool png = size > 8 && data[0] == 0x89 && data[1] == 'P';
        EXPECT_EQ(png, i == 16) << i;
        DeviceTexture* d = Texture_CreateFromEmbedded(i);
        ASSERT_NE(d, nullptr) << i;
        EXPECT_EQ(d->Width(), i == 16 ? 512 : i == 15 ? 256 : 64) << i;
        // Image 16 is the one PNG in the table. Its height of 384 is not a power of two, so an
        // embedded image keeps its own size instead of being rounded up to 512 as Texture_Create
        // does.
        EXPECT_EQ(d->Height(), i == 16 ? 384 : i == 15 ? 128 : 64) << i;
        EXPECT_EQ(d->format, 0);
        if (i < 16) {
            D3DSURFACE_DESC desc;
            d->texture->GetLevelDesc(0, &desc);
            EXPECT_EQ(desc.Format, D3DFMT_DXT5) << i;
        }
        Texture_FreeDevice(d);
    }
    // Valid indices run from 0 to 16; 17 is the first one past the end and gives no texture.
    EXPECT_EQ(Texture_CreateFromEmbedded(17), nullptr);
}

Value Real(double x) { return Value{VALUE_REAL, nullptr, x}; }

TEST_F(TextureTable, TexelSizeAndStageBuiltins) {
    // The function table is shared state. It is emptied first, so the names found below come from
    // Texture_RegisterFunctions(), and emptied again at the end.
    Code_Function_Free();
    Texture_RegisterFunctions();
    int32_t id;
    ASSERT_TRUE(Code_Function_Find("texture_get_texel_width", &id));
    BuiltinHandler texelWidth = Code_Function_Get(id)->handler;
    ASSERT_TRUE(Code_Function_Find("texture_set_stage", &id));
    BuiltinHandler setStage = Code_Function_Get(id)->handler;
    ASSERT_TRUE(Code_Function_Find("texture_get_texel_height", &id));
    BuiltinHandler texelHeight = Code_Function_Get(id)->handler;

    int32_t t = Texture_Create(300, 100, false);
    Value result{};
    Value args[2] = {Real(t), Real(0)};
    texelWidth(&result, nullptr, nullptr, 1, args);
    // 300 by 100 is allocated as 512 by 128, and the answers are taken from those sides. Both
    // fractions are powers of two, so exact comparison works. With no texture behind the value the
    // answer is 1.
    EXPECT_EQ(result.real, 1.0 / 512);
    texelHeight(&result, nullptr, nullptr, 1, args);
    EXPECT_EQ(result.real, 1.0 / 128);
    args[0] = Real(-1);
    texelWidth(&result, nullptr, nullptr, 1, args);
    EXPECT_EQ(result.real, 1.0);

    // An unknown page-entry handle is not followed.
    args[0] = Real(123456789.0);
    texelWidth(&result, nullptr, nullptr, 1, args);
    EXPECT_EQ(result.real, 1.0);

    CRecordingDevice* device = Device();
    // Remembers how many device calls were recorded so far, so the check below looks at calls made
    // from here on. Stage 9 must be refused with -1 before anything reaches the device.
    size_t from = device->Calls().size();
    Value stage[2] = {Real(9), Real(t)};
    setStage(&result, nullptr, nullptr, 2, stage);
    EXPECT_EQ(result.real, -1.0);
    EXPECT_TRUE(CallsNamed(device, "SetTexture", from).empty());
    stage[0] = Real(1);
    setStage(&result, nullptr, nullptr, 2, stage);
    EXPECT_EQ(device->Texture(1), Texture_GetDeviceTexture(t)->texture);
    // Texture -1 means none: the stage is unbound instead of keeping the texture set just before.
    stage[1] = Real(-1);
    setStage(&result, nullptr, nullptr, 2, stage);
    EXPECT_EQ(device->Texture(1), nullptr);
    Code_Function_Free();
}

TEST_F(TextureTable, AValueThatLooksLikeASpriteIsAnError) {
    // With an empty table, -1 passes through as itself, while a small index without a row (5) and
    // a huge value (1e9) get different error codes. An index that has a row comes back unchanged.
    EXPECT_EQ(Texture_ValueToIndex(-1), -1);
    EXPECT_EQ(Texture_ValueToIndex(5), -2);
    EXPECT_EQ(Texture_ValueToIndex(1e9), -3);
    int32_t t = Page();
    EXPECT_EQ(Texture_ValueToIndex(t), t);
}

TEST_F(TextureTable, AlphaCoverageBecomesWhitePixels) {
    // Coverage goes into the alpha byte alone, so 64 becomes 0x40 and 128 becomes 0x80. The colour
    // stays white even where coverage is 0.
    const uint8_t coverage[4] = {0, 64, 128, 255};
    int32_t t = Texture_CreateFromAlpha(2, 2, coverage);
    ASSERT_GE(t, 0);
    const auto* cpu = reinterpret_cast<const uint32_t*>(Texture_GetDeviceTexture(t)->cpuPixels);
    EXPECT_EQ(cpu[0], 0x00FFFFFFu);
    EXPECT_EQ(cpu[1], 0x40FFFFFFu);
    EXPECT_EQ(cpu[2], 0x80FFFFFFu); // second row at the allocated width (2)
    EXPECT_EQ(cpu[3], 0xFFFFFFFFu);
}

} // namespace
