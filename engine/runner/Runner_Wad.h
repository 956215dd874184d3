// Reading the data container through bounds checks. The container is never
// written to: every offset, count, list and string is checked against the
// container (and, where given, the chunk) before it is used, and the first
// thing that does not fit is recorded as the container's refusal, naming the
// chunk and the offset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "code/Code_ContainerView.h"

// ---------------------------------------------------------------- refusal
// The refusal of the container being read: the first message wins.
void Wad_ClearError();
// Records "Bad data container: chunk TAG at offset N: message" (the chunk is
// the one being read) unless a refusal is already there. Always false, so a
// reader can `return Wad_Refuse(...)`.
bool Wad_Refuse(uint32_t offset, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Records "The container does not match the game's code: message", a
// refusal of what was read rather than of a place in the file.
bool Wad_Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The refusal text, or null when the container was accepted.
const char* Wad_Error();
bool Wad_Failed();
// The chunk named in refusals ("FORM" before the first chunk).
void Wad_SetChunk(const char* tag);
const char* Wad_Chunk();

// ---------------------------------------------------------------- reads
// Reads of one container, limited to a window [start, end) of it (by default
// the whole container). A read outside the window is refused.
class CWadReader {
public:
    explicit CWadReader(const ContainerView& view);
    CWadReader(const ContainerView& view, uint32_t start, uint32_t size);

    const ContainerView& View() const { return m_view; }
    uint32_t Start() const { return m_start; }
    uint32_t End() const { return m_end; }
    // The same container without the window.
    CWadReader Whole() const { return CWadReader(m_view); }

    // True when [offset, offset + length) lies in the window; else refused.
    bool Check(uint32_t offset, uint64_t length, const char* what) const;

    bool U8(uint32_t offset, uint8_t* out) const;
    bool U16(uint32_t offset, uint16_t* out) const;
    bool U32(uint32_t offset, uint32_t* out) const;
    bool I32(uint32_t offset, int32_t* out) const;
    bool U64(uint32_t offset, uint64_t* out) const;
    bool F32(uint32_t offset, float* out) const;
    bool F64(uint32_t offset, double* out) const;
    bool Bytes(uint32_t offset, uint32_t length, const uint8_t** out) const;

    // The text that starts at textOffset: its 32-bit length stands in front
    // of it and a NUL ends it, all inside the container. 0 gives null.
    bool Text(uint32_t textOffset, const char** out) const;
    // A string field: the 32-bit offset at field (inside the window), then
    // its text as Text gives it.
    bool String(uint32_t field, const char** out) const;
    // An offset field whose record of recordSize bytes must lie inside the
    // container; 0 (none) is accepted as is.
    bool Offset(uint32_t field, uint32_t recordSize, uint32_t* out) const;
    // A list at offset: a count, then count offsets inside the window; every
    // non-zero offset must point inside the container. out gets the offsets.
    bool List(uint32_t offset, std::vector<uint32_t>* out) const;

    // A chain of count references: the operand word of each lies 4 bytes
    // after its reference, and the distance to the next reference is read
    // from the operand (its low 29 bits as a signed number when low29, else
    // the whole word). Every operand must lie inside the window and no
    // reference may come round again. out gets the operand offsets in order.
    bool Chain(uint32_t first, uint32_t count, bool low29, std::vector<uint32_t>* out) const;

private:
    ContainerView m_view;
    uint32_t m_start;
    uint32_t m_end;
};

// Little-endian reads of bytes already checked.
inline uint32_t Wad_Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
