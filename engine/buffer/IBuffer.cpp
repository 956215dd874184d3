/*
 * Stores typed values in a byte block and reads them back at a shared position, which Peek and
 * Poke leave alone. Write and Read first round that position up to the alignment, then convert
 * numbers through one encoder and decoder. The buffer's kind decides what happens at the end:
 * failure, a doubled block, or a return to the start. For the last case wrapOffset remembers how
 * far completed turns shifted the alignment, so values stay aligned along the whole stream rather
 * than within the block.
 */
#include "buffer/IBuffer.h"

#include <cstring>

#include "base/MemoryManager.h"
#include "buffer/Buffer_Internal.h"

using namespace buffer_detail;

namespace {

// Truncation toward zero as the processor does it: NaN and values out of range
// give the "integer indefinite" (the lowest integer) instead of undefined behaviour.
int32_t TruncateToInt32(double x) {
    // The lower bound lies one below the lowest integer because -2147483648.5 still truncates into
    // range. The negated test also catches NaN, which fails both comparisons.
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(x);
}

int64_t TruncateToInt64(double x) {
    // The upper bound is 2^63 itself, excluded, because the largest int64 has no exact double.
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(x);
}

// Low byte first whatever the processor's order: 0x1234 at width 2 is stored as 34 12.
void StoreLE(uint8_t* out, uint64_t v, int width) {
    for (int i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t LoadLE(const uint8_t* in, int width) {
    uint64_t v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<uint64_t>(in[i]) << (8 * i);
    return v;
}

// Smallest power of two at least the requested value's low nine bits.
int32_t EffectiveAlignment(int requested) {
    // 5 gives 8 and 300 gives 512, while 0 and 512 both give 1. The masks built from alignment - 1
    // work only for powers of two.
    int32_t wanted = requested & 511;
    int32_t a = 1;
    while (a < wanted) a <<= 1;
    return a;
}

bool IsValueType(int type) { return type >= eBuffer_U8 && type <= eBuffer_String; }

} // namespace

namespace buffer_detail {

// Integers keep just their low bytes, with no clamping: as one byte, 300 is stored as 44 and -1 as
// 255.
int EncodeNumber(int type, double value, uint8_t* out) {
    switch (type) {
    case eBuffer_U8:
    case eBuffer_S8: StoreLE(out, static_cast<uint32_t>(TruncateToInt32(value)), 1); return 1;
    case eBuffer_U16:
    case eBuffer_S16: StoreLE(out, static_cast<uint32_t>(TruncateToInt32(value)), 2); return 2;
    // Goes through 64 bits because values from 2147483648 up to 4294967295 do not fit the signed
    // 32-bit conversion.
    case eBuffer_U32: StoreLE(out, static_cast<uint64_t>(TruncateToInt64(value)), 4); return 4;
    case eBuffer_S32: StoreLE(out, static_cast<uint32_t>(TruncateToInt32(value)), 4); return 4;
    case eBuffer_F32: {
        float f = static_cast<float>(value);
        std::memcpy(out, &f, 4);
        return 4;
    }
    case eBuffer_F64: std::memcpy(out, &value, 8); return 8;
    case eBuffer_Bool: out[0] = value > 0.5 ? 1 : 0; return 1;
    default: return 0;
    }
}

double DecodeNumber(int type, const uint8_t* bytes) {
    switch (type) {
    case eBuffer_U8: return bytes[0];
    case eBuffer_S8: return static_cast<int8_t>(bytes[0]);
    case eBuffer_U16: return static_cast<uint16_t>(LoadLE(bytes, 2));
    case eBuffer_S16: return static_cast<int16_t>(LoadLE(bytes, 2));
    case eBuffer_U32: return static_cast<uint32_t>(LoadLE(bytes, 4));
    case eBuffer_S32: return static_cast<int32_t>(LoadLE(bytes, 4));
    case eBuffer_F32: {
        float f;
        std::memcpy(&f, bytes, 4);
        return f;
    }
    case eBuffer_F64: {
        double d;
        std::memcpy(&d, bytes, 8);
        return d;
    }
    case eBuffer_Bool: return bytes[0];
    default: return 0.0;
    }
}

// Leaves the kind as it was, so the caller must set a new kind and content straight after.
static void ReleaseHeld(Value* v) {
    if (v->IsString()) {
        MEM_FREE(v->ref);
        v->ref = nullptr;
    } else if (v->IsArray()) {
        Value_Free(v);
    }
}

void SetReal(Value* v, double x) {
    ReleaseHeld(v);
    v->kind = VALUE_REAL;
    v->ref = nullptr;
    v->real = x;
}

char* SetTextBlock(Value* v, size_t n) {
    char* block;
    // The size query reads the header in front of the text, so a string passed in here must own an
    // engine block.
    if (v->IsString() && v->ref != nullptr && MemoryManager::GetSize(v->ref) >= n) {
        block = static_cast<char*>(v->ref);
        std::memset(block, 0, n);
    } else {
        ReleaseHeld(v);
        block = static_cast<char*>(MEM_ALLOC(n, true));
    }
    v->kind = VALUE_STRING;
    v->ref = block;
    v->real = 0.0;
    return block;
}

const char* TextOf(const Value* v) {
    // Null means "not a string" and makes Write and Poke refuse the value, whereas an empty string
    // is still written as its single NUL.
    if (v == nullptr || !v->IsString()) return nullptr;
    return v->ref != nullptr ? v->Str() : "";
}

} // namespace buffer_detail

int Buffer_SizeOf(int type) {
    switch (type) {
    case eBuffer_U8:
    case eBuffer_S8:
    case eBuffer_Bool: return 1;
    case eBuffer_U16:
    case eBuffer_S16:
    case eBuffer_F16: return 2;
    case eBuffer_U32:
    case eBuffer_S32:
    case eBuffer_F32: return 4;
    case eBuffer_F64: return 8;
    default: return 0;
    }
}

IBuffer::IBuffer(int requestedSize, int bufferKind, int requestedAlignment)
    : alignment(EffectiveAlignment(requestedAlignment)), kind(bufferKind) {
    size = requestedSize > 0 ? requestedSize : 0;
    // The spare alignment bytes leave room to move data up to a boundary, and keep the request
    // above zero for an empty buffer.
    allocationSize = static_cast<int64_t>(size) + alignment;
    allocation = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(allocationSize), true));
    // Rounds up: with alignment 16, a block at 0x1008 gives a start at 0x1010, so data begins 8
    // bytes in. The block's own address must be kept for freeing.
    auto start = (reinterpret_cast<uintptr_t>(allocation) + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
    data = allocation + (start - reinterpret_cast<uintptr_t>(allocation));
}

// Data starts exactly at memory, so alignment here governs only positions. With owns set, memory
// must be an engine block, since the destructor hands it to MEM_FREE.
IBuffer::IBuffer(void* memory, int memorySize, int bufferKind, int requestedAlignment, bool owns)
    : allocation(static_cast<uint8_t*>(memory)),
      data(static_cast<uint8_t*>(memory)),
      size(memory != nullptr && memorySize > 0 ? memorySize : 0),
      alignment(EffectiveAlignment(requestedAlignment)),
      kind(bufferKind),
      ownsMemory(owns) {
    allocationSize = size;
}

IBuffer::IBuffer() = default;

IBuffer::~IBuffer() {
    if (ownsMemory) MEM_FREE(allocation);
    if (scratch.IsString()) MEM_FREE(scratch.ref);
    else if (scratch.IsArray()) Value_Free(&scratch);
}

// With size 10 and alignment 4, position 13 becomes 3 and wrapOffset 2. Their sum, 5, has the same
// remainder by 4 as the stream position 13.
void IBuffer::WrapPosition() {
    if (kind != eBuffer_Wrap || size <= 0 || position < size) return;
    int64_t turns = position / size;
    wrapOffset = static_cast<int32_t>(Mod(wrapOffset + turns * size, alignment));
    position = static_cast<int32_t>(position - turns * size);
}

void IBuffer::AlignPosition() {
    if (alignment > 1) {
        // Rounds the stream position, not the one in the block: position 3 with wrapOffset 2 and
        // alignment 4 moves to 6, as 6 + 2 is a multiple of 4.
        int64_t stream = static_cast<int64_t>(position) + wrapOffset + alignment - 1;
        stream &= ~static_cast<int64_t>(alignment - 1);
        position = static_cast<int32_t>(stream - wrapOffset);
    }
    WrapPosition();
}

// Doubles a grow buffer until it holds at least `needed` bytes; false when no
// int32 size can. An empty buffer starts doubling from one byte, since doubling
// zero never makes room.
static bool GrowToHold(IBuffer* b, int64_t needed) {
    // Held in 64 bits so doubling cannot overflow before the limit is checked. Size 10 with 25
    // needed goes through 20 to 40.
    int64_t newSize = b->size > 0 ? b->size : 1;
    while (newSize < needed) newSize *= 2;
    if (newSize > INT32_MAX) return false;
    if (newSize != b->size) b->Resize(static_cast<int>(newSize));
    return true;
}

int IBuffer::Write(int type, const Value* value) {
    AlignPosition();
    // Only a grow buffer may go on from here; this also keeps an empty wrap buffer away from the
    // divisions by size.
    if (position >= size && kind != eBuffer_Grow) return BUFFER_NO_ROOM;

    if (type == eBuffer_U8 || type == eBuffer_S8) {
        // Aligning may have moved the position well past the end, so the growth is measured from
        // the position, not from the size.
        if (kind == eBuffer_Grow && position >= size && !GrowToHold(this, int64_t(position) + 1))
            return BUFFER_NO_ROOM;
        EncodeNumber(type, value->real, data + position);
        ++position;
        if (position >= size) {
            // A byte that fills a grow buffer doubles it at once, while wider values grow it only
            // when they do not fit. A failed doubling is ignored here because the byte is already
            // stored.
            if (kind == eBuffer_Wrap) WrapPosition();
            else if (kind == eBuffer_Grow) GrowToHold(this, int64_t(size) * 2);
        }
        return BUFFER_OK;
    }
    if (!IsValueType(type) || type == eBuffer_F16) return BUFFER_UNSUPPORTED_TYPE;

    uint8_t number[8];
    const uint8_t* bytes = number;
    int64_t length;
    if (type == eBuffer_String) {
        const char* text = TextOf(value);
        if (text == nullptr) return BUFFER_UNSUPPORTED_TYPE; // nothing to write as text
        bytes = reinterpret_cast<const uint8_t*>(text);
        length = static_cast<int64_t>(std::strlen(text)) + 1;
    } else {
        length = EncodeNumber(type, value->real, number);
    }

    // The growth may replace the block, so data is read again only after it.
    if (position + length > size) {
        if (kind == eBuffer_Grow) {
            if (!GrowToHold(this, position + length)) return BUFFER_NO_ROOM;
        } else if (kind != eBuffer_Wrap) {
            return BUFFER_NO_ROOM;
        }
    }
    // A value may straddle the end, so each byte wraps by itself; a text longer than the buffer
    // overwrites its own beginning.
    if (kind == eBuffer_Wrap) {
        for (int64_t i = 0; i < length; ++i) {
            data[position++] = bytes[i];
            WrapPosition();
        }
    } else {
        std::memcpy(data + position, bytes, static_cast<size_t>(length));
        position += static_cast<int32_t>(length);
    }
    return BUFFER_OK;
}

int IBuffer::Read(int type, Value* out) {
    // Frees what out held, so it must be an initialised value and its old text is gone even when
    // the read fails.
    SetReal(out, 0.0);
    AlignPosition();
    if (position >= size) {
        // Reading past the end still returns BUFFER_OK; the marker in the real is the only sign of
        // it.
        out->real = BUFFER_READ_PAST_END;
        return BUFFER_OK;
    }

    if (type == eBuffer_String) {
        const uint8_t* start = data + position;
        // A text without a NUL ends at the buffer's end, in a wrap buffer too, where it does not
        // continue from the start.
        const void* nul = std::memchr(start, 0, static_cast<size_t>(size - position));
        size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - start)
                       : static_cast<size_t>(size - position);
        char* text = SetTextBlock(out, n + 1);
        std::memcpy(text, start, n);
        // Steps over the NUL; when none was found the position lands at size + 1, which later
        // calls treat as past the end or wrap.
        position += static_cast<int32_t>(n) + 1;
        return BUFFER_OK;
    }

    int width = IsValueType(type) ? Buffer_SizeOf(type) : 0;
    if (kind != eBuffer_Wrap && int64_t(position) + width > size) {
        out->real = BUFFER_READ_PAST_END;
        return BUFFER_OK;
    }
    uint8_t bytes[8];
    if (kind == eBuffer_Wrap) {
        for (int i = 0; i < width; ++i) {
            bytes[i] = data[position++];
            WrapPosition();
        }
    } else {
        std::memcpy(bytes, data + position, static_cast<size_t>(width));
        position += width;
    }
    // Checked after the copy, so a half float is refused yet its two bytes are skipped, while an
    // unknown type moves nothing.
    if (width == 0 || type == eBuffer_F16) return BUFFER_UNSUPPORTED_TYPE;
    out->real = DecodeNumber(type, bytes);
    return BUFFER_OK;
}

int IBuffer::Seek(int base, int offset) {
    int64_t last = size > 0 ? size - 1 : 0;
    switch (base) {
    case eBuffer_SeekStart:
        position = static_cast<int32_t>(Clamp(offset, 0, last));
        wrapOffset = 0;
        break;
    case eBuffer_SeekEnd: {
        // Counted back from the last byte, not from the end.
        int64_t back = offset < size - 2 ? offset : int64_t(size) - 2;
        if (back < 0) back = 0;
        // With size 10, offset 0 gives 9, offset 3 gives 6, and offset 50 is cut to 8 and gives 1.
        // Negative offsets count as 0.
        position = static_cast<int32_t>(Clamp(int64_t(size) - 1 - back, 0, last));
        wrapOffset = 0;
        break;
    }
    case eBuffer_SeekRelative: {
        int64_t target = int64_t(position) + offset;
        if (kind == eBuffer_Wrap && size > 0) {
            if (target < 0) {
                // Rounds up to the whole turns that bring target back to zero or more: size 10,
                // position 3 and offset -5 give -2, one turn and position 8. The offset is lowered
                // by the same turns to keep the stream alignment.
                int64_t turns = (-target + size - 1) / size;
                target += turns * size;
                wrapOffset = static_cast<int32_t>(Mod(wrapOffset - turns * size, alignment));
            }
            position = static_cast<int32_t>(target);
            WrapPosition();
        } else {
            // Other kinds stop at the last byte, so a seek cannot reach the append position of a
            // full buffer.
            position = static_cast<int32_t>(Clamp(target, 0, last));
        }
        break;
    }
    default: break;
    }
    return position;
}

void IBuffer::Peek(int offset, int type, Value* out) {
    SetReal(out, 0.0);
    if (offset < 0 || !IsValueType(type) || type == eBuffer_F16 || type == eBuffer_String) return;
    int width = Buffer_SizeOf(type);
    uint8_t bytes[8];
    if (kind == eBuffer_Wrap) {
        if (size <= 0) return;
        int64_t at = offset % size;
        // At size 10, a 16-bit value at offset 9 takes bytes 9 and 0.
        for (int i = 0; i < width; ++i) bytes[i] = data[(at + i) % size];
    } else {
        // Taking width from size lets a short buffer give a negative limit that refuses every
        // offset.
        if (int64_t(offset) > int64_t(size) - width) return;
        std::memcpy(bytes, data + offset, static_cast<size_t>(width));
    }
    out->real = DecodeNumber(type, bytes);
}

// Never grows the buffer or applies the alignment: a value that does not fit entirely is dropped,
// except in a wrap buffer, where it continues at the start.
void IBuffer::Poke(int offset, int type, const Value* value) {
    if (offset < 0 || !IsValueType(type) || type == eBuffer_F16) return;
    uint8_t number[8];
    const uint8_t* bytes = number;
    int64_t length;
    if (type == eBuffer_String) {
        const char* text = TextOf(value);
        if (text == nullptr) return;
        bytes = reinterpret_cast<const uint8_t*>(text);
        length = static_cast<int64_t>(std::strlen(text)) + 1;
    } else {
        length = EncodeNumber(type, value->real, number);
    }
    if (kind == eBuffer_Wrap) {
        if (size <= 0) return;
        int64_t at = offset % size;
        for (int64_t i = 0; i < length; ++i) data[(at + i) % size] = bytes[i];
    } else {
        if (int64_t(offset) > int64_t(size) - length) return;
        std::memcpy(data + offset, bytes, static_cast<size_t>(length));
    }
}

void IBuffer::WriteString(const char* text) {
    static const char kNullMarker[] = "\x04";
    // Only borrows the text, which Write reads without freeing; the one-byte marker keeps null
    // distinct from an empty string.
    Value v{VALUE_STRING, const_cast<char*>(text ? text : kNullMarker), 0.0};
    Write(eBuffer_String, &v);
}

char* IBuffer::ReadString() {
    Value v{VALUE_REAL, nullptr, 0.0};
    Read(eBuffer_String, &v);
    // At the end of the data Read leaves a real instead of a string, so null can mean either that
    // or a stored null.
    if (!v.IsString()) return nullptr; // nothing left to read
    char* text = static_cast<char*>(v.ref);
    if (text != nullptr && text[0] == 4 && text[1] == '\0') {
        MEM_FREE(text);
        return nullptr;
    }
    // The block passes to the caller, who must free it with MEM_FREE.
    return text;
}
