// ROOM chunks whose offsets, counts or lists point outside the container are
// refused with a message naming the chunk and the offset.
#include "RoomTestSupport.h"

#include <string>

using namespace roomtest;

namespace {

class RoomRefusalTest : public RoomTest {
protected:
    FormRoom Sample() {
        FormRoom r;
        r.name = "rm_sample";
        r.caption = "caption";
        r.code = {-1, true, "a = 1"};
        FormRoomInstance p;
        p.objectIndex = MakeObject();
        p.code = {-1, true, "b = 2"};
        r.instances = {p};
        r.tiles = {FormRoomTile{}};
        return r;
    }
    // The offset of list entry k of the list whose offset is at field.
    uint32_t Entry(uint32_t field, uint32_t k) const {
        return Wad_Get32(bytes.data() + Wad_Get32(bytes.data() + field) + 4 + 4 * k);
    }
    uint32_t ListAt(uint32_t field) const { return Wad_Get32(bytes.data() + field); }
};

TEST_F(RoomRefusalTest, OffsetsOutsideTheContainer) {
    ASSERT_TRUE(Load({Sample()})) << Wad_Error();
    const std::vector<uint8_t> good = bytes;
    const uint32_t size = uint32_t(bytes.size());
    const uint32_t rec = Record(0);
    struct Case {
        const char* what;
        uint32_t at;
        uint32_t value;
    };
    const Case cases[] = {
        {"room count past the chunk", payload, 0x10000000u},
        {"record past the end", payload + 4, size + 64},
        {"record cut short by the end", payload + 4, size - 40},
        {"name outside", rec + ROOM_NAME, size + 8},
        {"caption outside", rec + ROOM_CAPTION, 0xFFFFFFF0u},
        {"creation code text outside", rec + ROOM_CREATION_CODE, size},
        {"background list outside", rec + ROOM_BACKGROUNDS, size - 2},
        {"view list count too large", ListAt(rec + ROOM_VIEWS), 0x40000000u},
        {"placed instance cut short", ListAt(rec + ROOM_INSTANCES) + 4, size - 20},
        {"placed instance code outside", Entry(rec + ROOM_INSTANCES, 0) + ROOM_INST_CODE, size + 100},
        {"tile outside", ListAt(rec + ROOM_TILES) + 4, size + 1},
        {"tile cut short", ListAt(rec + ROOM_TILES) + 4, size - 47},
    };
    for (const Case& c : cases) {
        bytes = good;
        Poke(c.at, c.value);
        Wad_ClearError();
        EXPECT_FALSE(LoadBytes()) << c.what;
        ASSERT_TRUE(Wad_Failed()) << c.what;
        std::string error = Wad_Error();
        EXPECT_NE(error.find("chunk ROOM at offset"), std::string::npos) << c.what << ": " << error;
    }
    // The container is read, never written: the untouched bytes load again.
    bytes = good;
    Wad_ClearError();
    EXPECT_TRUE(LoadBytes()) << Wad_Error();
    EXPECT_STREQ(Room_GetName(0), "rm_sample");
}

TEST_F(RoomRefusalTest, RecordOfAnOlderFormatNeedsOnlyItsOwnFields) {
    // A version 5 record is 56 bytes: one that ends exactly at the container's
    // end is whole, while a version 6 reading of it is refused.
    FormRoom r;
    r.name = "rm_short";
    ASSERT_TRUE(Load({r}, 5));
    uint32_t rec = Record(0);
    std::vector<uint8_t> record(bytes.begin() + rec, bytes.begin() + rec + ROOM_RECORD_BYTES_OLD);
    bytes.insert(bytes.end(), record.begin(), record.end());
    uint32_t moved = uint32_t(bytes.size()) - ROOM_RECORD_BYTES_OLD;
    Poke(payload + 4, moved);
    Wad_ClearError();
    EXPECT_TRUE(LoadBytes()) << Wad_Error();
    g_GameHeader.version = 6;
    Wad_ClearError();
    EXPECT_FALSE(LoadBytes());
    EXPECT_NE(std::string(Wad_Error()).find("chunk ROOM"), std::string::npos);
}

} // namespace
