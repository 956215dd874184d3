// The string builtins of the math group. Positions and lengths count
// characters unless a builtin says bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "code/Code_Main.h"
#include "function/Function_Math.h"
#include "function/Function_Math_Internal.h"
#include "function/Function_UTF8.h"

using namespace math_detail;

namespace {

// Widths and precisions beyond these cannot change the first 255 characters
// of a fixed-point number, and they keep the C library's work bounded.
constexpr int32_t kFormatWidthLimit = 4096;
// Caps only the upper side. A negative precision passes through unchanged because the C library
// treats it as if none had been given.
constexpr int32_t kFormatPrecisionLimit = 1100;
// Longest text F_StringFormat returns, in bytes. Its buffer has one more for the NUL, and snprintf
// cuts off whatever does not fit.
constexpr size_t kFormatLimit = 255;

void SetEmpty(Value* result) { SetText(result, nullptr, 0); }

// The position after n characters, or the terminating NUL when the text is shorter.
const char* SkipChars(const char* text, int64_t n) {
    // A count of zero or below returns text itself, and the NUL test keeps the walk inside the
    // text however large n is. Callers rely on both, so they pass positions without checking them
    // against the length first.
    while (n > 0 && *text != '\0') {
        UTF8_DecodeChar(&text);
        --n;
    }
    return text;
}

// The first place in text where the characters of sub start; null when none.
// position, when given, receives its 1-based character position.
const char* FindChars(const char* text, const char* sub, int32_t subLength, int32_t* position = nullptr) {
    // The pointer moves by bytes while at counts characters. Looking for "b" in "aéb", p passes
    // one byte and then two, and at is 3 on the match.
    int32_t at = 1;
    for (const char* p = text; *p != '\0'; ++at) {
        if (UTF8_CompareN(p, sub, subLength) == 0) {
            if (position != nullptr) *position = at;
            return p;
        }
        UTF8_DecodeChar(&p);
    }
    // position is left untouched here, so a caller must preset it to the value that means not
    // found, as F_StringPos does with 0.
    return nullptr;
}

// The longest leading decimal number (sign, digits, fraction, exponent);
// 0 when the text does not start with one. Hexadecimal, "inf" and "nan"
// are not numbers here.
double LeadingNumber(const std::string& text) {
    // The bounds test is part of the lambda, so probing one past the end is simply not a digit.
    auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while "-" and "."
    // alone give 0.
    size_t digits = 0;
    for (; digit(i); ++i) ++digits;
    if (i < text.size() && text[i] == '.') {
        for (++i; digit(i); ++i) ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // j looks ahead and i takes its place only when a digit follows the e and its optional
        // sign. "2e3x" therefore gives 2000, while "2e+" ends before the e and gives 2.
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (digit(j)) {
            while (digit(j)) ++j;
            i = j;
        }
    }
    // strtod sees only the prefix checked above. For "0x10" that is "0", so its own hexadecimal
    // reading never applies.
    return std::strtod(text.substr(0, i).c_str(), nullptr);
}

// Tests single bytes, which is enough for the ASCII classes used here: the bytes of a multi-byte
// UTF-8 character are all 128 or above, match neither class and are dropped.
template <typename Keep>
void Filter(Value* result, const Value& v, Keep keep) {
    const char* text = TextOf(v);
    std::string out;
    if (text != nullptr) {
        for (const char* p = text; *p != '\0'; ++p) {
            if (keep(*p)) out += *p;
        }
    }
    SetText(result, out.data(), out.size());
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// from and to are the first letters of the two alphabets. Lowering 'C' computes 67 - 65 + 97 = 99,
// which is 'c'. Only the 26 ASCII letters change and no byte is added or removed, so the copy can
// be edited in place.
void ChangeCase(Value* result, const Value& v, char from, char to) {
    const char* text = TextOf(v);
    if (text == nullptr) {
        SetEmpty(result);
        return;
    }
    SetText(result, text);
    // An empty text has no block, hence the null test on p.
    for (char* p = static_cast<char*>(result->ref); p != nullptr && *p != '\0'; ++p) {
        if (*p >= from && *p <= from + 25) *p = static_cast<char>(*p - from + to);
    }
}

// Builds the new text in out from the stretches between matches, then stores it once. A
// replacement that is not text removes the matches. With all set, replacing "aa" by "b" in "aaa"
// gives "ba": the first match is consumed and the single "a" left is copied as the tail.
void Replace(Value* result, int32_t argc, Value* args, bool all) {
    const char* text = TextOf(Arg(argc, args, 0));
    const char* sub = TextOf(Arg(argc, args, 1));
    const char* with = TextOf(Arg(argc, args, 2));
    if (text == nullptr) {
        SetEmpty(result);
        return;
    }
    // An empty sub must not reach the loop: its length is 0, so SkipChars would leave p where it
    // was and the search could repeat forever.
    if (sub == nullptr || *sub == '\0') {
        SetText(result, text);
        return;
    }
    int32_t subLength = UTF8_Length(sub);
    std::string out;
    const char* p = text;
    // The search goes on after each occurrence, so the new text is never searched.
    while (*p != '\0') {
        const char* match = FindChars(p, sub, subLength);
        if (match == nullptr) break;
        out.append(p, static_cast<size_t>(match - p));
        if (with != nullptr) out += with;
        p = SkipChars(match, subLength);
        if (!all) break;
    }
    // p stands after the last replaced occurrence, or at the start when there was none, so this
    // adds the untouched remainder.
    out += p;
    SetText(result, out.data(), out.size());
}

} // namespace

#define HANDLER(name) \
    void name(Value* result, Instance*, Instance*, [[maybe_unused]] int32_t argc, [[maybe_unused]] Value* args)
#define A(i) Arg(argc, args, i)
#define R(i) RealArg(argc, args, i)

HANDLER(F_Real) {
    const Value& v = A(0);
    if (v.IsReal()) {
        SetReal(result, v.real);
        return;
    }
    const char* text = TextOf(v);
    // Set before any parsing, so the early returns below give 0 and the last line has only the
    // number left to store.
    SetReal(result, 0);
    if (text == nullptr) return;
    std::string ascii;
    while (*text != '\0') {
        uint16_t code = UTF8_DecodeChar(&text);
        if (code == 0) break;
        // Characters beyond ASCII are dropped and do not end the number, so "1é2" is read as 12.
        if (code <= 127) ascii += static_cast<char>(code);
    }
    size_t begin = 0, end = ascii.size();
    while (begin < end && static_cast<unsigned char>(ascii[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(ascii[end - 1]) <= 32) --end;
    if (begin == end) return;
    result->real = LeadingNumber(ascii.substr(begin, end - begin));
}

HANDLER(F_String) {
    // Value_ToText allocates and fills the buffer through these three variables. The text's length
    // is the distance from start to cursor, and this function frees the buffer once SetText has
    // copied it.
    char* start = nullptr;
    char* cursor = nullptr;
    int32_t capacity = 0;
    Value_ToText(&cursor, &start, &capacity, &A(0));
    SetText(result, start, start != nullptr ? static_cast<size_t>(cursor - start) : 0);
    MEM_FREE(start);
}

HANDLER(F_StringFormat) {
    const Value& v = A(0);
    if (v.IsString()) {
        SetText(result, v.Str());
        return;
    }
    if (!v.IsReal()) {
        SetEmpty(result);
        return;
    }
    int32_t precision = TruncArg(R(2));
    // The field width is the second argument less the third, so 8 and 2 give width 6 and 3.14159
    // becomes "3.14" with two spaces before it. The subtraction is done in 64 bits because two
    // 32-bit extremes would overflow. A negative width makes printf pad on the right.
    int64_t width = int64_t{TruncArg(R(1))} - precision;
    if (width > kFormatWidthLimit) width = kFormatWidthLimit;
    if (width < -kFormatWidthLimit) width = -kFormatWidthLimit;
    if (precision > kFormatPrecisionLimit) precision = kFormatPrecisionLimit;
    // Width and precision as arguments rather than spliced into a format
    // text: a negative precision then means the default instead of a
    // malformed conversion.
    char text[kFormatLimit + 1];
    std::snprintf(text, sizeof text, "%*.*f", static_cast<int>(width), static_cast<int>(precision), v.real);
    SetText(result, text);
}

HANDLER(F_Chr) {
    int32_t code = TruncArg(R(0));
    uint8_t bytes[3];
    size_t n;
    // Negative codes also take this branch and keep their low seven bits, so -1 gives the byte
    // 127. Code 0 gives the empty text, since a NUL cannot stand inside one.
    if (code <= 127) {
        bytes[0] = static_cast<uint8_t>(code & 0x7F);
        n = bytes[0] != 0 ? 1 : 0;
    } else if (code <= 2047) {
        // Code 233 splits into 3 and 41, giving the bytes C3 A9.
        bytes[0] = static_cast<uint8_t>(0xC0 | (code >> 6));
        bytes[1] = static_cast<uint8_t>(0x80 | (code & 0x3F));
        n = 2;
    } else {
        uint32_t c = static_cast<uint32_t>(code) & 0xFFFF;
        // Code 8364, hexadecimal 20AC, gives the bytes E2 82 AC.
        bytes[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
        bytes[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        n = 3;
    }
    SetText(result, reinterpret_cast<const char*>(bytes), n);
}

// Stores one raw byte without encoding it as UTF-8. The number is rounded where F_Chr truncates,
// and only its low eight bits count, so 321 gives 'A'.
HANDLER(F_AnsiChar) {
    char byte = static_cast<char>(RoundArg(R(0)) & 0xFF);
    SetText(result, &byte, byte != 0 ? 1 : 0);
}

// Decoding moves only the local pointer; the argument's text stays as it is.
HANDLER(F_Ord) {
    const char* text = TextOf(A(0));
    SetReal(result, text != nullptr ? UTF8_DecodeChar(&text) : 0);
}

HANDLER(F_StringLength) { SetReal(result, UTF8_Length(TextOf(A(0)))); }

// The text to look for comes first and the text searched second. The result is a 1-based character
// position, or 0 when either is unusable or nothing matches.
HANDLER(F_StringPos) {
    const char* sub = TextOf(A(0));
    const char* text = TextOf(A(1));
    int32_t position = 0;
    if (sub != nullptr && *sub != '\0' && text != nullptr) FindChars(text, sub, UTF8_Length(sub), &position);
    SetReal(result, position);
}

HANDLER(F_StringCopy) {
    if (argc != 3 || !args[0].IsString() || !args[1].IsReal() || !args[2].IsReal()) {
        SetEmpty(result);
        return;
    }
    const char* text = args[0].Str() != nullptr ? args[0].Str() : "";
    int32_t index = RoundArg(args[1].real);
    int32_t count = RoundArg(args[2].real);
    int64_t length = UTF8_Length(text);
    // Indexes below 1 count as 1, and 64 bits keep start + n from overflowing. For "hello" with
    // index 4 and count 10, start is 3 and n is cut to 2, giving "lo". Index 6 leaves n at 0 and
    // gives the empty text quietly; index 8 makes n -2, which is reported even when the count
    // asked for was 0.
    int64_t start = int64_t{index > 1 ? index : 1} - 1;
    int64_t n = count > 0 ? count : 0;
    if (start + n > length) n = length - start;
    if (n < 0) {
        const char* format = "string_copy(%s, %d, %d): Index is out of bounds";
        // The first call only measures. The second writes the text, with its NUL falling on the
        // string's own terminator.
        int size = std::snprintf(nullptr, 0, format, text, index, count);
        std::string message(static_cast<size_t>(size), '\0');
        std::snprintf(message.data(), message.size() + 1, format, text, index, count);
        Code_Error_Report(message.c_str(), false);
        SetEmpty(result);
        return;
    }
    const char* from = SkipChars(text, start);
    const char* to = SkipChars(from, n);
    SetText(result, from, static_cast<size_t>(to - from));
}

HANDLER(F_StringCharAt) {
    if (argc != 2 || !args[0].IsString() || !args[1].IsReal() || args[0].Str() == nullptr) {
        SetEmpty(result);
        return;
    }
    int32_t index = RoundArg(args[1].real);
    const char* from = SkipChars(args[0].Str(), int64_t{index > 1 ? index : 1} - 1);
    const char* to = from;
    // Decoded only to step over one character; the span between from and to is then copied with
    // its bytes unchanged.
    UTF8_DecodeChar(&to);
    SetText(result, from, static_cast<size_t>(to - from));
}

HANDLER(F_StringByteLength) {
    const char* text = TextOf(A(0));
    SetReal(result, text != nullptr ? static_cast<double>(std::strlen(text)) : 0);
}

HANDLER(F_StringByteAt) {
    if (argc != 2 || !args[0].IsString() || !args[1].IsReal() || args[0].Str() == nullptr) {
        SetReal(result, 0);
        return;
    }
    const char* text = args[0].Str();
    int64_t length = static_cast<int64_t>(std::strlen(text));
    int64_t index = RoundArg(args[1].real);
    // Positions outside the text read its first or last byte. For an empty text index ends up as
    // 0, and the length test below keeps text[-1] from being read.
    if (index < 1) index = 1;
    if (index > length) index = length;
    // The byte is read as signed, so C3 gives -61 rather than 195.
    SetReal(result, length > 0 ? static_cast<int8_t>(text[index - 1]) : 0);
}

HANDLER(F_StringSetByteAt) {
    const char* text = TextOf(A(0));
    if (text == nullptr) {
        SetEmpty(result);
        return;
    }
    int64_t length = static_cast<int64_t>(std::strlen(text));
    // The whole text is copied first, so arguments that are not real or a position out of range
    // still return it unchanged.
    SetText(result, text, static_cast<size_t>(length));
    if (!A(1).IsReal() || !A(2).IsReal()) return;
    int64_t at = int64_t{RoundArg(R(1))} - 1;
    if (at < 0 || at >= length) {
        Code_Error_Report("string_set_byte_at : index beyond end of string", false);
        return;
    }
    // Goes through 64 bits so that a large number keeps its low byte instead of being saturated
    // first: 321 stores 65 and -1 stores 255.
    static_cast<char*>(result->ref)[at] = static_cast<char>(static_cast<uint64_t>(TruncInt64(R(2))) & 0xFF);
}

HANDLER(F_StringDelete) {
    const char* text = TextOf(A(0));
    if (text == nullptr) {
        SetEmpty(result);
        return;
    }
    int64_t begin = int64_t{RoundArg(R(1))} - 1;
    int32_t count = RoundArg(R(2));
    int64_t length = UTF8_Length(text);
    // Nothing to remove returns the text as it was. Otherwise "abcdef" with position 3 and count 2
    // has begin 2 and n 2, giving "abef".
    if (begin < 0 || begin >= length || count <= 0) {
        SetText(result, text);
        return;
    }
    // Compares against what remains rather than adding begin and count, and so cuts a count that
    // runs past the end.
    int64_t n = count < length - begin ? count : length - begin;
    const char* cut = SkipChars(text, begin);
    const char* rest = SkipChars(cut, n);
    std::string out(text, static_cast<size_t>(cut - text));
    while (*rest != '\0') {
        uint16_t code = UTF8_DecodeChar(&rest);
        if (code == 0) break;
        // Three bytes are enough, as the decoded code has 16 bits.
        char bytes[3];
        char* p = bytes;
        UTF8_EncodeChar(&p, code);
        out.append(bytes, static_cast<size_t>(p - bytes));
    }
    SetText(result, out.data(), out.size());
}

HANDLER(F_StringInsert) {
    const char* sub = TextOf(A(0));
    const char* text = TextOf(A(1));
    if (sub == nullptr || text == nullptr) {
        SetEmpty(result);
        return;
    }
    int32_t index = RoundArg(R(2));
    // A position below 1 inserts at the front, and one past the end appends, because SkipChars
    // stops at the NUL.
    const char* at = SkipChars(text, int64_t{index > 1 ? index : 1} - 1);
    std::string out(text, static_cast<size_t>(at - text));
    out += sub;
    out += at;
    SetText(result, out.data(), out.size());
}

HANDLER(F_StringLower) { ChangeCase(result, A(0), 'A', 'a'); }
HANDLER(F_StringUpper) { ChangeCase(result, A(0), 'a', 'A'); }

HANDLER(F_StringRepeat) {
    const char* text = TextOf(A(0));
    int32_t count = RoundArg(R(1));
    size_t length = text != nullptr ? std::strlen(text) : 0;
    // Returns before PrepareText is asked for zero bytes, for which it gives a null block.
    if (length == 0 || count <= 0) {
        SetEmpty(result);
        return;
    }
    // The copies come from the argument, never from the result's own block.
    char* out = PrepareText(result, length * static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) std::memcpy(out + length * static_cast<size_t>(i), text, length);
}

HANDLER(F_StringLetters) { Filter(result, A(0), IsLetter); }
HANDLER(F_StringDigits) { Filter(result, A(0), IsDigit); }
HANDLER(F_StringLettersDigits) {
    Filter(result, A(0), [](char c) { return IsLetter(c) || IsDigit(c); });
}

HANDLER(F_StringReplace) { Replace(result, argc, args, false); }
HANDLER(F_StringReplaceAll) { Replace(result, argc, args, true); }

HANDLER(F_StringCount) {
    const char* sub = TextOf(A(0));
    const char* text = TextOf(A(1));
    int32_t count = 0;
    if (sub != nullptr && *sub != '\0' && text != nullptr) {
        // Moves on by one byte after each match, so overlapping occurrences count: "aa" is found
        // three times in "aaaa", though string_replace_all would replace only two.
        for (const char* p = std::strstr(text, sub); p != nullptr; p = std::strstr(p + 1, sub)) ++count;
    }
    SetReal(result, count);
}
