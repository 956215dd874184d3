/*
 * Reads numbers, texts, lists and reference chains from the container with bounds checks, and
 * keeps the error text that loading reports. A CWadReader covers a window of the container: plain
 * reads must stay inside it, while texts and the targets of offsets and list entries are held
 * against the whole file. Failures pass through Wad_Refuse or Wad_Fail, which return false so that
 * a caller can return their result directly. The text stays until Wad_ClearError, and Wad_SetChunk
 * has to be called beforehand for a refusal to name the right chunk.
 */
#include "runner/Runner_Wad.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {

std::string s_error;
char s_chunk[5] = "FORM";

} // namespace

void Wad_ClearError() {
    s_error.clear();
    Wad_SetChunk("FORM");
}

bool Wad_Refuse(uint32_t offset, const char* format, ...) {
    // The first failure is kept: callers may refuse again as it passes back up, and their text
    // would hide the cause.
    if (!s_error.empty()) return false;
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    // Holds the longest case: 511 characters of message after at most 53 of prefix.
    char text[640];
    std::snprintf(text, sizeof(text), "Bad data container: chunk %s at offset %u: %s", s_chunk, offset, message);
    s_error = text;
    return false;
}

bool Wad_Fail(const char* format, ...) {
    if (!s_error.empty()) return false;
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    s_error = std::string("The container does not match the game's code: ") + message;
    return false;
}

// The pointer reaches into s_error, so it holds only until that text is cleared or set.
const char* Wad_Error() { return s_error.empty() ? nullptr : s_error.c_str(); }
bool Wad_Failed() { return !s_error.empty(); }

void Wad_SetChunk(const char* tag) {
    // Tags come from the file: anything unprintable shows as '?'.
    bool ended = tag == nullptr;
    for (int i = 0; i < 4; ++i) {
        unsigned char c = ended ? '?' : static_cast<unsigned char>(tag[i]);
        if (c == 0) ended = true;
        s_chunk[i] = (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    s_chunk[4] = 0;
}

const char* Wad_Chunk() { return s_chunk; }

CWadReader::CWadReader(const ContainerView& view) : m_view(view), m_start(0), m_end(view.size) {}

CWadReader::CWadReader(const ContainerView& view, uint32_t start, uint32_t size) : m_view(view) {
    // The window is cut to the file: with 100 bytes, start 90 and size 50 give 90 to 100, and
    // start 120 gives an empty window at 100.
    m_start = start <= view.size ? start : view.size;
    m_end = size <= view.size - m_start ? m_start + size : view.size;
}

bool CWadReader::Check(uint32_t offset, uint64_t length, const char* what) const {
    // The offset is compared with m_end before the subtraction, which would otherwise wrap. An
    // offset equal to m_end passes only with length 0.
    if (offset >= m_start && offset <= m_end && length <= uint64_t(m_end - offset)) return true;
    if (m_start == 0 && m_end == m_view.size) {
        return Wad_Refuse(offset, "%s lies outside the file (%u bytes)", what, m_view.size);
    }
    return Wad_Refuse(offset, "%s lies outside its chunk (bytes %u to %u)", what, m_start, m_end);
}

bool CWadReader::U8(uint32_t offset, uint8_t* out) const {
    if (!Check(offset, 1, "a byte")) return false;
    *out = m_view.base[offset];
    return true;
}

bool CWadReader::U16(uint32_t offset, uint16_t* out) const {
    if (!Check(offset, 2, "a 16-bit word")) return false;
    const uint8_t* p = m_view.base + offset;
    *out = static_cast<uint16_t>(p[0] | p[1] << 8);
    return true;
}

bool CWadReader::U32(uint32_t offset, uint32_t* out) const {
    if (!Check(offset, 4, "a 32-bit word")) return false;
    *out = Wad_Get32(m_view.base + offset);
    return true;
}

bool CWadReader::I32(uint32_t offset, int32_t* out) const {
    uint32_t u;
    if (!U32(offset, &u)) return false;
    *out = static_cast<int32_t>(u);
    return true;
}

bool CWadReader::U64(uint32_t offset, uint64_t* out) const {
    if (!Check(offset, 8, "a 64-bit word")) return false;
    const uint8_t* p = m_view.base + offset;
    *out = uint64_t(Wad_Get32(p)) | uint64_t(Wad_Get32(p + 4)) << 32;
    return true;
}

bool CWadReader::F32(uint32_t offset, float* out) const {
    uint32_t u;
    if (!U32(offset, &u)) return false;
    // Copies the bit pattern; reading the integer through a float pointer would break the aliasing
    // rules.
    std::memcpy(out, &u, sizeof(u));
    return true;
}

bool CWadReader::F64(uint32_t offset, double* out) const {
    uint64_t u;
    if (!U64(offset, &u)) return false;
    std::memcpy(out, &u, sizeof(u));
    return true;
}

bool CWadReader::Bytes(uint32_t offset, uint32_t length, const uint8_t** out) const {
    if (!Check(offset, length, "a block of bytes")) return false;
    *out = m_view.base + offset;
    return true;
}

bool CWadReader::Text(uint32_t textOffset, const char** out) const {
    *out = nullptr;
    // Offset 0 stands for no string: it succeeds with a null text, so callers must be ready for
    // null.
    if (textOffset == 0) return true;
    const uint32_t size = m_view.size;
    if (textOffset < 4 || textOffset > size) {
        return Wad_Refuse(textOffset, "a string lies outside the file (%u bytes)", size);
    }
    // The offset points at the first character; the length word lies in the four bytes before it.
    uint32_t length = Wad_Get32(m_view.base + textOffset - 4);
    // Equality is refused too, which leaves room for the NUL: in a 100-byte file a text at 90 may
    // have at most 9 bytes, with its NUL at 99.
    if (length >= size - textOffset) {
        return Wad_Refuse(textOffset, "a string of %u bytes runs past the end of the file", length);
    }
    if (m_view.base[textOffset + length] != 0) {
        return Wad_Refuse(textOffset, "a string of %u bytes does not end with a NUL", length);
    }
    *out = reinterpret_cast<const char*>(m_view.base + textOffset);
    return true;
}

bool CWadReader::String(uint32_t field, const char** out) const {
    *out = nullptr;
    uint32_t offset;
    return U32(field, &offset) && Text(offset, out);
}

bool CWadReader::Offset(uint32_t field, uint32_t recordSize, uint32_t* out) const {
    if (!U32(field, out)) return false;
    // Offset 0 succeeds and is passed on as 0, so the caller has to test for it before using the
    // record.
    if (*out == 0) return true;
    // Written as a subtraction because offset plus record size could wrap in 32 bits.
    if (*out >= m_view.size || recordSize > m_view.size - *out) {
        return Wad_Refuse(field, "offset %u of a %u-byte record lies outside the file (%u bytes)", *out,
                          recordSize, m_view.size);
    }
    return true;
}

bool CWadReader::List(uint32_t offset, std::vector<uint32_t>* out) const {
    out->clear();
    uint32_t count;
    if (!U32(offset, &count)) return false;
    // U32 has shown that the count word fits, so the subtraction cannot go below zero. Testing
    // before the reserve keeps a false count from asking for a huge allocation.
    if (uint64_t(count) * 4 > uint64_t(m_end - offset - 4)) {
        return Wad_Refuse(offset, "a list of %u entries does not fit its chunk", count);
    }
    out->reserve(count);
    const uint8_t* p = m_view.base + offset + 4;
    for (uint32_t i = 0; i < count; ++i, p += 4) {
        uint32_t entry = Wad_Get32(p);
        if (entry >= m_view.size) {
            // The entries read so far stay in out, so its contents are of use only when the result
            // is true.
            return Wad_Refuse(offset + 4 + 4 * i, "list entry %u points outside the file (offset %u)", i, entry);
        }
        out->push_back(entry);
    }
    return true;
}

// Each reference has its operand word 4 bytes on, and that word holds the distance to the next
// reference. From first 100, a word of 20 at 104 leads to reference 120, so out receives 104 and
// 124. The distance in the last word is not followed.
bool CWadReader::Chain(uint32_t first, uint32_t count, bool low29, std::vector<uint32_t>* out) const {
    out->clear();
    std::unordered_set<uint32_t> seen;
    // Kept in 64 bits so that a step below zero or past the 32-bit range is seen instead of
    // wrapping to a valid offset.
    int64_t reference = first;
    for (uint32_t i = 0; i < count; ++i) {
        if (reference < 0 || reference > int64_t(UINT32_MAX) - 4) {
            return Wad_Refuse(first, "reference %u of a chain lies outside the file", i);
        }
        uint32_t operand = static_cast<uint32_t>(reference) + 4;
        uint32_t word;
        if (!U32(operand, &word)) return false;
        // A distance of 0, or a loop, leads back to an operand already taken, which would then be
        // listed twice.
        if (!seen.insert(operand).second) {
            return Wad_Refuse(operand, "a chain of references comes round again at reference %u", i);
        }
        out->push_back(operand);
        int64_t distance;
        if (low29) {
            // The shifts drop the top three bits and spread bit 28 as the sign: 0x1FFFFFFC becomes
            // -4.
            int32_t bits = static_cast<int32_t>(word << 3) >> 3; // signed 29-bit
            distance = bits;
        } else {
            distance = static_cast<int32_t>(word);
        }
        reference += distance;
    }
    return true;
}
