// json_decode and json_encode: JSON texts to and from trees of ds_maps and ds_lists.
#include <json.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "function/Function_File.h"
#include "code/Code_Error.h"
#include "function/Function_Math_Internal.h"
#include "support/Support_DS_List.h"
#include "support/Support_DS_Map.h"
#include "support/Support_Data_Structures.h"

#define HANDLER(name) void name(Value* result, Instance*, Instance*, int32_t argc, Value* args)

using math_detail::Arg;
using math_detail::SetReal;
using math_detail::SetText;
using math_detail::TruncInt64;

namespace {

// ---------------------------------------------------------------- decoding

int32_t MapFromObject(json_object* object);
int32_t ListFromArray(json_object* array);

Value Real(double x, uint32_t mark = 0) { return Value{VALUE_REAL | mark, nullptr, x}; }

// The engine value of a JSON value; nested objects and arrays become new
// structures, held by a marked handle. value's string, if any, is borrowed
// from json-c and copied when the value is stored.
Value FromJson(json_object* item) {
    switch (json_object_get_type(item)) {
    case json_type_boolean: return Real(json_object_get_boolean(item) ? 1 : 0);
    case json_type_double: return Real(json_object_get_double(item));
    case json_type_int: return Real(static_cast<double>(json_object_get_int64(item)));
    case json_type_string:
        return Value{VALUE_STRING, const_cast<char*>(json_object_get_string(item)), 0};
    case json_type_object: return Real(MapFromObject(item), DS_MARK_MAP);
    case json_type_array: return Real(ListFromArray(item), DS_MARK_LIST);
    default: return Real(0);
    }
}

// A stored copy owns its text; the structure a value did not get stored
// in is destroyed again.
void Store(CDS_Map* map, const char* key, json_object* item) {
    Value k{VALUE_STRING, const_cast<char*>(key), 0};
    Value v = FromJson(item);
    if (map->Add(&k, &v)) return;
    if (v.kind & DS_MARK_MAP) DsMap_Destroy(static_cast<int64_t>(v.real));
    if (v.kind & DS_MARK_LIST) DsList_Destroy(static_cast<int64_t>(v.real));
}

// A decoded object's map has about a bucket a member, so many small objects
// stay small.
int32_t BucketsFor(size_t members) {
    int32_t buckets = 8;
    while (buckets < DS_MAP_DEFAULT_BUCKETS && static_cast<size_t>(buckets) < members) buckets *= 2;
    return buckets;
}

int32_t MapFromObject(json_object* object) {
    CDS_Map* map = new CDS_Map(BucketsFor(static_cast<size_t>(json_object_object_length(object))));
    int32_t handle = DS_Maps.Store(map);
    json_object_object_foreach(object, key, item) {
        if (item != nullptr) Store(map, key, item);
    }
    return handle;
}

int32_t ListFromArray(json_object* array) {
    CDS_List* list = new CDS_List();
    int32_t handle = DS_Lists.Store(list);
    size_t n = json_object_array_length(array);
    for (size_t i = 0; i < n; ++i) {
        json_object* item = json_object_array_get_idx(array, i);
        Value v = item != nullptr ? FromJson(item) : Real(0);
        list->Add(&v);
    }
    return handle;
}

// {"default": value}, built as a tree so the wrapped text is never parsed.
json_object* WrapDefault(json_object* value) {
    json_object* object = json_object_new_object();
    json_object_object_add(object, "default", value);
    return object;
}

// The text with every whole number of more than 18 digits made a fraction
// ("...0.0"), so the parser keeps it as the nearest real rather than
// clamping it to 64 bits. Texts inside strings are left alone.
std::string WideNumbersAsReals(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < text.size()) out += text[++i];
            else if (c == '"') inString = false;
            ++i;
            continue;
        }
        if (c == '"') inString = true;
        if (c != '-' && !std::isdigit(static_cast<unsigned char>(c))) {
            out += c;
            ++i;
            continue;
        }
        size_t end = i + (c == '-' ? 1 : 0);
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        size_t digits = end - i - (c == '-' ? 1 : 0);
        bool whole = end >= text.size() || (text[end] != '.' && text[end] != 'e' && text[end] != 'E');
        out.append(text, i, end - i);
        if (whole && digits > 18) out += ".0";
        i = end;
    }
    return out;
}

// The whole text as one JSON value of the type, or null; a value followed by
// anything but blanks is refused rather than cut short.
json_object* ParseAs(const std::string& original, json_type type) {
    const std::string text = WideNumbersAsReals(original);
    json_tokener* tokener = json_tokener_new();
    if (tokener == nullptr) return nullptr;
    json_object* parsed = json_tokener_parse_ex(tokener, text.c_str(), static_cast<int>(text.size()));
    bool whole = json_tokener_get_error(tokener) == json_tokener_success;
    for (size_t i = json_tokener_get_parse_end(tokener); whole && i < text.size(); ++i) {
        whole = std::isspace(static_cast<unsigned char>(text[i])) != 0;
    }
    json_tokener_free(tokener);
    if (parsed != nullptr && (!whole || json_object_get_type(parsed) != type)) {
        json_object_put(parsed);
        parsed = nullptr;
    }
    return parsed;
}

// ---------------------------------------------------------------- encoding

// The structures being printed, outermost first. Nesting deeper than this
// is refused: the printer recurses, and a deeper tree would end the program.
struct EncodePath {
    static constexpr size_t kMaxDepth = 1000;
    std::vector<const void*> open;
    bool tooDeep = false;
};

json_object* ToJson(const Value* v, EncodePath* path);

// A structure already being printed further up gives null, so a map that
// holds itself ends.
bool Enter(EncodePath* path, const void* structure) {
    if (path->open.size() >= EncodePath::kMaxDepth) {
        path->tooDeep = true;
        return false;
    }
    for (const void* p : path->open) {
        if (p == structure) return false;
    }
    path->open.push_back(structure);
    return true;
}

// Reals with six decimals; JSON has no infinities or NaN, so those are null.
json_object* Number(double x) {
    if (!std::isfinite(x)) return nullptr;
    char text[512];
    std::snprintf(text, sizeof text, "%f", x);
    return json_object_new_double_s(x, text);
}

json_object* ObjectFromMap(const CDS_Map* map, EncodePath* path) {
    if (!Enter(path, map)) return nullptr;
    json_object* object = json_object_new_object();
    for (const DSMapEntry* e = map->First(); e != nullptr; e = map->Next(e)) {
        std::string name;
        if (e->key.IsString()) {
            name = e->key.Str() != nullptr ? e->key.Str() : "";
        } else {
            name = std::to_string(TruncInt64(e->key.real));
        }
        json_object_object_add(object, name.c_str(), ToJson(&e->value, path));
    }
    path->open.pop_back();
    return object;
}

json_object* ArrayFromList(const CDS_List* list, EncodePath* path) {
    if (!Enter(path, list)) return nullptr;
    json_object* array = json_object_new_array();
    for (int32_t i = 0; i < list->count; ++i) json_object_array_add(array, ToJson(&list->values[i], path));
    path->open.pop_back();
    return array;
}

// Every element row after row, as one flat array.
json_object* ArrayFromValueArray(const ValueArray* a, EncodePath* path) {
    if (a == nullptr || !Enter(path, a)) return nullptr;
    json_object* array = json_object_new_array();
    for (int32_t r = 0; r < a->rowCount; ++r) {
        for (int32_t c = 0; c < a->rows[r].length; ++c) json_object_array_add(array, ToJson(&a->rows[r].items[c], path));
    }
    path->open.pop_back();
    return array;
}

json_object* ToJson(const Value* v, EncodePath* path) {
    if (v->kind & DS_MARK_MAP) {
        const CDS_Map* map = DS_Maps.Get(TruncInt64(v->real));
        return map != nullptr ? ObjectFromMap(map, path) : nullptr;
    }
    if (v->kind & DS_MARK_LIST) {
        const CDS_List* list = DS_Lists.Get(TruncInt64(v->real));
        return list != nullptr ? ArrayFromList(list, path) : nullptr;
    }
    if (v->IsReal()) return Number(v->real);
    if (v->IsString()) return json_object_new_string(v->Str() != nullptr ? v->Str() : "");
    if (v->IsArray()) return ArrayFromValueArray(v->Array(), path);
    return nullptr;
}

} // namespace

HANDLER(F_JsonDecode) {
    SetReal(result, -1);
    const Value& arg = Arg(argc, args, 0);
    std::string text;
    if (arg.IsReal()) {
        char number[512];
        std::snprintf(number, sizeof number, "%.2f", arg.real);
        text = number;
    } else if (arg.IsString() && arg.Str() != nullptr) {
        text = arg.Str();
    }

    size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    char open = first < last ? text[first] : '\0';
    char close = first < last ? text[last - 1] : '\0';

    json_object* tree = nullptr;
    if (!arg.IsReal() && open == '{' && close == '}') {
        tree = ParseAs(text, json_type_object);
    } else if (!arg.IsReal() && open == '[' && close == ']') {
        json_object* array = ParseAs(text, json_type_array);
        if (array != nullptr) tree = WrapDefault(array);
    }
    // Anything else, and a text that does not parse, is kept as a string.
    if (tree == nullptr) tree = WrapDefault(json_object_new_string_len(text.data(), static_cast<int>(text.size())));
    SetReal(result, MapFromObject(tree));
    json_object_put(tree);
}

HANDLER(F_JsonEncode) {
    SetText(result, "");
    const CDS_Map* map = DS_Maps.Get(TruncInt64(Arg(argc, args, 0).real));
    if (map == nullptr) return;
    EncodePath path;
    json_object* object = ObjectFromMap(map, &path);
    if (path.tooDeep) {
        DebugConsole->Output("json_encode: the map nests deeper than %zu levels; nothing was encoded\n",
                             EncodePath::kMaxDepth);
    } else {
        SetText(result, json_object_to_json_string(object));
    }
    json_object_put(object);
}
