/*
 * Tests the string builtins and the UTF-8 helpers beneath them. Each table row spells its
 * arguments as A objects; Invoke turns them into fresh Values, calls the handler on the fixture's
 * shared result and frees the arguments, after which RunTexts or RunNumbers compares the result
 * and requires that nothing was reported. Positions start at 1 and count characters, except in the
 * byte functions, so much of the data mixes one-, two- and three-byte characters. Calls that
 * report an error have their own table, and one test follows the result's memory block across
 * calls.
 */
#include <cstdint>
#include <vector>

#include "MathTestSupport.h"
#include "function/Function_UTF8.h"

namespace {

using namespace mathtest;

// "é" (two bytes) and "€" (three bytes).
#define E_ACUTE "\xC3\xA9"
// Both are macros so that they join neighbouring literals. The separate quotes also end the hex
// escape: written as one literal, "\xA9" followed by a 2 would be read as the single escape \xA92.
#define EURO "\xE2\x82\xAC"

// An argument as the table spells it; built fresh for every call.
struct A {
    enum Kind { REAL, TEXT, MISSING } kind;
    double x = 0;
    const char* text = nullptr;
    A(double v) : kind(REAL), x(v) {}
    // The overload for int is needed: a literal 0 converts equally well to double and to a null
    // const char*, and without an exact match the rows that pass 0 would be ambiguous.
    A(int v) : kind(REAL), x(v) {}
    A(const char* t) : kind(TEXT), text(t) {}
    // Goes through the int constructor and then changes the kind, so a missing text cannot be
    // mixed up with an empty one, which has the kind TEXT.
    static A None() {
        A a(0);
        a.kind = MISSING;
        return a;
    }
    Value Make() const { return kind == REAL ? Real(x) : kind == TEXT ? Text(text) : Missing(); }
};

struct TextCase {
    const char* what;
    BuiltinHandler handler;
    std::vector<A> args;
    std::string expected;
};

struct NumberCase {
    const char* what;
    BuiltinHandler handler;
    std::vector<A> args;
    double expected;
};

class MathStrings : public MathFixture {
protected:
    // The arguments are freed before the caller looks at the result, so a handler has to give a
    // result that does not rely on an argument's memory.
    void Invoke(BuiltinHandler handler, const std::vector<A>& wanted) {
        std::vector<Value> args;
        for (const A& a : wanted) args.push_back(a.Make());
        handler(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
        for (Value& v : args) Value_Free(&v);
    }
    void RunTexts(const std::vector<TextCase>& cases) {
        for (const TextCase& c : cases) {
            Invoke(c.handler, c.args);
            ASSERT_TRUE(result.IsString()) << c.what << ": " << Describe(result);
            // A text result may have no block at all. A null Str() counts as the empty text here,
            // since comparing a null pointer with a std::string is undefined.
            EXPECT_EQ(result.Str() ? result.Str() : "", c.expected) << c.what;
        }
        EXPECT_TRUE(TakeMessages().empty());
    }
    void RunNumbers(const std::vector<NumberCase>& cases) {
        for (const NumberCase& c : cases) {
            Invoke(c.handler, c.args);
            ASSERT_TRUE(result.IsReal()) << c.what << ": " << Describe(result);
            EXPECT_EQ(result.real, c.expected) << c.what;
        }
        EXPECT_TRUE(TakeMessages().empty());
    }
};

TEST_F(MathStrings, Conversions) {
    // Characters above 127 are dropped before the number is read, so the digits on either side of
    // an accented letter join to 42. Reading stops at the first character that does not fit:
    // "0x10" gives the leading 0 and "1e+" gives 1.
    RunNumbers({
        {"real of a real", F_Real, {7.25}, 7.25},
        {"real with blanks and trailing letters", F_Real, {"  12.5abc"}, 12.5},
        {"real without a number", F_Real, {"abc"}, 0},
        {"real of an empty text", F_Real, {""}, 0},
        {"real of a missing text", F_Real, {A::None()}, 0},
        {"real drops characters above 127", F_Real, {E_ACUTE " 42"}, 42},
        {"real inside accented text", F_Real, {"4" E_ACUTE "2"}, 42},
        {"real with control characters", F_Real, {"\t\r\n-3e2\n"}, -300},
        {"real with a bare fraction", F_Real, {"-.5"}, -0.5},
        {"real with an unfinished exponent", F_Real, {"1e+"}, 1},
        {"real reads no hexadecimal", F_Real, {"0x10"}, 0},
        {"real reads no infinity", F_Real, {"inf"}, 0},
        {"ord of the euro sign", F_Ord, {EURO}, 8364},
        {"ord of a letter", F_Ord, {"Az"}, 65},
        {"ord of an empty text", F_Ord, {""}, 0},
        {"ord of a missing text", F_Ord, {A::None()}, 0},
    });
    // chr truncates its code (65.9 gives 65), while ansi_char rounds halves to even (65.5 gives
    // 66) and keeps the low byte (321 - 256 is 65). A negative code takes the one-byte form, so
    // -191 leaves the low byte 65. The code 65601 is 0x10041, which takes the three-byte form; the
    // bit above the lowest 16 is lost and E0 81 81 remains.
    RunTexts({
        {"string of an integral real", F_String, {3}, "3"},
        {"string of a fraction", F_String, {2.5}, "2.50"},
        {"string of a text", F_String, {"abc"}, "abc"},
        {"string of a missing text", F_String, {A::None()}, ""},
        {"format narrower than the number", F_StringFormat, {3.14159, 5, 2}, "3.14"},
        {"format right-aligned", F_StringFormat, {3.14159, 10, 2}, "    3.14"},
        {"format rounds halves to even", F_StringFormat, {2.5, 1, 0}, "2"},
        {"format of a text", F_StringFormat, {"abc", 10, 2}, "abc"},
        {"format with a negative precision", F_StringFormat, {1.5, 5, -1}, "1.500000"},
        {"chr of a letter", F_Chr, {65.9}, "A"},
        {"chr of two bytes", F_Chr, {233}, E_ACUTE},
        {"chr of the euro sign", F_Chr, {8364}, EURO},
        {"chr of 0", F_Chr, {0}, ""},
        {"chr of a negative code", F_Chr, {-191}, "A"},
        {"chr of a code beyond 16 bits", F_Chr, {65536 + 65}, "\xE0\x81\x81"},
        {"ansi_char is one raw byte", F_AnsiChar, {233}, "\xE9"},
        {"ansi_char rounds halves to even", F_AnsiChar, {65.5}, "B"},
        {"ansi_char keeps the low byte", F_AnsiChar, {321}, "A"},
        {"ansi_char of 0", F_AnsiChar, {0}, ""},
    });
    // Very wide fields are cut at 255 characters.
    Invoke(F_StringFormat, {1, 300, 0});
    // The digit would stand in column 300, so the cut leaves nothing but blanks.
    EXPECT_EQ(std::string(result.Str()), std::string(255, ' '));
}

TEST_F(MathStrings, LengthsAndPositionsCountCharacters) {
    const char* mixed = E_ACUTE EURO;      // 2 characters, 5 bytes
    // Bytes are returned as signed numbers: 0xC3 is 195 - 256 = -61 and 0xA9 is 169 - 256 = -87.
    // string_byte_at pulls its index into the text, so 0 reads the first byte and 9 the last.
    // string_count moves on by one character after a match, which finds "aa" three times in
    // "aaaa".
    RunNumbers({
        {"length of multi-byte text", F_StringLength, {mixed}, 2},
        {"byte length of multi-byte text", F_StringByteLength, {mixed}, 5},
        {"length of a missing text", F_StringLength, {A::None()}, 0},
        {"byte length of a missing text", F_StringByteLength, {A::None()}, 0},
        {"pos finds the first occurrence", F_StringPos, {"lo", "hello lo"}, 4},
        {"pos of an empty substring", F_StringPos, {"", "abc"}, 0},
        {"pos in an empty text", F_StringPos, {"a", ""}, 0},
        {"pos without a match", F_StringPos, {"x", "abc"}, 0},
        {"pos of a longer substring", F_StringPos, {"abcd", "abc"}, 0},
        {"byte_at of a lead byte", F_StringByteAt, {E_ACUTE, 1}, -61},
        {"byte_at below 1", F_StringByteAt, {E_ACUTE, 0}, -61},
        {"byte_at beyond the end", F_StringByteAt, {E_ACUTE, 9}, -87},
        {"byte_at of an empty text", F_StringByteAt, {"", 1}, 0},
        {"byte_at needs a real index", F_StringByteAt, {"abc", "1"}, 0},
        {"count overlapping", F_StringCount, {"aa", "aaaa"}, 3},
        {"count of an empty substring", F_StringCount, {"", "aaa"}, 0},
        {"count in a missing text", F_StringCount, {"a", A::None()}, 0},
    });
}

TEST_F(MathStrings, PosCountsMultiByteCharactersOnce) {
    std::string text = E_ACUTE EURO "b";
    Invoke(F_StringPos, {"b", text.c_str()});
    // The letter b is the sixth byte but the third character.
    EXPECT_EQ(result.real, 3);
    Invoke(F_StringPos, {EURO, text.c_str()});
    EXPECT_EQ(result.real, 2);
}

TEST_F(MathStrings, CopyCharAndDelete) {
    // Five characters in six bytes, so index 6 is beyond the end by characters but would still hit
    // the final o if bytes were counted.
    const char* word = "h" E_ACUTE "llo";
    // Copy treats position 0 as 1, but delete leaves the text alone for the same position. Copying
    // from one past the end is quiet and gives an empty text; only a start beyond that is
    // reported. Positions and counts round halves to even: 2.5 and 1.5 both become 2 and give
    // "el". An argument of the wrong kind or a missing third one gives an empty text, not an
    // error.
    RunTexts({
        {"copy from 0", F_StringCopy, {"hello", 0, 2}, "he"},
        {"copy past the end", F_StringCopy, {"hello", 4, 10}, "lo"},
        {"copy just past the end", F_StringCopy, {"hello", 6, 1}, ""},
        {"copy with a negative count", F_StringCopy, {"hello", 2, -3}, ""},
        {"copy of multi-byte text", F_StringCopy, {word, 2, 2}, E_ACUTE "l"},
        {"copy rounds halves to even", F_StringCopy, {"hello", 2.5, 1.5}, "el"},
        {"copy needs a text", F_StringCopy, {5, 1, 1}, ""},
        {"copy needs real positions", F_StringCopy, {"hello", "1", 1}, ""},
        {"copy needs three arguments", F_StringCopy, {"hello", 1}, ""},
        {"char_at of a multi-byte character", F_StringCharAt, {word, 2}, E_ACUTE},
        {"char_at below 1", F_StringCharAt, {word, 0}, "h"},
        {"char_at beyond the end", F_StringCharAt, {word, 6}, ""},
        {"char_at needs a real index", F_StringCharAt, {word, "2"}, ""},
        {"delete two characters", F_StringDelete, {"abcdef", 3, 2}, "abef"},
        {"delete with count 0", F_StringDelete, {"abcdef", 3, 0}, "abcdef"},
        {"delete with count -1", F_StringDelete, {"abcdef", 3, -1}, "abcdef"},
        {"delete from index 0", F_StringDelete, {"abcdef", 0, 2}, "abcdef"},
        {"delete beyond the end", F_StringDelete, {"abcdef", 7, 1}, "abcdef"},
        {"delete the rest", F_StringDelete, {"abcdef", 5, 10}, "abcd"},
        {"delete a multi-byte character", F_StringDelete, {"a" E_ACUTE EURO "b", 2, 1}, "a" EURO "b"},
        {"delete from a missing text", F_StringDelete, {A::None(), 1, 1}, ""},
    });
}

TEST_F(MathStrings, InsertReplaceAndCase) {
    // For insert the new text comes first, and the position is where it will begin, pulled into
    // the range from 1 to one past the end. A missing text on either side gives an empty result,
    // while an empty one inserts nothing. replace_all goes on after the text it has just put in,
    // otherwise replacing "a" with "aa" would never end. Case changes and the letter filter know
    // only the letters A to Z. set_byte_at keeps the low byte of its value: 65 + 256 writes an A.
    RunTexts({
        {"insert beyond the end appends", F_StringInsert, {"XY", "abc", 100}, "abcXY"},
        {"insert below 1 prepends", F_StringInsert, {"XY", "abc", -5}, "XYabc"},
        {"insert in the middle", F_StringInsert, {"XY", "abc", 2}, "aXYbc"},
        {"insert after a multi-byte character", F_StringInsert, {"X", E_ACUTE E_ACUTE, 2}, E_ACUTE "X" E_ACUTE},
        {"insert into an empty text", F_StringInsert, {"XY", "", 1}, "XY"},
        {"insert an empty text", F_StringInsert, {"", "abc", 2}, "abc"},
        {"insert into a missing text", F_StringInsert, {"XY", A::None(), 1}, ""},
        {"insert a missing text", F_StringInsert, {A::None(), "abc", 1}, ""},
        {"replace the first", F_StringReplace, {"aaa", "a", "b"}, "baa"},
        {"replace_all does not search the new text", F_StringReplaceAll, {"aaa", "a", "aa"}, "aaaaaa"},
        {"replace_all with a missing new text", F_StringReplaceAll, {"abcabc", "bc", A::None()}, "aa"},
        {"replace_all of multi-byte text", F_StringReplaceAll, {E_ACUTE "a" E_ACUTE, E_ACUTE, "e"}, "eae"},
        {"replace an empty substring", F_StringReplace, {"abc", "", "x"}, "abc"},
        {"replace in a missing text", F_StringReplace, {A::None(), "a", "x"}, ""},
        {"replace without a match", F_StringReplaceAll, {"abc", "z", "x"}, "abc"},
        {"upper leaves accented letters", F_StringUpper, {"AbC" "\xC3\x89" "z"}, "ABC" "\xC3\x89" "Z"},
        {"lower leaves accented letters", F_StringLower, {"AbC" "\xC3\x89" "z"}, "abc" "\xC3\x89" "z"},
        {"upper of a real", F_StringUpper, {5}, ""},
        {"repeat", F_StringRepeat, {"ab", 3}, "ababab"},
        {"repeat rounds its count", F_StringRepeat, {"ab", 2.5}, "abab"},
        {"repeat 0 times", F_StringRepeat, {"ab", 0}, ""},
        {"repeat -1 times", F_StringRepeat, {"ab", -1}, ""},
        {"repeat an empty text", F_StringRepeat, {"", 3}, ""},
        {"letters", F_StringLetters, {"a1B2 " E_ACUTE "c"}, "aBc"},
        {"digits", F_StringDigits, {"a1B2 c9"}, "129"},
        {"letters and digits", F_StringLettersDigits, {"a1B2 -c"}, "a1B2c"},
        {"letters of a real", F_StringLetters, {5}, ""},
        {"set_byte_at", F_StringSetByteAt, {"abc", 2, 65 + 256}, "aAc"},
        {"set_byte_at needs real arguments", F_StringSetByteAt, {"abc", "2", 65}, "abc"},
        {"set_byte_at of a missing text", F_StringSetByteAt, {A::None(), 1, 65}, ""},
    });
}

TEST_F(MathStrings, ReportedErrors) {
    // string_copy accepts a start up to one past the end, so 7 is too far for five characters and
    // anything above 1 for a missing text. Its message shows the rounded positions, 3.5 as 4.
    // string_set_byte_at takes only 1 to the byte length; it does not pull in an index of 0 as
    // string_byte_at does, and it returns the text unchanged.
    struct ErrorCase {
        const char* what;
        BuiltinHandler handler;
        std::vector<A> args;
        std::string expected;
        std::string message;
    } cases[] = {
        {"copy far beyond the end", F_StringCopy, {"hello", 7, 1}, "",
         "string_copy(hello, 7, 1): Index is out of bounds"},
        {"copy from a missing text", F_StringCopy, {A::None(), 3.5, 2}, "",
         "string_copy(, 4, 2): Index is out of bounds"},
        {"set_byte_at just past the end", F_StringSetByteAt, {"abc", 4, 65}, "abc",
         "string_set_byte_at : index beyond end of string"},
        {"set_byte_at below 1", F_StringSetByteAt, {"abc", 0, 65}, "abc",
         "string_set_byte_at : index beyond end of string"},
        {"set_byte_at of an empty text", F_StringSetByteAt, {"", 1, 65}, "",
         "string_set_byte_at : index beyond end of string"},
    };
    for (auto& c : cases) {
        Invoke(c.handler, c.args);
        ASSERT_TRUE(result.IsString()) << c.what;
        EXPECT_EQ(result.Str() ? result.Str() : "", c.expected) << c.what;
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message}) << c.what;
    }
}

TEST_F(MathStrings, ResultBlockIsReusedWhenLargeEnough) {
    result = Text("a text long enough for what follows");
    // The address is kept to show that a shorter result is written into the same block. Code that
    // holds on to result.ref across calls therefore sees its text change.
    void* block = result.ref;
    Invoke(F_StringCopy, {"hello", 2, 3});
    EXPECT_EQ(result.ref, block);
    EXPECT_STREQ(result.Str(), "ell");
    Invoke(F_StringRepeat, {"xyz", 40}); // too long: a new block
    EXPECT_EQ(std::strlen(result.Str()), 120u);
    // A real result releases the text.
    Invoke(F_StringLength, {"abc"});
    EXPECT_TRUE(result.IsReal());
    EXPECT_EQ(result.ref, nullptr);
}

TEST(UTF8, DecodeStepsByTheLeadByte) {
    // The lead byte sets how many bytes to expect, and each following byte shifts the code by six
    // bits. For the euro sign this runs 0x2, then 0x82, then 0x20AC, which is why the cut-off
    // texts give 0x2 and 0x82. The four-byte lead contributes no bits: 0x1F << 6 plus 0x18 is
    // 0x7D8, and the fourth byte is left for the next call. At the end of the text the code is 0
    // and the cursor stays put.
    struct {
        const char* text;
        uint16_t code;
        int bytes;
    } cases[] = {
        {"A", 'A', 1},
        {E_ACUTE, 0xE9, 2},
        {EURO, 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x07D8, 3}, // a four-byte lead is read as a three-byte form
        {"\xE2", 0x2, 1},                // cut off: the NUL is not passed
        {"\xE2\x82", 0x82, 2},
        {"", 0, 0},
    };
    for (auto& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(UTF8_DecodeChar(&cursor), c.code) << c.text;
        EXPECT_EQ(cursor - c.text, c.bytes) << c.text;
    }
    // The codes on both sides of each change of length: 0x7F and 0x80, then 0x7FF and 0x800, and
    // finally the largest 16-bit code.
    for (uint16_t code : {uint16_t{0x41}, uint16_t{0x7F}, uint16_t{0x80}, uint16_t{0x7FF}, uint16_t{0x800},
                          uint16_t{0xFFFF}}) {
        // Zeroed and one byte longer than the longest form, so the encoded character is followed
        // by a NUL when it is decoded again.
        char buffer[4] = {};
        char* end = buffer;
        UTF8_EncodeChar(&end, code);
        EXPECT_EQ(end - buffer, code < 0x80 ? 1 : code < 0x800 ? 2 : 3) << code;
        const char* cursor = buffer;
        EXPECT_EQ(UTF8_DecodeChar(&cursor), code);
        EXPECT_EQ(cursor, end);
    }
}

// UTF8_CompareN counts characters and returns the difference of the first two codes that differ,
// not of their bytes. A text that ends early counts as code 0, so "ab" against "abc" gives 0 -
// 'c'. When both end together, a larger limit does not matter, and a null pointer compares like an
// empty text.
TEST(UTF8, LengthAndComparison) {
    EXPECT_EQ(UTF8_Length(E_ACUTE EURO), 2);
    EXPECT_EQ(UTF8_Length("\xE2\x82"), 1);
    EXPECT_EQ(UTF8_Length(nullptr), 0);
    EXPECT_EQ(UTF8_CompareN("abc", "abd", 2), 0);
    EXPECT_EQ(UTF8_CompareN("abc", "abd", 3), 'c' - 'd');
    EXPECT_EQ(UTF8_CompareN("ab", "abc", 3), -'c');
    EXPECT_EQ(UTF8_CompareN("ab", "ab", 10), 0);
    EXPECT_EQ(UTF8_CompareN(EURO, E_ACUTE, 1), 0x20AC - 0xE9);
    EXPECT_EQ(UTF8_CompareN(nullptr, "", 1), 0);
}

} // namespace
