// json_decode and json_encode over ds_maps and ds_lists.
#include "FileBuiltinTestSupport.h"
#include "support/Support_DS_List.h"
#include "support/Support_DS_Map.h"
#include "support/Support_Data_Structures.h"

#include <cmath>
#include <vector>

using namespace filestest;

namespace {

class JsonTest : public FileBuiltinFixture {
protected:
    // The data structures are set up after the base fixture and, in TearDown, shut down before it,
    // so they live entirely inside its lifetime.
    void SetUp() override {
        FileBuiltinFixture::SetUp();
        DS_Init();
    }
    void TearDown() override {
        DS_Shutdown();
        FileBuiltinFixture::TearDown();
    }

    int32_t Decode(Value arg) { return static_cast<int32_t>(CallReal(F_JsonDecode, {arg})); }
    int32_t Decode(const char* text) { return Decode(TextArg(text)); }
    std::string Encode(int32_t map) { return CallText(F_JsonEncode, {RealArg(map)}); }

    // Looks a member up in the map itself, without going through a builtin. Null means a dead
    // handle or a missing key. The value belongs to the map, so the pointer must not be used once
    // the map is destroyed. The key borrows the caller's text, hence the const_cast, and must not
    // be freed.
    const Value* Member(int32_t map, const char* key) {
        CDS_Map* m = DS_Maps.Get(map);
        if (m == nullptr) return nullptr;
        Value k{VALUE_STRING, const_cast<char*>(key), 0};
        return m->Find(&k);
    }
    // Records a failure for a missing or non-text member and then returns "", so the test goes on
    // without touching a null pointer.
    std::string TextMember(int32_t map, const char* key) {
        const Value* v = Member(map, key);
        EXPECT_TRUE(v != nullptr && v->IsString()) << key;
        return v != nullptr && v->IsString() && v->Str() != nullptr ? v->Str() : "";
    }
};

TEST_F(JsonTest, ObjectsAndArraysBecomeMarkedStructuresAndPrintBack) {
    int32_t map = Decode(R"({"n": 1.5, "o": {"t": true, "f": false}, "a": [1, null, "s"], "z": null})");
    ASSERT_GE(map, 0);
    // Three members out of four: n, o and a count, while z is null and is left out.
    EXPECT_EQ(DS_Maps.Get(map)->Size(), 3);
    EXPECT_EQ(Member(map, "z"), nullptr);
    const Value* o = Member(map, "o");
    ASSERT_NE(o, nullptr);
    // A nested structure is stored as a real holding its handle, with a mark bit in the kind.
    // Without the mark it would be an ordinary number to the encoder and to the destroying code.
    EXPECT_EQ(o->kind, VALUE_REAL | DS_MARK_MAP);
    const Value* a = Member(map, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kind, VALUE_REAL | DS_MARK_LIST);
    CDS_List* list = DS_Lists.Get(static_cast<int64_t>(a->real));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Size(), 3);
    // A null in an array keeps its place as 0; dropping it, as is done for members, would shift
    // the elements after it.
    EXPECT_EQ(list->Get(1)->real, 0);
    EXPECT_EQ(std::string(list->Get(2)->Str()), "s");
    EXPECT_EQ(Member(static_cast<int32_t>(o->real), "t")->real, 1);

    std::string text = Encode(map);
    int32_t again = Decode(text.c_str());
    // The printed form is compared with a second round, not with the source text, since numbers
    // come back with six decimals.
    EXPECT_EQ(Encode(again), text);
    EXPECT_NE(text.find("\"n\": 1.500000"), std::string::npos) << text;
    EXPECT_NE(text.find("\"t\": 1.000000"), std::string::npos) << text;
    // The null was stored as 0, so it prints as 0.000000 and cannot be told from a number any
    // more.
    EXPECT_NE(text.find("[ 1.000000, 0.000000, \"s\" ]"), std::string::npos) << text;

    // Destroying the top map takes the nested ones with it.
    int64_t nested = static_cast<int64_t>(a->real);
    // The list's handle was read beforehand because a points into the map that is destroyed here.
    DsMap_Destroy(map);
    EXPECT_EQ(DS_Lists.Get(nested), nullptr);
}

TEST_F(JsonTest, TextsThatAreNotObjectsAreWrappedUnderDefault) {
    int32_t array = Decode("  [1, 2]  ");
    const Value* v = Member(array, "default");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->kind, VALUE_REAL | DS_MARK_LIST);
    EXPECT_EQ(DS_Lists.Get(static_cast<int64_t>(v->real))->Size(), 2);

    EXPECT_EQ(TextMember(Decode("hello"), "default"), "hello");
    // A real argument is turned into text with two decimals before decoding, and that text, not a
    // number, is wrapped.
    EXPECT_EQ(TextMember(Decode(RealArg(3.14159)), "default"), "3.14");
    // A text that starts like an object but does not parse is kept whole as plain text.
    EXPECT_EQ(TextMember(Decode("{broken"), "default"), "{broken");
}

TEST_F(JsonTest, QuotesAndBackslashesInWrappedTextsStayText) {
    // The third and fourth texts would add a second member if they were pasted unescaped into a
    // wrapping object. The fifth parses at first and fails at b, so its first member must not be
    // left behind.
    const char* texts[] = {
        "say \"hi\"",
        "a\\",
        "x\", \"injected\": \"1",
        "[1], \"injected\": [2]",
        "{\"a\": 1, \"b\":}",
        "",
    };
    for (const char* text : texts) {
        int32_t map = Decode(text);
        ASSERT_GE(map, 0) << text;
        // One member and no "injected" key show that the text stayed a single value.
        EXPECT_EQ(DS_Maps.Get(map)->Size(), 1) << text;
        EXPECT_EQ(Member(map, "injected"), nullptr) << text;
        EXPECT_EQ(TextMember(map, "default"), text);
    }
    int32_t map = Decode("quote\" back\\");
    // The printer has to escape the quote and the backslash again, or its output could not be
    // decoded.
    EXPECT_EQ(Encode(map), R"({ "default": "quote\" back\\" })");
}

TEST_F(JsonTest, WholeNumbersKeepSixtyFourBits) {
    int32_t map = Decode(R"({"big": 9007199254740993, "neg": -4000000000, "small": 7})");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; it rounds to the even neighbour
    // 9007199254740992. A path through 32 bits would be far off.
    EXPECT_EQ(Member(map, "big")->real, 9007199254740992.0);
    EXPECT_EQ(Member(map, "neg")->real, -4000000000.0);
    EXPECT_EQ(Member(map, "small")->real, 7);
    int32_t huge = Decode(R"({"u": 18446744073709551615})");
    // The largest unsigned 64-bit number is beyond the signed range. Treated as signed it would
    // turn into -1.
    EXPECT_EQ(Member(huge, "u")->real, 18446744073709551615.0);
}

TEST_F(JsonTest, WholeNumbersBeyondSixtyFourBitsKeepTheNearestReal) {
    int32_t map = Decode(R"({"up": 123456789012345678901234, "down": -123456789012345678901234,
                             "list": [99999999999999999999999], "text": "123456789012345678901234",
                             "exp": 12345678901234567890e2, "frac": 12345678901234567890.5})");
    ASSERT_GE(map, 0);
    // The literals here are rounded to the nearest double by the compiler, so an exact comparison
    // asks the same of the decoder.
    EXPECT_EQ(Member(map, "up")->real, 123456789012345678901234.0);
    EXPECT_EQ(Member(map, "down")->real, -123456789012345678901234.0);
    EXPECT_EQ(DS_Lists.Get(static_cast<int64_t>(Member(map, "list")->real))->Get(0)->real, 99999999999999999999999.0);
    // The same digits inside quotes are text and must not be touched by the handling of large
    // numbers.
    EXPECT_EQ(TextMember(map, "text"), "123456789012345678901234");
    EXPECT_EQ(Member(map, "exp")->real, 12345678901234567890e2);
    EXPECT_EQ(Member(map, "frac")->real, 12345678901234567890.5);
}

TEST_F(JsonTest, DecodedObjectsTakeBucketsByTheirMemberCount) {
    int32_t map = Decode(R"({"a": {"x": 1, "y": 2}, "b": 3})");
    // Two members need few buckets, so many small decoded objects stay cheap in memory.
    EXPECT_LE(DS_Maps.Get(map)->BucketCount(), 8);
    EXPECT_LE(DS_Maps.Get(static_cast<int32_t>(Member(map, "a")->real))->BucketCount(), 8);
    std::string wide = "{";
    // Builds a hundred members k0 to k99, with a comma before each one but the first.
    for (int i = 0; i < 100; ++i) wide += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": " + std::to_string(i);
    int32_t many = Decode((wide + "}").c_str());
    EXPECT_EQ(DS_Maps.Get(many)->Size(), 100);
    // 100 members get 128 buckets, the next power of two.
    EXPECT_EQ(DS_Maps.Get(many)->BucketCount(), 128);
    EXPECT_EQ(Member(many, "k77")->real, 77);
}

TEST_F(JsonTest, NonFiniteRealsAreNullAndDeepNestingIsRefused) {
    int32_t map = DS_Maps.Store(new CDS_Map());
    const double odd[] = {INFINITY, -INFINITY, NAN};
    const char* keys[] = {"a", "b", "c"};
    // The reals are put into the map directly, as JSON text has no way to write infinities or NaN.
    for (int i = 0; i < 3; ++i) {
        Value k{VALUE_STRING, const_cast<char*>(keys[i]), 0};
        Value v{VALUE_REAL, nullptr, odd[i]};
        DS_Maps.Get(map)->Add(&k, &v);
    }
    std::string text = Encode(map);
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    for (const char* key : keys) EXPECT_NE(text.find("\"" + std::string(key) + "\": null"), std::string::npos) << text;
    EXPECT_GE(Decode(text.c_str()), 0);
    // An output that did not parse would be wrapped under "default" and give one member. Size 0
    // therefore shows both that it is valid JSON and that the nulls were dropped.
    EXPECT_EQ(DS_Maps.Get(Decode(text.c_str()))->Size(), 0) << "nulls are left out";

    // Maps each holding the next, deeper than the printer may go: refused,
    // not a stack overflow.
    const int depth = 3000;
    std::vector<int32_t> chain(depth);
    for (int i = 0; i < depth; ++i) chain[i] = DS_Maps.Store(new CDS_Map(1));
    Value inner{VALUE_STRING, const_cast<char*>("in"), 0};
    // Each map but the last gets the next one's handle under "in", marked as a nested map.
    for (int i = 0; i + 1 < depth; ++i) {
        Value v{VALUE_REAL | DS_MARK_MAP, nullptr, static_cast<double>(chain[i + 1])};
        DS_Maps.Get(chain[i])->Add(&inner, &v);
    }
    // Nesting that is too deep gives an empty text for the whole map, not output cut off in the
    // middle.
    EXPECT_EQ(Encode(chain[0]), "");
    // A shallow part of the chain still prints.
    EXPECT_NE(Encode(chain[depth - 3]).find("\"in\": { \"in\": { } }"), std::string::npos);
    // Unmarked again, so tearing down does not walk the chain.
    for (int i = 0; i + 1 < depth; ++i) DS_Maps.Get(chain[i])->Find(&inner)->kind = VALUE_REAL;
}

TEST_F(JsonTest, EncodesRealKeysArraysAndBadHandles) {
    int32_t map = DS_Maps.Store(new CDS_Map());
    CDS_Map* m = DS_Maps.Get(map);
    Value key{VALUE_REAL, nullptr, 2.7};
    Value value{VALUE_REAL, nullptr, -0.25};
    m->Add(&key, &value);
    // A real key prints as a quoted whole number with its fraction cut off, so 2.7 becomes "2".
    EXPECT_EQ(Encode(map), R"({ "2": -0.250000 })");

    // A map that holds itself prints the inner one as null.
    Value self{VALUE_REAL | DS_MARK_MAP, nullptr, static_cast<double>(map)};
    Value selfKey{VALUE_STRING, const_cast<char*>("me"), 0};
    // Following the handle would lead back to the same map without end, so the printer must notice
    // that it is already inside it.
    m->Add(&selfKey, &self);
    EXPECT_NE(Encode(map).find("\"me\": null"), std::string::npos);

    // A dangling mark prints null.
    Value dangling{VALUE_REAL | DS_MARK_LIST, nullptr, 99};
    Value danglingKey{VALUE_STRING, const_cast<char*>("gone"), 0};
    // No list has the handle 99, so the lookup behind the mark fails and has to be caught while
    // printing.
    m->Add(&danglingKey, &dangling);
    EXPECT_NE(Encode(map).find("\"gone\": null"), std::string::npos);

    // A two-dimensional array prints as one flat array, row after row.
    Value grid{VALUE_REAL, nullptr, 0};
    Value one{VALUE_REAL, nullptr, 1}, two{VALUE_REAL, nullptr, 2}, three{VALUE_REAL, nullptr, 3};
    Value_SetArrayElement(&grid, &one, 0);
    Value_SetArrayElement(&grid, &two, 1);
    // One index covers both dimensions: 0 and 1 are in the first row, and ARRAY_ROW_STRIDE is the
    // first element of the second.
    Value_SetArrayElement(&grid, &three, ARRAY_ROW_STRIDE);
    int32_t holder = DS_Maps.Store(new CDS_Map());
    Value gridKey{VALUE_STRING, const_cast<char*>("grid"), 0};
    DS_Maps.Get(holder)->Add(&gridKey, &grid);
    // The local array is released before printing, so the map's entry must hold up without it.
    Value_Free(&grid);
    EXPECT_EQ(Encode(holder), R"({ "grid": [ 1.000000, 2.000000, 3.000000 ] })");

    // Handles that belong to no map give an empty text: one not handed out, a negative one, and
    // one whose map was just destroyed.
    EXPECT_EQ(Encode(map + 2), "");
    EXPECT_EQ(Encode(-1), "");
    int32_t other = Decode("{}");
    DsMap_Destroy(other);
    EXPECT_EQ(Encode(other), "");
}

} // namespace
