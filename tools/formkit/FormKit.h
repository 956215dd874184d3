// formkit: writes data containers. A builder collects chunks of bytes with
// references to labels and strings; Build lays the chunks out in container
// order, writes every string once into STRG and fills in the offsets.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class CFormBuilder;

// A misuse of the builder or a bad description.
class FormKitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A place in the container, known once the container is laid out. A default
// label is null: an offset to it is written as 0.
struct FormLabel {
    int32_t id = -1;
    bool IsNull() const { return id < 0; }
};

// One chunk's payload as it is being written.
class CFormChunk {
public:
    CFormChunk(CFormBuilder* owner, std::string tag, int32_t sequence);

    const std::string& Tag() const { return m_tag; }
    // Bytes written so far: the payload offset of the next byte.
    uint32_t Here() const { return static_cast<uint32_t>(m_data.size()); }
    const std::vector<uint8_t>& Data() const { return m_data; }

    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U64(uint64_t v);
    void F32(float v);
    void F64(double v);
    void Bytes(const void* data, size_t size);
    // Makes room for size more bytes at once (a large payload written in parts).
    void Reserve(size_t size) { m_data.reserve(m_data.size() + size); }
    void Zeros(size_t size);
    // A string field: the offset of the text's first character. The text is
    // written once into STRG, however often it is referred to.
    void String(const std::string& text);
    // An offset field: the container offset of label, or 0 for a null label.
    void Offset(FormLabel label);
    // A list: the count, then an offset for each label (0 for null ones).
    void List(const std::vector<FormLabel>& labels);
    // label stands at the next byte.
    void Place(FormLabel label);

    // Rewrites bytes already written, at payload offset at.
    void SetU8(uint32_t at, uint8_t v);
    void SetU32(uint32_t at, uint32_t v);
    void SetU64(uint32_t at, uint64_t v);
    void SetString(uint32_t at, const std::string& text);
    void SetOffset(uint32_t at, FormLabel label);

private:
    friend class CFormBuilder;
    struct Fixup {
        uint32_t at;
        int32_t label;
        uint32_t addend;
    };
    void CheckRoom(uint32_t at, uint32_t width) const;

    CFormBuilder* m_owner;
    std::string m_tag;
    int32_t m_sequence;
    std::vector<uint8_t> m_data;
    std::vector<Fixup> m_fixups;
};

class CFormBuilder {
public:
    CFormBuilder();
    CFormBuilder(const CFormBuilder&) = delete;
    CFormBuilder& operator=(const CFormBuilder&) = delete;

    // The chunk of tag, made empty at first use. Known tags stand in container
    // order; any other tag stands after the chunk made just before it. STRG is
    // written by the builder and cannot be asked for.
    CFormChunk& Chunk(const std::string& tag);
    bool HasChunk(const std::string& tag) const;

    FormLabel NewLabel();
    std::vector<FormLabel> NewLabels(size_t count);
    // Puts text into the string table (also when nothing refers to it).
    void AddString(const std::string& text);

    // The container. Every label referred to must have been placed.
    std::vector<uint8_t> Build();
    // Writes Build() to a file.
    void WriteFile(const std::string& path);

    // After Build: where a chunk's payload, a label and a string's text ended up.
    uint32_t PayloadOffset(const std::string& tag) const;
    uint32_t LabelOffset(FormLabel label) const;
    uint32_t StringOffset(const std::string& text) const;

private:
    friend class CFormChunk;
    struct LabelPlace {
        const CFormChunk* chunk = nullptr;
        uint32_t at = 0;
    };
    FormLabel StringLabel(const std::string& text); // label of the text's length word
    std::vector<const CFormChunk*> Order() const;

    std::vector<std::unique_ptr<CFormChunk>> m_chunks; // in order of making
    std::vector<LabelPlace> m_labels;
    std::vector<std::string> m_strings; // in order of first use
    std::map<std::string, int32_t> m_stringLabels;
    std::map<const CFormChunk*, uint32_t> m_payloads; // after Build
    std::vector<uint32_t> m_labelOffsets;              // after Build
    uint32_t m_strgPayload = 0;                        // after Build
};
