#include "Manifest_Container.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "FormKit.h"
#include "FormKit_Backgrounds.h"
#include "FormKit_Fonts.h"
#include "FormKit_Objects.h"
#include "FormKit_Paths.h"
#include "FormKit_Scripts.h"
#include "FormKit_Settings.h"
#include "FormKit_Shaders.h"
#include "FormKit_Sounds.h"
#include "FormKit_Sprites.h"
#include "FormKit_Text.h"
#include "FormKit_Textures.h"
#include "FormKit_TimeLines.h"
#include "Manifest_Art.h"

namespace {

constexpr int32_t PAGE_SIZE = 2048;
constexpr int32_t ROOM_SPEED = 60;

// Images laid out on pages in shelves, each with a pixel of space around.
class CPacker {
public:
    // The image's page entry, once Write has run; only its columns
    // [left, right) go on the page when right is given.
    size_t Add(ArtImage image, int32_t left = 0, int32_t right = -1) {
        if (right < 0) right = image.width;
        const int32_t w = right - left + 1, h = image.height + 1;
        if (m_pages.empty() || w > PAGE_SIZE || h > PAGE_SIZE) {
            NewPage(std::max(w, PAGE_SIZE), std::max(h, PAGE_SIZE));
        } else {
            if (m_x + w > m_pages.back().width) m_x = 0, m_y += m_shelf, m_shelf = 0;
            if (m_y + h > m_pages.back().height) NewPage(PAGE_SIZE, PAGE_SIZE);
        }
        FormTexture& page = m_pages.back();
        for (int32_t y = 0; y < image.height; ++y)
            std::memcpy(&page.pixels[size_t(m_y + y) * size_t(page.width) + size_t(m_x)],
                        &image.pixels[size_t(y) * size_t(image.width) + size_t(left)], size_t(right - left) * 4);
        TexturePageEntry e{};
        e.sourceX = int16_t(m_x);
        e.sourceY = int16_t(m_y);
        e.targetX = int16_t(left);
        e.sourceWidth = e.targetWidth = int16_t(right - left);
        e.fullWidth = int16_t(image.width);
        e.sourceHeight = e.targetHeight = e.fullHeight = int16_t(image.height);
        e.texture = int16_t(m_pages.size() - 1);
        m_entries.push_back(e);
        m_x += w;
        m_shelf = std::max(m_shelf, h);
        return m_entries.size() - 1;
    }
    // The pages, each cut to what it holds (so small games stay small) and
    // encoded, and the entries; the packer is left empty.
    void Finish(std::vector<FormTexture>& pages, std::vector<TexturePageEntry>& entries) {
        for (FormTexture& page : m_pages) {
            int32_t used = 0;
            for (const TexturePageEntry& e : m_entries)
                if (&m_pages[size_t(e.texture)] == &page) used = std::max(used, e.sourceY + e.sourceHeight + 1);
            page.height = std::max(1, used);
            page.pixels.resize(size_t(page.width) * size_t(page.height));
            page.image = FormKit_EncodePNG(page.width, page.height, page.pixels);
            page.pixels = {};
        }
        pages = std::move(m_pages);
        entries = std::move(m_entries);
    }

private:
    void NewPage(int32_t w, int32_t h) {
        FormTexture page;
        page.width = w;
        page.height = h;
        page.pixels.assign(size_t(w) * size_t(h), 0);
        m_pages.push_back(std::move(page));
        m_x = m_y = m_shelf = 0;
    }
    std::vector<FormTexture> m_pages;
    std::vector<TexturePageEntry> m_entries;
    int32_t m_x = 0, m_y = 0, m_shelf = 0;
};

// The code number the manifest gives name, when the code table fills it.
int32_t Listed(const std::map<std::string, int32_t>& numbers, const ManifestBuild& build, const std::string& name) {
    auto it = numbers.find(name);
    return it != numbers.end() && build.listedCodes.count(it->second) != 0 ? it->second : -1;
}

// The listed code of the object's event word (its type and sub-type set), or
// -1 when the code table has none.
int32_t EventCode(const Manifest& m, const std::map<std::string, int32_t>& numbers, const ManifestBuild& build,
                  const ManifestObject& o, const std::string& word, int32_t& type, int32_t& sub) {
    type = sub = 0;
    Manifest_EventType(m, word, type, sub);
    return Listed(numbers, build, "kls_Object_" + o.name + "_" + Manifest_EventWord(type) + "_" + std::to_string(sub));
}

// Whether the object's code is written: it declares no events, or at least
// one of them is in the code table. A placed instance of an object still to
// be written is left out of its room rather than standing there inert.
bool Written(const Manifest& m, const std::map<std::string, int32_t>& numbers, const ManifestBuild& build,
             const std::string& object) {
    const int32_t index = m.Find("object", object);
    if (index < 0) return true;
    const ManifestObject& o = m.objects[size_t(index)];
    int32_t type, sub;
    for (const std::string& e : o.events)
        if (EventCode(m, numbers, build, o, e, type, sub) >= 0) return true;
    return o.events.empty();
}

// The generated art and sound of a manifest, ready to write into any
// container: the pages encoded, and which page entries each resource draws.
struct GeneratedArt {
    std::vector<FormTexture> pages;
    std::vector<TexturePageEntry> entries;
    std::vector<FormSprite> sprites; // their frames are spriteEntries'
    std::vector<std::vector<size_t>> spriteEntries;
    std::vector<size_t> backgroundEntries;
    std::vector<FormFont> fonts; // each font's page is its fontEntries'
    std::vector<size_t> fontEntries;
    std::vector<std::vector<uint8_t>> soundFiles; // by sound
};

// What the generated art is made from, and all it is made from.
struct ArtInputs {
    std::vector<ManifestSprite> sprites;
    std::vector<ManifestBackground> backgrounds;
    std::vector<ManifestFont> fonts;
    std::vector<ManifestSound> sounds;
    std::string glyphFont;
    bool operator==(const ArtInputs&) const = default;
};

// The pages hold every sprite frame, background and font glyph page.
GeneratedArt MakeArt(const ArtInputs& in) {
    GeneratedArt art;
    CPacker packer;
    for (const ManifestSprite& s : in.sprites) {
        FormSprite f;
        f.name = s.name;
        f.width = s.width;
        f.height = s.height;
        f.xorigin = s.xorigin;
        f.yorigin = s.yorigin;
        std::vector<ArtImage> frames = Art_SpriteFrames(s, in.glyphFont);
        int32_t left = s.width, top = s.height, right = -1, bottom = -1;
        for (const ArtImage& img : frames) {
            std::vector<uint8_t> mask(img.pixels.size());
            for (int32_t y = 0; y < s.height; ++y) {
                for (int32_t x = 0; x < s.width; ++x) {
                    if ((img.pixels[size_t(y) * size_t(s.width) + size_t(x)] >> 24) == 0) continue;
                    mask[size_t(y) * size_t(s.width) + size_t(x)] = 1;
                    left = std::min(left, x), top = std::min(top, y);
                    right = std::max(right, x), bottom = std::max(bottom, y);
                }
            }
            if (s.precise) f.masks.push_back(std::move(mask));
        }
        if (s.hasBox) {
            f.bboxMode = 2;
            f.bboxLeft = s.box[0], f.bboxTop = s.box[1], f.bboxRight = s.box[2], f.bboxBottom = s.box[3];
        } else if (s.precise && right >= 0) {
            f.bboxMode = 0; // the drawn pixels' box
            f.bboxLeft = left, f.bboxTop = top, f.bboxRight = right, f.bboxBottom = bottom;
        } else {
            f.bboxMode = 1;
            f.bboxRight = s.width - 1, f.bboxBottom = s.height - 1;
        }
        f.precise = s.precise;
        if (!s.precise) {
            std::vector<uint8_t> box(size_t(s.width) * size_t(s.height));
            for (int32_t y = std::max(0, f.bboxTop); y <= std::min(s.height - 1, f.bboxBottom); ++y)
                for (int32_t x = std::max(0, f.bboxLeft); x <= std::min(s.width - 1, f.bboxRight); ++x)
                    box[size_t(y) * size_t(s.width) + size_t(x)] = 1;
            f.masks.push_back(std::move(box));
        }
        std::vector<size_t> entries;
        for (ArtImage& img : frames) {
            int32_t left = 0, right = img.width;
            if (s.proportional) Art_GlyphColumns(img, left, right);
            entries.push_back(packer.Add(std::move(img), left, right));
        }
        art.spriteEntries.push_back(std::move(entries));
        art.sprites.push_back(std::move(f));
    }
    for (const ManifestBackground& bg : in.backgrounds) art.backgroundEntries.push_back(packer.Add(Art_Background(bg)));
    for (const ManifestFont& mf : in.fonts) {
        ArtFont glyphs = Art_Font(mf);
        FormFont f;
        f.name = f.face = mf.name;
        f.size = mf.size;
        f.first = mf.first;
        f.last = mf.last;
        for (const ArtGlyph& g : glyphs.glyphs)
            f.glyphs.push_back({g.character, int16_t(g.x), int16_t(g.y), int16_t(g.width), int16_t(g.height),
                                int16_t(g.width), 0});
        art.fontEntries.push_back(packer.Add(std::move(glyphs.page)));
        art.fonts.push_back(std::move(f));
    }
    packer.Finish(art.pages, art.entries);
    for (const ManifestSound& s : in.sounds) art.soundFiles.push_back(Art_Sound(s));
    return art;
}

// The art of the manifest's records, made once for as long as they stay the
// same: the game's tests build the container again and again, each time
// with the same art and their own objects, rooms or codes.
std::shared_ptr<const GeneratedArt> ArtOf(const Manifest& m, const ManifestBuild& build) {
    static std::mutex lock;
    static ArtInputs last;
    static std::shared_ptr<const GeneratedArt> made;
    ArtInputs in{m.sprites, m.backgrounds, m.fonts, m.sounds, build.glyphFont};
    std::lock_guard<std::mutex> hold(lock);
    if (made == nullptr || !(in == last)) {
        made = std::make_shared<const GeneratedArt>(MakeArt(in));
        last = std::move(in);
    }
    return made;
}

// SOND and AUDO: the sounds in order, each with its WAVE file in the
// container; music without one is streamed from "NAME.ogg" beside the program.
void WriteSounds(CFormBuilder& b, const std::vector<ManifestSound>& sounds,
                 const std::vector<std::vector<uint8_t>>& files) {
    std::vector<FormSound> entries;
    std::vector<std::vector<uint8_t>> blobs;
    for (size_t i = 0; i < sounds.size(); ++i) {
        const ManifestSound& s = sounds[i];
        FormSound f;
        f.name = s.name;
        if (s.music && files[i].empty()) {
            f.kind = 100;
            f.extension = ".ogg";
            f.fileName = s.name + ".ogg";
        } else {
            f.extension = ".wav";
            f.fileName = s.name + ".wav";
            f.audoIndex = int32_t(blobs.size());
            blobs.push_back(files[i]);
        }
        entries.push_back(f);
    }
    FormKit_WriteSOND(b, entries);
    FormKit_WriteAUDO(b, blobs);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The room's colour: as given, else dark, of the room's own hue.
uint32_t RoomColour(const ManifestRoom& r) {
    const uint32_t c = r.coloured ? r.colour : Art_NameColour(r.name);
    if (r.coloured) return (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16; // stored blue, green, red
    auto dark = [&](int shift) { return ((c >> shift) & 0xFF) / 4; };
    return dark(16) | dark(8) << 8 | dark(0) << 16; // stored blue, green, red
}

const char* const kVertex = "attribute vec3 in_Position;\n"
                            "attribute vec4 in_Colour;\n"
                            "attribute vec2 in_TextureCoord;\n"
                            "uniform mat4 kl_Matrices[5];\n"
                            "varying vec2 v_uv;\n"
                            "varying vec4 v_colour;\n"
                            "void main() {\n"
                            "    gl_Position = kl_Matrices[4] * vec4(in_Position, 1.0);\n"
                            "    v_uv = in_TextureCoord;\n"
                            "    v_colour = in_Colour;\n"
                            "}\n";
const char* const kFragment = "uniform sampler2D kl_BaseTexture;\n"
                              "varying vec2 v_uv;\n"
                              "varying vec4 v_colour;\n"
                              "void main() { gl_FragColor = v_colour * texture2D(kl_BaseTexture, v_uv); }\n";

} // namespace

std::string Manifest_RoomText(const Manifest& m, const ManifestBuild& build) {
    std::map<std::string, int32_t> numbers;
    for (const ManifestCode& c : m.codes) numbers[c.name] = c.number;
    std::string text = "gen8\n  game_name " + Quoted(build.gameName) + "\n  display_name " + Quoted(build.gameName) +
                       "\n  file_name " + Quoted(build.gameName) + "\n  width " + std::to_string(build.width) +
                       "\n  height " + std::to_string(build.height) +
                       // vertical sync, a picture that keeps its shape, and a window
                       // its player may resize and maximise
                       "\n  flags 0x52\n  room_order";
    for (const ManifestRoom& r : m.rooms) text += " " + Quoted(r.name);
    text += "\nrooms\n";
    const std::string view = std::to_string(build.width) + " " + std::to_string(build.height);
    for (const ManifestRoom& r : m.rooms) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "0x%06X", RoomColour(r));
        text += "  room " + Quoted(r.name) + " " + std::to_string(r.width) + " " + std::to_string(r.height) + " " +
                colour + " speed " + std::to_string(ROOM_SPEED) + "\n";
        // The borders keep a followed object in the view's middle: the level
        // camera scrolls the view as the hero moves.
        text += "  view 0 0 0 " + view + " 0 0 " + view + " border 208 112\n";
        // A placed record stands at its place in the room's list; the room's
        // own instances fill the places left.
        for (const ManifestPlaced& p : r.placed) {
            if (!Written(m, numbers, build, p.object)) continue;
            text += "  instance " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + Quoted(p.object) +
                    " order " + std::to_string(p.order);
            if (p.code >= 0 && build.listedCodes.count(p.code) != 0) text += " code " + std::to_string(p.code);
            text += "\n";
        }
        auto own = build.roomTexts.find(r.name);
        if (own != build.roomTexts.end()) text += own->second + "\n" + Art_SnowEdgeTiles(own->second);
    }
    return text;
}

namespace {

std::vector<uint8_t> BuildContainer(const Manifest& m, const ManifestBuild& build) {
    std::map<std::string, int32_t> numbers;
    for (const ManifestCode& c : m.codes) numbers[c.name] = c.number;
    CFormBuilder b;

    FormGameOptions options;
    options.Set(OPTN_NEW_AUDIO, 1);
    FormKit_WriteOPTN(b, options);

    std::vector<FormScript> scripts;
    for (size_t i = 0; i < m.scripts.size(); ++i) {
        FormScript s;
        s.present = !m.scripts[i].empty();
        s.name = m.scripts[i];
        s.codeIndex = Listed(numbers, build, "kls_Script_" + s.name);
        scripts.push_back(s);
    }
    FormKit_WriteSCPT(b, scripts);

    const std::shared_ptr<const GeneratedArt> art = ArtOf(m, build);
    FormKit_WriteTXTR(b, art->pages);
    std::vector<FormLabel> labels = FormKit_WriteTPAG(b, art->entries);
    std::vector<FormSprite> sprites = art->sprites;
    for (size_t i = 0; i < sprites.size(); ++i)
        for (size_t e : art->spriteEntries[i]) sprites[i].frames.push_back(labels[e]);
    FormKit_WriteSPRT(b, sprites);
    std::vector<FormBackground> backgrounds;
    for (size_t i = 0; i < m.backgrounds.size(); ++i) {
        FormBackground f;
        f.name = m.backgrounds[i].name;
        f.entry = labels[art->backgroundEntries[i]];
        backgrounds.push_back(f);
    }
    FormKit_WriteBGND(b, backgrounds);
    std::vector<FormFont> fonts = art->fonts;
    for (size_t i = 0; i < fonts.size(); ++i) fonts[i].entry = labels[art->fontEntries[i]];
    if (!fonts.empty()) FormKit_WriteFONT(b, fonts, {});

    WriteSounds(b, m.sounds, art->soundFiles);

    std::vector<FormPath> paths;
    for (const ManifestPath& p : m.paths) {
        FormPath f;
        f.name = p.name;
        f.kind = p.smooth ? 1 : 0;
        f.closed = p.closed;
        for (const ManifestPathPoint& pt : p.points) f.points.push_back({float(pt.x), float(pt.y), float(pt.speed)});
        paths.push_back(f);
    }
    FormKit_WritePATH(b, paths);
    std::vector<FormTimeLine> timeLines;
    for (const ManifestTimeLine& t : m.timeLines) {
        FormTimeLine f;
        f.name = t.name;
        for (int32_t step : t.moments) f.moments.push_back({step, {}});
        timeLines.push_back(f);
    }
    FormKit_WriteTMLN(b, timeLines);
    std::vector<FormShader> shaders;
    for (const std::string& name : m.shaders) {
        FormShader f;
        f.name = name;
        f.texts[FORM_SHADER_GLSL_VERTEX] = kVertex;
        const auto own = build.shaderFragments.find(name);
        f.texts[FORM_SHADER_GLSL_FRAGMENT] = own != build.shaderFragments.end() ? own->second : kFragment;
        f.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
        shaders.push_back(f);
    }
    if (!shaders.empty()) FormKit_WriteSHDR(b, shaders);

    std::vector<FormObject> objects;
    for (const ManifestObject& o : m.objects) {
        FormObject f;
        f.name = o.name;
        if (!o.sprite.empty()) f.spriteWord = uint32_t(m.Find("sprite", o.sprite));
        if (!o.mask.empty()) f.mask = m.Find("sprite", o.mask);
        if (!o.parent.empty()) f.parent = m.Find("object", o.parent);
        f.depth = o.depth;
        f.solid = o.solid;
        f.visible = o.visible;
        f.persistent = o.persistent;
        for (const std::string& e : o.events) {
            int32_t type, sub;
            const int32_t n = EventCode(m, numbers, build, o, e, type, sub);
            FormObjectEvent event;
            event.subType = sub;
            if (n >= 0) event.actions.push_back({n, false, ""});
            f.events[type].push_back(event);
        }
        for (auto& list : f.events)
            std::sort(list.begin(), list.end(),
                      [](const FormObjectEvent& a, const FormObjectEvent& c) { return a.subType < c.subType; });
        objects.push_back(std::move(f));
    }
    FormKit_WriteOBJT(b, objects);

    // The header and the rooms as text, over the resources written above.
    FormKitNames names;
    for (const ManifestObject& o : m.objects) names["object"].push_back(o.name);
    for (const ManifestSprite& s : m.sprites) names["sprite"].push_back(s.name);
    for (const ManifestBackground& bg : m.backgrounds) names["background"].push_back(bg.name);
    FormKit_ReadTextWithNames(b, Manifest_RoomText(m, build), "rooms", names);
    return b.Build();
}

} // namespace

// The game's tests start the same game again and again: the container of
// the last inputs is kept, as the art is.
std::vector<uint8_t> Manifest_BuildContainer(const Manifest& m, const ManifestBuild& build) {
    static std::mutex lock;
    static Manifest lastManifest;
    static ManifestBuild lastBuild;
    static std::vector<uint8_t> last;
    std::lock_guard<std::mutex> hold(lock);
    if (last.empty() || !(m == lastManifest && build == lastBuild)) {
        last = BuildContainer(m, build);
        lastManifest = m;
        lastBuild = build;
    }
    return last;
}

void Manifest_WriteSounds(CFormBuilder& b, const std::vector<ManifestSound>& sounds) {
    std::vector<std::vector<uint8_t>> files;
    // Music here is a four-second tone in the container: a harness's game
    // has no streams beside it.
    for (ManifestSound s : sounds) {
        if (s.music) s.music = false, s.seconds = 4;
        files.push_back(Art_Sound(s));
    }
    WriteSounds(b, sounds, files);
}
