// The whole-file image through which files opened for reading are read, and
// the record of every asynchronous request.
#pragma once

#include <atomic>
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

// ---------------------------------------------------------------- asynchronous requests
// Every pending asynchronous request of the engine (HTTP, dialogs, services)
// waits in one list, newest first, until the step's asynchronous phase
// delivers it. The list, the id counter and delivery are the main thread's.

class HTTP_REQ_CONTEXT;
// Fills the asynchronous map (its handle through mapIndex) and gives the
// event sub-type to raise; 59 or less raises nothing.
using HttpCompletion = int32_t (*)(HTTP_REQ_CONTEXT* request, void* userData, int32_t* mapIndex);
using HttpCleanup = void (*)(HTTP_REQ_CONTEXT* request);

enum HttpRequestStatus : int32_t {
    HTTP_REQ_MADE = 1,        // created, or started from the queue
    HTTP_REQ_OPEN = 5,        // the worker has opened the request
    HTTP_REQ_FINISHED = 7,    // waiting for delivery
    HTTP_REQ_QUEUED_POST = 8,
    HTTP_REQ_QUEUED_GET = 9,
};

class HTTP_REQ_CONTEXT {
public:
    // A buffer of bufferSize bytes (none for 0) filled with 0xFF; the url is
    // copied (null stays null); the record joins the list's head and takes
    // the next id.
    HTTP_REQ_CONTEXT(const char* url, int32_t bufferSize, HttpCompletion completion, HttpCleanup cleanup,
                     void* userData);
    virtual ~HTTP_REQ_CONTEXT();
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

    HTTP_REQ_CONTEXT* m_pNext = nullptr;
    int32_t m_active = 1;
    // Written by a worker (open) while the main thread compares it.
    std::atomic<int32_t> m_status{HTTP_REQ_MADE};
    HttpCompletion m_completion;
    HttpCleanup m_cleanup;
    void* m_userData;
    char* m_pURL = nullptr;     // engine block
    int32_t m_id;
    int32_t m_httpStatus = 200;
    uint8_t* m_pBuffer = nullptr; // C heap
    int32_t m_capacity = 0;
    int32_t m_received = 0;
};

HTTP_REQ_CONTEXT* HTTP_FirstRequest();
// The id the next request of any kind will get.
int32_t HTTP_NextRequestId();
// Unlinks and deletes the request; nothing when it is not in the list.
void HTTP_RemoveRequest(HTTP_REQ_CONTEXT* request);
// The asynchronous phase's delivery: takes the first active finished request
// from the head out of the list, sets async_load to -1 and runs its
// completion, which fills async_load; false when none is finished.
bool HTTP_DeliverNext(int32_t* subType);
// After the event: async_load's map destroyed, async_load -1, the delivered
// request's cleanup run and the request deleted.
void HTTP_AfterDelivery();
// Deletes every request (a delivery in progress too) and restarts the ids.
void HTTP_FreeRequests();
