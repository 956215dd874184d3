/*
 * Joins three views of a game's codes: the manifest's numbering, a hand-readable list and the C++
 * sources, and generates the table that maps code numbers to functions. The common key is a kls_
 * name, or "room ROOM PLACE" for a creation code. The list reader and the source scanner collect
 * entries with their places, the check compares them with the numbering, and the table writer uses
 * only numbering and definitions. Problems are appended to the caller's error vector; a bool
 * result says whether that call added none.
 */
#include "KitCodes.h"

#include <cctype>
#include <map>
#include <regex>
#include <sstream>

namespace {

// The cast to unsigned char matters, as the character tests are undefined for negative values.
bool IsIdentifier(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])) != 0) return false;
    for (char c : s)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') return false;
    return true;
}

// Nine digits at most keeps std::stoi in range for the callers: 999999999 still fits in 32 bits.
// Signs and empty text are refused.
bool IsNumber(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
    return true;
}

bool IsScript(const std::string& key) { return key.rfind("kls_Script_", 0) == 0; }

// Comments become spaces, keeping the line breaks so places stay right.
std::string WithoutComments(const std::string& text) {
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '"') {
            // Strings are stepped over so that a // inside one does not start a comment. The scan
            // also stops at a line break, so an unclosed quote affects no more than its own line.
            for (++i; i < out.size() && out[i] != '"' && out[i] != '\n'; ++i)
                if (out[i] == '\\') ++i;
        } else if (out.compare(i, 2, "//") == 0) {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            for (; i < out.size() && out.compare(i, 2, "*/") != 0; ++i)
                if (out[i] != '\n') out[i] = ' ';
            // The match guarantees that both closing characters exist; a comment that never closes
            // runs to the end and skips this.
            if (i < out.size()) out[i] = out[i + 1] = ' ';
        }
    }
    return out;
}

// Counts from 1. Offsets found in the blanked text give the source's own lines, because blanking
// changes neither length nor line breaks.
int32_t LineAt(const std::string& text, size_t offset) {
    int32_t line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

} // namespace

// The list reader and the scanner both build the key here from a parsed number, so "room hall 007"
// and KIT_ROOM_CREATE(hall, 7) both give "room hall 7".
std::string KitCodes_CreationKey(const std::string& room, int32_t place) {
    return "room " + room + " " + std::to_string(place);
}

bool KitCodes_ReadList(const std::string& text, const std::string& file, std::vector<KitCode>& listed,
                       std::vector<std::string>& errors) {
    // The vector may already hold errors from earlier calls, so success is judged by growth and
    // not by emptiness.
    const size_t faults = errors.size();
    std::istringstream in(text);
    std::string line;
    std::map<std::string, std::string> seen;
    for (int32_t lineNumber = 1; std::getline(in, line); ++lineNumber) {
        const std::string place = file + ":" + std::to_string(lineNumber);
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        std::string key;
        if (w.size() == 1 && w[0].rfind("kls_", 0) == 0 && IsIdentifier(w[0])) {
            key = w[0];
        } else if (w.size() == 3 && w[0] == "room" && IsIdentifier(w[1]) && IsNumber(w[2])) {
            key = KitCodes_CreationKey(w[1], std::stoi(w[2]));
        } else {
            errors.push_back(place + ": a code is its kls_ name, or \"room ROOM PLACE\" for a creation code");
            continue;
        }
        auto twice = seen.find(key);
        if (twice != seen.end()) {
            errors.push_back(place + ": " + key + " is listed again (first at " + twice->second + ")");
            // The first mention stays the listed one; a repeat is only reported.
            continue;
        }
        seen[key] = place;
        listed.push_back({key, "", place});
    }
    return errors.size() == faults;
}

void KitCodes_ScanSource(const std::string& text, const std::string& file, std::vector<KitCode>& definitions,
                         std::vector<std::string>& errors) {
    const std::string code = WithoutComments(text);
    struct Form {
        std::regex pattern;
        // The key and the C++ function from a match.
        std::string (*key)(const std::smatch& m);
        // Kept apart from the key because they differ for creation codes: KIT_ROOM_CREATE(hall,
        // 007) has the key "room hall 7" but the symbol kit_RoomCC_hall_placed_007, with the
        // digits as spelled.
        std::string (*symbol)(const std::smatch& m);
    };
    static const Form kForms[] = {
        {std::regex(R"(\bKIT_SCRIPT\s*\(\s*(\w+)\s*\))"), [](const std::smatch& m) { return "kls_Script_" + m[1].str(); },
         [](const std::smatch& m) { return "kls_Script_" + m[1].str(); }},
        {std::regex(R"(\bKIT_EVENT\s*\(\s*(\w+)\s*,\s*(\w+)\s*,\s*(\w+)\s*\))"),
         [](const std::smatch& m) { return "kls_Object_" + m[1].str() + "_" + m[2].str() + "_" + m[3].str(); },
         [](const std::smatch& m) { return "kls_Object_" + m[1].str() + "_" + m[2].str() + "_" + m[3].str(); }},
        {std::regex(R"(\bKIT_ROOM_CREATE\s*\(\s*(\w+)\s*,\s*(\w+)\s*\))"),
         [](const std::smatch& m) {
             // The pattern takes a word here, so a constant's name can match. It gives an empty
             // key, which the loop below turns into an error.
             return IsNumber(m[2].str()) ? KitCodes_CreationKey(m[1].str(), std::stoi(m[2].str())) : std::string();
         },
         [](const std::smatch& m) { return "kit_RoomCC_" + m[1].str() + "_placed_" + m[2].str(); }},
    };
    // One pass per macro, so definitions come out grouped by macro and not in source order.
    for (const Form& form : kForms) {
        for (std::sregex_iterator it(code.begin(), code.end(), form.pattern), end; it != end; ++it) {
            const std::smatch& m = *it;
            const std::string place = file + ":" + std::to_string(LineAt(code, size_t(m.position(0))));
            const std::string key = form.key(m);
            if (key.empty()) {
                errors.push_back(place + ": the placed instance of " + m[1].str() + "'s creation code is not a plain number");
                continue;
            }
            definitions.push_back({key, form.symbol(m), place});
        }
    }
    // A kls_ function written out: a definition, not a declaration or a call.
    static const std::regex kPlain(R"((?:\bvoid|\bValue\s*\*)\s*(kls_\w+)\s*\([^;{}()]*\)\s*\{)");
    // The opening brace after the parameters marks a definition: "void kls_Script_a();" passes,
    // "void kls_Script_a() {" is reported.
    for (std::sregex_iterator it(code.begin(), code.end(), kPlain), end; it != end; ++it) {
        const std::smatch& m = *it;
        errors.push_back(file + ":" + std::to_string(LineAt(code, size_t(m.position(0)))) + ": " + m[1].str() +
                         " is written out; define it with its KIT_ macro");
    }
}

// The maps point into the caller's vectors, which must stay unchanged meanwhile. A numbered code
// that is neither listed nor defined is no error; its table slot just stays empty.
bool KitCodes_Check(const std::vector<KitRow>& numbering, const std::vector<KitCode>& listed,
                    const std::vector<KitCode>& definitions, std::vector<std::string>& errors) {
    const size_t faults = errors.size();
    std::map<std::string, const KitRow*> numbered;
    std::map<std::string, const KitCode*> inList, defined;
    for (const KitRow& r : numbering) numbered[r.key] = &r;
    for (const KitCode& c : listed) {
        inList[c.key] = &c;
        if (numbered.count(c.key) == 0) errors.push_back(c.place + ": " + c.key + " is listed but the manifest numbers no such code");
    }
    for (const KitCode& d : definitions) {
        auto twice = defined.find(d.key);
        if (twice != defined.end()) {
            errors.push_back(d.place + ": " + d.key + " is defined again (first at " + twice->second->place + ")");
            // The first definition stands, and a repeat is not reported a second time as unlisted.
            continue;
        }
        defined[d.key] = &d;
        if (inList.count(d.key) == 0) errors.push_back(d.place + ": " + d.key + " is defined but not in the code list");
    }
    for (const KitCode& c : listed)
        if (defined.count(c.key) == 0) errors.push_back(c.place + ": " + c.key + " is listed but no source defines it");
    return errors.size() == faults;
}

// The numbering must be in ascending order of number: the last row sets the table's length and the
// rows are walked once. Definitions without a numbered row are left out silently, so the check
// belongs before this.
std::string KitCodes_WriteTable(const std::vector<KitRow>& numbering, const std::vector<KitCode>& definitions,
                                const std::string& listName) {
    std::map<std::string, const KitCode*> defined;
    for (const KitCode& d : definitions) defined.emplace(d.key, &d);
    std::ostringstream out;
    out << "// Generated from the manifest's numbering and " << listName << " by kitcodes: the game's compiled-code table.\n"
        << "#include \"gamekit/GameKit_Codes.h\"\n\n";
    for (const KitRow& r : numbering) {
        auto d = defined.find(r.key);
        if (d == defined.end()) continue;
        // Scripts return a value and take arguments, while the other codes take just the two
        // instances, so the declarations differ.
        if (IsScript(r.key))
            out << "Value* " << d->second->symbol << "(Instance*, Instance*, Value*, int32_t, Value**);\n";
        else
            out << "void " << d->second->symbol << "(Instance*, Instance*);\n";
    }
    const int32_t count = numbering.empty() ? 0 : numbering.back().number + 1;
    out << "\nextern const CompiledCodeEntry g_VortaneCodes[];\nextern const int32_t g_VortaneCodeCount;\n"
        << "const CompiledCodeEntry g_VortaneCodes[] = {\n";
    size_t next = 0;
    // Every number gets a row, so a code's number is its index. With rows 0 and 2 and only 2
    // defined, the count is 3 and slots 0 and 1 are KIT_NO_CODE.
    for (int32_t i = 0; i < count; ++i) {
        while (next < numbering.size() && numbering[next].number < i) ++next;
        auto d = next < numbering.size() && numbering[next].number == i ? defined.find(numbering[next].key) : defined.end();
        if (d != defined.end())
            out << "    CompiledCodeEntry{\"" << numbering[next].name << "\", reinterpret_cast<void*>(&" << d->second->symbol
                << ")},\n";
        else
            out << "    KIT_NO_CODE,\n";
    }
    // An array can't have zero elements in C++, so an empty numbering still gets one filler row
    // while the count stays 0.
    if (count == 0) out << "    KIT_NO_CODE,\n";
    out << "};\nconst int32_t g_VortaneCodeCount = " << count << ";\n";
    return out.str();
}
