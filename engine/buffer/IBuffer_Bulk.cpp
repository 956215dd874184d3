// Byte-range operations: resize, copy, fill and the raw byte transfers.
#include <cstring>
#include <vector>

#include "base/MemoryManager.h"
#include "buffer/Buffer_Internal.h"
#include "buffer/IBuffer.h"

using namespace buffer_detail;

// Settles the source range first, then the destination range, and only then moves bytes. A
// negative count stands for the whole source length. The result is false when there is no source
// or destination, when growth would pass the int range, or when a destination that may not grow is
// empty; a copy clipped to fit still gives true.
bool Buffer_WriteBytes(IBuffer* dest, const uint8_t* src, int length, int srcOffset, int count,
                       int destOffset, bool grow, bool destWraps, bool srcWraps) {
    if (dest == nullptr || src == nullptr || length <= 0) return false;
    int64_t n = count < 0 ? length : count;
    int64_t s = srcOffset;
    // With length 10, srcOffset 8 and count 4, a wrapping source yields bytes 8, 9, 0, 1, while
    // any other source is cut to the 2 bytes left. A wrapping range that doesn't cross the end
    // drops the flag, so the plain single move can serve it.
    if (srcWraps) {
        s = Mod(s, length);
        if (s + n <= length) srcWraps = false;
    } else {
        s = Clamp(s, 0, length - 1);
        if (n > length - s) n = length - s;
    }

    int64_t d = destOffset;
    // Growth reaches exactly d + n and the range isn't clipped. Resize replaces dest->data, so src
    // must not point into the destination's own memory; Copy takes its snapshot for this reason.
    if (grow) {
        if (d < 0) d = 0;
        if (d + n > dest->size) {
            if (d + n > INT32_MAX) return false;
            dest->Resize(static_cast<int>(d + n));
        }
    } else {
        if (dest->size == 0) return false;
        if (destWraps) {
            d = Mod(d, dest->size);
        } else {
            d = Clamp(d, 0, dest->size - 1);
            if (n > dest->size - d) n = dest->size - d;
        }
    }
    if (n <= 0) return true;

    // Read after the possible Resize, so that the loop wraps at the new size.
    const int64_t destSize = dest->size;
    // Each piece stops at whichever end comes first, source or destination. Writing 5 bytes at
    // offset 6 of an 8-byte wrap buffer moves 2 bytes to 6 and then 3 bytes to 0. A count above
    // the destination size goes round again and overwrites the earlier bytes.
    if (srcWraps || destWraps) {
        while (n > 0) {
            int64_t piece = n;
            if (piece > destSize - d) piece = destSize - d;
            if (piece > length - s) piece = length - s;
            std::memmove(dest->data + d, src + s, static_cast<size_t>(piece));
            n -= piece;
            s = (s + piece) % length;
            d = (d + piece) % destSize;
        }
    } else {
        std::memmove(dest->data + d, src + s, static_cast<size_t>(n));
    }
    return true;
}

// The outputs are emptied first, so each early return leaves a null copy of length 0. The range
// stops at the end even in a wrap buffer: size 10, offset 15 and count 3 give the single byte 9.
// The caller frees the copy with MEM_FREE.
void IBuffer::GetBytes(uint8_t** outCopy, int* outLength, int offset, int count) {
    *outCopy = nullptr;
    *outLength = 0;
    if (size <= 0 || data == nullptr) return;
    int64_t start = Clamp(offset, 0, size - 1);
    int64_t n = count < 0 ? size - start : count;
    if (n > size - start) n = size - start;
    if (n <= 0) return;
    *outCopy = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(n), false));
    std::memcpy(*outCopy, data + start, static_cast<size_t>(n));
    *outLength = static_cast<int>(n);
}

bool IBuffer::SetBytes(const void* bytes, int length, int srcOffset, int count, int destOffset) {
    if (bytes == nullptr) return false;
    // A buffer of size 0 grows here whatever its kind, which lets Load and Base64Decode fill an
    // empty one.
    Buffer_WriteBytes(this, static_cast<const uint8_t*>(bytes), length, srcOffset, count, destOffset,
                      kind == eBuffer_Grow || size == 0, kind == eBuffer_Wrap, false);
    return true;
}

// The kind of this buffer decides whether reading wraps, and the kind of dest decides whether
// writing grows or wraps. Neither position moves.
void IBuffer::Copy(int srcOffset, int count, IBuffer* dest, int destOffset) {
    if (dest == nullptr || data == nullptr) return;
    const uint8_t* src = data;
    // Growing a buffer replaces its memory, so a copy within one buffer reads
    // from a snapshot of the bytes instead.
    std::vector<uint8_t> snapshot;
    if (dest == this) {
        snapshot.assign(data, data + size);
        src = snapshot.data();
    }
    Buffer_WriteBytes(dest, src, size, srcOffset, count, destOffset,
                      dest->kind == eBuffer_Grow || dest->size == 0, dest->kind == eBuffer_Wrap,
                      kind == eBuffer_Wrap);
}

void IBuffer::Resize(int newSize) {
    if (newSize < 0) newSize = 0;
    int64_t newAllocationSize = static_cast<int64_t>(newSize) + alignment;
    auto* newAllocation = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(newAllocationSize), true));
    // Rounds the block's address up to the alignment, which must be a power of two for the mask to
    // work. With alignment 8, an address ending in 3 moves up 5 bytes. The shift is at most
    // alignment - 1, so the extra alignment bytes in the allocation cover it.
    auto start = (reinterpret_cast<uintptr_t>(newAllocation) + alignment - 1) &
                 ~static_cast<uintptr_t>(alignment - 1);
    uint8_t* newData = newAllocation + (start - reinterpret_cast<uintptr_t>(newAllocation));
    int keep = size < newSize ? size : newSize;
    if (keep > 0 && data != nullptr) std::memcpy(newData, data, static_cast<size_t>(keep));
    // The old block goes only after its bytes were copied. Memory lent by a caller is left alone,
    // and from here on the buffer owns its new block.
    if (ownsMemory) MEM_FREE(allocation);
    allocation = newAllocation;
    allocationSize = newAllocationSize;
    data = newData;
    ownsMemory = true;
    size = newSize;
    // A position equal to the new size also returns to 0, not just one beyond it.
    if (position >= size) {
        position = 0;
        wrapOffset = 0;
    }
}

// Repeats one encoded value over the range without growing the buffer or moving its position. With
// a positive elementLength, copies start every elementLength bytes counted from the start;
// otherwise they start at multiples of the alignment counted from the beginning of the data.
// Number types read value directly, so it must not be null for them.
void IBuffer::Fill(int offset, int count, int type, const Value* value, int elementLength, bool zeroPadding) {
    if (size <= 0 || data == nullptr || type < eBuffer_U8 || type > eBuffer_String || type == eBuffer_F16)
        return;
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
    // The cut can drop a text's NUL: "abcd" with elementLength 3 is written as abc alone.
    if (elementLength > 0 && length > elementLength) length = elementLength;

    int64_t n = count < 0 ? size : count;
    int64_t start = offset;
    const bool wraps = kind == eBuffer_Wrap;
    if (wraps) {
        start = Mod(start, size);
    } else {
        if (start < 0 || start >= size) return;
        if (n > size - start) n = size - start;
    }

    // Positions count on past the end in a wrap buffer; bytes land modulo the size.
    auto at = [&](int64_t pos) -> uint8_t& { return data[wraps ? pos % size : pos]; };
    const int64_t end = start + n;
    int64_t pos = start;
    // With alignment 4, the 3-byte text "hi" and range 0 to 10, copies land at 0 and 4, bytes 3
    // and 7 are padding, and bytes 8 and 9 are a tail too short for a third copy. Every pass
    // advances pos, because length is at least 1 and nextDue lies beyond pos.
    while (pos < end) {
        bool due;
        int64_t nextDue;
        if (elementLength > 0) {
            int64_t rel = pos - start;
            due = rel % elementLength == 0;
            nextDue = start + (rel / elementLength + 1) * elementLength;
        } else {
            due = pos % alignment == 0;
            nextDue = (pos / alignment + 1) * alignment;
        }
        if (due && pos + length <= end) {
            for (int64_t i = 0; i < length; ++i) at(pos + i) = bytes[i];
            pos += length;
            continue;
        }
        // Padding up to the next copy, or the tail too short for one.
        int64_t padEnd = due || nextDue > end ? end : nextDue;
        // Without zeroPadding the gaps keep their old bytes.
        if (zeroPadding)
            for (int64_t p = pos; p < padEnd; ++p) at(p) = 0;
        pos = padEnd;
    }
}
