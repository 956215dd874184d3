// Saving and loading buffers, and their Base64, MD5 and SHA-1 texts.
#include <cstring>

#include "base/MemoryManager.h"
#include "buffer/Buffer_Internal.h"
#include "buffer/IBuffer.h"
#include "code/Code_Base64.h"
#include "code/Code_MD5.h"
#include "code/Code_SHA1.h"
#include "io/LoadSave.h"
#include "io/LoadSave_Internal.h"

using namespace buffer_detail;

namespace {

// A name with a ".." part is refused outright, wherever it would lead.
bool ClimbsUp(const char* name) {
    // Both slash kinds separate parts, and only a part that is exactly two dots counts: "a/../b"
    // is refused, while "a..b" passes.
    for (const char* p = name; *p != '\0';) {
        const char* end = p;
        while (*end != '\0' && *end != '/' && *end != '\\') ++end;
        if (end - p == 2 && p[0] == '.' && p[1] == '.') return true;
        p = *end != '\0' ? end + 1 : end;
    }
    return false;
}

bool IsUrl(const char* name) {
    return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0;
}

// Writes two digits per byte, high half first, so 0x4F becomes 4f. It adds no NUL, and out needs
// room for 2 * count characters.
void HexInto(char* out, const uint8_t* bytes, int count) {
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < count; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 15];
    }
}

} // namespace

bool IBuffer::Save(const char* fileName, int offset, int count) {
    if (fileName == nullptr) return false;
    if (ClimbsUp(fileName)) {
        LoadSave_ReportRefused(fileName);
        return false;
    }
    uint8_t* bytes;
    int length;
    // An empty range gives a null pointer and length 0, which go on to the writer as they are.
    GetBytes(&bytes, &length, offset, count);
    bool ok = LoadSave_WriteSaveFile(fileName, bytes, length);
    MEM_FREE(bytes);
    return ok;
}

// Save area first, then the program folder.
bool IBuffer::Load(const char* fileName, int srcOffset, int count, int destOffset) {
    if (fileName == nullptr || IsUrl(fileName)) return false;
    if (ClimbsUp(fileName)) {
        LoadSave_ReportRefused(fileName);
        return false;
    }
    int32_t length = 0;
    uint8_t* bytes = nullptr;
    // The program folder is tried only when the save area has no such file. A save file that
    // exists but gives no bytes makes the load fail, without falling back.
    if (LoadSave_SaveFileExists(fileName)) {
        bytes = LoadSave_ReadSaveFile(fileName, &length);
    } else if (LoadSave_ProgramFileExists(fileName)) {
        bytes = LoadSave_ReadProgramFile(fileName, &length);
    }
    if (bytes == nullptr) return false;
    // A grow or empty buffer is enlarged to fit, while others take what their size allows. The
    // result is true once the file has been read.
    SetBytes(bytes, length, srcOffset, count, destOffset);
    MEM_FREE(bytes);
    return true;
}

void IBuffer::Base64Encode(Value* out, int offset, int count) {
    if (out == nullptr) return;
    uint8_t* bytes;
    int length;
    GetBytes(&bytes, &length, offset, count);
    // Room for four characters per started group of three bytes, plus the NUL: 1 byte gives 1 + 4
    // = 5, and 4 bytes give 5 + 4 = 9. The product is taken in 64 bits because four times a large
    // length would overflow an int.
    char* text = SetTextBlock(out, static_cast<size_t>(4 * static_cast<int64_t>(length) / 3 + 4));
    Base64_Encode(bytes, length, text);
    MEM_FREE(bytes);
}

bool IBuffer::Base64Decode(const char* text, int offset, int count) {
    if (text == nullptr) return false;
    // Three bytes for every four characters, plus 4 spare. "QUJD" gets a block of 7 bytes for its
    // 3 decoded ones, and a negative count copies the whole block, spare bytes included.
    int64_t blockSize = static_cast<int64_t>(std::strlen(text)) * 3 / 4 + 4;
    // The size is passed on as an int below, so longer texts are turned down before anything is
    // allocated.
    if (blockSize > INT32_MAX - 16) return false;
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(blockSize), true));
    Base64_Decode(text, static_cast<int>(blockSize), block, false);
    SetBytes(block, static_cast<int>(blockSize), 0, count, offset);
    MEM_FREE(block);
    return true;
}

// Walks the digest range: in a wrap buffer from the reduced offset round the
// end as often as the count asks; otherwise clamped into the buffer.
template <typename Feed>
static void ForEachDigestPiece(const IBuffer& b, int offset, int count, Feed feed) {
    if (b.size <= 0 || b.data == nullptr) return;
    int64_t n = count < 0 ? b.size : count;
    int64_t at;
    if (b.kind == eBuffer_Wrap) {
        at = Mod(offset, b.size);
    } else {
        at = Clamp(offset, 0, b.size - 1);
        if (n > b.size - at) n = b.size - at;
    }
    // In a wrap buffer of size 10, offset 8 and count 15 feed pieces of 2, 10 and 3 bytes. Outside
    // wrap buffers the count was already clipped, so there is a single piece.
    while (n > 0) {
        int64_t piece = n < b.size - at ? n : b.size - at;
        feed(b.data + at, static_cast<uint32_t>(piece));
        n -= piece;
        at = 0;
    }
}

// An empty buffer leaves out untouched, whereas SHA1 still writes the digest of no input. The
// digest is read only after MD5_Final, and 33 is 32 digits plus the NUL.
void IBuffer::MD5(Value* out, int offset, int count) {
    if (out == nullptr || size <= 0) return;
    MD5Context ctx;
    MD5_Init(&ctx);
    ForEachDigestPiece(*this, offset, count, [&](const uint8_t* p, uint32_t n) { MD5_Update(&ctx, p, n); });
    MD5_Final(&ctx);
    HexInto(SetTextBlock(out, 33), ctx.digest, 16);
}

void IBuffer::SHA1(Value* out, int offset, int count) {
    if (out == nullptr) return;
    SHA1Context ctx;
    SHA1_Reset(&ctx);
    ForEachDigestPiece(*this, offset, count, [&](const uint8_t* p, uint32_t n) { SHA1_Input(&ctx, p, n); });
    SHA1_Result(&ctx);
    uint8_t digest[20];
    // Takes each 32-bit word highest byte first, as SHA-1 texts are written: 0x67452301 gives 67
    // 45 23 01.
    for (int i = 0; i < 20; ++i) digest[i] = static_cast<uint8_t>(ctx.intermediateHash[i / 4] >> (24 - 8 * (i % 4)));
    HexInto(SetTextBlock(out, 41), digest, 20);
}
