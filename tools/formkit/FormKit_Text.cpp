#include "FormKit_Text.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <map>
#include <sstream>
#include <vector>

#include "FormKit.h"
#include "FormKit_Backgrounds.h"
#include "FormKit_Objects.h"
#include "FormKit_Rooms.h"
#include "FormKit_Scripts.h"
#include "FormKit_Settings.h"
#include "FormKit_Shaders.h"
#include "FormKit_Sprites.h"
#include "FormKit_Textures.h"

namespace {

// Ids the text gives placed instances and tiles, counting up from these.
constexpr int32_t INSTANCE_FIRST_ID_TEXT = 100000;
constexpr int32_t TILE_FIRST_ID_TEXT = 10000000;

struct Token {
    std::string text;
    bool quoted;
};

class CDescription {
public:
    CDescription(CFormBuilder& builder, std::string name) : m_builder(builder), m_name(std::move(name)) {}

    void Read(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            ++m_line;
            std::vector<Token> tokens = Split(line);
            if (!tokens.empty()) Line(tokens);
        }
        Finish();
    }

private:
    enum Section { NONE, GEN8, OPTN, SCPT, RAW, TXTR, TPAG, SPRT, BGND, OBJT, ROOM, SHDR };

    [[noreturn]] void Fail(const std::string& message) const {
        throw FormKitError(m_name + ":" + std::to_string(m_line) + ": " + message);
    }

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
                for (++i;; ++i) {
                    if (i >= line.size()) Fail("a text has no closing quote");
                    char d = line[i];
                    if (d == '"') break;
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
                ++i;
                tokens.push_back({text, true});
            } else {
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
        errno = 0;
        *magnitude = std::strtoull(s, &end, 0);
        if (*s == 0 || *s == '-' || *s == '+' || *end != 0 || errno != 0) Fail("\"" + t.text + "\" is not a number");
    }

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
        if (u > uint64_t(INT64_MAX) + 1) Fail(t.text + " is out of range");
        return uint64_t(0) - u;
    }

    void Expect(const std::vector<Token>& t, size_t values) const {
        if (t.size() != values + 1) Fail("\"" + t[0].text + "\" takes " + std::to_string(values) + " value(s)");
    }
    std::string Text(const std::vector<Token>& t) const {
        Expect(t, 1);
        if (!t[1].quoted) Fail("\"" + t[0].text + "\" takes a text in double quotes");
        return t[1].text;
    }
    int64_t Int32(const std::vector<Token>& t) const {
        Expect(t, 1);
        return Number(t[1], INT32_MIN, UINT32_MAX);
    }

    void Line(const std::vector<Token>& t) {
        const std::string& key = t[0].text;
        if (t[0].quoted) Fail("a line starts with a key, not a text");
        if (ResourceSection(t)) return;
        if (key == "gen8" || key == "optn" || key == "scpt" || key == "chunk") {
            Finish();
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
        case OBJT: ObjectLine(t); break;
        case ROOM: RoomLine(t); break;
        case SHDR: ShaderLine(t); break;
        }
    }

    void HeaderLine(const std::vector<Token>& t) {
        const std::string& key = t[0].text;
        FormGameHeader& h = m_header;
        auto i32 = [&] { return static_cast<int32_t>(static_cast<uint32_t>(Int32(t))); };
        if (key == "debugger_disabled") {
            Expect(t, 1);
            h.debuggerDisabled = static_cast<uint8_t>(Number(t[1], 0, 255));
        } else if (key == "version") {
            Expect(t, 1);
            h.version = static_cast<uint8_t>(Number(t[1], 0, 255));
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
        } else if (key == "width") {
            h.width = i32();
        } else if (key == "height") {
            h.height = i32();
        } else if (key == "flags") {
            h.flags = static_cast<uint32_t>(i32());
        } else if (key == "steam_app_id") {
            h.steamAppId = i32();
        } else if (key == "kept_104") {
            Expect(t, 1);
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
            h.roomOrder.clear();
            for (size_t i = 1; i < t.size(); ++i) h.roomOrder.push_back(static_cast<int32_t>(Number(t[i], INT32_MIN, INT32_MAX)));
        } else {
            Fail("unknown gen8 key \"" + key + "\"");
        }
    }

    void OptionLine(const std::vector<Token>& t) {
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
        m_scripts.push_back(s);
    }

    void RawLine(const std::vector<Token>& t) {
        const std::string& key = t[0].text;
        if (t.size() < 2) Fail("\"" + key + "\" takes values");
        for (size_t i = 1; i < t.size(); ++i) {
            if (key == "u8") {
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
        static const std::map<std::string, std::pair<Section, const char*>> kSections = {
            {"txtr", {TXTR, "TXTR"}}, {"tpag", {TPAG, "TPAG"}}, {"sprt", {SPRT, "SPRT"}},
            {"bgnd", {BGND, "BGND"}}, {"objt", {OBJT, "OBJT"}}, {"rooms", {ROOM, "ROOM"}},
            {"shdr", {SHDR, "SHDR"}},
        };
        auto it = kSections.find(t[0].text);
        if (it == kSections.end()) return false;
        Finish();
        Expect(t, 0);
        if (m_builder.HasChunk(it->second.second)) Fail("a second " + t[0].text + " section");
        m_section = it->second.first;
        return true;
    }

    int32_t Int(const Token& t) const { return static_cast<int32_t>(Number(t, INT32_MIN, INT32_MAX)); }
    uint32_t Colour(const Token& t) const { return static_cast<uint32_t>(Number(t, 0, UINT32_MAX)); }
    std::string Name(const std::vector<Token>& t, size_t values) const {
        if (t.size() < 2 || !t[1].quoted) Fail("\"" + t[0].text + "\" takes a name in double quotes");
        if (t.size() != values + 1) Fail("\"" + t[0].text + "\" takes " + std::to_string(values) + " value(s)");
        return t[1].text;
    }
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
        TexturePageEntry e{};
        e.texture = static_cast<int16_t>(Number(t[1], 0, INT16_MAX));
        e.sourceX = static_cast<int16_t>(Number(t[2], 0, INT16_MAX));
        e.sourceY = static_cast<int16_t>(Number(t[3], 0, INT16_MAX));
        e.sourceWidth = e.targetWidth = e.fullWidth = static_cast<int16_t>(Number(t[4], 1, INT16_MAX));
        e.sourceHeight = e.targetHeight = e.fullHeight = static_cast<int16_t>(Number(t[5], 1, INT16_MAX));
        m_entries.push_back(e);
    }

    // sprite "name" W H XORIGIN YORIGIN ENTRY...: a sprite with rectangle masks.
    void SpriteLine(const std::vector<Token>& t) {
        if (t[0].text != "sprite") Fail("unknown sprt key \"" + t[0].text + "\"");
        if (t.size() < 7) Fail("a sprite takes a name, its size, its origin and its frames' page entries");
        FormSprite s;
        s.name = Name({t.begin(), t.begin() + 2}, 1);
        s.width = static_cast<int32_t>(Number(t[2], 1, INT16_MAX));
        s.height = static_cast<int32_t>(Number(t[3], 1, INT16_MAX));
        s.xorigin = Int(t[4]);
        s.yorigin = Int(t[5]);
        s.bboxRight = s.width - 1;
        s.bboxBottom = s.height - 1;
        s.bboxMode = 1;
        s.precise = false;
        for (size_t i = 6; i < t.size(); ++i) s.frames.push_back(Entry(t[i]));
        m_sprites.push_back(std::move(s));
    }

    // background "name" ENTRY
    void BackgroundLine(const std::vector<Token>& t) {
        if (t[0].text != "background") Fail("unknown bgnd key \"" + t[0].text + "\"");
        FormBackground b;
        b.name = Name(t, 2);
        b.entry = Entry(t[2]);
        m_backgrounds.push_back(std::move(b));
    }

    // object "name" SPRITE DEPTH
    void ObjectLine(const std::vector<Token>& t) {
        if (t[0].text != "object") Fail("unknown objt key \"" + t[0].text + "\"");
        FormObject o;
        o.name = Name(t, 3);
        int32_t sprite = Int(t[2]);
        o.spriteWord = static_cast<uint32_t>(sprite);
        o.depth = Int(t[3]);
        m_objects.push_back(std::move(o));
    }

    // shader "name" "VERTEX FILE" "FRAGMENT FILE" "ATTRIBUTE"...: the GLSL
    // pair from files beside the description.
    void ShaderLine(const std::vector<Token>& t) {
        if (t[0].text != "shader") Fail("unknown shdr key \"" + t[0].text + "\"");
        if (t.size() < 4) Fail("a shader takes a name, its vertex and fragment files and its attribute names");
        for (size_t i = 1; i < t.size(); ++i) {
            if (!t[i].quoted) Fail("a shader's name, files and attributes stand in double quotes");
        }
        std::filesystem::path folder = std::filesystem::path(m_name).parent_path();
        std::vector<std::string> attributes;
        for (size_t i = 4; i < t.size(); ++i) attributes.push_back(t[i].text);
        try {
            m_shaders.push_back(FormKit_ShaderFromFiles(t[1].text, (folder / t[2].text).string(), (folder / t[3].text).string(),
                                                        attributes));
        } catch (const FormKitError& e) {
            Fail(e.what());
        }
    }

    // room "name" W H COLOUR starts a room; the lines after it fill it:
    //   view N XVIEW YVIEW WVIEW HVIEW XPORT YPORT WPORT HPORT [OBJECT]
    //   layer N BACKGROUND X Y [foreground]
    //   instance X Y OBJECT
    //   tile X Y BACKGROUND LEFT TOP WIDTH HEIGHT DEPTH
    void RoomLine(const std::vector<Token>& t) {
        const std::string& key = t[0].text;
        if (key == "room") {
            FormRoom r;
            r.name = Name(t, 4);
            r.width = static_cast<int32_t>(Number(t[2], 1, INT32_MAX));
            r.height = static_cast<int32_t>(Number(t[3], 1, INT32_MAX));
            r.colour = Colour(t[4]);
            m_rooms.push_back(std::move(r));
            return;
        }
        if (m_rooms.empty()) Fail("\"" + key + "\" belongs to a room given before it");
        FormRoom& r = m_rooms.back();
        auto layer = [&](const Token& n) { return static_cast<size_t>(Number(n, 0, ROOM_LAYER_COUNT - 1)); };
        if (key == "view") {
            if (t.size() != 10 && t.size() != 11) Fail("a view takes its number, view and port, and may follow an object");
            FormRoomView& v = r.views[layer(t[1])];
            v.visible = true;
            v.xview = Int(t[2]);
            v.yview = Int(t[3]);
            v.wview = Int(t[4]);
            v.hview = Int(t[5]);
            v.xport = Int(t[6]);
            v.yport = Int(t[7]);
            v.wport = Int(t[8]);
            v.hport = Int(t[9]);
            if (t.size() == 11) v.object = Int(t[10]);
            r.viewsEnabled = true;
        } else if (key == "layer") {
            if (t.size() != 5 && !(t.size() == 6 && t[5].text == "foreground" && !t[5].quoted)) {
                Fail("a layer takes its number, a background and a position, and may be \"foreground\"");
            }
            FormRoomBackground& b = r.backgrounds[layer(t[1])];
            b.visible = true;
            b.index = Int(t[2]);
            b.x = Int(t[3]);
            b.y = Int(t[4]);
            b.foreground = t.size() == 6;
        } else if (key == "instance") {
            Expect(t, 3);
            FormRoomInstance inst;
            inst.x = Int(t[1]);
            inst.y = Int(t[2]);
            inst.objectIndex = Int(t[3]);
            inst.id = ++m_lastInstanceId;
            r.instances.push_back(inst);
        } else if (key == "tile") {
            Expect(t, 8);
            FormRoomTile tile;
            tile.x = Int(t[1]);
            tile.y = Int(t[2]);
            tile.background = Int(t[3]);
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

    void Finish() {
        if (m_section == TXTR) FormKit_WriteTXTR(m_builder, m_textures);
        if (m_section == TPAG) m_entryLabels = FormKit_WriteTPAG(m_builder, m_entries);
        if (m_section == SPRT) FormKit_WriteSPRT(m_builder, m_sprites);
        if (m_section == BGND) FormKit_WriteBGND(m_builder, m_backgrounds);
        if (m_section == OBJT) FormKit_WriteOBJT(m_builder, m_objects);
        if (m_section == ROOM) FormKit_WriteROOM(m_builder, m_rooms);
        if (m_section == SHDR) FormKit_WriteSHDR(m_builder, m_shaders);
        if (m_section == GEN8) FormKit_WriteGEN8(m_builder, m_header);
        if (m_section == OPTN) FormKit_WriteOPTN(m_builder, m_options);
        if (m_section == SCPT) FormKit_WriteSCPT(m_builder, m_scripts);
        m_section = NONE;
    }

    CFormBuilder& m_builder;
    std::string m_name;
    int32_t m_line = 0;
    Section m_section = NONE;
    bool m_haveHeader = false;
    bool m_haveOptions = false;
    FormGameHeader m_header;
    FormGameOptions m_options;
    std::vector<FormScript> m_scripts;
    CFormChunk* m_raw = nullptr;
    std::vector<FormTexture> m_textures;
    std::vector<TexturePageEntry> m_entries;
    std::vector<FormLabel> m_entryLabels;
    std::vector<FormSprite> m_sprites;
    std::vector<FormBackground> m_backgrounds;
    std::vector<FormObject> m_objects;
    std::vector<FormRoom> m_rooms;
    std::vector<FormShader> m_shaders;
    int32_t m_lastInstanceId = INSTANCE_FIRST_ID_TEXT;
    int32_t m_lastTileId = TILE_FIRST_ID_TEXT;
};

} // namespace

void FormKit_ReadText(CFormBuilder& builder, const std::string& text, const std::string& name) {
    CDescription(builder, name).Read(text);
}

void FormKit_ReadFile(CFormBuilder& builder, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FormKitError("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    FormKit_ReadText(builder, text.str(), path);
}
