/*
 * Stores key-value pairs in doubly linked chains, one chain per bucket, and turns them to and from
 * a compact hex text. Lookups, additions and deletions go through FindEntry, which hashes the key
 * and searches a single chain, while the ordered searches, the copy and the writer walk the chains
 * with First and Next. Append is the one place that creates an entry, and it does not look for
 * duplicates, so Add checks first. Entries hold their own copies of keys and values, and callers
 * free theirs separately. Only Clear, which the destructor also runs, queues nested structures for
 * destruction; the other ways of dropping a value leave them alone.
 */
#include "support/Support_DS_Map.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/MemoryManager.h"
#include "support/Support_CRC32.h"
#include "support/Support_Data_Structures.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

const char* TextOf(const Value* v) { return v->ref ? v->Str() : ""; }

// Drops the marks so that Value_Free gets the bare kind. A nested structure behind a marked value
// is not destroyed here; a caller that wants that must queue it first, while the marks are still
// set.
void FreeStored(Value* v) {
    v->kind &= ~DS_MARKS;
    Value_Free(v);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void AppendHexByte(std::string& out, uint8_t b) {
    out.push_back(kHexDigits[b >> 4]);
    out.push_back(kHexDigits[b & 0xF]);
}

// A real as the bytes of its bit pattern from the most significant down,
// stopping where only zero bytes remain: 1.0 is "3FF0", 0.0 is nothing.
void AppendReal(std::string& out, double real) {
    // The shift in the loop test throws away the bytes already written, so the loop ends once the
    // rest is zero. For 1.0, 3FF0000000000000, it writes 3F and F0, then finds nothing left at
    // shift 40.
    uint64_t bits;
    std::memcpy(&bits, &real, 8);
    for (int shift = 56; shift >= 0 && (bits << (56 - shift)) != 0; shift -= 8) {
        AppendHexByte(out, static_cast<uint8_t>(bits >> shift));
    }
}

// Any kind word other than a plain string goes out as real bits. A marked handle therefore loses
// its mark in the text and reads back as an ordinary number.
void AppendField(std::string& out, const Value* v) {
    if (v->kind != VALUE_STRING) {
        AppendReal(out, v->real);
        return;
    }
    for (const auto* p = reinterpret_cast<const uint8_t*>(TextOf(v)); *p != 0; ++p) AppendHexByte(out, *p);
}

Value MakeString(const char* text, size_t length) {
    Value v{};
    v.kind = VALUE_STRING;
    if (length > 0) {
        // No terminator is written after the copy, so the block has to arrive zeroed. An empty
        // text gets no block at all, and TextOf turns that null into "".
        char* block = static_cast<char*>(MEM_ALLOC(length + 1, true));
        std::memcpy(block, text, length);
        v.ref = block;
    }
    return v;
}

// Reads the hex digits of one field up to ':', ',' or the end. False for
// anything a writer does not produce (other characters, an odd digit count,
// a NUL byte inside a text, more than eight bytes for a real).
bool ParseField(const char* text, size_t* pos, bool isString, Value* out) {
    // The first pass checks each character, so the decoding below can combine HexValue results
    // without meeting -1. The output is written only on success, so a failed field leaves nothing
    // to free.
    size_t start = *pos;
    size_t end = start;
    while (text[end] != '\0' && text[end] != ':' && text[end] != ',') {
        if (HexValue(text[end]) < 0) return false;
        ++end;
    }
    *pos = end;
    size_t digits = end - start;
    if (digits % 2 != 0) return false;
    size_t bytes = digits / 2;
    if (isString) {
        std::string s(bytes, '\0');
        for (size_t k = 0; k < bytes; ++k) {
            s[k] = static_cast<char>((HexValue(text[start + 2 * k]) << 4) | HexValue(text[start + 2 * k + 1]));
            if (s[k] == '\0') return false;
        }
        *out = MakeString(s.data(), bytes);
        return true;
    }
    if (bytes > 8) return false;
    uint64_t bits = 0;
    for (size_t k = 0; k < bytes; ++k) {
        uint64_t b = static_cast<uint64_t>((HexValue(text[start + 2 * k]) << 4) | HexValue(text[start + 2 * k + 1]));
        // The first byte goes to the top of the pattern and bytes the text leaves out stay zero,
        // the reverse of AppendReal: "3FF0" gives 1.0 and an empty field gives 0.0.
        bits |= b << (56 - 8 * k);
    }
    *out = Value{};
    std::memcpy(&out->real, &bits, 8);
    return true;
}

struct ParsedPair {
    Value key;
    Value value;
};

void FreePairs(std::vector<ParsedPair>& pairs) {
    for (ParsedPair& p : pairs) {
        Value_Free(&p.key);
        Value_Free(&p.value);
    }
    pairs.clear();
}

// Each pair is a type digit, a key and a value parted by colons. Bit 0 of the digit says the key
// is text, bit 1 the value, so '2' is a real key with a text value. An empty text is valid and
// yields no pairs. On failure the pairs read so far stay in the vector for the caller to free.
bool ParseMapText(const char* text, std::vector<ParsedPair>& pairs) {
    size_t pos = 0;
    while (text[pos] != '\0') {
        char type = text[pos];
        if (type < '0' || type > '3' || text[pos + 1] != ':') return false;
        bool keyIsString = ((type - '0') & 1) != 0;
        bool valueIsString = ((type - '0') & 2) != 0;
        pos += 2;
        ParsedPair p{};
        if (!ParseField(text, &pos, keyIsString, &p.key)) return false;
        // Stored before the value is parsed, so that FreePairs also reaches this key if the value
        // turns out bad.
        pairs.push_back(p);
        if (text[pos] != ':') return false;
        ++pos;
        if (!ParseField(text, &pos, valueIsString, &pairs.back().value)) return false;
        if (text[pos] == '\0') break;
        if (text[pos] != ',') return false;
        ++pos;
    }
    return true;
}

// Looser than DsMap_KeysEqual for reals, since it compares numbers and not bits: 0.0 matches -0.0,
// and a NaN matches nothing. The kind of the stored key is masked first, but the searched key must
// come with a bare kind.
bool WalkMatches(const Value* stored, const Value* key) {
    if ((stored->kind & VALUE_KIND_MASK) != key->kind) return false;
    if (key->kind == VALUE_STRING) return std::strcmp(TextOf(stored), TextOf(key)) == 0;
    return stored->real == key->real;
}

} // namespace

uint32_t DsMap_KeyHash(const Value* key) {
    if (key->kind == VALUE_STRING) return CRC32_HashString(key->Str());
    return CRC32_HashBytes(&key->real, 8);
}

// Has to agree with DsMap_KeyHash, or a key could be stored in one bucket and sought in another.
// Reals are compared bit by bit because their bytes are what is hashed, so 0.0 and -0.0 are two
// keys.
bool DsMap_KeysEqual(const Value* a, const Value* b) {
    bool aText = a->kind == VALUE_STRING;
    bool bText = b->kind == VALUE_STRING;
    if (aText != bText) return false;
    if (aText) return std::strcmp(TextOf(a), TextOf(b)) == 0;
    return std::memcmp(&a->real, &b->real, 8) == 0;
}

CDS_Map::CDS_Map(int32_t bucketCount) {
    if (bucketCount < 1) bucketCount = DS_MAP_DEFAULT_BUCKETS;
    if (bucketCount > DS_MAP_MAX_BUCKETS) bucketCount = DS_MAP_MAX_BUCKETS;
    // The chains start empty only if this block arrives zeroed, as no head or tail is set here.
    m_buckets = static_cast<DSMapBucket*>(MEM_ALLOC(sizeof(DSMapBucket) * static_cast<size_t>(bucketCount), true));
    // Both the mask applied to a hash and the last bucket index used by the walks. With 4096
    // buckets it is 4095, and a hash of 5000 lands in bucket 904.
    m_mask = bucketCount - 1;
}

CDS_Map::~CDS_Map() {
    Clear();
    MEM_FREE(m_buckets);
}

DSMapEntry* CDS_Map::FindEntry(const Value* key) const {
    uint32_t hash = DsMap_KeyHash(key);
    for (DSMapEntry* e = m_buckets[hash & static_cast<uint32_t>(m_mask)].head; e != nullptr; e = e->next) {
        if (e->hash == hash && DsMap_KeysEqual(&e->key, key)) return e;
    }
    return nullptr;
}

Value* CDS_Map::Find(const Value* key) const {
    DSMapEntry* e = FindEntry(key);
    return e ? &e->value : nullptr;
}

// Adds at the tail, so of two entries with an equal key the earlier one is found first. The hash
// is kept in the entry because Unlink and Next work out its bucket from it.
void CDS_Map::Append(uint32_t hash, const Value* key, const Value* value) {
    auto* e = static_cast<DSMapEntry*>(MEM_ALLOC(sizeof(DSMapEntry), true));
    e->hash = hash;
    Value_Copy(&e->key, key);
    Value_Copy(&e->value, value);
    DSMapBucket& b = m_buckets[hash & static_cast<uint32_t>(m_mask)];
    e->prev = b.tail;
    if (b.tail) {
        b.tail->next = e;
    } else {
        b.head = e;
    }
    b.tail = e;
    ++m_count;
}

// Takes the entry out of its chain without freeing it; the caller still owns its key, value and
// memory.
void CDS_Map::Unlink(DSMapEntry* e) {
    DSMapBucket& b = m_buckets[e->hash & static_cast<uint32_t>(m_mask)];
    if (e->prev) {
        e->prev->next = e->next;
    } else {
        b.head = e->next;
    }
    if (e->next) {
        e->next->prev = e->prev;
    } else {
        b.tail = e->prev;
    }
    --m_count;
}

bool CDS_Map::Add(const Value* key, const Value* value) {
    if (FindEntry(key) != nullptr) return false;
    Append(DsMap_KeyHash(key), key, value);
    return true;
}

bool CDS_Map::Replace(const Value* key, const Value* value) {
    DSMapEntry* e = FindEntry(key);
    if (e == nullptr) {
        Add(key, value);
        return false;
    }
    // Copied before the old value is freed, because the new value may be the stored one itself, as
    // returned by Find. The entry keeps its key and its place in the iteration order.
    Value copy{};
    Value_Copy(&copy, value);
    FreeStored(&e->value);
    e->value = copy;
    return true;
}

// The key may point into the entry being deleted, since it is not read again after the lookup.
void CDS_Map::Delete(const Value* key) {
    DSMapEntry* e = FindEntry(key);
    if (e == nullptr) return;
    Unlink(e);
    FreeStored(&e->key);
    FreeStored(&e->value);
    MEM_FREE(e);
}

DSMapEntry* CDS_Map::First() const {
    for (int32_t i = 0; i <= m_mask; ++i) {
        if (m_buckets[i].head) return m_buckets[i].head;
    }
    return nullptr;
}

// Reads the entry's link and hash, so the entry must still be alive; a loop that frees entries has
// to fetch the next one beforehand.
DSMapEntry* CDS_Map::Next(const DSMapEntry* e) const {
    if (e->next) return e->next;
    for (int32_t i = static_cast<int32_t>(e->hash & static_cast<uint32_t>(m_mask)) + 1; i <= m_mask; ++i) {
        if (m_buckets[i].head) return m_buckets[i].head;
    }
    return nullptr;
}

DSMapEntry* CDS_Map::Last() const {
    for (int32_t i = m_mask; i >= 0; --i) {
        if (m_buckets[i].tail) return m_buckets[i].tail;
    }
    return nullptr;
}

const Value* CDS_Map::FindFirst() const {
    DSMapEntry* e = First();
    return e ? &e->key : nullptr;
}

const Value* CDS_Map::FindLast() const {
    DSMapEntry* e = Last();
    return e ? &e->key : nullptr;
}

// Walks from the start instead of using the hash, because WalkMatches can accept a key whose bits,
// and so whose bucket, differ. Null means the key is either absent or last.
const Value* CDS_Map::FindNext(const Value* key) const {
    for (DSMapEntry* e = First(); e != nullptr; e = Next(e)) {
        if (WalkMatches(&e->key, key)) {
            DSMapEntry* n = Next(e);
            return n ? &n->key : nullptr;
        }
    }
    return nullptr;
}

const Value* CDS_Map::FindPrevious(const Value* key) const {
    // Trails one entry behind the walk. It is still null when the first entry matches, so the
    // first key has no predecessor.
    DSMapEntry* previous = nullptr;
    for (DSMapEntry* e = First(); e != nullptr; e = Next(e)) {
        if (WalkMatches(&e->key, key)) return previous ? &previous->key : nullptr;
        previous = e;
    }
    return nullptr;
}

void CDS_Map::FreeEntries(bool destroyNested) {
    for (int32_t i = 0; i <= m_mask; ++i) {
        DSMapEntry* e = m_buckets[i].head;
        while (e != nullptr) {
            DSMapEntry* next = e->next;
            // Must come before FreeStored, which wipes the marks this call goes by.
            if (destroyNested) DS_QueueDestroyMarked(&e->value);
            FreeStored(&e->key);
            FreeStored(&e->value);
            MEM_FREE(e);
            e = next;
        }
        m_buckets[i] = DSMapBucket{};
    }
    m_count = 0;
}

void CDS_Map::Clear() {
    // The earlier state is put back at the end, so a clear entered while the map is already busy
    // does not end the busy state of the outer one.
    bool wasBusy = m_busy;
    m_busy = true;
    DS_CascadeBegin();
    FreeEntries(true);
    DS_CascadeEnd();
    m_busy = wasBusy;
}

void CDS_Map::Copy(const CDS_Map* source) {
    // Copying a map onto itself would free the entries it is about to read.
    if (source == nullptr || source == this) return;
    FreeEntries();
    for (DSMapEntry* e = source->First(); e != nullptr; e = source->Next(e)) {
        // These are shallow copies that only serve to strip the top byte of the kind. What they
        // refer to still belongs to the source, so they must not be freed; Append makes the map's
        // own copies.
        Value key = e->key;
        Value value = e->value;
        key.kind &= ~0xFF000000u;
        value.kind &= ~0xFF000000u;
        // The source's hash is reused, but the bucket comes from this map's mask. With different
        // bucket counts the iteration order can differ: hash 5000 is in bucket 904 of 4096 but in
        // bucket 0 of 8.
        Append(e->hash, &key, &value);
    }
}

char* CDS_Map::WriteToString() const {
    std::string out;
    for (DSMapEntry* e = First(); e != nullptr; e = Next(e)) {
        if (!out.empty()) out.push_back(',');
        // A text key "a" with the value 1.0 becomes "1:61:3FF0".
        out.push_back(static_cast<char>('0' + 2 * (e->value.kind == VALUE_STRING) + (e->key.kind == VALUE_STRING)));
        out.push_back(':');
        AppendField(out, &e->key);
        out.push_back(':');
        AppendField(out, &e->value);
    }
    char* text = static_cast<char*>(MEM_ALLOC(out.size() + 1, false));
    std::memcpy(text, out.c_str(), out.size() + 1);
    return text;
}

bool CDS_Map::ReadFromString(const char* text) {
    if (text == nullptr) return false;
    std::vector<ParsedPair> pairs;
    // The whole text is parsed before any entry is freed, which is what keeps the map intact when
    // the text is bad. An empty text succeeds and empties the map.
    if (!ParseMapText(text, pairs)) {
        FreePairs(pairs);
        return false;
    }
    FreeEntries();
    // A key named twice gives two entries; lookups see the first.
    for (ParsedPair& p : pairs) Append(DsMap_KeyHash(&p.key), &p.key, &p.value);
    FreePairs(pairs);
    return true;
}

int32_t DsMap_CreateFromPairs(int32_t count, const DsMapPair* pairs) {
    auto* map = new CDS_Map(DS_MAP_DEFAULT_BUCKETS);
    for (int32_t i = 0; i < count; ++i) {
        // A null key is stored as the empty text. A null text, in contrast, selects the real
        // below.
        Value key = MakeString(pairs[i].key ? pairs[i].key : "", pairs[i].key ? std::strlen(pairs[i].key) : 0);
        Value value{};
        if (pairs[i].text != nullptr) {
            value = MakeString(pairs[i].text, std::strlen(pairs[i].text));
        } else {
            value.real = pairs[i].real;
        }
        map->Add(&key, &value);
        Value_Free(&key);
        Value_Free(&value);
    }
    return DS_Maps.Store(map);
}

bool DsMap_AddReal(int32_t handle, const char* key, double real) {
    CDS_Map* map = DS_Maps.Get(handle);
    if (map == nullptr || key == nullptr) return false;
    Value k = MakeString(key, std::strlen(key));
    Value v{};
    v.real = real;
    bool added = map->Add(&k, &v);
    Value_Free(&k);
    return added;
}

bool DsMap_AddString(int32_t handle, const char* key, const char* text) {
    CDS_Map* map = DS_Maps.Get(handle);
    if (map == nullptr || key == nullptr) return false;
    Value k = MakeString(key, std::strlen(key));
    // A null text is stored as an empty string, not as a real.
    Value v = MakeString(text ? text : "", text ? std::strlen(text) : 0);
    bool added = map->Add(&k, &v);
    Value_Free(&k);
    Value_Free(&v);
    return added;
}
