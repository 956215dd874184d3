// CStream: the engine's growable in-memory byte stream with one read/write
// position. It carries the binary form of values and the hexadecimal text
// form of the data structures, whole files read into memory and stored
// script text.
#pragma once

#include <cstdint>

struct Value;

class CStream {
public:
    explicit CStream(int64_t initialSize = 0);
    ~CStream() = default; // the block is released by Free, never implicitly

    void* GetMemory() const { return m_data; }
    int32_t GetSize() const { return static_cast<int32_t>(m_size); }
    int32_t GetPosition() const { return static_cast<int32_t>(m_position); }
    void SetPosition(int64_t position) { m_position = position; }
    int32_t Seek(int64_t offset, int32_t origin);
    bool IsBorrowed() const { return m_borrowed != 0; }
    // Bytes between the position and the end of the data (0 when none).
    int32_t Remaining() const;

    int32_t ReadBuffer(void* dst, int64_t length);
    int32_t Read(void* dst, int64_t length) { return ReadBuffer(dst, length); }
    int32_t ReadInt();
    double ReadDouble();
    // A new memory-manager text, or null for a stored length of 0 (or less).
    char* ReadString();

    int32_t WriteBuffer(const void* src, int64_t length);
    void WriteInt(int32_t value);
    void WriteDouble(double value);
    void WriteString(const char* text);

    // A new memory-manager text of the bytes before the position, two
    // upper-case hex digits a byte; null when the position is 0.
    char* ToHexString() const;
    void FromHexString(const char* text);

    int32_t CopyFrom(CStream* source, int64_t count, bool borrow);
    void LoadFromFile(const char* name, int64_t skip);
    void SubstituteBytes(int32_t key, int64_t start, int64_t length);

    void Free();
    static void Delete(CStream* stream);

private:
    // Makes room for n bytes at the position; false when the write cannot be
    // done (a position before the block, or a stream that would pass 2 GiB).
    bool Reserve(int64_t n);
    // Gives a borrowed stream a block of its own holding the same bytes.
    void Detach(int64_t newSize);

    uint8_t m_borrowed = 0;
    int64_t m_size = 0;
    int64_t m_position = 0;
    uint8_t* m_data = nullptr;
};

// Appends the binary form of one value: the kind word, then its payload.
void Value_WriteToStream(CStream* stream, const Value* value);
// Reads one value in that form into value (its old contents are released).
// False when the stream ran out before the value was complete or the kind
// word is not one the writer produces; value then holds what was read so far,
// always in a state that can be freed.
bool Value_ReadFromStream(Value* value, CStream* stream);

// Where CStream::LoadFromFile finds files: the save area first, then the
// program folder. The file-name module installs the real lookups; until then
// nothing is in the save area and the program folder is the name as given.
struct StreamFileSource {
    bool (*saveFileExists)(const char* name);
    void* (*readSaveFile)(const char* name, int32_t* size);    // memory-manager block or null
    bool (*programFileExists)(const char* name);
    void* (*readProgramFile)(const char* name, int32_t* size); // memory-manager block or null
};
void CStream_SetFileSource(const StreamFileSource* source); // null restores the default
