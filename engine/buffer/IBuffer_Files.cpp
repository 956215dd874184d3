// Saving and loading buffers, and their Base64, MD5 and SHA-1 texts.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/MemoryManager.h"
#include "buffer/Buffer_Internal.h"
#include "buffer/IBuffer.h"
#include "code/Code_Base64.h"
#include "code/Code_MD5.h"
#include "code/Code_SHA1.h"

using namespace buffer_detail;

std::string Buffer_MapFileName(const char* name) { return name ? std::string(name) : std::string(); }

namespace {

bool WriteWholeFile(const std::string& path, const uint8_t* bytes, size_t length) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = length == 0 || std::fwrite(bytes, 1, length, f) == length;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// The whole file in a new engine block (one byte for an empty file), or null.
uint8_t* ReadWholeFile(const std::string& path, int* outLength) {
    *outLength = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return nullptr;
    uint8_t* block = nullptr;
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    if (length >= 0 && length <= INT32_MAX - 16 && std::fseek(f, 0, SEEK_SET) == 0) {
        block = static_cast<uint8_t*>(MEM_ALLOC(length > 0 ? static_cast<size_t>(length) : 1, true));
        if (std::fread(block, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) {
            MEM_FREE(block);
            block = nullptr;
        } else {
            *outLength = static_cast<int>(length);
        }
    }
    std::fclose(f);
    return block;
}

bool IsUrl(const char* name) {
    return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0;
}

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
    uint8_t* bytes;
    int length;
    GetBytes(&bytes, &length, offset, count);
    bool ok = WriteWholeFile(Buffer_MapFileName(fileName), bytes, static_cast<size_t>(length));
    MEM_FREE(bytes);
    return ok;
}

bool IBuffer::Load(const char* fileName, int srcOffset, int count, int destOffset) {
    if (fileName == nullptr || IsUrl(fileName)) return false;
    int length;
    uint8_t* bytes = ReadWholeFile(Buffer_MapFileName(fileName), &length);
    if (bytes == nullptr) return false;
    SetBytes(bytes, length, srcOffset, count, destOffset);
    MEM_FREE(bytes);
    return true;
}

void IBuffer::Base64Encode(Value* out, int offset, int count) {
    if (out == nullptr) return;
    uint8_t* bytes;
    int length;
    GetBytes(&bytes, &length, offset, count);
    char* text = SetTextBlock(out, static_cast<size_t>(4 * static_cast<int64_t>(length) / 3 + 4));
    Base64_Encode(bytes, length, text);
    MEM_FREE(bytes);
}

bool IBuffer::Base64Decode(const char* text, int offset, int count) {
    if (text == nullptr) return false;
    int64_t blockSize = static_cast<int64_t>(std::strlen(text)) * 3 / 4 + 4;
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
    while (n > 0) {
        int64_t piece = n < b.size - at ? n : b.size - at;
        feed(b.data + at, static_cast<uint32_t>(piece));
        n -= piece;
        at = 0;
    }
}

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
    for (int i = 0; i < 20; ++i) digest[i] = static_cast<uint8_t>(ctx.intermediateHash[i / 4] >> (24 - 8 * (i % 4)));
    HexInto(SetTextBlock(out, 41), digest, 20);
}
