// The whole-file image through which files opened for reading are read.
#pragma once

#include <cstdint>

struct MemFile {
    uint8_t* data;     // the whole file, an engine block
    int32_t size;
    int32_t position;  // may pass the size; reads there give nothing
};

// Reads the file through the program mapping, else the save mapping (a full
// path inside either folder maps to itself); null when neither reads. A mode
// holding 't' starts after a UTF-8 byte order mark.
MemFile* MemFile_Open(const char* path, const char* mode);
// An image of the text's bytes (no NUL), read from position 0; null text is empty.
MemFile* MemFile_FromText(const char* text);
void MemFile_Close(MemFile* file);
int32_t MemFile_Tell(const MemFile* file);
// Origin 0 from the start, 1 from the position, 2 back from the end (size -
// offset). Gives the position before the call; nothing is clamped.
int32_t MemFile_Seek(MemFile* file, int32_t offset, int32_t origin);
// Copies up to elementSize * count bytes; gives the bytes copied.
int32_t MemFile_Read(MemFile* file, void* destination, int32_t elementSize, int32_t count);
// The byte at the position, or 255 outside the data; the position advances.
int32_t MemFile_GetChar(MemFile* file);
bool MemFile_AtEnd(const MemFile* file);
// At the end, or on a CR or LF.
bool MemFile_AtLineEnd(const MemFile* file);
// Skips white space, then reads a number as strtod does; gives the count of
// characters the number used (0 and a real of 0 when none stands there).
int32_t MemFile_ReadReal(MemFile* file, double* out);
