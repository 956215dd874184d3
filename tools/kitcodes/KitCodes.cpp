#include "KitCodes.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

namespace {

constexpr int32_t FIRST_EVENT = 25;
constexpr int32_t FIRST_CREATION_CODE = 1087;
constexpr int32_t CODE_COUNT = 1518;

const char* const kEventWords[] = {"Create",   "Destroy", "Alarm", "Step",    "Collision",  "Keyboard",
                                   "Mouse",    "Other",   "Draw",  "KeyPress", "KeyRelease"};

bool IsIdentifier(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])) != 0) return false;
    for (char c : s)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') return false;
    return true;
}

bool IsNumber(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
    return true;
}

// What a name says: its kind and the object or room it belongs to. Empty
// owner when the name is not one of the three forms.
struct NameParts {
    enum Kind { BAD, SCRIPT, EVENT, CREATION } kind = BAD;
    std::string owner;
    int32_t number = -1; // a creation code's own number
};

NameParts Parse(const std::string& name) {
    NameParts p;
    const std::string script = "kls_Script_", object = "kls_Object_", room = "kls_RoomCC_";
    if (name.rfind(script, 0) == 0 && IsIdentifier(name.substr(script.size()))) {
        p.kind = NameParts::SCRIPT;
        p.owner = name.substr(script.size());
    } else if (name.rfind(object, 0) == 0) {
        // object _ word _ sub, the object's own name may hold '_'
        const std::string rest = name.substr(object.size());
        size_t cut = rest.rfind('_');
        if (cut == std::string::npos || !IsNumber(rest.substr(cut + 1))) return p;
        for (const char* word : kEventWords) {
            const std::string tail = std::string("_") + word;
            if (cut > tail.size() && rest.compare(cut - tail.size(), tail.size(), tail) == 0 &&
                IsIdentifier(rest.substr(0, cut - tail.size()))) {
                p.kind = NameParts::EVENT;
                p.owner = rest.substr(0, cut - tail.size());
            }
        }
    } else if (name.rfind(room, 0) == 0 && name.size() > room.size() + 7 &&
               name.compare(name.size() - 7, 7, "_Create") == 0) {
        const std::string rest = name.substr(room.size(), name.size() - 7 - room.size());
        size_t cut = rest.rfind('_');
        if (cut == std::string::npos || !IsNumber(rest.substr(cut + 1)) || !IsIdentifier(rest.substr(0, cut)))
            return p;
        p.kind = NameParts::CREATION;
        p.owner = rest.substr(0, cut);
        p.number = std::atoi(rest.substr(cut + 1).c_str());
    }
    return p;
}

// Comments become spaces, keeping the line breaks so places stay right.
std::string WithoutComments(const std::string& text) {
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '"') {
            for (++i; i < out.size() && out[i] != '"' && out[i] != '\n'; ++i)
                if (out[i] == '\\') ++i;
        } else if (out.compare(i, 2, "//") == 0) {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            for (; i < out.size() && out.compare(i, 2, "*/") != 0; ++i)
                if (out[i] != '\n') out[i] = ' ';
            if (i < out.size()) out[i] = out[i + 1] = ' ';
        }
    }
    return out;
}

int32_t LineAt(const std::string& text, size_t offset) {
    int32_t line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

} // namespace

bool KitCodes_ReadList(const std::string& text, const std::string& file, std::vector<KitCode>& rows,
                       std::vector<std::string>& errors) {
    const size_t faults = errors.size();
    std::istringstream in(text);
    std::string line;
    int32_t lineNumber = 0;
    std::map<std::string, std::string> seen;
    std::string lastOwner;
    NameParts::Kind lastKind = NameParts::BAD;
    std::map<std::string, bool> ended; // objects and rooms whose rows have ended
    for (; std::getline(in, line); ) {
        ++lineNumber;
        const std::string place = file + ":" + std::to_string(lineNumber);
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string number, name, extra;
        if (!(words >> number)) continue;
        if (!(words >> name) || (words >> extra) || !IsNumber(number)) {
            errors.push_back(place + ": a code is its number and its kls_ name");
            continue;
        }
        KitCode row{std::atoi(number.c_str()), name, place};
        const NameParts parts = Parse(name);
        const char* fault = nullptr;
        if (parts.kind == NameParts::BAD) {
            fault = "is neither kls_Script_NAME, kls_Object_OBJECT_EVENT_SUB nor kls_RoomCC_ROOM_N_Create";
        } else if (row.number >= CODE_COUNT) {
            fault = "has a number past the table's 1518 rows";
        } else if (parts.kind == NameParts::SCRIPT && row.number >= FIRST_EVENT) {
            fault = "is a script; scripts take rows 0 to 24";
        } else if (parts.kind == NameParts::EVENT && (row.number < FIRST_EVENT || row.number >= FIRST_CREATION_CODE)) {
            fault = "is an object event; events take rows 25 to 1086";
        } else if (parts.kind == NameParts::CREATION && row.number < FIRST_CREATION_CODE) {
            fault = "is a creation code; creation codes take rows 1087 to 1517";
        } else if (parts.kind == NameParts::CREATION && parts.number != row.number) {
            fault = "carries another number than its row";
        } else if (!rows.empty() && row.number <= rows.back().number) {
            fault = "does not come after the row before it";
        } else if (seen.count(name) != 0) {
            fault = "is listed twice";
        }
        // An object's events stand together, and so do a room's codes.
        if (fault == nullptr && parts.kind != NameParts::SCRIPT) {
            const std::string key = (parts.kind == NameParts::EVENT ? "object " : "room ") + parts.owner;
            if (lastOwner != key && lastKind != NameParts::BAD && lastKind != NameParts::SCRIPT) ended[lastOwner] = true;
            if (ended.count(key) != 0) fault = "is apart from the other codes of its object or room";
            lastOwner = key;
        }
        lastKind = parts.kind;
        if (fault != nullptr) {
            errors.push_back(place + ": " + name + " " + fault);
            continue;
        }
        seen[name] = place;
        rows.push_back(row);
    }
    return errors.size() == faults;
}

void KitCodes_ScanSource(const std::string& text, const std::string& file, std::vector<KitCode>& definitions,
                         std::vector<std::string>& errors) {
    const std::string code = WithoutComments(text);
    struct Form {
        std::regex pattern;
        // The name and the row token from a match.
        std::string (*name)(const std::smatch& m);
    };
    static const Form kForms[] = {
        {std::regex(R"(\bKIT_SCRIPT\s*\(\s*(\w+)\s*,\s*(\w+)\s*\))"),
         [](const std::smatch& m) { return "kls_Script_" + m[2].str(); }},
        {std::regex(R"(\bKIT_EVENT\s*\(\s*(\w+)\s*,\s*(\w+)\s*,\s*(\w+)\s*,\s*(\w+)\s*\))"),
         [](const std::smatch& m) { return "kls_Object_" + m[2].str() + "_" + m[3].str() + "_" + m[4].str(); }},
        {std::regex(R"(\bKIT_ROOM_CREATE\s*\(\s*(\w+)\s*,\s*(\w+)\s*\))"),
         [](const std::smatch& m) { return "kls_RoomCC_" + m[2].str() + "_" + m[1].str() + "_Create"; }},
    };
    for (const Form& form : kForms) {
        for (std::sregex_iterator it(code.begin(), code.end(), form.pattern), end; it != end; ++it) {
            const std::smatch& m = *it;
            const std::string place = file + ":" + std::to_string(LineAt(code, size_t(m.position(0))));
            if (!IsNumber(m[1].str())) {
                errors.push_back(place + ": the row of " + form.name(m) + " is not a plain number");
                continue;
            }
            definitions.push_back({std::atoi(m[1].str().c_str()), form.name(m), place});
        }
    }
    // A kls_ function written out: a definition, not a declaration or a call.
    static const std::regex kPlain(R"((?:\bvoid|\bValue\s*\*)\s*(kls_\w+)\s*\([^;{}()]*\)\s*\{)");
    for (std::sregex_iterator it(code.begin(), code.end(), kPlain), end; it != end; ++it) {
        const std::smatch& m = *it;
        definitions.push_back({-1, m[1].str(), file + ":" + std::to_string(LineAt(code, size_t(m.position(0))))});
    }
}

bool KitCodes_Check(const std::vector<KitCode>& rows, const std::vector<KitCode>& definitions,
                    std::vector<std::string>& errors) {
    const size_t faults = errors.size();
    std::map<std::string, const KitCode*> listed, defined;
    for (const KitCode& r : rows) listed[r.name] = &r;
    for (const KitCode& d : definitions) {
        auto twice = defined.find(d.name);
        if (twice != defined.end()) {
            errors.push_back(d.place + ": " + d.name + " is defined again (first at " + twice->second->place + ")");
            continue;
        }
        defined[d.name] = &d;
        auto it = listed.find(d.name);
        if (it == listed.end()) {
            errors.push_back(d.place + ": " + d.name + " is defined but not in the code list");
        } else if (d.number < 0) {
            errors.push_back(d.place + ": " + d.name + " is written out; define it with its KIT_ macro and row");
        } else if (d.number != it->second->number) {
            errors.push_back(d.place + ": " + d.name + " is defined at row " + std::to_string(d.number) +
                             " but listed at row " + std::to_string(it->second->number) + " (" + it->second->place + ")");
        }
    }
    for (const KitCode& r : rows) {
        if (defined.count(r.name) == 0) errors.push_back(r.place + ": " + r.name + " is listed but no source defines it");
    }
    return errors.size() == faults;
}

std::string KitCodes_WriteTable(const std::vector<KitCode>& rows, const std::string& listName) {
    std::ostringstream out;
    out << "// Generated from " << listName << " by kitcodes: the game's compiled-code table.\n"
        << "#include \"gamekit/GameKit_Codes.h\"\n\n";
    for (const KitCode& r : rows) {
        if (Parse(r.name).kind == NameParts::SCRIPT)
            out << "Value* " << r.name << "(Instance*, Instance*, Value*, int32_t, Value**);\n";
        else
            out << "void " << r.name << "(Instance*, Instance*);\n";
    }
    const int32_t count = rows.empty() ? 0 : rows.back().number + 1;
    out << "\nextern const CompiledCodeEntry g_VortaneCodes[];\nextern const int32_t g_VortaneCodeCount;\n"
        << "const CompiledCodeEntry g_VortaneCodes[] = {\n";
    size_t next = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (next < rows.size() && rows[next].number == i) {
            out << "    KIT_CODE_ROW(" << rows[next++].name << "),\n";
        } else {
            out << "    KIT_NO_CODE,\n";
        }
    }
    if (count == 0) out << "    KIT_NO_CODE,\n";
    out << "};\nconst int32_t g_VortaneCodeCount = " << count << ";\n";
    return out.str();
}
