/*
 * Serves files from memory and keeps the list of asynchronous requests. An image is loaded whole
 * when opened, after which reads and seeks only move a position over its bytes; every access to a
 * byte is preceded by a range test, so the position itself may lie outside the data. Requests link
 * themselves into a shared list when constructed and leave it on delivery or removal. Delivery
 * takes two calls: HTTP_DeliverNext runs the completion and holds the request aside, and
 * HTTP_AfterDelivery releases it with its map once the event has run.
 */
#include "io/LoadSaveFOpen.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/MemoryManager.h"
#include "io/LoadSave.h"
#include "io/LoadSave_Internal.h"
#include "run/Run_State.h"
#include "support/Support_Data_Structures.h"

namespace {

// Positions are worked out in 64 bits and held at the int32_t limits, so a step past INT32_MAX
// stays there instead of overflowing.
int32_t Saturate(int64_t x) {
    if (x > INT32_MAX) return INT32_MAX;
    if (x < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(x);
}

// A position before the data reads nothing, like one past its end.
bool Readable(const MemFile* file) { return file->position >= 0 && file->position < file->size; }

// Bytes strtod may take: signs, digits, points, exponents, hex digits and the
// letters of "inf", "nan" and "nan(...)".
bool NumberByte(uint8_t c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.' || c == '_' || c == '(' || c == ')';
}

// The save mapping is tried both when the program mapping refuses the name and when its file
// cannot be read. A refusal is reported only if both mappings refuse a non-empty name.
uint8_t* ReadImage(const char* path, int32_t* size) {
    std::string program = LoadSave_Map(LoadSaveMapping::Program, path, false);
    uint8_t* data = program.empty() ? nullptr : LoadSave_ReadWholeFile(program.c_str(), size);
    if (data != nullptr) return data;
    std::string save = LoadSave_Map(LoadSaveMapping::Save, path, false);
    if (program.empty() && save.empty() && path != nullptr && path[0] != '\0') LoadSave_ReportRefused(path);
    return save.empty() ? nullptr : LoadSave_ReadWholeFile(save.c_str(), size);
}

} // namespace

MemFile* MemFile_Open(const char* path, const char* mode) {
    int32_t size = 0;
    uint8_t* data = ReadImage(path, &size);
    if (data == nullptr) return nullptr;
    MemFile* file = static_cast<MemFile*>(MEM_ALLOC(sizeof(MemFile), true));
    file->data = data;
    file->size = size;
    file->position = 0;
    bool text = mode != nullptr && std::strchr(mode, 't') != nullptr;
    // The mark stays in the data: MemFile_Tell gives 3 at first, and a seek to 0 lands on the mark
    // again.
    if (text && size > 2 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) file->position = 3;
    return file;
}

MemFile* MemFile_FromText(const char* text) {
    size_t n = text != nullptr ? std::strlen(text) : 0;
    if (n > static_cast<size_t>(INT32_MAX - 64)) return nullptr;
    MemFile* file = static_cast<MemFile*>(MEM_ALLOC(sizeof(MemFile), true));
    // Empty text still gets a one-byte block, while size stays 0 so nothing is read from it.
    file->data = static_cast<uint8_t*>(MEM_ALLOC(n > 0 ? n : 1, true));
    if (n > 0) std::memcpy(file->data, text, n);
    file->size = static_cast<int32_t>(n);
    file->position = 0;
    return file;
}

void MemFile_Close(MemFile* file) {
    if (file == nullptr) return;
    MEM_FREE(file->data);
    MEM_FREE(file);
}

int32_t MemFile_Tell(const MemFile* file) { return file != nullptr ? file->position : 0; }

// With size 100 and origin 2, offset 10 gives 90 and offset -5 gives 105, past the end. An unknown
// origin leaves the position alone.
int32_t MemFile_Seek(MemFile* file, int32_t offset, int32_t origin) {
    if (file == nullptr) return 0;
    int32_t before = file->position;
    switch (origin) {
    case 0: file->position = offset; break;
    case 1: file->position = Saturate(static_cast<int64_t>(file->position) + offset); break;
    case 2: file->position = Saturate(static_cast<int64_t>(file->size) - offset); break;
    default: break;
    }
    return before;
}

int32_t MemFile_Read(MemFile* file, void* destination, int32_t elementSize, int32_t count) {
    if (file == nullptr || destination == nullptr || !Readable(file)) return 0;
    // The product is taken in 64 bits because 65536 * 65536 would overflow 32. It is then cut to
    // the bytes left, so the last element may be copied in part.
    int64_t n = static_cast<int64_t>(elementSize) * count;
    if (n <= 0) return 0;
    int64_t left = static_cast<int64_t>(file->size) - file->position;
    if (n > left) n = left;
    std::memcpy(destination, file->data + file->position, static_cast<size_t>(n));
    file->position += static_cast<int32_t>(n);
    return static_cast<int32_t>(n);
}

int32_t MemFile_GetChar(MemFile* file) {
    if (file == nullptr) return 255;
    // A stored 0xFF byte also gives 255; only MemFile_AtEnd, asked before the read, tells the two
    // apart.
    int32_t c = Readable(file) ? file->data[file->position] : 255;
    file->position = Saturate(static_cast<int64_t>(file->position) + 1);
    return c;
}

bool MemFile_AtEnd(const MemFile* file) { return file == nullptr || file->position >= file->size; }

bool MemFile_AtLineEnd(const MemFile* file) {
    if (MemFile_AtEnd(file)) return true;
    // A negative position is not at the end, yet has no byte to look at.
    if (!Readable(file)) return false;
    uint8_t c = file->data[file->position];
    return c == '\r' || c == '\n';
}

// The count leaves out the white space skipped, which stays consumed even when no number follows.
// From "  12.5,7" the copied run is "12.5", the result 4 and the new position 6.
int32_t MemFile_ReadReal(MemFile* file, double* out) {
    if (out != nullptr) *out = 0;
    if (file == nullptr) return 0;
    while (Readable(file) && std::isspace(file->data[file->position])) ++file->position;
    if (!Readable(file)) return 0;

    // strtod needs a terminated text: take the run of bytes it could use.
    int32_t end = file->position;
    while (end < file->size && NumberByte(file->data[end])) ++end;
    std::string text(reinterpret_cast<const char*>(file->data + file->position), static_cast<size_t>(end - file->position));
    char* stop = nullptr;
    double value = std::strtod(text.c_str(), &stop);
    // The run may be longer than the number: for "12abc" strtod stops after "12", so only 2
    // characters are consumed.
    int32_t used = static_cast<int32_t>(stop - text.c_str());
    file->position += used;
    if (out != nullptr) *out = used > 0 ? value : 0;
    return used;
}

// ---------------------------------------------------------------- asynchronous requests

namespace {

HTTP_REQ_CONTEXT* s_requests = nullptr; // newest first
int32_t s_nextId = 0;
// Owns the request between HTTP_DeliverNext and HTTP_AfterDelivery, while it is in no list.
HTTP_REQ_CONTEXT* s_delivering = nullptr;

// Walks the links themselves rather than the nodes, so removing the head needs no separate case.
bool Unlink(HTTP_REQ_CONTEXT* request) {
    for (HTTP_REQ_CONTEXT** link = &s_requests; *link != nullptr; link = &(*link)->m_pNext) {
        if (*link != request) continue;
        *link = request->m_pNext;
        request->m_pNext = nullptr;
        return true;
    }
    return false;
}

} // namespace

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* url, int32_t bufferSize, HttpCompletion completion,
                                   HttpCleanup cleanup, void* userData)
    : m_completion(completion), m_cleanup(cleanup), m_userData(userData), m_id(s_nextId++) {
    if (bufferSize > 0) {
        // From the C heap because Receive grows it with realloc. If the allocation fails, the
        // request still joins the list with no buffer and a capacity of 0.
        m_pBuffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bufferSize)));
        if (m_pBuffer != nullptr) {
            std::memset(m_pBuffer, 0xFF, static_cast<size_t>(bufferSize));
            m_capacity = bufferSize;
        }
    }
    if (url != nullptr) {
        size_t n = std::strlen(url) + 1;
        m_pURL = static_cast<char*>(MEM_ALLOC(n, false));
        std::memcpy(m_pURL, url, n);
    }
    m_pNext = s_requests;
    s_requests = this;
}

// Does not unlink, so the request must be out of the list before it is deleted.
HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
    std::free(m_pBuffer);
    MEM_FREE(m_pURL);
}

HTTP_REQ_CONTEXT* HTTP_FirstRequest() { return s_requests; }

int32_t HTTP_NextRequestId() { return s_nextId; }

void HTTP_RemoveRequest(HTTP_REQ_CONTEXT* request) {
    if (request != nullptr && Unlink(request)) delete request;
}

bool HTTP_DeliverNext(int32_t* subType) {
    HTTP_REQ_CONTEXT* request = s_requests;
    // Inactive requests are passed over and stay listed. If the newest is still running and the
    // two before it are finished, the newer of those two goes first.
    while (request != nullptr && !(request->m_active && request->m_status.load() == HTTP_REQ_FINISHED))
        request = request->m_pNext;
    if (request == nullptr) return false;
    // Unlinked before the completion runs, so HTTP_RemoveRequest called from there cannot delete
    // the request in use.
    Unlink(request);
    s_delivering = request;
    g_RunState.asyncLoad = -1;
    *subType = request->m_completion != nullptr
                   ? request->m_completion(request, request->m_userData, &g_RunState.asyncLoad)
                   : 0;
    return true;
}

void HTTP_AfterDelivery() {
    if (g_RunState.asyncLoad >= 0) DsMap_Destroy(g_RunState.asyncLoad);
    g_RunState.asyncLoad = -1;
    HTTP_REQ_CONTEXT* request = s_delivering;
    // Cleared before the cleanup runs, so HTTP_FreeRequests called from it would not delete the
    // same request a second time.
    s_delivering = nullptr;
    if (request == nullptr) return;
    if (request->m_cleanup != nullptr) request->m_cleanup(request);
    delete request;
}

// Cleanup callbacks are not run here. HTTP_Shutdown drops its thread entries first, as they point
// at these requests.
void HTTP_FreeRequests() {
    delete s_delivering;
    s_delivering = nullptr;
    while (s_requests != nullptr) {
        HTTP_REQ_CONTEXT* next = s_requests->m_pNext;
        delete s_requests;
        s_requests = next;
    }
    s_nextId = 0;
}
