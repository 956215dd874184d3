/*
 * Keeps a growable byte block with one position and builds the binary form of values on top of it.
 * The Read methods are bounded by Remaining and come up short or give zero at the end of the data;
 * the Write methods go through WriteBuffer and Reserve, which copies a borrowed block before
 * growing it. WriteValue and ReadValue mirror each other field by field, so a change to one needs
 * the same change in the other. Whole files arrive through the replaceable function table
 * g_fileSource.
 */
#include "support/Support_Stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/MemoryManager.h"
#include "code/Code_Main.h"

namespace {

constexpr int64_t kMaxStreamSize = 0x7FFFFFFF;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Both letter cases count, 'b' and 'B' giving 11; -1 marks a character that is no digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// An empty file still gets a 1-byte block with *size 0, so null means the file could not be
// opened, measured or read in full.
void* ReadWholeFile(const char* path, int32_t* size) {
    *size = 0;
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return nullptr;
    void* data = nullptr;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long length = std::ftell(f);
        if (length >= 0 && length <= kMaxStreamSize && std::fseek(f, 0, SEEK_SET) == 0) {
            data = MEM_ALLOC(length > 0 ? static_cast<size_t>(length) : 1, true);
            if (std::fread(data, 1, static_cast<size_t>(length), f) == static_cast<size_t>(length)) {
                *size = static_cast<int32_t>(length);
            } else {
                MEM_FREE(data);
                data = nullptr;
            }
        }
    }
    std::fclose(f);
    return data;
}

bool NoSaveFile(const char*) { return false; }
void* ReadNoSaveFile(const char*, int32_t* size) {
    *size = 0;
    return nullptr;
}
bool PlainFileExists(const char* name) {
    FILE* f = std::fopen(name, "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

const StreamFileSource kDefaultSource = {NoSaveFile, ReadNoSaveFile, PlainFileExists, ReadWholeFile};
StreamFileSource g_fileSource = kDefaultSource;

bool ReadValue(Value* value, CStream* stream, int depth);

bool ReadArray(Value* value, CStream* stream, int depth) {
    ValueArray* array = ValueArray_Create(value);
    // Attached before the first check, so a false return leaves the partial array reachable from
    // value.
    value->ref = array;
    if (stream->Remaining() < 4) return false;
    int32_t rows = stream->ReadInt();
    // Every row costs at least its 4-byte length.
    if (rows < 0 || rows > stream->Remaining() / 4) return false;
    // Tested before the nesting limit because WriteValue stores a too deeply nested array as 0
    // rows, and that must read back.
    if (rows == 0) return true;
    if (depth >= VALUE_NESTING_LIMIT) return false;
    array->rows = static_cast<ValueArrayRow*>(MEM_ALLOC(static_cast<size_t>(rows) * sizeof(ValueArrayRow), true));
    // From here the array claims all its rows although none is read yet, so the block has to start
    // zeroed: a failure midway leaves the later rows without items.
    array->rowCount = rows;
    for (int32_t r = 0; r < rows; ++r) {
        if (stream->Remaining() < 4) return false;
        int32_t length = stream->ReadInt();
        // Each item costs at least its 4-byte kind word: with 20 bytes left, a length of 6 is
        // refused before anything is allocated.
        if (length < 0 || length > stream->Remaining() / 4) return false;
        if (length == 0) continue;
        ValueArrayRow& row = array->rows[r];
        row.items = static_cast<Value*>(MEM_ALLOC(static_cast<size_t>(length) * sizeof(Value), true));
        row.length = length;
        for (int32_t i = 0; i < length; ++i) {
            if (!ReadValue(&row.items[i], stream, depth + 1)) return false;
        }
    }
    return true;
}

bool ReadValue(Value* value, CStream* stream, int depth) {
    Value_Free(value);
    value->kind = VALUE_REAL;
    value->ref = nullptr;
    if (stream->Remaining() < 4) {
        value->real = 0;
        return false;
    }
    uint32_t kind = static_cast<uint32_t>(stream->ReadInt());
    switch (kind) {
    case VALUE_REAL: {
        // Asked before the read, since ReadDouble answers a short field with 0, which looks like a
        // stored 0.
        bool whole = stream->Remaining() >= 8;
        value->real = stream->ReadDouble();
        return whole;
    }
    case VALUE_STRING: {
        value->kind = VALUE_STRING;
        value->real = 0;
        if (stream->Remaining() < 4) return false;
        int32_t length = stream->ReadInt();
        if (length < 0) return false;
        // A cut-off text keeps what is there: a length of 10 with 4 bytes left gives 4 characters
        // and a false return.
        int32_t take = std::min(length, stream->Remaining());
        if (take > 0) {
            char* text = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(take) + 1, true));
            stream->ReadBuffer(text, take);
            value->ref = text;
        }
        return take == length;
    }
    case VALUE_ARRAY:
        value->kind = VALUE_ARRAY;
        value->real = 0;
        return ReadArray(value, stream, depth);
    default:
        break;
    }
    uint32_t marks = kind & 0xC0000000u;
    if (marks == 0) {
        // No writer produces this kind word.
        value->real = 0;
        return false;
    }
    // A marked value travels as its kind word alone: it keeps its mark but
    // no handle, and -1 names no structure, so a later clear destroys nothing.
    value->kind = marks;
    value->real = -1;
    return true;
}

} // namespace

// The table is copied, so the caller's struct need not outlive the call.
void CStream_SetFileSource(const StreamFileSource* source) { g_fileSource = source ? *source : kDefaultSource; }

CStream::CStream(int64_t initialSize) {
    if (initialSize > 0) {
        m_size = std::min(initialSize, kMaxStreamSize);
        m_data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(m_size), true));
    }
}

// Origins 0, 1 and 2 count from the start, the position and the end; another origin moves nothing.
// The result is not clamped: past the end reads find nothing, and before the start Reserve refuses
// a write.
int32_t CStream::Seek(int64_t offset, int32_t origin) {
    switch (origin) {
    case 0: m_position = offset; break;
    case 1: m_position += offset; break;
    case 2: m_position = GetSize() + offset; break;
    default: break;
    }
    return GetPosition();
}

int32_t CStream::Remaining() const {
    int64_t size = GetSize();
    int64_t position = GetPosition();
    if (m_data == nullptr || position < 0 || position >= size) return 0;
    return static_cast<int32_t>(size - position);
}

// Unlike ReadInt, this accepts a partial read: asked for 10 bytes with 6 left, it copies 6 and
// returns 6.
int32_t CStream::ReadBuffer(void* dst, int64_t length) {
    if (dst == nullptr) return 0;
    int64_t n = std::min<int64_t>(length, Remaining());
    if (n <= 0) return 0;
    std::memcpy(dst, m_data + GetPosition(), static_cast<size_t>(n));
    m_position = GetPosition() + n;
    return static_cast<int32_t>(n);
}

// A field that begins before the end but does not fit is refused as a whole,
// so the position never passes the data.
int32_t CStream::ReadInt() {
    int32_t v = 0;
    if (Remaining() < 4) return v;
    // The position may fall on any byte, so the field is copied rather than read through a
    // possibly misaligned pointer.
    std::memcpy(&v, m_data + GetPosition(), 4);
    m_position = GetPosition() + 4;
    return v;
}

double CStream::ReadDouble() {
    double v = 0.0;
    if (Remaining() < 8) return v;
    std::memcpy(&v, m_data + GetPosition(), 8);
    m_position = GetPosition() + 8;
    return v;
}

char* CStream::ReadString() {
    int32_t length = ReadInt();
    if (length <= 0) return nullptr;
    // Sized to what is really there: a damaged length cannot ask for gigabytes.
    int32_t take = std::min(length, Remaining());
    // The extra byte is the terminator; nothing here writes it, so the block must come back
    // zeroed.
    char* text = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(take) + 1, true));
    ReadBuffer(text, take);
    return text;
}

// Leaves m_size alone: Reserve sets it afterwards, and CopyFrom passes the current size. The old
// block is not freed, because it belongs to the lender.
void CStream::Detach(int64_t newSize) {
    uint8_t* own = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(std::max<int64_t>(newSize, 1)), true));
    if (m_data != nullptr) std::memcpy(own, m_data, static_cast<size_t>(std::min<int64_t>(GetSize(), newSize)));
    m_data = own;
    m_borrowed = 0;
}

// Growth sets m_size to the whole new block, so GetSize can exceed the bytes written. With size
// 100 and position 90, 20 more bytes need 110, and doubling gives 200. Code that wants just the
// written bytes goes by the position, as ToHexString does.
bool CStream::Reserve(int64_t n) {
    int64_t size = GetSize();
    int64_t position = GetPosition();
    if (position < 0) return false;
    if (n <= size - position) return true;
    int64_t needed = position + n;
    if (needed > kMaxStreamSize) return false;
    int64_t newSize = std::min(std::max(2 * size, needed), kMaxStreamSize);
    if (m_borrowed) {
        // The bytes belong to another stream: take a copy before growing.
        Detach(newSize);
    } else {
        MEM_SETLENGTH(&m_data, static_cast<size_t>(newSize));
    }
    m_size = newSize;
    return true;
}

int32_t CStream::WriteBuffer(const void* src, int64_t length) {
    if (length <= 0 || src == nullptr || !Reserve(length)) return 0;
    std::memmove(m_data + GetPosition(), src, static_cast<size_t>(length));
    m_position = GetPosition() + length;
    return static_cast<int32_t>(length);
}

void CStream::WriteInt(int32_t value) { WriteBuffer(&value, 4); }

void CStream::WriteDouble(double value) { WriteBuffer(&value, 8); }

// Null and the empty text are both stored as length 0, so ReadString returns null for either. The
// terminator is not stored: "abc" takes 4 + 3 = 7 bytes.
void CStream::WriteString(const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    WriteInt(static_cast<int32_t>(length));
    WriteBuffer(text, static_cast<int64_t>(length));
}

char* CStream::ToHexString() const {
    int64_t count = std::min<int64_t>(GetPosition(), GetSize());
    if (m_data == nullptr || count <= 0) return nullptr;
    char* text = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(2 * count + 1), false));
    for (int64_t i = 0; i < count; ++i) {
        text[2 * i] = kHexDigits[m_data[i] >> 4];
        text[2 * i + 1] = kHexDigits[m_data[i] & 0xF];
    }
    text[2 * count] = '\0';
    return text;
}

// Replaces the contents and leaves the position at 0; a null or empty text changes nothing. "4F6b"
// gives the bytes 0x4F and 0x6B, and an odd last digit is ignored.
void CStream::FromHexString(const char* text) {
    if (text == nullptr || text[0] == '\0') return;
    size_t length = std::strlen(text);
    int64_t n = 0;
    for (size_t i = 0; i + 1 < length; i += 2) {
        if (HexValue(text[i]) >= 0 && HexValue(text[i + 1]) >= 0) ++n;
    }
    if (m_borrowed) {
        // Without letting go of the pointer, the resize below would act on the lender's block.
        m_data = nullptr;
        m_borrowed = 0;
    }
    MEM_SETLENGTH(&m_data, static_cast<size_t>(n));
    m_size = n;
    m_position = 0;
    for (int64_t k = 0; k < n; ++k) {
        // A stray character inside the decoded pairs counts as a zero digit.
        int hi = std::max(HexValue(text[2 * k]), 0);
        int lo = std::max(HexValue(text[2 * k + 1]), 0);
        m_data[k] = static_cast<uint8_t>((hi << 4) | lo);
    }
}

// A count of 0 means the whole source from its start, whatever its position; another count starts
// at the source's position. With borrow, this stream points into the source's block, which must
// neither move nor be freed while the loan lasts.
int32_t CStream::CopyFrom(CStream* source, int64_t count, bool borrow) {
    if (source == nullptr || source == this) return 0;
    if (count == 0) {
        // Writing into a borrowed block would change the lender's bytes, so the stream gets its
        // own copy first.
        if (m_borrowed) Detach(GetSize());
        source->m_position = 0;
        int32_t written = WriteBuffer(source->m_data, source->GetSize());
        source->m_position = source->GetSize();
        return written;
    }
    // Never more than the source still holds, so neither stream reads past its block.
    int64_t take = std::min<int64_t>(count, source->Remaining());
    if (take < 0) take = 0;
    if (borrow) {
        if (!m_borrowed) MEM_FREE(m_data);
        m_data = take > 0 ? source->m_data + source->GetPosition() : nullptr;
        m_borrowed = take > 0 ? 1 : 0;
        m_size = take;
        // The position stands at the end, as after a copy, so a reader must seek back to 0.
        m_position = take;
        source->m_position = source->GetPosition() + take;
        return static_cast<int32_t>(take);
    }
    if (m_borrowed) Detach(GetSize());
    int32_t written = WriteBuffer(source->m_data + source->GetPosition(), take);
    source->m_position = source->GetPosition() + take;
    return written;
}

// When the save area has the name, the program folder is not tried, even if the read then fails.
// With skip 4 a 10-byte file gives 6 bytes; with skip 12 it gives size 0.
void CStream::LoadFromFile(const char* name, int64_t skip) {
    Free();
    // Free does nothing for a borrowed block, so the loan is dropped here.
    m_data = nullptr;
    m_size = 0;
    m_borrowed = 0;
    if (name == nullptr) return;
    int32_t length = 0;
    void* file = nullptr;
    if (g_fileSource.saveFileExists(name)) {
        file = g_fileSource.readSaveFile(name, &length);
    } else if (g_fileSource.programFileExists(name)) {
        file = g_fileSource.readProgramFile(name, &length);
    }
    if (file == nullptr) return;
    if (skip <= 0) {
        m_data = static_cast<uint8_t*>(file);
        m_size = length;
        return;
    }
    int64_t size = std::max<int64_t>(length - skip, 0);
    // A found file always leaves a block, so callers can tell it from a missing one.
    m_data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(std::max<int64_t>(size, 1)), true));
    if (size > 0) std::memcpy(m_data, static_cast<uint8_t*>(file) + skip, static_cast<size_t>(size));
    m_size = size;
    MEM_FREE(file);
}

// The order is shuffled from the key alone, then neighbours become partners: if order[0] is 7 and
// order[1] is 200, 7 turns into 200 and 200 into 7. Changing a constant or a step here makes text
// hidden earlier unreadable.
void CStream::SubstituteBytes(int32_t key, int64_t start, int64_t length) {
    // The table swaps bytes in pairs, so one pass hides a text and a second
    // pass with the same key restores it.
    uint8_t order[256];
    for (int i = 0; i < 256; ++i) order[i] = static_cast<uint8_t>(i);
    uint32_t seed = static_cast<uint32_t>(key) * 2654435761u + 0x9E3779B9u;
    for (int i = 255; i > 0; --i) {
        seed = seed * 1103515245u + 12345u;
        int j = static_cast<int>((seed >> 8) % static_cast<uint32_t>(i + 1));
        std::swap(order[i], order[j]);
    }
    uint8_t table[256];
    for (int i = 0; i < 256; i += 2) {
        table[order[i]] = order[i + 1];
        table[order[i + 1]] = order[i];
    }
    if (m_data == nullptr) return;
    int64_t size = GetSize();
    int64_t from = std::max<int64_t>(start, 0);
    // The end counts from the start as given: start -2 with length 5 changes bytes 0 to 2. A
    // length below 1 runs to the end of the data.
    int64_t to = length < 1 ? size : std::min(size, start + length);
    for (int64_t i = from; i < to; ++i) m_data[i] = table[m_data[i]];
}

void CStream::Free() {
    if (m_borrowed) return;
    MEM_FREE(m_data);
    m_data = nullptr;
    m_size = 0;
}

void CStream::Delete(CStream* stream) {
    if (stream == nullptr) return;
    stream->Free();
    delete stream;
}

namespace {
// An array of one row with two reals takes 4 bytes each for kind, row count and length, then 2 *
// 12 for the items: 36 in all.
void WriteValue(CStream* stream, const Value* value, const ValueArrayTrail* trail) {
    stream->WriteInt(static_cast<int32_t>(value->kind));
    switch (value->kind) {
    case VALUE_REAL:
        stream->WriteDouble(value->real);
        break;
    case VALUE_STRING:
        stream->WriteString(value->Str());
        break;
    case VALUE_ARRAY: {
        const ValueArray* array = value->Array();
        // An array met again inside itself, or past the nesting limit, is
        // written empty, so the text ends and reads back.
        if (array == nullptr || !ValueArrayTrail_MayEnter(trail, array)) {
            stream->WriteInt(0);
            break;
        }
        // The trail chains stack entries outwards from this array, so it names just the arrays now
        // being written, not one already finished beside them.
        const ValueArrayTrail inside{array, trail};
        stream->WriteInt(array->rowCount);
        for (int32_t r = 0; r < array->rowCount; ++r) {
            const ValueArrayRow& row = array->rows[r];
            stream->WriteInt(row.length);
            for (int32_t i = 0; i < row.length; ++i) WriteValue(stream, &row.items[i], &inside);
        }
        break;
    }
    default:
        break; // a marked handle: the kind word alone
    }
}
} // namespace

void Value_WriteToStream(CStream* stream, const Value* value) { WriteValue(stream, value, nullptr); }

bool Value_ReadFromStream(Value* value, CStream* stream) { return ReadValue(value, stream, 0); }
