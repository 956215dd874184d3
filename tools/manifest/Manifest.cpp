/*
 * Reads manifest text into a Manifest of game resources and gives each script, object event and
 * coded placed instance its row in the code table. Manifest_Read passes the files to one CReader,
 * which splits lines into words and merges them into records by kind and name. From the records it
 * builds the resource lists, then checks the names they refer to and numbers the codes. The last
 * two steps run only while the error list is empty, since they rely on complete lists. Faults are
 * collected with their place, so one run can report many.
 */
#include "Manifest.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "KitCodes.h"
#include "Manifest_HeroArt.h"

namespace {

// The code table's three runs: scripts from 0, object events from 25,
// creation codes from 1087 to the last of 1518 rows.
constexpr int32_t SCRIPT_CODES = 25;
// Object events may fill rows 25 to 1086, 1062 in all; Number records a fault when they would run
// into the creation codes.
constexpr int32_t FIRST_CREATION_CODE = 1087;
// Rows count from 0, so the last is 1517 and the rooms have 431 rows to share between them.
constexpr int32_t CODE_ROWS = 1518;
// The placeholder sizes of art whose size the manifest leaves open.
constexpr int32_t DEFAULT_SPRITE_SIZE = 16;
// The height also bounds titley= when a background gives no size=: it may then run from 0 to 239.
constexpr int32_t DEFAULT_BACKGROUND_WIDTH = 432, DEFAULT_BACKGROUND_HEIGHT = 240;

// A word's position is its event type (Create 0, Collision 4, KeyPress 9). Number sorts an
// object's events by it, so reordering this list would move codes to other rows.
const char* const kEventWords[] = {"Create",   "Destroy", "Alarm", "Step",    "Collision",  "Keyboard",
                                   "Mouse",    "Other",   "Draw",  "KeyPress", "KeyRelease"};
// Must stay the position of "Collision" above. For this type the part after the underscore is an
// object's name, for the others a number.
constexpr int32_t COLLISION = 4;

// The place is that of the first line to give the key, so a later line that disagrees can be
// reported against it.
struct Field {
    std::string value;
    std::string place; // FILE:LINE
};

// One resource as its records give it, merged.
struct Record {
    std::string kind, name, place;
    // Also holds the words that come by position: index for a script, object or room, and room,
    // order, object and at for a placed instance.
    std::map<std::string, Field> fields;
    int32_t sequence = 0; // order of first appearance
};

// The keys each kind takes besides note=.
const std::map<std::string, std::set<std::string>>& Keys() {
    // Keys given by position are left out here, so "object 3 obj_pelko index=4" is refused as an
    // unknown key and cannot clash with the 3. Kinds such as sprite have no positional index and
    // take index= instead.
    static const std::map<std::string, std::set<std::string>> keys = {
        {"script", {}},
        {"object", {"parent", "sprite", "mask", "depth", "solid", "visible", "persistent", "events"}},
        {"sprite", {"index", "size", "origin", "frames", "box", "mask", "shape", "speed", "colour", "glyphs", "lowergold", "proportional", "mirror", "form", "pose"}},
        {"background", {"index", "size", "tile", "colour", "title", "titley", "shape"}},
        {"sound", {"index", "kind", "seconds"}},
        {"font", {"index", "sprite", "first", "last", "size"}},
        {"path", {"index", "points", "closed", "smooth"}},
        {"timeline", {"index", "moments"}},
        {"shader", {"index"}},
        {"room", {"size", "placed", "codes", "colour"}},
        {"placed", {"code"}},
    };
    return keys;
}

// The fields of a line: words split at blanks, a double-quoted stretch kept
// whole (its quotes dropped).
bool SplitLine(const std::string& line, std::vector<std::string>& words) {
    // Quotes may open in the middle of a word: title="A B" becomes the single word title=A B.
    std::string word;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            // Makes an empty pair of quotes count as a word. Without it "" would vanish and the
            // words after it would move up a position.
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    // An odd number of quotes leaves the last one open, and the line is refused.
    return !quoted;
}

// Takes the whole string or nothing: "12a", an empty string and a value outside low to high all
// fail and leave out as it was. The bounds must lie within int32_t, as the result is narrowed to
// it.
bool Integer(const std::string& s, int64_t low, int64_t high, int32_t& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll reports overflow through errno and does not reset it on success, so an older error
    // would make a good number fail.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != 0 || errno != 0 || v < low || v > high) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Unlike Integer, this writes out even when it fails, so a caller must not use the value after
// false.
bool Real(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return *end == 0;
}

// An empty string gives no parts at all, not one empty part.
std::vector<std::string> Split(const std::string& s, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, by)) parts.push_back(part);
    // getline yields nothing after a final separator. This adds the empty last part, so "1,2," has
    // three parts and fails as a list of numbers instead of passing as two.
    if (!s.empty() && s.back() == by) parts.emplace_back();
    return parts;
}

// Integers joined by by, count of them (any count when count < 0).
bool Integers(const std::string& s, char by, int32_t count, int64_t low, std::vector<int32_t>& out) {
    // On failure out holds the numbers read before the bad one, so callers use it only after true.
    out.clear();
    for (const std::string& p : Split(s, by)) {
        int32_t v;
        if (!Integer(p, low, INT32_MAX, v)) return false;
        out.push_back(v);
    }
    // A list of any length must still hold at least one number.
    return count < 0 ? !out.empty() : int32_t(out.size()) == count;
}

// Cuts at the first underscore only, so "Collision_obj_pelko" gives type 4 and sub "obj_pelko",
// and "Step_0" gives type 3 and sub "0". Whether a collision's object exists is not checked here,
// as the objects may not be built yet.
bool EventWord(const std::string& word, int32_t& type, std::string& sub) {
    size_t cut = word.find('_');
    if (cut == std::string::npos || cut + 1 >= word.size()) return false;
    const std::string head = word.substr(0, cut);
    sub = word.substr(cut + 1);
    for (int32_t t = 0; t < int32_t(sizeof kEventWords / sizeof kEventWords[0]); ++t) {
        if (head != kEventWords[t]) continue;
        type = t;
        int32_t n;
        return t == COLLISION || Integer(sub, 0, INT32_MAX, n);
    }
    return false;
}

// A list's value compared as a set, any other as written.
bool Agree(const std::string& key, const std::string& a, const std::string& b) {
    if (key != "events") return a == b;
    // Two lines may list an object's events in different orders, "Create_0,Step_0" and
    // "Step_0,Create_0", and still agree. The copies are sorted, not the stored value.
    std::vector<std::string> x = Split(a, ','), y = Split(b, ',');
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

class CReader {
public:
    explicit CReader(std::vector<std::string>& errors) : m_errors(errors) {}

    // Can be called for several files in turn; their records merge as if they were one text.
    void File(const ManifestFile& file) {
        std::istringstream in(file.text);
        std::string line;
        for (int32_t number = 1; std::getline(in, line); ++number) {
            // Blank and comment lines are counted too, so the number matches the line in the file.
            const std::string place = file.name + ":" + std::to_string(number);
            size_t first = line.find_first_not_of(" \t\r");
            // A # starts a comment only as the first character that is not blank; later in a line
            // it is part of a word.
            if (first == std::string::npos || line[first] == '#') continue;
            std::vector<std::string> words;
            if (!SplitLine(line, words)) {
                Fault(place, "a quoted value has no closing quote");
                continue;
            }
            Line(words, place);
        }
    }

    bool Build(Manifest& m) {
        BuildScripts(m);
        BuildNamed(m);
        BuildObjects(m);
        BuildRooms(m);
        // The checks look names up in the finished lists and records up by name, so they wait
        // until the build has recorded no fault. Numbering in turn relies on checked references,
        // as a collision's object gives its sub-type.
        if (m_errors.empty()) CheckReferences(m);
        if (m_errors.empty()) Number(m);
        return m_errors.empty();
    }

private:
    void Fault(const std::string& place, const std::string& message) { m_errors.push_back(place + ": " + message); }

    // kind [INDEX] NAME ... or placed ROOM ORDER OBJECT X,Y, then key=value.
    void Line(const std::vector<std::string>& words, const std::string& place) {
        // There is at least one word, because File skips blank lines.
        const std::string& kind = words[0];
        auto keys = Keys().find(kind);
        if (keys == Keys().end()) return Fault(place, "unknown record kind \"" + kind + "\"");
        const bool indexed = kind == "script" || kind == "object" || kind == "room";
        size_t positional = kind == "placed" ? 4 : indexed ? 2 : 1;
        // Positional words are those before the first one with an equals sign, not counting the
        // kind. "placed rmTitleScreen 0 obj_pelko 16,32" has four.
        size_t given = 1;
        while (given < words.size() && words[given].find('=') == std::string::npos) ++given;
        if (given - 1 != positional) {
            static const std::map<std::string, std::string> kForms = {
                {"script", "INDEX NAME"}, {"object", "INDEX NAME"}, {"room", "INDEX NAME"},
                {"placed", "ROOM ORDER OBJECT X,Y"}};
            auto form = kForms.find(kind);
            return Fault(place, kind + " takes " + (form != kForms.end() ? form->second : "NAME") +
                                    " before its key=value fields");
        }
        std::vector<std::pair<std::string, std::string>> fields;
        std::string name;
        if (kind == "placed") {
            // Room and order together name a placed instance, so two lines for the same room and
            // order merge, and must agree on the object and its position.
            name = words[1] + " " + words[2];
            fields = {{"room", words[1]}, {"order", words[2]}, {"object", words[3]}, {"at", words[4]}};
        } else if (indexed) {
            name = words[2];
            fields = {{"index", words[1]}};
        } else {
            name = words[1];
        }
        for (size_t i = given; i < words.size(); ++i) {
            size_t eq = words[i].find('=');
            if (eq == std::string::npos || eq == 0) return Fault(place, "\"" + words[i] + "\" is not key=value");
            std::string key = words[i].substr(0, eq);
            // Dropped before the key check and never stored, so notes are allowed on every kind
            // and cannot disagree.
            if (key == "note") continue;
            if (keys->second.count(key) == 0) return Fault(place, kind + " " + name + ": unknown key \"" + key + "\"");
            // Only the first equals sign separates key from value; the value may hold more of
            // them.
            fields.emplace_back(key, words[i].substr(eq + 1));
        }
        // Reached only when the whole line is well formed, so a faulty line adds nothing to its
        // record.
        Merge(kind, name, place, fields);
    }

    void Merge(const std::string& kind, const std::string& name, const std::string& place,
               const std::vector<std::pair<std::string, std::string>>& fields) {
        // A record can be spread over several lines and files. Each line adds its keys to the same
        // entry, which keeps the place of the first.
        auto [it, fresh] = m_records.try_emplace(kind + " " + name);
        Record& r = it->second;
        if (fresh) {
            r.kind = kind;
            r.name = name;
            r.place = place;
            // The map has just grown by one and records are never removed, so the numbers rise 1,
            // 2, 3 in order of appearance across all kinds.
            r.sequence = int32_t(m_records.size());
        }
        for (const auto& [key, value] : fields) {
            // try_emplace leaves an existing value alone: the first one given stays, and a
            // different one only records a fault.
            auto [f, added] = r.fields.try_emplace(key, Field{value, place});
            if (!added && !Agree(key, f->second.value, value)) {
                Fault(place, kind + " " + name + ": " + key + "=" + value + " disagrees with " + key + "=" +
                                 f->second.value + " at " + f->second.place);
            }
        }
    }

    // The records of kind in order of first appearance.
    std::vector<const Record*> OfKind(const std::string& kind) const {
        std::vector<const Record*> out;
        for (const auto& [key, r] : m_records)
            if (r.kind == kind) out.push_back(&r);
        // The map is ordered by name, so the order of appearance has to be restored. Arrange
        // depends on it, both to match items to records and to hand out free indices.
        std::sort(out.begin(), out.end(), [](const Record* a, const Record* b) { return a->sequence < b->sequence; });
        return out;
    }

    // Null means the key was not given; a key given with nothing after the equals sign returns a
    // field with an empty value.
    const Field* Get(const Record& r, const std::string& key) const {
        auto it = r.fields.find(key);
        return it != r.fields.end() ? &it->second : nullptr;
    }
    // Points at the line that gave the key, or at the record's first line when the key is absent,
    // as when a required one is missing.
    void Bad(const Record& r, const std::string& key, const std::string& wants) {
        const Field* f = Get(r, key);
        Fault(f != nullptr ? f->place : r.place,
              r.kind + " " + r.name + ": " + key + "=" + (f != nullptr ? f->value : "") + " is not " + wants);
    }
    void Int(const Record& r, const std::string& key, int64_t low, int64_t high, int32_t& out) {
        // A missing key keeps the default the caller put in out. So does a bad value, which is
        // also a fault, and that lets the build go on and find more faults.
        const Field* f = Get(r, key);
        if (f != nullptr && !Integer(f->value, low, high, out))
            Bad(r, key, "a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    void Flag(const Record& r, const std::string& key, bool& out) {
        // Starts from the present value so that a flag that is not given keeps its default.
        int32_t v = out ? 1 : 0;
        Int(r, key, 0, 1, v);
        out = v != 0;
    }
    // colour=RRGGBB in hexadecimal: true when given (and well formed).
    bool Colour(const Record& r, uint32_t& out) {
        const Field* f = Get(r, "colour");
        if (f == nullptr) return false;
        const std::string& c = f->value;
        // Checking length and digits first means stoul cannot throw here. ff8000 passes and
        // becomes 0xFF8000, while #ff8000 has seven characters and is refused.
        if (c.size() != 6 || c.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            Bad(r, "colour", "RRGGBB in hexadecimal");
            return false;
        }
        out = uint32_t(std::stoul(c, nullptr, 16));
        return true;
    }
    void Size(const Record& r, const std::string& key, bool required, int32_t& w, int32_t& h) {
        const Field* f = Get(r, key);
        if (f == nullptr) {
            if (required) Fault(r.place, r.kind + " " + r.name + " has no " + key + "=WxH");
            return;
        }
        if (f->value.empty()) return Bad(r, key, "WxH (1 to 8192 each)");
        std::vector<int32_t> v;
        // Neither w nor h changes unless both numbers are good, so a bad size keeps the caller's
        // defaults as a pair.
        if (!Integers(f->value, 'x', 2, 1, v) || v[0] > 8192 || v[1] > 8192) return Bad(r, key, "WxH (1 to 8192 each)");
        w = v[0];
        h = v[1];
    }
    std::string Text(const Record& r, const std::string& key) const {
        const Field* f = Get(r, key);
        return f != nullptr ? f->value : "";
    }
    // Indexed kinds: one index a name, one name an index.
    template <typename Set>
    void Index(const Record& r, int32_t high, int32_t& out, Set& taken) {
        // Callers pass out as -1, and it stays negative when index= is missing or bad; such a
        // record claims no index.
        Int(r, "index", 0, high, out);
        if (out < 0) return;
        // taken remembers which record holds an index, so a second claim is reported with the
        // first holder's name and place. The caller goes on, but the fault keeps the codes from
        // being numbered.
        auto [it, fresh] = taken.emplace(out, &r);
        if (!fresh)
            Fault(Get(r, "index")->place, r.kind + " index " + std::to_string(out) + " is both " + it->second->name +
                                               " (" + it->second->place + ") and " + r.name);
    }

    void BuildScripts(Manifest& m) {
        std::map<int32_t, const Record*> taken;
        for (const Record* r : OfKind("script")) {
            int32_t index = -1;
            Index(*r, SCRIPT_CODES - 1, index, taken);
            if (index < 0) continue;
            // Indices may leave gaps, which become empty names. Number gives them no row and Find
            // does not match them.
            if (size_t(index) >= m.scripts.size()) m.scripts.resize(size_t(index) + 1);
            m.scripts[size_t(index)] = r->name;
        }
    }

    void BuildNamed(Manifest& m) {
        // Each loop here must add exactly one item per record, faulty or not, because Arrange
        // pairs the items with the records by position.
        for (const Record* r : OfKind("sprite")) {
            ManifestSprite s;
            s.name = r->name;
            s.width = s.height = DEFAULT_SPRITE_SIZE; // when the sources do not say
            Size(*r, "size", false, s.width, s.height);
            std::vector<int32_t> v;
            if (const Field* f = Get(*r, "origin")) {
                // Negative origins are allowed, hence the lowest int32_t as the bound.
                if (Integers(f->value, ',', 2, INT32_MIN, v)) s.xorigin = v[0], s.yorigin = v[1];
                else Bad(*r, "origin", "X,Y");
            }
            Int(*r, "frames", 1, 256, s.frames);
            if (const Field* f = Get(*r, "box")) {
                if (Integers(f->value, ',', 4, INT32_MIN, v) && v[0] <= v[2] && v[1] <= v[3]) {
                    s.hasBox = true;
                    std::copy(v.begin(), v.end(), s.box);
                } else {
                    Bad(*r, "box", "L,T,R,B with L <= R and T <= B");
                }
            }
            const std::string mask = Text(*r, "mask");
            // A missing mask and mask=box both leave the default; any other word but precise is a
            // fault.
            if (mask == "precise") s.precise = true;
            else if (!mask.empty() && mask != "box") Bad(*r, "mask", "box or precise");
            s.shape = Text(*r, "shape");
            s.form = Text(*r, "form");
            s.pose = Text(*r, "pose");
            if (s.shape == "hero" || s.shape == "heromug") {
                // Both shapes need a known form, but a pose is checked only for hero, as heromug
                // does not depend on one.
                if (!Art_HeroForm(s.form)) Bad(*r, "form", "one of big, fire, hammer, frog, ninja, bee");
                if (s.shape == "hero" && !Art_HeroPose(s.pose)) Bad(*r, "pose", "a pose the hero's figure knows");
            }
            if (Get(*r, "speed") != nullptr && !Real(Text(*r, "speed"), s.speed)) Bad(*r, "speed", "a number");
            s.flat = Colour(*r, s.colour);
            Int(*r, "glyphs", 32, 0xFFFF, s.glyphs);
            Flag(*r, "lowergold", s.lowerGold);
            Flag(*r, "proportional", s.proportional);
            // Depends on glyphs= having been read above; without it glyphs is still negative.
            if (s.proportional && s.glyphs < 0) Bad(*r, "proportional", "allowed but on a sprite font (glyphs=)");
            Flag(*r, "mirror", s.mirror);
            m.sprites.push_back(s);
        }
        for (const Record* r : OfKind("background")) {
            ManifestBackground b;
            b.name = r->name;
            b.width = DEFAULT_BACKGROUND_WIDTH, b.height = DEFAULT_BACKGROUND_HEIGHT;
            Size(*r, "size", false, b.width, b.height);
            Size(*r, "tile", false, b.tileWidth, b.tileHeight);
            b.coloured = Colour(*r, b.colour);
            b.title = Text(*r, "title");
            // Must follow the size, whose height sets the limit.
            Int(*r, "titley", 0, b.height - 1, b.titleY);
            b.shape = Text(*r, "shape");
            if (!b.title.empty() && (!b.coloured || b.tileWidth > 0)) Bad(*r, "title", "allowed but on a sky of a colour");
            m.backgrounds.push_back(b);
        }
        for (const Record* r : OfKind("sound")) {
            ManifestSound s;
            s.name = r->name;
            // Required: a sound without kind= gives an empty string here and is refused.
            const std::string kind = Text(*r, "kind");
            if (kind == "music") s.music = true;
            else if (kind != "sfx") Bad(*r, "kind", "sfx or music");
            if (Get(*r, "seconds") != nullptr && (!Real(Text(*r, "seconds"), s.seconds) || s.seconds <= 0 || s.seconds > 600))
                Bad(*r, "seconds", "a length above 0 and up to 600");
            m.sounds.push_back(s);
        }
        for (const Record* r : OfKind("font")) {
            ManifestFont f;
            f.name = r->name;
            f.sprite = Text(*r, "sprite");
            Int(*r, "first", 0, 0xFFFF, f.first);
            Int(*r, "last", 0, 0xFFFF, f.last);
            Int(*r, "size", 1, 256, f.size);
            // Compares the final values, defaults included, so giving only one of the two can also
            // fail.
            if (f.first > f.last) Bad(*r, "last", "at or after first=" + std::to_string(f.first));
            m.fonts.push_back(f);
        }
        for (const Record* r : OfKind("path")) {
            ManifestPath p;
            p.name = r->name;
            if (const Field* f = Get(*r, "points")) {
                // "10:20;30:40:50" gives two points, the first keeping the default speed. A
                // semicolon at the end adds an empty point, which is a fault.
                for (const std::string& point : Split(f->value, ';')) {
                    std::vector<std::string> xyz = Split(point, ':');
                    ManifestPathPoint pt;
                    if ((xyz.size() != 2 && xyz.size() != 3) || !Real(xyz[0], pt.x) || !Real(xyz[1], pt.y) ||
                        (xyz.size() == 3 && !Real(xyz[2], pt.speed))) {
                        Bad(*r, "points", "X:Y:SPEED;...");
                        break;
                    }
                    p.points.push_back(pt);
                }
            }
            Flag(*r, "closed", p.closed);
            Flag(*r, "smooth", p.smooth);
            m.paths.push_back(p);
        }
        for (const Record* r : OfKind("timeline")) {
            ManifestTimeLine t;
            t.name = r->name;
            if (Get(*r, "moments") != nullptr && !Integers(Text(*r, "moments"), ',', -1, 0, t.moments))
                Bad(*r, "moments", "steps N,N,...");
            // Sorted first because unique removes only neighbouring repeats: 30,10,30 becomes
            // 10,30.
            std::sort(t.moments.begin(), t.moments.end());
            t.moments.erase(std::unique(t.moments.begin(), t.moments.end()), t.moments.end());
            m.timeLines.push_back(t);
        }
        for (const Record* r : OfKind("shader")) m.shaders.push_back(r->name);

        // Arranging waits until the loops above are done, since it needs each list complete and in
        // record order.
        Arrange("sprite", m.sprites, [](int32_t i) { ManifestSprite s; s.name = "spr_placeholder_" + std::to_string(i); return s; });
        Arrange("background", m.backgrounds, [](int32_t i) { ManifestBackground b; b.name = "bg_placeholder_" + std::to_string(i); return b; });
        Arrange("sound", m.sounds, [](int32_t i) { ManifestSound s; s.name = "snd_placeholder_" + std::to_string(i); return s; });
        Arrange("font", m.fonts, [](int32_t i) { ManifestFont f; f.name = "fnt_placeholder_" + std::to_string(i); return f; });
        Arrange("path", m.paths, [](int32_t i) { ManifestPath p; p.name = "path_placeholder_" + std::to_string(i); return p; });
        Arrange("timeline", m.timeLines, [](int32_t i) { ManifestTimeLine t; t.name = "tl_placeholder_" + std::to_string(i); return t; });
        Arrange("shader", m.shaders, [](int32_t i) { return "sha_placeholder_" + std::to_string(i); });
    }

    // Puts the resources of kind whose records give index= at that index; the
    // others fill the free indices in order of appearance, and indices still
    // free below the highest given one hold placeholders. items[i] was built
    // from the i-th record of kind.
    template <typename T, typename MakePlaceholder>
    void Arrange(const std::string& kind, std::vector<T>& items, MakePlaceholder makePlaceholder) {
        const std::vector<const Record*> records = OfKind(kind);
        std::map<int32_t, const Record*> taken;
        std::vector<int32_t> wanted(records.size(), -1);
        // Leaves room for every item even when the given indices are low. Three sprites, the
        // second with index=4, give a highest index of 4 and so five slots.
        int32_t high = int32_t(items.size()) - 1;
        for (size_t i = 0; i < records.size(); ++i) {
            Index(*records[i], 65535, wanted[i], taken);
            high = std::max(high, wanted[i]);
        }
        // With no index given, the order of appearance already is the numbering.
        if (taken.empty()) return;
        std::vector<std::optional<T>> slots(size_t(high) + 1);
        for (size_t i = 0; i < records.size(); ++i)
            if (wanted[i] >= 0) slots[size_t(wanted[i])] = std::move(items[i]);
        // In that example the first sprite takes slot 0 and the third slot 1, while 2 and 3 get
        // placeholders. The search cannot run past the end, as there are at least as many slots as
        // items.
        size_t next = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            if (wanted[i] >= 0) continue;
            while (slots[next].has_value()) ++next;
            slots[next] = std::move(items[i]);
        }
        items.clear();
        for (size_t i = 0; i < slots.size(); ++i)
            items.push_back(slots[i].has_value() ? std::move(*slots[i]) : makePlaceholder(int32_t(i)));
    }

    void BuildObjects(Manifest& m) {
        std::map<int32_t, const Record*> taken;
        std::map<int32_t, ManifestObject> byIndex;
        for (const Record* r : OfKind("object")) {
            ManifestObject o;
            o.name = r->name;
            Index(*r, 99999, o.index, taken);
            o.parent = Text(*r, "parent");
            o.sprite = Text(*r, "sprite");
            o.mask = Text(*r, "mask");
            Int(*r, "depth", INT32_MIN, INT32_MAX, o.depth);
            Flag(*r, "solid", o.solid);
            Flag(*r, "visible", o.visible);
            Flag(*r, "persistent", o.persistent);
            if (const Field* f = Get(*r, "events")) {
                std::set<std::string> seen;
                for (const std::string& e : Split(f->value, ',')) {
                    int32_t type;
                    std::string sub;
                    // The repeat check compares the words as written; Number catches those that
                    // differ in spelling but mean the same event.
                    if (!EventWord(e, type, sub)) {
                        Fault(f->place, "object " + o.name + ": \"" + e + "\" is not an event word");
                    } else if (!seen.insert(e).second) {
                        Fault(f->place, "object " + o.name + ": event " + e + " is listed twice");
                    } else {
                        o.events.push_back(e);
                    }
                }
            }
            // Collected by index because the records may come in any order, while the list must be
            // in index order.
            if (o.index >= 0) byIndex[o.index] = o;
        }
        if (byIndex.empty()) return;
        // Unused indices hold placeholders without events, so given indices hold.
        for (int32_t i = 0; i <= byIndex.rbegin()->first; ++i) {
            auto it = byIndex.find(i);
            if (it != byIndex.end()) {
                m.objects.push_back(it->second);
            } else {
                // Filling the gaps keeps an object's position in the list equal to its index. Find
                // returns that position, which becomes a collision's sub-type.
                ManifestObject o;
                o.index = i;
                o.name = "obj_placeholder_" + std::to_string(i);
                o.placeholder = true;
                m.objects.push_back(o);
            }
        }
    }

    void BuildRooms(Manifest& m) {
        std::map<int32_t, const Record*> taken;
        std::map<int32_t, ManifestRoom> byIndex;
        for (const Record* r : OfKind("room")) {
            ManifestRoom room;
            room.name = r->name;
            Index(*r, 9999, room.index, taken);
            Size(*r, "size", true, room.width, room.height);
            Int(*r, "placed", 0, INT32_MAX, room.placedCount);
            Int(*r, "codes", 0, INT32_MAX, room.codeCount);
            room.coloured = Colour(*r, room.colour);
            if (room.index >= 0) byIndex[room.index] = room;
        }
        // Rooms get no placeholders: their indices must run 0, 1, 2 without a gap. A missing room
        // would shift the later ones in the list.
        int32_t expected = 0;
        for (auto& [index, room] : byIndex) {
            if (index != expected) {
                Fault(taken[index]->place, "room " + room.name + " has index " + std::to_string(index) +
                                               ", but no room has index " + std::to_string(expected));
                // Placed instances are not read after a gap, since their rooms may not be in the
                // list and each would raise a misleading fault.
                return;
            }
            ++expected;
            m.rooms.push_back(room);
        }
        for (const Record* r : OfKind("placed")) {
            const std::string roomName = Text(*r, "room");
            ManifestPlaced p;
            p.object = Text(*r, "object");
            std::vector<int32_t> at;
            Int(*r, "order", 0, INT32_MAX, p.order);
            if (Integers(Text(*r, "at"), ',', 2, INT32_MIN, at)) p.x = at[0], p.y = at[1];
            else Bad(*r, "at", "X,Y");
            if (const Field* code = Get(*r, "code")) {
                if (code->value == "yes") p.hasCode = true;
                else Bad(*r, "code", "yes");
            }
            // Needs the room list above to be complete. The lines themselves may come in any
            // order, so a placed instance can stand before its room.
            int32_t room = m.Find("room", roomName);
            if (room < 0) {
                Fault(r->place, "placed " + r->name + ": no room " + roomName);
                continue;
            }
            m.rooms[size_t(room)].placed.push_back(p);
            // Keyed by the order as a number, so that later messages can find the line from room
            // and order alone.
            m_placedPlace[roomName + " " + std::to_string(p.order)] = r->place;
        }
        for (ManifestRoom& room : m.rooms) {
            // Number hands out creation rows in this order, so it must follow order and not where
            // the lines stand in the manifest.
            std::sort(room.placed.begin(), room.placed.end(),
                      [](const ManifestPlaced& a, const ManifestPlaced& b) { return a.order < b.order; });
            for (const ManifestPlaced& p : room.placed) {
                // Orders count from 0, so placed=3 allows 0 to 2. A negative count means none was
                // given and nothing is checked.
                if (room.placedCount >= 0 && p.order >= room.placedCount)
                    Fault(m_placedPlace[room.name + " " + std::to_string(p.order)],
                          "placed " + room.name + " " + std::to_string(p.order) + " lies past the room's placed=" +
                              std::to_string(room.placedCount));
            }
        }
    }

    void Need(const Manifest& m, const std::string& kind, const std::string& name, const std::string& place,
              const std::string& who) {
        // An empty name means the reference was not given, which is allowed.
        if (!name.empty() && m.Find(kind, name) < 0) Fault(place, who + " names " + kind + " " + name + ", which the manifest lacks");
    }

    void CheckReferences(const Manifest& m) {
        for (const ManifestObject& o : m.objects) {
            // A placeholder has no record, so the lookup below would throw.
            if (o.placeholder) continue;
            const Record& r = m_records.at("object " + o.name);
            auto at = [&](const char* key) { return Get(r, key) != nullptr ? Get(r, key)->place : r.place; };
            Need(m, "object", o.parent, at("parent"), "object " + o.name);
            Need(m, "sprite", o.sprite, at("sprite"), "object " + o.name);
            Need(m, "sprite", o.mask, at("mask"), "object " + o.name);
            if (!o.parent.empty()) {
                // A parent chain that comes back to itself would never end.
                std::set<std::string> seen{o.name};
                // Follows the parents until one is empty or unknown. The set starts with the
                // object itself, so A with parent B and B with parent A is caught on the step back
                // to A. A loop further up, which the object is not part of, is caught as well.
                for (std::string p = o.parent; !p.empty() && m.Find("object", p) >= 0;
                     p = m.objects[size_t(m.Find("object", p))].parent) {
                    if (!seen.insert(p).second) {
                        Fault(at("parent"), "object " + o.name + "'s parents come back to " + p);
                        break;
                    }
                }
            }
            for (const std::string& e : o.events) {
                int32_t type;
                std::string sub;
                // The result needs no check, as BuildObjects kept only words that this accepts.
                EventWord(e, type, sub);
                if (type == COLLISION) Need(m, "object", sub, at("events"), "object " + o.name + "'s " + e);
            }
        }
        for (const ManifestFont& f : m.fonts)
            Need(m, "sprite", f.sprite, m_records.at("font " + f.name).place, "font " + f.name);
        for (const ManifestRoom& room : m.rooms)
            for (const ManifestPlaced& p : room.placed)
                Need(m, "object", p.object, m_placedPlace[room.name + " " + std::to_string(p.order)],
                     "placed " + room.name + " " + std::to_string(p.order));
    }

    // Scripts by index, object events from 25 in object order (by type, then
    // sub-type), creation codes from 1087 in room order, a room's in the
    // order of its coded placed instances; a room with no codes= count
    // takes as many rows as it has codes.
    void Number(Manifest& m) {
        // A script's row is its index, and an unused index leaves its row without a code.
        for (size_t i = 0; i < m.scripts.size(); ++i)
            if (!m.scripts[i].empty()) m.codes.push_back({int32_t(i), "kls_Script_" + m.scripts[i], "kls_Script_" + m.scripts[i]});
        int32_t next = SCRIPT_CODES;
        for (const ManifestObject& o : m.objects) {
            std::vector<std::pair<std::pair<int32_t, int32_t>, std::string>> events;
            for (const std::string& e : o.events) {
                int32_t type, sub;
                // Turns a collision's object name into that object's index. CheckReferences has
                // made sure the object exists.
                Manifest_EventType(m, e, type, sub);
                // The compiled name carries the number, not the word: Collision_obj_pelko becomes
                // Collision_7 if obj_pelko has index 7.
                events.push_back({{type, sub}, std::string(kEventWords[type]) + "_" + std::to_string(sub)});
            }
            std::sort(events.begin(), events.end());
            // Sorting puts equal events side by side. Step_0 and Step_00 are different words but
            // both give type 3, sub-type 0, so only this check finds them.
            for (size_t i = 1; i < events.size(); ++i)
                if (events[i].first == events[i - 1].first)
                    Fault(m_records.at("object " + o.name).place, "object " + o.name + " lists event " +
                                                                      events[i].second + " twice");
            for (const auto& e : events) {
                const std::string name = "kls_Object_" + o.name + "_" + e.second;
                m.codes.push_back({next++, name, name});
            }
        }
        // next is one past the last row used, so 1087 itself means the run is exactly full and
        // still allowed.
        if (next > FIRST_CREATION_CODE)
            Fault("manifest", "the objects have " + std::to_string(next - SCRIPT_CODES) + " events, more than the " +
                      std::to_string(FIRST_CREATION_CODE - SCRIPT_CODES) + " rows from 25 to " +
                      std::to_string(FIRST_CREATION_CODE - 1));
        next = FIRST_CREATION_CODE;
        for (ManifestRoom& room : m.rooms) {
            int32_t codes = 0;
            for (ManifestPlaced& p : room.placed) {
                if (!p.hasCode) continue;
                // With the first room holding two coded instances, they take 1087 and 1088, and
                // the next room starts at 1089.
                p.code = next + codes++;
                const std::string name = "kls_RoomCC_" + room.name + "_" + std::to_string(p.code) + "_Create";
                // The name contains the row and changes when rows move; the key is built from room
                // and order, so a code list need not change with it.
                m.codes.push_back({p.code, name, KitCodes_CreationKey(room.name, p.order)});
            }
            if (room.codeCount >= 0 && codes != room.codeCount)
                Fault(m_records.at("room " + room.name).place, "room " + room.name + " has " + std::to_string(codes) +
                                                                   " placed creation codes, not its codes=" +
                                                                   std::to_string(room.codeCount));
            // A count that was given either matches or has just been reported, so the larger one
            // matters for rooms without codes=, whose count is negative and would otherwise move
            // next backwards.
            next += std::max(codes, room.codeCount);
        }
        // As above, next is one past the last row, so 1518 is still in range.
        if (next > CODE_ROWS)
            Fault("manifest", "the rooms' creation codes run to row " + std::to_string(next - 1) + ", past the table's " +
                      std::to_string(CODE_ROWS) + " rows");
        // KitCodes_WriteTable expects its rows in number order, and kitcodes passes them on in the
        // order of this list.
        std::sort(m.codes.begin(), m.codes.end(),
                  [](const ManifestCode& a, const ManifestCode& b) { return a.number < b.number; });
    }

    // The caller's list, held by reference, so it must outlive the reader. Build tests the whole
    // list, so it should be empty before reading starts.
    std::vector<std::string>& m_errors;
    // The build adds no records, and a map does not move its entries, so the pointers that OfKind
    // returns and taken holds stay valid.
    std::map<std::string, Record> m_records; // by "kind name"
    std::map<std::string, std::string> m_placedPlace; // "room order" -> where
};

} // namespace

int32_t Manifest::Find(const std::string& kind, const std::string& name) const {
    // Returns the position in the list, which for arranged resources, objects and rooms is also
    // the index. The search is linear.
    auto find = [&](const auto& list) -> int32_t {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == name) return int32_t(i);
        return -1;
    };
    if (kind == "object") return find(objects);
    if (kind == "sprite") return find(sprites);
    if (kind == "background") return find(backgrounds);
    if (kind == "sound") return find(sounds);
    if (kind == "font") return find(fonts);
    if (kind == "path") return find(paths);
    if (kind == "timeline") return find(timeLines);
    if (kind == "room") return find(rooms);
    const std::vector<std::string>* names = kind == "script" ? &scripts : kind == "shader" ? &shaders : nullptr;
    // Unused script indices have empty names, so an empty name would otherwise match the first
    // gap.
    if (names != nullptr && !name.empty())
        for (size_t i = 0; i < names->size(); ++i)
            if ((*names)[i] == name) return int32_t(i);
    return -1;
}

bool Manifest_Read(const std::vector<ManifestFile>& files, Manifest& out, std::vector<std::string>& errors) {
    // Counts only the faults that reading the lines adds, and stops before building from records
    // that may be incomplete.
    size_t before = errors.size();
    CReader reader(errors);
    for (const ManifestFile& f : files) reader.File(f);
    // Cleared before the early return, so a failed read does not leave an older manifest's
    // contents in out.
    out = Manifest{};
    if (errors.size() != before) return false;
    return reader.Build(out);
}

const char* Manifest_EventWord(int32_t type) {
    // A type outside the list gives an empty string, not null.
    return type >= 0 && type < int32_t(sizeof kEventWords / sizeof kEventWords[0]) ? kEventWords[type] : "";
}

bool Manifest_EventType(const Manifest& m, const std::string& word, int32_t& type, int32_t& subType) {
    std::string sub;
    if (!EventWord(word, type, sub)) return false;
    // The objects must be built already. An unknown one returns false with subType at -1, though
    // type has been set.
    if (type == COLLISION) {
        subType = m.Find("object", sub);
        return subType >= 0;
    }
    return Integer(sub, 0, INT32_MAX, subType);
}

bool Manifest_ListedCodes(const Manifest& m, const std::string& text, const std::string& file,
                          std::set<int32_t>& numbers, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    std::vector<KitCode> listed;
    // A list that cannot be read adds no numbers at all.
    if (!KitCodes_ReadList(text, file, listed, errors)) return false;
    std::map<std::string, int32_t> byKey;
    // Matched by key because the list names a creation code by room and order, not by its compiled
    // name.
    for (const ManifestCode& c : m.codes) byKey[c.key] = c.number;
    for (const KitCode& c : listed) {
        auto it = byKey.find(c.key);
        // Adds to what the set already holds. Codes that are found go in even when others are
        // missing, so the set is complete only when the result is true.
        if (it != byKey.end()) numbers.insert(it->second);
        else errors.push_back(c.place + ": " + c.key + " is listed but the manifest numbers no such code");
    }
    return errors.size() == before;
}
