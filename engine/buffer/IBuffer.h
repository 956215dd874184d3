// Byte buffers: a block of memory with a read/write position through which
// typed values (fixed-width numbers, booleans, NUL-terminated texts) are
// written and read. Multi-byte values are little-endian.
#pragma once

#include <cstdint>
#include <string>

#include "code/Code_Main.h"

// The type argument of every typed operation.
enum BufferType : int32_t {
    eBuffer_None = 0,
    eBuffer_U8 = 1,
    eBuffer_S8 = 2,
    eBuffer_U16 = 3,
    eBuffer_S16 = 4,
    eBuffer_U32 = 5,
    eBuffer_S32 = 6,
    eBuffer_F16 = 7, // not supported
    eBuffer_F32 = 8,
    eBuffer_F64 = 9,
    eBuffer_Bool = 10,
    eBuffer_String = 11,
};

// Any kind number outside these behaves as fixed.
enum BufferKind : int32_t {
    eBuffer_Fixed = 0,
    eBuffer_Grow = 1,
    eBuffer_Wrap = 2,
    eBuffer_Fast = 3,
};

enum BufferSeekBase : int32_t {
    eBuffer_SeekStart = 0,
    eBuffer_SeekRelative = 1,
    eBuffer_SeekEnd = 2,
};

// Statuses of Write and Read.
constexpr int BUFFER_OK = 0;
constexpr int BUFFER_UNSUPPORTED_TYPE = -1;
constexpr int BUFFER_NO_ROOM = -2;
constexpr int BUFFER_FAST_WRONG_TYPE = -4;
// The real a Read past the end gives.
constexpr double BUFFER_READ_PAST_END = -3.0;

// Width in bytes of types 1 to 10; 0 for text and every other number.
int Buffer_SizeOf(int type);

class IBuffer;

// The byte copy behind Copy, SetBytes, Load and Base64Decode.
bool Buffer_WriteBytes(IBuffer* dest, const uint8_t* data, int length, int srcOffset, int count,
                       int destOffset, bool grow, bool destWraps, bool srcWraps);

class IBuffer {
public:
    // Sized: size + alignment bytes, cleared, the data start aligned.
    IBuffer(int size, int kind, int alignment);
    // Over given memory, not re-aligned; freed with the buffer when ownsMemory.
    IBuffer(void* memory, int size, int kind, int alignment, bool ownsMemory);
    // Empty grow buffer, filled afterwards by Load or Base64Decode.
    IBuffer();
    virtual ~IBuffer();

    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    virtual int Write(int type, const Value* value);
    virtual int Read(int type, Value* out);
    virtual int Seek(int base, int offset);
    virtual void Peek(int offset, int type, Value* out);
    virtual void Poke(int offset, int type, const Value* value);
    virtual bool Save(const char* fileName, int offset, int size);
    virtual bool Load(const char* fileName, int srcOffset, int size, int destOffset);
    virtual void Base64Encode(Value* out, int offset, int size);
    virtual bool Base64Decode(const char* text, int offset, int size);
    virtual void MD5(Value* out, int offset, int size);
    virtual void SHA1(Value* out, int offset, int size);
    virtual void Resize(int newSize);
    virtual void Copy(int srcOffset, int size, IBuffer* dest, int destOffset);
    virtual void Fill(int offset, int size, int type, const Value* value, int elementLength,
                      bool zeroPadding);
    virtual void Reserved1(int, int, int) {}
    virtual void Reserved2(int, int, int) {}

    // Writes the text as type 11; a null text goes as the bytes 04 00.
    void WriteString(const char* text);
    // A new engine copy of the next type-11 text, or null for the null marker
    // (and when no text could be read).
    char* ReadString();
    // A new engine copy of a byte range (null when empty); a negative size
    // reaches to the end.
    void GetBytes(uint8_t** outCopy, int* outLength, int offset, int size);
    bool SetBytes(const void* data, int length, int srcOffset, int count, int destOffset);

    uint8_t* GetData() const { return data; }
    int GetSize() const { return size; }
    int GetPosition() const { return position; }
    int GetAlignment() const { return alignment; }
    int GetKind() const { return kind; }
    int GetWrapOffset() const { return wrapOffset; }
    bool IsGrow() const { return kind == eBuffer_Grow; }
    bool IsWrap() const { return kind == eBuffer_Wrap; }

    uint8_t* allocation = nullptr;
    int64_t allocationSize = 0;
    uint8_t* data = nullptr;
    int32_t size = 0;
    int32_t alignment = 1;
    int32_t kind = eBuffer_Grow;
    int32_t position = 0;
    int32_t wrapOffset = 0;
    Value scratch{VALUE_REAL, nullptr, 0.0}; // for callers passing numbers and texts
    bool ownsMemory = true;

protected:
    void AlignPosition();
    void WrapPosition();
};

class Buffer_Standard : public IBuffer {
public:
    using IBuffer::IBuffer;
};

// Single unsigned bytes only: no alignment, growth or wrap.
class Buffer_Fast : public IBuffer {
public:
    using IBuffer::IBuffer;

    int Write(int type, const Value* value) override;
    int Read(int type, Value* out) override;
    void Peek(int offset, int type, Value* out) override;
    void Poke(int offset, int type, const Value* value) override;
};
