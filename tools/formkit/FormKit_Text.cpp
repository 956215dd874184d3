/*
 * Reads a line-based text description and drives the chunk writers to build a container from it.
 * Each line is split into tokens and goes to the section that is open, whose handler checks the
 * values and collects records. When the next section or the end of the text comes, the references
 * kept back are resolved to indexes and the section's writer runs. Page entries must stand above
 * sprites and backgrounds, fonts above texture pages and page entries, and the header above
 * objects and rooms if its version is to reach them. Errors leave as FormKitError with the
 * description's name and line.
 */
#include "FormKit_Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "FormKit.h"
#include "FormKit_AsciiMap.h"
#include "FormKit_Backgrounds.h"
#include "FormKit_Fonts.h"
#include "FormKit_Objects.h"
#include "FormKit_Paths.h"
#include "FormKit_Rooms.h"
#include "FormKit_Scripts.h"
#include "FormKit_Settings.h"
#include "FormKit_Shaders.h"
#include "FormKit_Sounds.h"
#include "FormKit_Sprites.h"
#include "FormKit_Textures.h"
#include "FormKit_TimeLines.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"

namespace {

// Ids the text gives placed instances and tiles, counting up from these.
constexpr int32_t INSTANCE_FIRST_ID_TEXT = 100000;
constexpr int32_t TILE_FIRST_ID_TEXT = 10000000;

// quoted tells the text "12" from the number 12. Names and texts must have it set; numbers, option
// names and line keys must not.
struct Token {
    std::string text;
    bool quoted;
};

// One reading of one description. The members gather what the sections have given so far, and
// neither the line counter, the names nor the records are reset afterwards, so an object serves
// for a single Read().
class CDescription {
public:
    // known is copied into m_names, so names that the text adds do not reach the caller. A name in
    // it can be referred to from the first line on, and giving it again in the text counts as a
    // duplicate.
    CDescription(CFormBuilder& builder, std::string name, const FormKitNames& known = {})
        : m_builder(builder), m_name(std::move(name)), m_names(known) {}

    // The counter is raised before a line is split, so the first line is 1 and 0 stays free to
    // mean "none" in m_mapLine and m_fontsLine. Blank lines and lines with only a comment give no
    // tokens; they are skipped but counted. End() must follow the loop, because the last section
    // has no later section line to close it.
    void Read(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            ++m_line;
            std::vector<Token> tokens = Split(line);
            if (!tokens.empty()) Line(tokens);
        }
        End();
    }

private:
    // The section whose handler gets the next line. SOND also produces the AUDO chunk, and FONT is
    // held back until End().
    enum Section { NONE, GEN8, OPTN, SCPT, RAW, TXTR, TPAG, SPRT, BGND, PATH, TMLN, OBJT, ROOM, SHDR, SOND, FONT };

    // Does not return, so callers need no return or break after it. It reports m_line; code that
    // judges an earlier line must set m_line to that line first.
    [[noreturn]] void Fail(const std::string& message) const {
        throw FormKitError(m_name + ":" + std::to_string(m_line) + ": " + message);
    }

    // Cuts a line at spaces, tabs and carriage returns, so CRLF line ends do no harm. Outside
    // quotes a '#' starts a comment, even in the middle of a word; inside quotes it is plain text,
    // as the rows of a mask need. The line: point 3 4 # corner, gives the tokens point, 3 and 4.
    std::vector<Token> Split(const std::string& line) const {
        std::vector<Token> tokens;
        size_t i = 0;
        while (i < line.size()) {
            char c = line[i];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '#') {
                break;
            } else if (c == '"') {
                std::string text;
                // Only the closing quote ends this loop. Running off the line is an error, so a
                // text cannot span lines and needs the escape \n for a line break.
                for (++i;; ++i) {
                    if (i >= line.size()) Fail("a text has no closing quote");
                    char d = line[i];
                    if (d == '"') break;
                    // Replaces d by the character the escape stands for. An escaped quote is added
                    // to the text this way and does not reach the test above that would end it.
                    if (d == '\\') {
                        if (++i >= line.size()) Fail("a text has no closing quote");
                        switch (line[i]) {
                        case 'n': d = '\n'; break;
                        case 't': d = '\t'; break;
                        case '"': d = '"'; break;
                        case '\\': d = '\\'; break;
                        default: Fail(std::string("unknown escape \\") + line[i]);
                        }
                    }
                    text += d;
                }
                // Steps over the closing quote. An empty text is pushed as well, so "" counts as a
                // value.
                ++i;
                tokens.push_back({text, true});
            } else {
                // A bare word ends at a blank, a comment or an opening quote, so code"x" gives two
                // tokens. The character at i is none of these, so a bare word holds at least one
                // character; SpriteLine() relies on that when it looks at text[0].
                size_t end = line.find_first_of(" \t\r#\"", i);
                if (end == std::string::npos) end = line.size();
                tokens.push_back({line.substr(i, end - i), false});
                i = end;
            }
        }
        return tokens;
    }

    // A number token as its sign and magnitude.
    void Parse(const Token& t, bool* negative, uint64_t* magnitude) const {
        if (t.quoted) Fail("\"" + t.text + "\" is not a number");
        const char* s = t.text.c_str();
        *negative = *s == '-';
        if (*negative) ++s;
        char* end = nullptr;
        // strtoull sets errno on overflow but does not clear it, hence the reset. Base 0 takes
        // decimal, hexadecimal after 0x and octal after a leading 0, so 010 is 8.
        errno = 0;
        *magnitude = std::strtoull(s, &end, 0);
        // strtoull would accept a sign of its own, so a second one, as in --5, is refused here. A
        // lone minus leaves nothing to read, and 12px leaves characters over; both fail too.
        if (*s == 0 || *s == '-' || *s == '+' || *end != 0 || errno != 0) Fail("\"" + t.text + "\" is not a number");
    }

    // Holds the magnitude to INT64_MAX before casting it, so neither the cast nor the negation can
    // overflow. Then the value must lie within low and high, both included.
    int64_t Number(const Token& t, int64_t low, int64_t high) const {
        bool negative;
        uint64_t u;
        Parse(t, &negative, &u);
        if (u > uint64_t(INT64_MAX)) Fail(t.text + " is out of range");
        int64_t v = negative ? -static_cast<int64_t>(u) : static_cast<int64_t>(u);
        if (v < low || v > high) Fail(t.text + " is out of range");
        return v;
    }

    // A 64-bit word: any unsigned value, or a negative one as two's complement.
    uint64_t Word64(const Token& t) const {
        bool negative;
        uint64_t u;
        Parse(t, &negative, &u);
        if (!negative) return u;
        // The lowest negative value has the magnitude 2^63, one more than INT64_MAX. The unsigned
        // subtraction below wraps, so -1 becomes 0xFFFFFFFFFFFFFFFF.
        if (u > uint64_t(INT64_MAX) + 1) Fail(t.text + " is out of range");
        return uint64_t(0) - u;
    }

    // values leaves out the key: a line with a key and one value has two tokens and passes for 1.
    void Expect(const std::vector<Token>& t, size_t values) const {
        if (t.size() != values + 1) Fail("\"" + t[0].text + "\" takes " + std::to_string(values) + " value(s)");
    }
    std::string Text(const std::vector<Token>& t) const {
        Expect(t, 1);
        if (!t[1].quoted) Fail("\"" + t[0].text + "\" takes a text in double quotes");
        return t[1].text;
    }
    // Accepts the signed and the unsigned spelling of a 32-bit word, from -2147483648 to
    // 4294967295. The result may not fit an int32_t, so the caller has to cast it down itself.
    int64_t Int32(const std::vector<Token>& t) const {
        Expect(t, 1);
        return Number(t[1], INT32_MIN, UINT32_MAX);
    }

    // Section names are looked for before the open section gets the line, so no line key inside a
    // section may equal one of them. That is how path, room and font lines stay apart from the
    // sections paths, rooms and fonts.
    void Line(const std::vector<Token>& t) {
        const std::string& key = t[0].text;
        if (t[0].quoted) Fail("a line starts with a key, not a text");
        if (ResourceSection(t)) return;
        if (key == "gen8" || key == "optn" || key == "scpt" || key == "chunk") {
            // Writes the section that was open before this line is checked, so the HasChunk()
            // tests below also see a section that stood directly above.
            Finish();
            m_sectionLine = m_line;
            if (key == "gen8") {
                Expect(t, 0);
                if (m_haveHeader) Fail("a second gen8 section");
                m_haveHeader = true;
                m_section = GEN8;
            } else if (key == "optn") {
                Expect(t, 0);
                if (m_haveOptions) Fail("a second optn section");
                m_haveOptions = true;
                m_section = OPTN;
            } else if (key == "scpt") {
                Expect(t, 0);
                if (m_builder.HasChunk("SCPT")) Fail("a second scpt section");
                m_section = SCPT;
            } else {
                Expect(t, 1);
                if (t[1].text.size() != 4) Fail("a chunk tag has four characters");
                if (t[1].text == "GEN8" || t[1].text == "OPTN" || t[1].text == "SCPT" || t[1].text == "STRG") {
                    Fail("chunk " + t[1].text + " is written from its own section");
                }
                if (m_builder.HasChunk(t[1].text)) Fail("a second chunk " + t[1].text);
                // RawLine() appends to the chunk directly through this pointer, so Finish() has
                // nothing left to write for a raw section.
                m_raw = &m_builder.Chunk(t[1].text);
                m_section = RAW;
            }
            return;
        }
        switch (m_section) {
        case NONE: Fail("\"" + key + "\" stands outside a section");
        case GEN8: HeaderLine(t); break;
        case OPTN: OptionLine(t); break;
        case SCPT: ScriptLine(t); break;
        case RAW: RawLine(t); break;
        case TXTR: TextureLine(t); break;
        case TPAG: EntryLine(t); break;
        case SPRT: SpriteLine(t); break;
        case BGND: BackgroundLine(t); break;
        case PATH: PathLine(t); break;
        case TMLN: TimeLineLine(t); break;
        case OBJT: ObjectLine(t); break;
        case ROOM: RoomLine(t); break;
        case SHDR: ShaderLine(t); break;
        case SOND: SoundLine(t); break;
        case FONT: FontLine(t); break;
        }
    }

    // Fills m_header key by key. The keys may come in any order, a repeated key replaces the
    // earlier value, and a key that is not given leaves the struct's default.
    void HeaderLine(const std::vector<Token>& t) {
        const std::string& key = t[0].text;
        FormGameHeader& h = m_header;
        // Goes through uint32_t so that 0xFFFFFFFF and -1 both end as the same 32 bits.
        auto i32 = [&] { return static_cast<int32_t>(static_cast<uint32_t>(Int32(t))); };
        if (key == "debugger_disabled") {
            Expect(t, 1);
            h.debuggerDisabled = static_cast<uint8_t>(Number(t[1], 0, 255));
        } else if (key == "version") {
            Expect(t, 1);
            const int64_t v = Number(t[1], 0, 255);
            if (v < FORMKIT_OLDEST_VERSION || v > FORMKIT_NEWEST_VERSION)
                Fail("format version " + t[1].text + " is not one the engine reads (" +
                     std::to_string(FORMKIT_OLDEST_VERSION) + " to " + std::to_string(FORMKIT_NEWEST_VERSION) + ")");
            // Finish() hands the version to the object and room writers as it stands when their
            // section ends. The gen8 section must therefore come before objt and rooms for this
            // value to reach them.
            h.version = static_cast<uint8_t>(v);
        } else if (key == "file_name") {
            h.fileName = Text(t);
        } else if (key == "config_name") {
            h.configName = Text(t);
        } else if (key == "game_name") {
            h.gameName = Text(t);
        } else if (key == "display_name") {
            h.displayName = Text(t);
        } else if (key == "last_instance_id") {
            h.lastInstanceId = i32();
        } else if (key == "last_tile_id") {
            h.lastTileId = i32();
        } else if (key == "game_id") {
            h.gameId = i32();
        } else if (key == "width" || key == "height") {
            // The engine refuses a game of no pixels or of more than its limit.
            Expect(t, 1);
            (key == "width" ? h.width : h.height) = static_cast<int32_t>(Number(t[1], 1, GEN8_SIZE_LIMIT));
        } else if (key == "flags") {
            h.flags = static_cast<uint32_t>(i32());
        } else if (key == "steam_app_id") {
            h.steamAppId = i32();
        } else if (key == "kept_104") {
            Expect(t, 1);
            // This word and feature_bits are 64 bits wide, beyond what Int32() accepts.
            h.kept104 = Word64(t[1]);
        } else if (key == "feature_bits") {
            Expect(t, 1);
            h.featureBits = Word64(t[1]);
        } else if (key == "kept_words") {
            Expect(t, GEN8_KEPT_WORD_COUNT);
            for (int32_t i = 0; i < GEN8_KEPT_WORD_COUNT; ++i) {
                h.keptWords[i] = static_cast<uint32_t>(Number(t[size_t(i) + 1], INT32_MIN, UINT32_MAX));
            }
        } else if (key == "room_order") {
            // Rooms by name or index, filled in once the rooms are known.
            h.roomOrder.clear();
            m_roomOrder.clear();
            for (size_t i = 1; i < t.size(); ++i) {
                // A malformed number is reported now, on its own line, rather than after the whole
                // text has been read.
                if (!t[i].quoted) Int(t[i]);
                // The -1 only holds the place, so that the header is written with a list of the
                // right length. End() writes the resolved rooms over these places by position, so
                // h.roomOrder and m_roomOrder must stay equal in length and order. A second
                // room_order line replaces the first.
                h.roomOrder.push_back(-1);
                m_roomOrder.emplace_back(t[i], m_line);
            }
        } else {
            Fail("unknown gen8 key \"" + key + "\"");
        }
    }

    void OptionLine(const std::vector<Token>& t) {
        // Maps a key to the byte offset of its word in the chunk. A word without a key here can
        // still be set through a "word" line, which gives the offset itself.
        static const std::map<std::string, uint32_t> kWords = {
            {"full_screen", OPTN_FULLSCREEN},
            {"new_audio", OPTN_NEW_AUDIO},
            {"show_cursor", OPTN_SHOW_CURSOR},
            {"window_colour", OPTN_WINDOW_COLOUR},
            {"change_display_mode", OPTN_CHANGE_DISPLAY},
            {"colour_depth", OPTN_COLOUR_DEPTH},
            {"resolution", OPTN_RESOLUTION},
            {"frequency", OPTN_FREQUENCY},
            {"alt_enter", OPTN_ALT_ENTER},
            {"freeze", OPTN_FREEZE},
            {"errors_fatal", OPTN_ERRORS_FATAL},
            {"missing_variable_error", OPTN_MISSING_VARIABLES},
        };
        const std::string& key = t[0].text;
        auto it = kWords.find(key);
        if (it != kWords.end()) {
            m_options.Set(it->second, static_cast<uint32_t>(Int32(t)));
        } else if (key == "word") {
            Expect(t, 2);
            // The last offset allowed lies 4 bytes before the constant count, so a "word" line
            // cannot write over the count.
            uint32_t offset = static_cast<uint32_t>(Number(t[1], 0, OPTN_CONSTANT_COUNT - 4));
            if (offset % 4 != 0) Fail("an option word stands at a multiple of 4");
            m_options.Set(offset, static_cast<uint32_t>(Number(t[2], INT32_MIN, UINT32_MAX)));
        } else if (key == "constant") {
            Expect(t, 2);
            if (!t[1].quoted || !t[2].quoted) Fail("a constant takes a name and a value in double quotes");
            m_options.constants.emplace_back(t[1].text, t[2].text);
        } else {
            Fail("unknown optn key \"" + key + "\"");
        }
    }

    // script "name" INDEX | script "name" text "code" | missing
    void ScriptLine(const std::vector<Token>& t) {
        const std::string& key = t[0].text;
        FormScript s;
        if (key == "missing") {
            Expect(t, 0);
            s.present = false;
        } else if (key == "script") {
            if (t.size() < 3 || !t[1].quoted) Fail("a script takes a name in double quotes and its code");
            s.name = t[1].text;
            // The bare word text selects the form that carries source code. In quotes the same
            // word falls to the index form below and is refused there.
            if (!t[2].quoted && t[2].text == "text") {
                if (t.size() != 4 || !t[3].quoted) Fail("a script's text stands in double quotes");
                s.hasText = true;
                s.text = t[3].text;
            } else {
                if (t.size() != 3) Fail("a script takes a name and a code-entry index");
                s.codeIndex = static_cast<int32_t>(Number(t[2], INT32_MIN, INT32_MAX));
            }
        } else {
            Fail("unknown scpt key \"" + key + "\"");
        }
        // A missing script is pushed too: it takes up a place in the list, so the indexes of the
        // scripts after it hold.
        m_scripts.push_back(s);
    }

    void RawLine(const std::vector<Token>& t) {
        const std::string& key = t[0].text;
        // Without a value the loop below would not run, and an unknown field kind would go
        // unnoticed.
        if (t.size() < 2) Fail("\"" + key + "\" takes values");
        for (size_t i = 1; i < t.size(); ++i) {
            if (key == "u8") {
                // The range covers signed and unsigned spellings, so -1 and 255 write the same
                // byte. u16 and u32 work alike for their widths.
                m_raw->U8(static_cast<uint8_t>(Number(t[i], -128, 255)));
            } else if (key == "u16") {
                m_raw->U16(static_cast<uint16_t>(Number(t[i], -32768, 65535)));
            } else if (key == "u32") {
                m_raw->U32(static_cast<uint32_t>(Number(t[i], INT32_MIN, UINT32_MAX)));
            } else if (key == "u64") {
                m_raw->U64(Word64(t[i]));
            } else if (key == "string") {
                if (!t[i].quoted) Fail("\"string\" takes texts in double quotes");
                m_raw->String(t[i].text);
            } else {
                Fail("unknown field kind \"" + key + "\"");
            }
        }
    }

    // txtr, tpag, sprt, bgnd, objt and rooms: one section each, written when it ends.
    bool ResourceSection(const std::vector<Token>& t) {
        // Maps a keyword to its section and to the chunk tag that shows the section has been
        // written already.
        static const std::map<std::string, std::pair<Section, const char*>> kSections = {
            {"txtr", {TXTR, "TXTR"}}, {"tpag", {TPAG, "TPAG"}}, {"sprt", {SPRT, "SPRT"}},
            {"bgnd", {BGND, "BGND"}}, {"paths", {PATH, "PATH"}}, {"tmln", {TMLN, "TMLN"}},
            {"objt", {OBJT, "OBJT"}}, {"rooms", {ROOM, "ROOM"}},
            {"shdr", {SHDR, "SHDR"}}, {"sond", {SOND, "SOND"}}, {"fonts", {FONT, "FONT"}},
        };
        auto it = kSections.find(t[0].text);
        if (it == kSections.end()) return false;
        // Must come before the test for a second section: of two sprt sections in a row, the first
        // has its chunk only once it is finished.
        Finish();
        m_sectionLine = m_line;
        Expect(t, 0);
        if (m_builder.HasChunk(it->second.second) || (it->second.first == FONT && m_fontsLine != 0))
            Fail("a second " + t[0].text + " section");
        // The FONT chunk is written in End(), so HasChunk() cannot show that the section was seen.
        // This line number does so instead, and errors in the late writing name it.
        if (it->second.first == FONT) m_fontsLine = m_line;
        m_section = it->second.first;
        return true;
    }

    int32_t Int(const Token& t) const { return static_cast<int32_t>(Number(t, INT32_MIN, INT32_MAX)); }
    uint32_t Colour(const Token& t) const { return static_cast<uint32_t>(Number(t, 0, UINT32_MAX)); }
    // Checks a line whose first value is a quoted name. values counts the name as well, so a
    // background line, with a name and an entry, passes 2.
    std::string Name(const std::vector<Token>& t, size_t values) const {
        if (t.size() < 2 || !t[1].quoted) Fail("\"" + t[0].text + "\" takes a name in double quotes");
        if (t.size() != values + 1) Fail("\"" + t[0].text + "\" takes " + std::to_string(values) + " value(s)");
        return t[1].text;
    }
    // m_entryLabels is filled when the tpag section is written. Sprites and backgrounds must stand
    // below tpag, since until then each index is refused.
    FormLabel Entry(const Token& t) const {
        int32_t i = Int(t);
        if (i < 0 || size_t(i) >= m_entryLabels.size()) Fail("no page entry " + t.text);
        return m_entryLabels[size_t(i)];
    }

    // page W H ARGB: a new page of one colour; rect X Y W H ARGB paints on the last page.
    void TextureLine(const std::vector<Token>& t) {
        const std::string& key = t[0].text;
        if (key == "page") {
            Expect(t, 3);
            FormTexture page;
            page.width = static_cast<int32_t>(Number(t[1], 1, 4096));
            page.height = static_cast<int32_t>(Number(t[2], 1, 4096));
            page.pixels.assign(size_t(page.width) * size_t(page.height), Colour(t[3]));
            m_textures.push_back(std::move(page));
        } else if (key == "rect") {
            Expect(t, 5);
            if (m_textures.empty()) Fail("\"rect\" paints on a page given before it");
            FormTexture& page = m_textures.back();
            int32_t x = Int(t[1]), y = Int(t[2]), w = Int(t[3]), h = Int(t[4]);
            uint32_t c = Colour(t[5]);
            // The sums are made in 64 bits because x and w may each be as large as INT32_MAX. On a
            // page 64 wide, X 60 with W 8 reaches 68 and is refused. A W or H of 0 passes and
            // paints nothing.
            if (x < 0 || y < 0 || w < 0 || h < 0 || x + int64_t(w) > page.width || y + int64_t(h) > page.height) {
                Fail("the rectangle lies outside the page");
            }
            for (int32_t row = y; row < y + h; ++row) {
                for (int32_t col = x; col < x + w; ++col) page.pixels[size_t(row) * size_t(page.width) + size_t(col)] = c;
            }
        } else {
            Fail("unknown txtr key \"" + key + "\"");
        }
    }

    // entry PAGE X Y W H: a page rectangle, untrimmed.
    void EntryLine(const std::vector<Token>& t) {
        if (t[0].text != "entry") Fail("unknown tpag key \"" + t[0].text + "\"");
        Expect(t, 5);
        // The fields not set below stay 0. The numbers are held to INT16_MAX because the fields
        // are 16 bits wide.
        TexturePageEntry e{};
        e.texture = static_cast<int16_t>(Number(t[1], 0, INT16_MAX));
        e.sourceX = static_cast<int16_t>(Number(t[2], 0, INT16_MAX));
        e.sourceY = static_cast<int16_t>(Number(t[3], 0, INT16_MAX));
        e.sourceWidth = e.targetWidth = e.fullWidth = static_cast<int16_t>(Number(t[4], 1, INT16_MAX));
        e.sourceHeight = e.targetHeight = e.fullHeight = static_cast<int16_t>(Number(t[5], 1, INT16_MAX));
        m_entries.push_back(e);
    }

    // ------------------------------------------------------------ names
    // Resources are referred to by name ("obj_wall") or by index; a name must
    // be given above the reference or in the same section, and an index must
    // exist once that kind's section has been read. -1 is none.
    void AddName(const std::string& kind, const std::string& name) {
        // A name's place in its list is the index that Resolve() returns. Each resource must
        // therefore be added once, and in the same order as its record is pushed.
        std::vector<std::string>& names = m_names[kind];
        for (const std::string& n : names)
            if (n == name) Fail("a second " + kind + " \"" + name + "\"");
        names.push_back(name);
    }
    // Keeps a reference until the section ends, so a line can name a resource given further down
    // in the same section. set receives the index at that time. It must find its record again by
    // position, not through a pointer or reference, because the vectors may move their elements as
    // they grow.
    void Ref(const Token& t, const std::string& kind, std::function<void(int32_t)> set) {
        if (!t.quoted) Int(t); // a bad number is reported on its own line at once
        m_refs.push_back({m_line, kind, t, std::move(set)});
    }
    // While a kind has no list yet, a number passes unchecked but a name fails. -1 is let through,
    // so the callers that need a real resource, such as a collision or an instance, refuse it
    // themselves.
    int32_t Resolve(const std::string& kind, const Token& t) const {
        auto it = m_names.find(kind);
        if (t.quoted) {
            if (it != m_names.end()) {
                for (size_t i = 0; i < it->second.size(); ++i)
                    if (it->second[i] == t.text) return static_cast<int32_t>(i);
            }
            Fail("no " + kind + " \"" + t.text + "\"");
        }
        int32_t n = Int(t);
        if (n != -1 && it != m_names.end() && (n < 0 || size_t(n) >= it->second.size()))
            Fail("no " + kind + " " + t.text);
        return n;
    }
    // Runs the kept references in the order they were given, with m_line set to the line of each,
    // so that an unknown name or a refusal inside set is reported where it was written.
    // CheckSecondEvent() also counts on this order.
    void ResolveRefs() {
        int32_t line = m_line;
        for (PendingRef& r : m_refs) {
            m_line = r.line;
            r.set(Resolve(r.kind, r.token));
        }
        m_refs.clear();
        m_line = line;
    }

    // The options after a line's fixed values: each a key, then what takes()
    // says it takes (0 for a flag). apply reads them from t[at].
    void Options(const std::vector<Token>& t, size_t first, const std::map<std::string, size_t>& takes,
                 const std::function<void(const std::string& key, size_t at)>& apply) {
        for (size_t i = first; i < t.size();) {
            if (t[i].quoted) Fail("\"" + t[i].text + "\" stands where an option's name should");
            auto it = takes.find(t[i].text);
            if (it == takes.end()) Fail("unknown option \"" + t[i].text + "\" of \"" + t[0].text + "\"");
            // it->second is the number of values the option takes. A bbox at t[8] needs t[9] to
            // t[12], so 8 + 4 must be below the number of tokens.
            if (i + it->second >= t.size()) Fail("\"" + t[i].text + "\" takes " + std::to_string(it->second) + " value(s)");
            // For a flag that ends the line, the position passed lies one past the last token, so
            // apply must not read t[at] for a key that takes 0 values.
            apply(it->first, i + 1);
            i += it->second + 1;
        }
    }
    bool Flag(const Token& t) const { return Number(t, 0, 1) != 0; }
    FormAsciiStretch Stretch(const Token& t) const {
        if (!t.quoted && t.text == "across") return FormAsciiStretch::Across;
        if (!t.quoted && t.text == "both") return FormAsciiStretch::Both;
        Fail("\"stretch\" takes \"across\" or \"both\"");
    }
    float Real(const Token& t) const {
        if (t.quoted) Fail("\"" + t.text + "\" is not a number");
        char* end = nullptr;
        float v = std::strtof(t.text.c_str(), &end);
        // The number must use up the whole token; 1.5x leaves the x over and is an error.
        if (t.text.empty() || *end != 0) Fail("\"" + t.text + "\" is not a number");
        return v;
    }
    // code N (a code-entry index) or text "source", as an action.
    FormAction Action(const std::string& key, const Token& t) const {
        FormAction a;
        if (key == "code") {
            a.codeIndex = Int(t);
        } else {
            if (!t.quoted) Fail("\"text\" takes a text in double quotes");
            a.hasText = true;
            a.text = t.text;
        }
        return a;
    }
    // Takes the same two forms as an action and moves them into the room's own struct. With source
    // text the code index is -1.
    FormRoomCode RoomCode(const std::string& key, const Token& t) const {
        FormAction a = Action(key, t);
        return FormRoomCode{a.hasText ? -1 : a.codeIndex, a.hasText, a.text};
    }

    // ------------------------------------------------------------ sprites
    // sprite "name" W H XORIGIN YORIGIN ENTRY... [options]: a sprite drawn from
    // those page entries; its box is the whole image unless bbox gives one.
    //   bbox LEFT TOP RIGHT BOTTOM, mode N (box mode), precise 0|1
    //   mask "row" ...: a mask, one text a row of '#' (solid) and '.'
    void SpriteLine(const std::vector<Token>& t) {
        if (t[0].text == "mask") {
            if (m_sprites.empty()) Fail("\"mask\" belongs to a sprite given before it");
            FormSprite& s = m_sprites.back();
            // Checked here so that the error names the mask's own line; a complaint from WriteSPRT
            // would name the first line of the section. The mask belongs to the latest sprite,
            // whose height gives the number of rows.
            if (t.size() != size_t(s.height) + 1) Fail("a mask of \"" + s.name + "\" takes " + std::to_string(s.height) + " rows");
            std::vector<uint8_t> mask;
            for (size_t i = 1; i < t.size(); ++i) {
                if (!t[i].quoted || t[i].text.size() != size_t(s.width) ||
                    t[i].text.find_first_not_of("#.") != std::string::npos)
                    Fail("a mask row of \"" + s.name + "\" is " + std::to_string(s.width) + " of '#' and '.'");
                for (char c : t[i].text) mask.push_back(c == '#' ? 1 : 0);
            }
            s.masks.push_back(std::move(mask));
            return;
        }
        if (t[0].text != "sprite") Fail("unknown sprt key \"" + t[0].text + "\"");
        if (t.size() < 7) Fail("a sprite takes a name, its size, its origin and its frames' page entries");
        FormSprite s;
        // Name() wants an exact number of values, so it gets only the key and the name. The rest
        // of the line varies in length.
        s.name = Name({t.begin(), t.begin() + 2}, 1);
        s.width = static_cast<int32_t>(Number(t[2], 1, INT16_MAX));
        s.height = static_cast<int32_t>(Number(t[3], 1, INT16_MAX));
        s.xorigin = Int(t[4]);
        s.yorigin = Int(t[5]);
        // The edges of the box are inclusive: a sprite 16 pixels wide has its right edge at 15.
        s.bboxRight = s.width - 1;
        s.bboxBottom = s.height - 1;
        // Box mode 1 and not precise are the defaults of the text; they differ from those in
        // FormSprite.
        s.bboxMode = 1;
        s.precise = false;
        size_t i = 6;
        // Takes page entries up to the first token that does not start with a digit, which then
        // has to be an option. In sprite "s" 16 16 0 0 3 4 bbox 0 0 15 15 the frames are entries 3
        // and 4, and i stops at 8, where bbox stands.
        for (; i < t.size() && !t[i].quoted && (std::isdigit(static_cast<unsigned char>(t[i].text[0])) != 0); ++i)
            s.frames.push_back(Entry(t[i]));
        if (s.frames.empty()) Fail("a sprite takes a name, its size, its origin and its frames' page entries");
        Options(t, i, {{"bbox", 4}, {"mode", 1}, {"precise", 1}}, [&](const std::string& key, size_t at) {
            if (key == "bbox") {
                s.bboxLeft = Int(t[at]), s.bboxTop = Int(t[at + 1]);
                s.bboxRight = Int(t[at + 2]), s.bboxBottom = Int(t[at + 3]);
            } else if (key == "mode") {
                s.bboxMode = static_cast<int32_t>(Number(t[at], 0, 2));
            } else {
                s.precise = Flag(t[at]);
            }
        });
        AddName("sprite", s.name);
        m_sprites.push_back(std::move(s));
    }

    // background "name" ENTRY
    void BackgroundLine(const std::vector<Token>& t) {
        if (t[0].text != "background") Fail("unknown bgnd key \"" + t[0].text + "\"");
        FormBackground b;
        b.name = Name(t, 2);
        b.entry = Entry(t[2]);
        AddName("background", b.name);
        m_backgrounds.push_back(std::move(b));
    }

    // ------------------------------------------------------------ paths
    // path "name" [smooth] [closed] [precision N]; then point X Y [SPEED] lines.
    void PathLine(const std::vector<Token>& t) {
        const std::string& key = t[0].text;
        if (key == "path") {
            if (t.size() < 2 || !t[1].quoted) Fail("\"path\" takes a name in double quotes");
            FormPath p;
            p.name = t[1].text;
            Options(t, 2, {{"smooth", 0}, {"closed", 0}, {"precision", 1}}, [&](const std::string& k, size_t at) {
                if (k == "smooth") p.kind = 1;
                else if (k == "closed") p.closed = true;
                else p.precision = static_cast<int32_t>(Number(t[at], 0, 8));
            });
            AddName("path", p.name);
            m_paths.push_back(std::move(p));
        } else if (key == "point") {
            // A point joins the latest path, in the order given. Without a third number it keeps
            // the default speed of FormPathPoint.
            if (m_paths.empty()) Fail("\"point\" belongs to a path given before it");
            if (t.size() != 3 && t.size() != 4) Fail("a point takes X, Y and may take a speed");
            FormPathPoint pt;
            pt.x = Real(t[1]);
            pt.y = Real(t[2]);
            if (t.size() == 4) pt.speed = Real(t[3]);
            m_paths.back().points.push_back(pt);
        } else {
            Fail("unknown path key \"" + key + "\"");
        }
    }

    // ------------------------------------------------------------ time lines
    // timeline "name"; then moment STEP [code N | text "source"]... lines.
    void TimeLineLine(const std::vector<Token>& t) {
        const std::string& key = t[0].text;
        if (key == "timeline") {
            FormTimeLine l;
            l.name = Name(t, 1);
            AddName("timeline", l.name);
            m_timeLines.push_back(std::move(l));
        } else if (key == "moment") {
            if (m_timeLines.empty()) Fail("\"moment\" belongs to a time line given before it");
            if (t.size() < 2) Fail("a moment takes its step");
            FormMoment m;
            m.step = static_cast<int32_t>(Number(t[1], 0, INT32_MAX));
            // Each code or text option adds one action in the order written, so a moment may hold
            // several actions or none.
            Options(t, 2, {{"code", 1}, {"text", 1}},
                    [&](const std::string& k, size_t at) { m.actions.push_back(Action(k, t[at])); });
            m_timeLines.back().moments.push_back(std::move(m));
        } else {
            Fail("unknown tmln key \"" + key + "\"");
        }
    }

    // ------------------------------------------------------------ objects
    // object "name" [SPRITE DEPTH] [options]:
    //   sprite S, depth N, parent O, mask S, solid, persistent, invisible
    // then event TYPE SUBTYPE [code N | text "source"]... lines; TYPE is a
    // number or create, destroy, alarm, step, collision (SUBTYPE an object),
    // keyboard, mouse, other, draw, keypress, keyrelease.
    void ObjectLine(const std::vector<Token>& t) {
        const std::string& key = t[0].text;
        if (key == "event") {
            EventLine(t);
            return;
        }
        if (key != "object") Fail("unknown objt key \"" + key + "\"");
        if (t.size() < 2 || !t[1].quoted) Fail("\"object\" takes a name in double quotes");
        FormObject o;
        o.name = t[1].text;
        // The place this object takes once it is pushed at the end of the method. The setters
        // below run only when the section ends, and reach the object through this place.
        size_t index = m_objects.size();
        size_t first = 2;
        auto sprite = [&](const Token& v) {
            // A sprite of -1 is stored as the word 0xFFFFFFFF.
            Ref(v, "sprite", [this, index](int32_t n) { m_objects[index].spriteWord = static_cast<uint32_t>(n); });
        };
        static const std::map<std::string, size_t> kOptions = {{"sprite", 1}, {"depth", 1},      {"parent", 1},
                                                               {"mask", 1},   {"solid", 0},      {"persistent", 0},
                                                               {"invisible", 0}};
        // The short form gives sprite and depth without their option names, and is taken unless
        // the third token is a bare option name. For object "a" "spr" 10 solid the sprite and
        // depth are read here and the options start at 4; for object "a" depth 10 they start at 2.
        if (t.size() >= 4 && (t[2].quoted || kOptions.count(t[2].text) == 0)) {
            sprite(t[2]);
            o.depth = Int(t[3]);
            first = 4;
        }
        // Plain values go into o, which is pushed afterwards, while the references wait for the
        // end of the section. A parent of -1 is stored as -100, and CheckParents() stops at a
        // negative parent.
        Options(t, first, kOptions,
                [&](const std::string& k, size_t at) {
                    if (k == "sprite") sprite(t[at]);
                    else if (k == "depth") o.depth = Int(t[at]);
                    else if (k == "parent")
                        Ref(t[at], "object", [this, index](int32_t n) { m_objects[index].parent = n < 0 ? -100 : n; });
                    else if (k == "mask") Ref(t[at], "sprite", [this, index](int32_t n) { m_objects[index].mask = n; });
                    else if (k == "solid") o.solid = true;
                    else if (k == "persistent") o.persistent = true;
                    else o.visible = false;
                });
        AddName("object", o.name);
        m_objects.push_back(std::move(o));
        // Kept in step with m_objects, so that CheckParents() can name the line of the object it
        // refuses.
        m_objectLines.push_back(m_line);
    }

    // shader "name" "VERTEX FILE" "FRAGMENT FILE" "ATTRIBUTE"...: the GLSL
    // pair from files beside the description.
    void ShaderLine(const std::vector<Token>& t) {
        if (t[0].text != "shader") Fail("unknown shdr key \"" + t[0].text + "\"");
        if (t.size() < 4) Fail("a shader takes a name, its vertex and fragment files and its attribute names");
        for (size_t i = 1; i < t.size(); ++i) {
            if (!t[i].quoted) Fail("a shader's name, files and attributes stand in double quotes");
        }
        std::vector<std::string> attributes;
        for (size_t i = 4; i < t.size(); ++i) attributes.push_back(t[i].text);
        const std::string vertex = FileBeside(t[2].text), fragment = FileBeside(t[3].text);
        // The files are read while their line is being handled. The exception does not know that
        // line, so it is caught here and passed on through Fail().
        try {
            m_shaders.push_back(FormKit_ShaderFromFiles(t[1].text, vertex, fragment, attributes));
        } catch (const FormKitError& e) {
            Fail(e.what());
        }
        AddName("shader", t[1].text);
    }

    // A file named by the description: beside it or below, never elsewhere,
    // so a description cannot pull in files from all over the machine.
    std::string FileBeside(const std::string& path) const {
        std::filesystem::path relative(path);
        if (path.empty() || relative.has_root_path()) Fail("\"" + path + "\" is not a path relative to the description's folder");
        // Collapses "." and ".." as text, without looking at the disk, so a ".." stays in front
        // only when the path as written climbs out. a/../b becomes b and passes; a/../../b becomes
        // ../b and fails below.
        relative = relative.lexically_normal();
        if (!relative.empty() && *relative.begin() == "..") Fail("\"" + path + "\" leaves the description's folder");
        // m_name is taken as the path of the description. A name without a folder leaves the file
        // relative to the working directory.
        return (std::filesystem::path(m_name).parent_path() / relative).string();
    }

    // sound "name" "FILE" [options]: a sound whose WAVE or Ogg file, beside
    // the description, is embedded in AUDO.
    //   kind N (100..103; plain WAVE or Ogg in memory by the file's bytes),
    //   volume V, pan P, effects N, preload 0|1,
    //   file_name "text" (the record's; the name and the file's extension by
    //   default, as the engine finds sounds by it)
    void SoundLine(const std::vector<Token>& t) {
        const std::string& key = t[0].text;
        if (key != "sound") Fail("unknown sond key \"" + key + "\"");
        if (t.size() < 3 || !t[1].quoted || !t[2].quoted) Fail("a sound takes a name and its file in double quotes");
        FormSound s;
        s.name = t[1].text;
        const std::string path = FileBeside(t[2].text);
        std::vector<uint8_t> bytes;
        try {
            bytes = FormKit_ReadSoundFile(path);
        } catch (const FormKitError& e) {
            Fail(e.what());
        }
        // A RIFF file holds its form type at byte 8, after the tag and the four bytes of the size,
        // so 12 bytes are needed. The length is tested before memcmp, so a short or empty file is
        // not read past its end.
        const bool wave = bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
                          std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
        const bool ogg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
        if (!wave && !ogg) Fail("\"" + t[2].text + "\" is neither a RIFF WAVE nor an Ogg stream");
        // The kind follows from the bytes and not from the file's extension, but the extension in
        // the record is that of the file's name. The options below can replace the kind and the
        // file name.
        s.kind = wave ? 101 : 102;
        s.extension = std::filesystem::path(t[2].text).extension().string();
        s.fileName = s.name + s.extension;
        Options(t, 3, {{"kind", 1}, {"volume", 1}, {"pan", 1}, {"effects", 1}, {"preload", 1}, {"file_name", 1}},
                [&](const std::string& k, size_t at) {
                    if (k == "kind") s.kind = static_cast<int32_t>(Number(t[at], 100, 103));
                    else if (k == "volume") s.volume = Real(t[at]);
                    else if (k == "pan") s.pan = Real(t[at]);
                    else if (k == "effects") s.effects = static_cast<uint32_t>(Number(t[at], 0, UINT32_MAX));
                    else if (k == "preload") s.preload = Flag(t[at]) ? 1 : 0;
                    else {
                        if (!t[at].quoted) Fail("\"file_name\" takes a text in double quotes");
                        s.fileName = t[at].text;
                    }
                });
        // Taken before the bytes are pushed, so it is the index of this sound's own blob. Two
        // sounds that name the same file embed it twice.
        s.audoIndex = static_cast<int32_t>(m_soundFiles.size());
        m_soundFiles.push_back(std::move(bytes));
        AddName("sound", s.name);
        m_sounds.push_back(std::move(s));
    }

    // font "name" "FILE" SIZE [options]: a font rendered from a TrueType file
    // beside the description; its page goes after txtr's pages and its entry
    // after tpag's, so the section stands before both.
    //   first N, last N (the characters, 32 and 127 by default), bold, italic,
    //   face "text" (the file's stem by default), antialias N, charset N
    void FontLine(const std::vector<Token>& t) {
        if (t[0].text != "font") Fail("unknown fonts key \"" + t[0].text + "\"");
        if (t.size() < 4 || !t[1].quoted || !t[2].quoted)
            Fail("a font takes a name and its TrueType file in double quotes, and its size");
        if (m_builder.HasChunk("TXTR") || m_builder.HasChunk("TPAG"))
            Fail("a font stands before txtr and tpag, which take its page");
        FormFont f;
        f.name = t[1].text;
        // Only the default: a file named fonts/Title.ttf gives the face Title unless the face
        // option replaces it.
        f.face = std::filesystem::path(t[2].text).stem().string();
        f.size = static_cast<int32_t>(Number(t[3], 1, 1024));
        Options(t, 4,
                {{"first", 1}, {"last", 1}, {"bold", 0}, {"italic", 0}, {"face", 1}, {"antialias", 1}, {"charset", 1}},
                [&](const std::string& k, size_t at) {
                    if (k == "first") f.first = static_cast<int32_t>(Number(t[at], 0, 0xFFFF));
                    else if (k == "last") f.last = static_cast<int32_t>(Number(t[at], 0, 0xFFFF));
                    else if (k == "bold") f.bold = true;
                    else if (k == "italic") f.italic = true;
                    else if (k == "antialias") f.antialias = static_cast<int32_t>(Number(t[at], 0, 254));
                    else if (k == "charset") f.charset = static_cast<int32_t>(Number(t[at], 0, 255));
                    else {
                        if (!t[at].quoted) Fail("\"face\" takes a text in double quotes");
                        f.face = t[at].text;
                    }
                });
        if (f.first > f.last) Fail("a font's first character comes after its last");
        const std::string path = FileBeside(t[2].text);
        FormFontPage page;
        try {
            // Rendered at once, so a fault in the font file is reported on the font's line. The
            // page itself waits in m_fontPages until the textures are written.
            page = FormKit_RenderFont(path, f.size, f.first, f.last);
        } catch (const FormKitError& e) {
            Fail(e.what());
        }
        f.glyphs = std::move(page.glyphs);
        FormTexture texture;
        texture.width = page.width;
        texture.height = page.height;
        texture.pixels = std::move(page.pixels);
        // One page for each font, pushed in step with m_fonts; WriteEntries() pairs the two by
        // index.
        m_fontPages.push_back(std::move(texture));
        AddName("font", f.name);
        m_fonts.push_back(std::move(f));
    }

    // txtr's pages and then the fonts'.
    void WriteTextures() {
        // The number of pages before the fonts' are added is the index of the first font page.
        // With two txtr pages, the fonts get pages 2, 3 and so on. WriteEntries() uses this value,
        // so the textures have to be written first.
        m_fontFirstPage = m_textures.size();
        m_textures.insert(m_textures.end(), m_fontPages.begin(), m_fontPages.end());
        FormKit_WriteTXTR(m_builder, m_textures);
    }
    // tpag's entries and then the fonts', each a whole font page.
    void WriteEntries() {
        // Thrown without a line, because the callers catch it and add name and line through
        // Fail(). Calling Fail() here would put that prefix on twice.
        if (!m_fonts.empty() && !m_builder.HasChunk("TXTR")) throw FormKitError("tpag stands after txtr when there are fonts");
        // The fonts' entries follow those of tpag. If tpag gave five, first is 5 and the second
        // font's label is number 6. The indexes used by sprites and backgrounds are not shifted.
        const size_t first = m_entries.size();
        for (size_t i = 0; i < m_fontPages.size(); ++i) {
            TexturePageEntry e{};
            e.texture = static_cast<int16_t>(m_fontFirstPage + i);
            e.sourceWidth = e.targetWidth = e.fullWidth = static_cast<int16_t>(m_fontPages[i].width);
            e.sourceHeight = e.targetHeight = e.fullHeight = static_cast<int16_t>(m_fontPages[i].height);
            m_entries.push_back(e);
        }
        m_entryLabels = FormKit_WriteTPAG(m_builder, m_entries);
        // Only now does a font know its page entry, so the FONT chunk cannot be written before
        // this has run.
        for (size_t i = 0; i < m_fonts.size(); ++i) m_fonts[i].entry = m_entryLabels[first + i];
    }

    // The engine refuses an object that is its own ancestor.
    void CheckParents() {
        for (size_t i = 0; i < m_objects.size(); ++i) {
            int32_t at = m_objects[i].parent;
            // Follows the parents for at most as many steps as there are objects, so the walk ends
            // even in a ring that i is not part of. With 0 under 1, 1 under 2 and 2 under 1, the
            // walk from 0 just runs out, while the walk from 1 comes back to 1 and fails.
            for (size_t steps = 0; at >= 0 && steps < m_objects.size(); ++steps) {
                if (size_t(at) == i) {
                    m_line = m_objectLines[i];
                    Fail("object \"" + m_objects[i].name + "\" is its own ancestor");
                }
                at = m_objects[size_t(at)].parent;
            }
        }
    }

    // The engine refuses a second event of one type and sub-type.
    void CheckSecondEvent(const FormObject& o, int32_t type, size_t e) const {
        // Compares event e only with the ones before it. When collisions are being resolved, the
        // later ones have no sub-type yet; each is compared when its own turn comes.
        for (size_t k = 0; k < e; ++k)
            if (o.events[type][k].subType == o.events[type][e].subType)
                Fail("a second event " + std::to_string(type) + " " + std::to_string(o.events[type][e].subType) +
                     " of \"" + o.name + "\"");
    }

    // Adds an event to the latest object's list for its type. The sub-type of a collision is an
    // object, which may be given further down, so it waits as a reference. The other types take a
    // number that is checked at once.
    void EventLine(const std::vector<Token>& t) {
        static const std::map<std::string, int32_t> kTypes = {
            {"create", 0}, {"destroy", 1}, {"alarm", 2}, {"step", 3}, {"collision", 4}, {"keyboard", 5},
            {"mouse", 6}, {"other", 7}, {"draw", 8}, {"keypress", 9}, {"keyrelease", 10},
        };
        if (m_objects.empty()) Fail("\"event\" belongs to an object given before it");
        if (t.size() < 3) Fail("an event takes its type and sub-type");
        auto it = kTypes.find(t[1].text);
        // A type in quotes goes to Number(), which refuses it. Type 11 has no word and can be
        // given only as a number.
        int32_t type = it != kTypes.end() && !t[1].quoted ? it->second : static_cast<int32_t>(Number(t[1], 0, 11));
        size_t index = m_objects.size() - 1;
        std::vector<FormObjectEvent>& events = m_objects[index].events[type];
        size_t e = events.size();
        // Pushed before its sub-type is known, so that e is a settled place to which the setter
        // below can come back.
        events.push_back({});
        if (type == 4) {
            Ref(t[2], "object", [this, index, e](int32_t n) {
                if (n < 0) Fail("a collision names an object");
                m_objects[index].events[4][e].subType = n;
                CheckSecondEvent(m_objects[index], 4, e);
            });
        } else {
            // Alarms are numbered 0 to 11; every other sub-type lies below 256.
            const int32_t limit = type == 2 ? INSTANCE_ALARM_COUNT : OBJECT_SUBTYPE_LIMIT;
            // The wide bounds let a negative or large sub-type through to the test below, whose
            // message names the range allowed for this type.
            const int64_t subType = Number(t[2], INT32_MIN, INT32_MAX);
            if (subType < 0 || subType >= limit)
                Fail("an event of type " + t[1].text + " takes a sub-type of 0 to " + std::to_string(limit - 1) + ", not " +
                     t[2].text);
            events[e].subType = static_cast<int32_t>(subType);
            CheckSecondEvent(m_objects[index], type, e);
        }
        // As with the moments of a time line, each code or text adds one action in the order
        // written.
        Options(t, 3, {{"code", 1}, {"text", 1}},
                [&](const std::string& k, size_t at) { events[e].actions.push_back(Action(k, t[at])); });
    }

    // ------------------------------------------------------------ rooms
    // room "name" W H COLOUR [options] starts a room:
    //   speed N, persistent, caption "text", code N | text "source", no_colour
    // The lines after it fill it:
    //   view N XVIEW YVIEW WVIEW HVIEW XPORT YPORT WPORT HPORT [OBJECT]
    //        [border H V] [speed H V] [hidden]
    //   layer N BACKGROUND X Y [foreground] [tiled H V] [speed H V] [stretch]
    //   instance X Y OBJECT [code N | text "source"] [scale X Y] [colour C] [rotation R]
    //        [order N]: order puts it at place N (from 0) of the room's list;
    //        the instances without one fill the other places in the order
    //        they are given, and those ordered past them follow in order
    //   tile X Y BACKGROUND LEFT TOP WIDTH HEIGHT DEPTH
    //   legend "C" [object OBJECT] [tile BACKGROUND LEFT TOP] [depth N]
    //        [stretch across | both]: stretch lets neighbouring cells of the
    //        character become one scaled instance, along a row (across) or also
    //        as a rectangle of equal runs of rows (both); for an object whose
    //        mask is one plain cell and whose pieces act as one (a solid)
    //   map CELLWIDTH CELLHEIGHT, then row "text" lines: the room drawn as
    //        text, a legend character a cell (' ' and '.' empty); the
    //        legend's names are those given above it
    void RoomLine(const std::vector<Token>& t) {
        const std::string& key = t[0].text;
        // Rows come before AddMap() because they are the only lines that continue a map; any other
        // line ends it.
        if (key == "row") {
            if (m_mapLine == 0) Fail("\"row\" belongs to a map given before it");
            Expect(t, 1);
            if (!t[1].quoted) Fail("a map row stands in double quotes");
            m_mapRows.push_back(t[1].text);
            return;
        }
        // Places the map above this line before anything else is read. The positions taken further
        // down then count what the map has added, and the map uses the legend as it stood at that
        // point, so a legend line after the rows does not change it.
        AddMap();
        // With no room yet this wraps around, but it is used only after the test for an empty list
        // further down.
        size_t room = m_rooms.size() - 1;
        if (key == "room") {
            if (t.size() < 5 || !t[1].quoted) Fail("a room takes a name in double quotes, its size and its colour");
            FormRoom r;
            r.name = t[1].text;
            r.width = static_cast<int32_t>(Number(t[2], 1, INT32_MAX));
            r.height = static_cast<int32_t>(Number(t[3], 1, INT32_MAX));
            r.colour = Colour(t[4]);
            Options(t, 5, {{"speed", 1}, {"persistent", 0}, {"caption", 1}, {"code", 1}, {"text", 1}, {"no_colour", 0}},
                    [&](const std::string& k, size_t at) {
                        if (k == "speed") r.speed = static_cast<int32_t>(Number(t[at], 1, INT32_MAX));
                        else if (k == "persistent") r.persistent = true;
                        else if (k == "no_colour") r.showColour = false;
                        else if (k == "caption") {
                            if (!t[at].quoted) Fail("\"caption\" takes a text in double quotes");
                            r.caption = t[at].text;
                        } else r.code = RoomCode(k, t[at]);
                    });
            AddName("room", r.name);
            m_rooms.push_back(std::move(r));
            // One set of places for each room, kept in step with m_rooms. The legend is cleared
            // below because it holds for one room only.
            m_ordered.emplace_back();
            m_legend.clear();
            return;
        }
        if (m_rooms.empty()) Fail("\"" + key + "\" belongs to a room given before it");
        FormRoom& r = m_rooms.back();
        // Views and background layers are numbered in the same range, from 0 to ROOM_LAYER_COUNT -
        // 1.
        auto layer = [&](const Token& n) { return static_cast<size_t>(Number(n, 0, ROOM_LAYER_COUNT - 1)); };
        if (key == "view") {
            if (t.size() < 10) Fail("a view takes its number, view and port, and may follow an object");
            size_t k = layer(t[1]);
            FormRoomView& v = r.views[k];
            // A view line makes its view visible; the hidden option below takes that back.
            v.visible = true;
            // Lists the fields in the order the line gives them, so t[2] to t[9] fill them one by
            // one.
            int32_t* rect[8] = {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport, &v.yport, &v.wport, &v.hport};
            for (size_t i = 0; i < 8; ++i) *rect[i] = Int(t[2 + i]);
            size_t first = 10;
            static const std::map<std::string, size_t> kOptions = {{"border", 2}, {"speed", 2}, {"hidden", 0}};
            // The object to follow may stand at t[10]. It is recognised by being in quotes or by
            // not being an option name, and moves the start of the options to 11.
            if (t.size() > 10 && (t[10].quoted || kOptions.count(t[10].text) == 0)) {
                Ref(t[10], "object", [this, room, k](int32_t n) { m_rooms[room].views[k].object = n; });
                first = 11;
            }
            Options(t, first, kOptions, [&](const std::string& o, size_t at) {
                if (o == "border") v.hborder = Int(t[at]), v.vborder = Int(t[at + 1]);
                else if (o == "speed") v.hspeed = Int(t[at]), v.vspeed = Int(t[at + 1]);
                else v.visible = false;
            });
            // A view line switches the room's views on even when the view itself is hidden.
            r.viewsEnabled = true;
        } else if (key == "layer") {
            if (t.size() < 5) Fail("a layer takes its number, a background and a position, and may be \"foreground\"");
            size_t k = layer(t[1]);
            FormRoomBackground& b = r.backgrounds[k];
            b.visible = true;
            Ref(t[2], "background", [this, room, k](int32_t n) { m_rooms[room].backgrounds[k].index = n; });
            b.x = Int(t[3]);
            b.y = Int(t[4]);
            Options(t, 5, {{"foreground", 0}, {"tiled", 2}, {"speed", 2}, {"stretch", 0}},
                    [&](const std::string& o, size_t at) {
                        if (o == "foreground") b.foreground = true;
                        else if (o == "tiled") b.htiled = Flag(t[at]), b.vtiled = Flag(t[at + 1]);
                        else if (o == "speed") b.hspeed = Int(t[at]), b.vspeed = Int(t[at + 1]);
                        else b.stretch = true;
                    });
        } else if (key == "instance") {
            if (t.size() < 4) Fail("an instance takes its position and its object");
            FormRoomInstance inst;
            inst.x = Int(t[1]);
            inst.y = Int(t[2]);
            // The place the instance takes when it is pushed below. The object reference and
            // Order() both keep it, so nothing may be added to the list in between.
            size_t k = r.instances.size();
            Ref(t[3], "object", [this, room, k](int32_t n) {
                if (n < 0) Fail("an instance names an object");
                m_rooms[room].instances[k].objectIndex = n;
            });
            Options(t, 4, {{"code", 1}, {"text", 1}, {"scale", 2}, {"colour", 1}, {"rotation", 1}, {"order", 1}},
                    [&](const std::string& o, size_t at) {
                        if (o == "scale") inst.xscale = Real(t[at]), inst.yscale = Real(t[at + 1]);
                        else if (o == "colour") inst.colour = Colour(t[at]);
                        else if (o == "rotation") inst.rotation = Real(t[at]);
                        else if (o == "order") Order(t[at], k);
                        else inst.code = RoomCode(o, t[at]);
                    });
            // Ids run on from room to room in the order of the lines. ArrangeRooms() may later
            // deal them out again within a room.
            inst.id = ++m_lastInstanceId;
            r.instances.push_back(inst);
        } else if (key == "legend") {
            if (t.size() < 2 || !t[1].quoted || t[1].text.size() != 1) Fail("a legend takes one character in double quotes");
            FormAsciiLegend entry;
            entry.symbol = t[1].text[0];
            if (entry.symbol == ' ' || entry.symbol == '.') Fail("' ' and '.' are a map's empty cells");
            Options(t, 2, {{"object", 1}, {"tile", 3}, {"depth", 1}, {"stretch", 1}}, [&](const std::string& o, size_t at) {
                // Resolved at once and not through Ref(), because a map is placed as soon as its
                // rows end, before the section's references are resolved. The background below is
                // treated the same way.
                if (o == "object") entry.objectIndex = Resolve("object", t[at]);
                else if (o == "depth") entry.tileDepth = Int(t[at]);
                else if (o == "stretch") entry.stretch = Stretch(t[at]);
                else {
                    entry.background = Resolve("background", t[at]);
                    entry.tileLeft = Int(t[at + 1]);
                    entry.tileTop = Int(t[at + 2]);
                }
            });
            auto same = std::find_if(m_legend.begin(), m_legend.end(),
                                     [&](const FormAsciiLegend& e) { return e.symbol == entry.symbol; });
            if (same != m_legend.end()) *same = entry; // a later legend of a character replaces its earlier one
            else m_legend.push_back(entry);
        } else if (key == "map") {
            Expect(t, 2);
            m_mapWidth = static_cast<int32_t>(Number(t[1], 1, INT16_MAX));
            m_mapHeight = static_cast<int32_t>(Number(t[2], 1, INT16_MAX));
            // Marks a map as open and is the line that errors in it name. It is not 0, since lines
            // count from 1.
            m_mapLine = m_line;
        } else if (key == "tile") {
            Expect(t, 8);
            FormRoomTile tile;
            tile.x = Int(t[1]);
            tile.y = Int(t[2]);
            size_t k = r.tiles.size();
            Ref(t[3], "background", [this, room, k](int32_t n) { m_rooms[room].tiles[k].background = n; });
            tile.left = Int(t[4]);
            tile.top = Int(t[5]);
            tile.width = Int(t[6]);
            tile.height = Int(t[7]);
            tile.depth = Int(t[8]);
            tile.id = ++m_lastTileId;
            r.tiles.push_back(tile);
        } else {
            Fail("unknown room key \"" + key + "\"");
        }
    }

    // The room's instance k asks for a place in its list.
    void Order(const Token& t, size_t k) {
        const int32_t place = static_cast<int32_t>(Number(t, 0, INT32_MAX));
        // The last entry of m_ordered belongs to the room being filled. emplace leaves a place
        // that is taken as it is and reports so, which makes a duplicate an error.
        if (!m_ordered.back().emplace(place, k).second) Fail("a second instance at place " + t.text);
    }

    // Each room's ordered instances at their places, the others filling the
    // places left in the order given; ids follow the new list, as they
    // followed the order given.
    void ArrangeRooms() {
        for (size_t i = 0; i < m_rooms.size(); ++i) {
            const std::map<int32_t, size_t>& ordered = m_ordered[i];
            // A room without any order option keeps its list as it was given.
            if (ordered.empty()) continue;
            std::vector<FormRoomInstance>& list = m_rooms[i].instances;
            std::vector<bool> isOrdered(list.size());
            for (const auto& [place, k] : ordered) isOrdered[k] = true;
            std::vector<FormRoomInstance> arranged;
            auto next = ordered.begin();
            // free runs over the instances without a place, next over those with one, from the
            // lowest place up. Take a, b, c, d with d at place 0 and b at place 9: d goes first, a
            // and c fill on, and b follows once no free instance is left, giving d, a, c, b.
            for (size_t free = 0;;) {
                while (free < list.size() && isOrdered[free]) ++free;
                if (next != ordered.end() && (size_t(next->first) == arranged.size() || free == list.size()))
                    arranged.push_back(list[(next++)->second]);
                else if (free < list.size()) arranged.push_back(list[free++]);
                else break;
            }
            // The ids go back by position: the first instance of the new list gets the id that the
            // first one had before, and so on down the list.
            for (size_t k = 0; k < list.size(); ++k) arranged[k].id = list[k].id;
            list = std::move(arranged);
        }
    }

    // Writes the section that ends, once its references are resolved; a
    // writer's complaint names the section's first line.
    void Finish() {
        // A map may still be open when the section ends, as no further room line came to place it.
        if (m_section == ROOM) AddMap();
        // Must come before CheckParents(), which follows the resolved parents, and before
        // ArrangeRooms(), which moves the instances away from the positions the setters hold.
        ResolveRefs();
        // Stands outside the try below, like the two calls above, because its errors carry a name
        // and line already.
        if (m_section == OBJT) CheckParents();
        const Section section = m_section;
        // Closed here so that the section is not written again; the caller opens the next one
        // itself.
        m_section = NONE;
        int32_t line = m_line;
        m_line = m_sectionLine;
        const uint8_t version = m_header.version;
        try {
            switch (section) {
            case TXTR: WriteTextures(); break;
            case TPAG: WriteEntries(); break;
            case SPRT: FormKit_WriteSPRT(m_builder, m_sprites); break;
            case BGND: FormKit_WriteBGND(m_builder, m_backgrounds); break;
            case PATH: FormKit_WritePATH(m_builder, m_paths); break;
            case TMLN: FormKit_WriteTMLN(m_builder, m_timeLines); break;
            case OBJT: FormKit_WriteOBJT(m_builder, m_objects, version); break;
            case ROOM:
                ArrangeRooms();
                FormKit_WriteROOM(m_builder, m_rooms, version);
                break;
            case GEN8: FormKit_WriteGEN8(m_builder, m_header); break;
            case OPTN: FormKit_WriteOPTN(m_builder, m_options); break;
            case SCPT: FormKit_WriteSCPT(m_builder, m_scripts); break;
            case SHDR: FormKit_WriteSHDR(m_builder, m_shaders); break;
            case SOND:
                // The records and the files they index are written together, so one sond section
                // yields both chunks.
                FormKit_WriteSOND(m_builder, m_sounds);
                FormKit_WriteAUDO(m_builder, m_soundFiles);
                break;
            case NONE:
            case RAW:
            case FONT: break; // written at the end, when its page entries are known
            }
        } catch (const FormKitError& e) {
            Fail(e.what());
        }
        m_line = line;
    }

    // The end of the text: the room order by name, and the header's last ids
    // raised over the placed ones so run-time ids never repeat them.
    void End() {
        Finish();
        // With fonts but no txtr or tpag section, those chunks are made here from the font pages
        // alone. The order is fixed: the textures settle the page numbers, the entries need these,
        // and the fonts need the entries. Without a font no FONT chunk is written.
        if (!m_fonts.empty()) {
            int32_t line = m_line;
            m_line = m_fontsLine;
            try {
                if (!m_builder.HasChunk("TXTR")) WriteTextures();
                if (!m_builder.HasChunk("TPAG")) WriteEntries();
                FormKit_WriteFONT(m_builder, m_fonts, {});
            } catch (const FormKitError& e) {
                Fail(e.what());
            }
            m_line = line;
        }
        // Without a gen8 section there is no header to fill in, and the steps below have nothing
        // to do.
        if (!m_haveHeader) return;
        // The header was written when its section ended, when the rooms might still be unread, so
        // the late values are set into its finished bytes.
        CFormChunk& gen8 = m_builder.Chunk("GEN8");
        const uint8_t v = m_header.version;
        int32_t line = m_line;
        for (size_t i = 0; i < m_roomOrder.size(); ++i) {
            m_line = m_roomOrder[i].second;
            int32_t room = Resolve("room", m_roomOrder[i].first);
            // The rooms begin 4 bytes into the stored order, so the third one, i = 2, lies 12
            // bytes past Gen8_RoomOrderOffset(v).
            gen8.SetU32(Gen8_RoomOrderOffset(v) + 4 + 4 * uint32_t(i), static_cast<uint32_t>(room));
        }
        m_line = line;
        // Only raises the value, so a larger id from the text stays. The counters start at 100000
        // and 10000000, so the header's ids end no lower than these even when nothing was placed.
        if (m_lastInstanceId > m_header.lastInstanceId)
            gen8.SetU32(GEN8_LAST_INSTANCE_ID, static_cast<uint32_t>(m_lastInstanceId));
        if (m_lastTileId > m_header.lastTileId) gen8.SetU32(GEN8_LAST_TILE_ID, static_cast<uint32_t>(m_lastTileId));
    }

    // Places the map that ends into the last room.
    void AddMap() {
        if (m_mapLine == 0) return;
        int32_t line = m_line;
        // By now m_line is at the line that ended the map, so the map's own line is put in for the
        // error message and taken back afterwards.
        m_line = m_mapLine;
        m_mapLine = 0;
        std::string error;
        if (!FormKit_AddAsciiMap(m_rooms.back(), m_mapRows, m_mapWidth, m_mapHeight, m_legend, m_lastInstanceId,
                                 m_lastTileId, error))
            Fail(error);
        // The rows must go before another map starts. The legend stays and serves the later maps
        // of the same room.
        m_mapRows.clear();
        m_line = line;
    }

    // A reference waiting for the end of its section: the token as written, the kind whose list it
    // is looked up in, the line to name in an error, and what to do with the index found.
    struct PendingRef {
        int32_t line;
        std::string kind;
        Token token;
        std::function<void(int32_t)> set;
    };

    CFormBuilder& m_builder;
    std::string m_name;
    // The line being read, counted from 1. It is set back for a while when something given earlier
    // is being judged.
    int32_t m_line = 0;
    Section m_section = NONE;
    // Refuses a second gen8 section and tells End() that there is a header to fill in.
    bool m_haveHeader = false;
    bool m_haveOptions = false;
    FormGameHeader m_header;
    FormGameOptions m_options;
    std::vector<FormScript> m_scripts;
    // The chunk being filled; used only while m_section is RAW.
    CFormChunk* m_raw = nullptr;
    std::vector<FormTexture> m_textures;
    std::vector<TexturePageEntry> m_entries;
    std::vector<FormLabel> m_entryLabels;
    std::vector<FormSprite> m_sprites;
    std::vector<FormBackground> m_backgrounds;
    std::vector<FormObject> m_objects;
    std::vector<int32_t> m_objectLines; // each object's line
    std::vector<FormRoom> m_rooms;
    std::vector<std::map<int32_t, size_t>> m_ordered; // by room: a list place -> the instance asking for it
    std::vector<FormShader> m_shaders;
    std::vector<FormSound> m_sounds;
    std::vector<FormFont> m_fonts;
    std::vector<FormTexture> m_fontPages; // their pages, in the fonts' order
    size_t m_fontFirstPage = 0;            // the first of them in TXTR
    int32_t m_fontsLine = 0;               // the fonts section's, 0 before it
    std::vector<std::vector<uint8_t>> m_soundFiles; // AUDO's, in the sounds' order
    std::vector<FormPath> m_paths;
    std::vector<FormTimeLine> m_timeLines;
    FormKitNames m_names; // by kind, in index order
    std::vector<FormAsciiLegend> m_legend; // the room's, so far
    std::vector<std::string> m_mapRows;    // of the map being read
    int32_t m_mapWidth = 0, m_mapHeight = 0;
    int32_t m_mapLine = 0; // the map's line, 0 when none is being read
    std::vector<PendingRef> m_refs;
    std::vector<std::pair<Token, int32_t>> m_roomOrder; // with its line
    // The line that opened the current section, named when its writer complains.
    int32_t m_sectionLine = 0;
    // Holds the last id given, not the next one.
    int32_t m_lastInstanceId = INSTANCE_FIRST_ID_TEXT;
    int32_t m_lastTileId = TILE_FIRST_ID_TEXT;
};

} // namespace

// name serves twice: it stands in front of each error message, and its folder is where the files
// of sounds, shaders and fonts are looked for. After an error, the sections written so far remain
// in the builder.
void FormKit_ReadText(CFormBuilder& builder, const std::string& text, const std::string& name) {
    CDescription(builder, name).Read(text);
}

// known lets the text name resources that it does not describe itself. Each of its lists must be
// in index order, since the place of a name is taken as its index.
void FormKit_ReadTextWithNames(CFormBuilder& builder, const std::string& text, const std::string& name,
                               const FormKitNames& known) {
    CDescription(builder, name, known).Read(text);
}

void FormKit_ReadFile(CFormBuilder& builder, const std::string& path) {
    // Binary mode passes the line ends on unchanged; Split() then drops the carriage returns
    // outside quotes.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FormKitError("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    // The path becomes the name, so files named in the text are found relative to the folder of
    // the description.
    FormKit_ReadText(builder, text.str(), path);
}
