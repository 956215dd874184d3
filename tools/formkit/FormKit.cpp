/*
 * Collects the payload bytes of chunks and lays them out as one little-endian container. An offset
 * is not known while a chunk is being written, so a zero word goes into the payload and a fixup
 * remembers its place and label. Build then orders the chunks, gives every placed label its
 * container offset and patches the fixups in the output. Strings use the same label table, with
 * the label on the length word. The offset lookups at the end read what the last Build left
 * behind.
 */
#include "FormKit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runner/Runner_Layout.h"

namespace {

// Writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void Put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

void CheckTag(const std::string& tag) {
    if (tag.size() != 4) throw FormKitError("a chunk tag has four characters: \"" + tag + "\"");
}

} // namespace

// ---------------------------------------------------------------- chunk

CFormChunk::CFormChunk(CFormBuilder* owner, std::string tag, int32_t sequence)
    : m_owner(owner), m_tag(std::move(tag)), m_sequence(sequence) {}

void CFormChunk::U8(uint8_t v) { m_data.push_back(v); }

void CFormChunk::U16(uint16_t v) {
    m_data.push_back(static_cast<uint8_t>(v));
    m_data.push_back(static_cast<uint8_t>(v >> 8));
}

void CFormChunk::U32(uint32_t v) {
    size_t at = m_data.size();
    m_data.resize(at + 4);
    Put32(m_data.data() + at, v);
}

void CFormChunk::U64(uint64_t v) {
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
}

void CFormChunk::F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof(u));
    U32(u);
}

void CFormChunk::F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, sizeof(u));
    U64(u);
}

void CFormChunk::Bytes(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_data.insert(m_data.end(), p, p + size);
}

void CFormChunk::Zeros(size_t size) { m_data.resize(m_data.size() + size, 0); }

void CFormChunk::String(const std::string& text) {
    uint32_t at = Here();
    // The zero holds the field's place. Build patches its output and not m_data, so Data() goes on
    // showing 0 here.
    U32(0);
    SetString(at, text);
}

void CFormChunk::Offset(FormLabel label) {
    uint32_t at = Here();
    U32(0);
    SetOffset(at, label);
}

void CFormChunk::List(const std::vector<FormLabel>& labels) {
    U32(static_cast<uint32_t>(labels.size()));
    for (FormLabel label : labels) Offset(label);
}

void CFormChunk::Place(FormLabel label) {
    if (label.IsNull() || size_t(label.id) >= m_owner->m_labels.size()) throw FormKitError("placing an unknown label");
    CFormBuilder::LabelPlace& place = m_owner->m_labels[size_t(label.id)];
    if (place.chunk != nullptr) throw FormKitError("a label is placed twice");
    place.chunk = this;
    place.at = Here();
}

void CFormChunk::CheckRoom(uint32_t at, uint32_t width) const {
    // The sum is made in 64 bits: 0xFFFFFFFE with a width of 4 would wrap to 2 in 32 bits and
    // could pass.
    if (uint64_t(at) + width > m_data.size()) throw FormKitError("writing past the end of chunk " + m_tag);
}

void CFormChunk::SetU8(uint32_t at, uint8_t v) {
    CheckRoom(at, 1);
    m_data[at] = v;
}

void CFormChunk::SetU32(uint32_t at, uint32_t v) {
    CheckRoom(at, 4);
    Put32(m_data.data() + at, v);
}

void CFormChunk::SetU64(uint32_t at, uint64_t v) {
    SetU32(at, static_cast<uint32_t>(v));
    SetU32(at + 4, static_cast<uint32_t>(v >> 32));
}

void CFormChunk::SetString(uint32_t at, const std::string& text) {
    CheckRoom(at, 4);
    // The label marks the length word, and the field must point at the text 4 bytes further on: a
    // length word at 200 gives 204.
    m_fixups.push_back({at, m_owner->StringLabel(text).id, 4});
}

void CFormChunk::SetOffset(uint32_t at, FormLabel label) {
    CheckRoom(at, 4);
    if (label.IsNull()) {
        SetU32(at, 0);
        return;
    }
    m_fixups.push_back({at, label.id, 0});
}

// ---------------------------------------------------------------- builder

CFormBuilder::CFormBuilder() = default;

// Returned references stay valid while more chunks are made, because m_chunks holds pointers and
// the chunks themselves do not move.
CFormChunk& CFormBuilder::Chunk(const std::string& tag) {
    CheckTag(tag);
    if (tag == "STRG") throw FormKitError("STRG is written by the builder");
    for (auto& c : m_chunks) {
        if (c->Tag() == tag) return *c;
    }
    m_chunks.push_back(std::make_unique<CFormChunk>(this, tag, static_cast<int32_t>(m_chunks.size())));
    return *m_chunks.back();
}

bool CFormBuilder::HasChunk(const std::string& tag) const {
    for (auto& c : m_chunks) {
        if (c->Tag() == tag) return true;
    }
    return false;
}

FormLabel CFormBuilder::NewLabel() {
    m_labels.push_back({});
    return FormLabel{static_cast<int32_t>(m_labels.size() - 1)};
}

std::vector<FormLabel> CFormBuilder::NewLabels(size_t count) {
    std::vector<FormLabel> labels(count);
    for (FormLabel& l : labels) l = NewLabel();
    return labels;
}

FormLabel CFormBuilder::StringLabel(const std::string& text) {
    // Strings end in a zero byte in STRG, so a NUL inside would cut the text short for a reader
    // that stops there.
    if (text.find('\0') != std::string::npos) throw FormKitError("a string holds a NUL");
    auto it = m_stringLabels.find(text);
    if (it != m_stringLabels.end()) return FormLabel{it->second};
    FormLabel label = NewLabel();
    m_stringLabels.emplace(text, label.id);
    m_strings.push_back(text);
    return label;
}

void CFormBuilder::AddString(const std::string& text) { StringLabel(text); }

std::vector<const CFormChunk*> CFormBuilder::Order() const {
    std::vector<const CFormChunk*> order;
    for (int32_t i = 0; i < CHUNK_ORDER_COUNT; ++i) {
        for (auto& c : m_chunks) {
            if (c->Tag() == CHUNK_ORDER[i]) order.push_back(c.get());
        }
    }
    // Other tags follow the chunk that was made just before them.
    for (size_t i = 0; i < m_chunks.size(); ++i) {
        const CFormChunk* c = m_chunks[i].get();
        if (Chunk_OrderIndex(c->Tag().c_str()) >= 0) continue;
        auto at = order.begin();
        // The chunk made just before is already in order, put there by the loop above or by an
        // earlier turn of this one. With K known and X and Y not, making K, X, Y gives K X Y; an
        // unknown chunk made first goes to the front.
        if (i > 0) at = std::find(order.begin(), order.end(), m_chunks[i - 1].get()) + 1;
        order.insert(at, c);
    }
    return order;
}

std::vector<uint8_t> CFormBuilder::Build() {
    // STRG: a list of offsets to the length words, then the strings.
    CFormChunk strg(this, "STRG", -1);
    std::vector<FormLabel> entries = NewLabels(m_strings.size());
    strg.List(entries);
    for (size_t i = 0; i < m_strings.size(); ++i) {
        strg.Place(entries[i]);
        // Two labels stand on the same length word: the list entry's, made anew for each build,
        // and the string's own, which string fields refer to. The text "abc" takes 4 + 3 + 1 = 8
        // bytes, and its length word says 3, without the zero byte.
        m_labels[size_t(m_stringLabels.at(m_strings[i]))] = {&strg, strg.Here()};
        strg.U32(static_cast<uint32_t>(m_strings[i].size()));
        strg.Bytes(m_strings[i].data(), m_strings[i].size());
        strg.U8(0);
    }

    std::vector<const CFormChunk*> order = Order();
    int32_t strgIndex = Chunk_OrderIndex("STRG");
    // STRG goes before the first chunk with a higher order index, or last when there is none.
    auto at = std::find_if(order.begin(), order.end(), [strgIndex](const CFormChunk* c) {
        int32_t index = Chunk_OrderIndex(c->Tag().c_str());
        return index > strgIndex;
    });
    order.insert(at, &strg);

    m_payloads.clear();
    uint64_t total = FORM_HEADER_BYTES;
    for (const CFormChunk* c : order) {
        // Offsets count from the start of the container. Both headers are written below as a tag
        // and a size word, 8 bytes, and the constants have to agree: a first chunk of 10 bytes has
        // its payload at 16, the next one at 16 + 10 + 8 = 34.
        m_payloads[c] = static_cast<uint32_t>(total + CHUNK_HEADER_BYTES);
        total += CHUNK_HEADER_BYTES + c->m_data.size();
    }
    // The casts above may have cut offsets short, but this throw comes before they are used.
    if (total > UINT32_MAX) throw FormKitError("the container would be larger than 4 GiB");

    m_labelOffsets.assign(m_labels.size(), 0);
    for (size_t i = 0; i < m_labels.size(); ++i) {
        // An unplaced label keeps 0, which is an error only if a fixup refers to it.
        if (m_labels[i].chunk != nullptr) m_labelOffsets[i] = m_payloads.at(m_labels[i].chunk) + m_labels[i].at;
    }

    // Each byte is written once: the chunks in order, then their offsets.
    std::vector<uint8_t> out;
    out.reserve(total);
    auto put = [&out](const void* p, size_t n) {
        out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    auto put32 = [&put](uint32_t v) {
        uint8_t b[4];
        Put32(b, v);
        put(b, 4);
    };
    put("FORM", 4);
    put32(static_cast<uint32_t>(total - FORM_HEADER_BYTES));
    for (const CFormChunk* c : order) {
        put(c->Tag().data(), 4);
        put32(static_cast<uint32_t>(c->m_data.size()));
        put(c->m_data.data(), c->m_data.size());
    }
    for (const CFormChunk* c : order) {
        uint32_t payload = m_payloads.at(c);
        for (const CFormChunk::Fixup& f : c->m_fixups) {
            if (m_labels[size_t(f.label)].chunk == nullptr) {
                throw FormKitError("chunk " + c->Tag() + " refers to a label that was never placed");
            }
            Put32(out.data() + payload + f.at, m_labelOffsets[size_t(f.label)] + f.addend);
        }
    }
    // The string chunk lives only for this build.
    for (size_t i = 0; i < m_labels.size(); ++i) {
        // strg is a local object, so pointers to it must not outlive this call: its labels go back
        // to unplaced, and its key leaves m_payloads, whose keys PayloadOffset follows. The offset
        // itself is kept in m_strgPayload.
        if (m_labels[i].chunk == &strg) m_labels[i].chunk = nullptr;
    }
    m_strgPayload = m_payloads.at(&strg);
    m_payloads.erase(&strg);
    return out;
}

void CFormBuilder::WriteFile(const std::string& path) {
    // Built before the file is opened, so a throw from Build leaves an existing file as it was.
    std::vector<uint8_t> bytes = Build();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) throw FormKitError("cannot write " + path);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first in the expression so that it runs even after a short write; buffered
    // data may also fail only at this point.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw FormKitError("cannot write " + path);
}

uint32_t CFormBuilder::PayloadOffset(const std::string& tag) const {
    if (tag == "STRG") return m_strgPayload;
    for (auto& [chunk, payload] : m_payloads) {
        if (chunk->Tag() == tag) return payload;
    }
    throw FormKitError("no chunk " + tag + " in the last build");
}

uint32_t CFormBuilder::LabelOffset(FormLabel label) const {
    if (label.IsNull() || size_t(label.id) >= m_labelOffsets.size()) throw FormKitError("an unknown label");
    return m_labelOffsets[size_t(label.id)];
}

uint32_t CFormBuilder::StringOffset(const std::string& text) const {
    auto it = m_stringLabels.find(text);
    if (it == m_stringLabels.end()) throw FormKitError("no string \"" + text + "\"");
    return m_labelOffsets.at(size_t(it->second)) + 4;
}
