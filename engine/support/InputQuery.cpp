/*
 * Runs the dialogs that a game asks for, either at once through the dialog provider or as queued
 * requests. An asynchronous call puts a request at the head of a linked queue, and the dialog of
 * the tail, the oldest, is opened when the queue was empty. The reply comes back through
 * InputQuery_CloseDialog, at once or later, which stores the answer and marks the request
 * finished. Its delivery callback then builds the event's map, unlinks the request and opens the
 * next dialog, so a finished request holds its place until it is delivered. Modal calls bypass the
 * queue.
 */
#include "support/InputQuery.h"

#include <cstdlib>
#include <cstring>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "support/Support_DS_Map.h"

namespace {

DIALOG_REQ_CONTEXT* s_queue = nullptr; // newest first; the tail's dialog is open
// Id of the request at the tail once its dialog has been handed to the provider; -1 when the queue
// is empty or that request was destroyed.
int32_t s_openRequest = -1;
std::string s_caption;

// Null stays null, so a text that was not given remains distinct from an empty one. The block is
// released with MEM_FREE in the destructor.
char* Copy(const char* text) {
    if (text == nullptr) return nullptr;
    size_t n = std::strlen(text) + 1;
    char* block = static_cast<char*>(MEM_ALLOC(n, false));
    std::memcpy(block, text, n);
    return block;
}

const char* Text(const char* text) { return text != nullptr ? text : ""; }

void LeaveFullscreen() {
    if (g_ErrorHooks.leaveFullscreen != nullptr) g_ErrorHooks.leaveFullscreen();
}

// The answer as the request's own text (length plus its end kept beside).
void Complete(HTTP_REQ_CONTEXT* request, int32_t status, const std::string& answer) {
    // The answer buffer is handled with malloc and free, unlike the m_pText blocks, which come
    // from the engine's allocator; the two must not be mixed.
    std::free(request->m_pBuffer);
    request->m_pBuffer = static_cast<uint8_t*>(std::malloc(answer.size() + 1));
    // Zeroed first so that a failed allocation leaves a null buffer with zero counts, which Answer
    // and DeliverLogin read as empty text.
    request->m_capacity = 0;
    request->m_received = 0;
    if (request->m_pBuffer != nullptr) {
        std::memcpy(request->m_pBuffer, answer.data(), answer.size());
        request->m_pBuffer[answer.size()] = 0;
        request->m_capacity = request->m_received = static_cast<int32_t>(answer.size() + 1);
    }
    request->m_httpStatus = status;
    // From here on FindWaiting passes over the request, so a second reply with the same id changes
    // nothing.
    request->m_status.store(HTTP_REQ_FINISHED);
}

const char* Answer(const HTTP_REQ_CONTEXT* request) {
    return request->m_pBuffer != nullptr ? reinterpret_cast<const char*>(request->m_pBuffer) : "";
}

// Dialog ids come from the counter shared with other asynchronous requests, so an id found in the
// request list must also be matched by address in s_queue. That match also yields the derived type
// without a cast.
DIALOG_REQ_CONTEXT* FindWaiting(int32_t id) {
    for (HTTP_REQ_CONTEXT* r = HTTP_FirstRequest(); r != nullptr; r = r->m_pNext) {
        if (r->m_id != id || r->m_status.load() == HTTP_REQ_FINISHED) continue;
        for (DIALOG_REQ_CONTEXT* d = s_queue; d != nullptr; d = d->m_pNextDialog) {
            if (d == r) return d;
        }
    }
    return nullptr;
}

// Walking the links rather than the nodes lets the head be removed like any other entry. A request
// that is not queued is left alone, which lets both the delivery and the destructor call this.
void Unqueue(const DIALOG_REQ_CONTEXT* request) {
    for (DIALOG_REQ_CONTEXT** link = &s_queue; *link != nullptr; link = &(*link)->m_pNextDialog) {
        if (*link == request) {
            *link = request->m_pNextDialog;
            return;
        }
    }
}

void OpenOldest() {
    s_openRequest = -1;
    DIALOG_REQ_CONTEXT* oldest = s_queue;
    while (oldest != nullptr && oldest->m_pNextDialog != nullptr) oldest = oldest->m_pNextDialog;
    if (oldest == nullptr) return;
    DialogOpening opening;
    opening.kind = oldest->m_kind;
    opening.requestId = oldest->m_id;
    if (oldest->m_kind == DIALOG_KIND_LOGIN) {
        // Leaves 8192 bytes for each log-in text, where the other kinds get 8193 below.
        opening.answer = InputQuery_CutBytes(Text(oldest->m_pText1), DIALOG_ANSWER_BUFFER - 2);
        opening.password = InputQuery_CutBytes(Text(oldest->m_pText2), DIALOG_ANSWER_BUFFER - 2);
    } else {
        opening.caption = Text(oldest->m_pText1);
        opening.text = Text(oldest->m_pText2);
        opening.answer = InputQuery_CutBytes(Text(oldest->m_pText3), DIALOG_ANSWER_BUFFER - 1);
    }
    // Set before the provider is called, because the provider may answer inside OpenAsync. True
    // from OpenAsync means the reply is already filled in, so the request is completed here; the
    // one after it still waits for the delivery.
    s_openRequest = oldest->m_id;
    DialogReply reply;
    if (Dialog_GetProvider()->OpenAsync(opening, &reply)) InputQuery_CloseDialog(opening.requestId, reply);
}

// Delivery: the map, the request out of the queue, the next dialog opened.
int32_t Delivered(HTTP_REQ_CONTEXT* request, int32_t* mapIndex, int32_t count, const DsMapPair* pairs) {
    *mapIndex = DsMap_CreateFromPairs(count, pairs);
    // Must come before OpenOldest: the delivered request is the tail, and would otherwise be found
    // and opened again.
    Unqueue(static_cast<DIALOG_REQ_CONTEXT*>(request));
    OpenOldest();
    return DIALOG_EVENT_SUBTYPE;
}

// Serves both input and question dialogs. A Yes arrives as the text "1", so value is 1 and status
// 1; a No arrives as empty text, so both are 0.
int32_t DeliverInput(HTTP_REQ_CONTEXT* request, void*, int32_t* mapIndex) {
    const char* answer = Answer(request);
    const DsMapPair pairs[] = {{"id", double(request->m_id), nullptr},
                               {"result", 0, answer},
                               {"value", InputQuery_Number(answer), nullptr},
                               {"status", double(request->m_httpStatus), nullptr}};
    return Delivered(request, mapIndex, 4, pairs);
}

int32_t DeliverMessage(HTTP_REQ_CONTEXT* request, void*, int32_t* mapIndex) {
    const DsMapPair pairs[] = {{"id", double(request->m_id), nullptr}, {"status", 1, nullptr}};
    return Delivered(request, mapIndex, 2, pairs);
}

// The answer holds the user name, a text end, then the password.
int32_t DeliverLogin(HTTP_REQ_CONTEXT* request, void*, int32_t* mapIndex) {
    const char* user = Answer(request);
    size_t n = std::strlen(user);
    // For "ann" and "pw" the buffer holds 3 + 1 + 2 bytes and a final end, 7 received; 7 > 4, so
    // the password starts at offset 4. With nothing received the test fails and the password is
    // empty, without reading past the buffer.
    const char* password = request->m_received > static_cast<int32_t>(n + 1) ? user + n + 1 : "";
    const DsMapPair pairs[] = {{"id", double(request->m_id), nullptr},
                               {"username", 0, user},
                               {"password", 0, password},
                               {"status", double(request->m_httpStatus), nullptr}};
    return Delivered(request, mapIndex, 4, pairs);
}

HttpCompletion DeliveryOf(int32_t kind) {
    if (kind == DIALOG_KIND_MESSAGE) return DeliverMessage;
    if (kind == DIALOG_KIND_LOGIN) return DeliverLogin;
    return DeliverInput;
}

// wasEmpty is read before linking. If another request is queued, even one finished but not
// delivered, the new one just waits, and Delivered opens it in its turn.
int32_t MakeRequest(int32_t kind, const char* text1, const char* text2, const char* text3) {
    LeaveFullscreen();
    auto* request = new DIALOG_REQ_CONTEXT(kind, text1, text2, text3);
    bool wasEmpty = s_queue == nullptr;
    request->m_pNextDialog = s_queue;
    s_queue = request;
    int32_t id = request->m_id;
    if (wasEmpty) OpenOldest();
    return id;
}

void LogQuestion(bool yes) {
    DebugConsole->Output(yes ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
}

} // namespace

DIALOG_REQ_CONTEXT::DIALOG_REQ_CONTEXT(int32_t kind, const char* text1, const char* text2, const char* text3)
    : HTTP_REQ_CONTEXT(nullptr, 0, DeliveryOf(kind), nullptr, nullptr),
      m_pText1(Copy(text1)),
      m_pText2(Copy(text2)),
      m_pText3(Copy(text3)),
      m_kind(kind) {}

// Covers a request destroyed before its delivery: it leaves the queue and its id stops counting as
// open. After a normal delivery s_openRequest already names the next request or -1, so the
// comparison leaves it alone.
DIALOG_REQ_CONTEXT::~DIALOG_REQ_CONTEXT() {
    Unqueue(this);
    if (s_openRequest == m_id) s_openRequest = -1;
    MEM_FREE(m_pText1);
    MEM_FREE(m_pText2);
    MEM_FREE(m_pText3);
}

void InputQuery_SetCaption(const char* caption) { s_caption = Text(caption); }
const char* InputQuery_GetCaption() { return s_caption.c_str(); }

// Blocks on the provider and bypasses the queue, so an asynchronous dialog may be waiting
// meanwhile. The default is cut by bytes, the answer by UTF-16 units.
bool InputQuery_GetString(const char* caption, const char* prompt, const char* defaultText, std::string* result) {
    LeaveFullscreen();
    DialogOpening opening;
    opening.kind = DIALOG_KIND_INPUT;
    opening.caption = Text(caption);
    opening.text = Text(prompt);
    opening.answer = InputQuery_CutBytes(Text(defaultText), DIALOG_ANSWER_BUFFER - 1);
    DialogReply reply;
    if (!Dialog_GetProvider()->RunModal(opening, &reply)) return false;
    *result = InputQuery_CutUnits(reply.answer, DIALOG_MAX_TYPED_UNITS);
    return true;
}

bool InputQuery_ShowQuestion(const char* caption, const char* text) {
    LeaveFullscreen();
    DialogOpening opening;
    opening.kind = DIALOG_KIND_QUESTION;
    opening.caption = Text(caption);
    opening.text = Text(text);
    DialogReply reply;
    bool yes = Dialog_GetProvider()->RunModal(opening, &reply);
    LogQuestion(yes);
    return yes;
}

int32_t InputQuery_GetStringAsync(const char* caption, const char* prompt, const char* defaultText) {
    return MakeRequest(DIALOG_KIND_INPUT, caption, prompt, defaultText);
}
int32_t InputQuery_ShowQuestionAsync(const char* caption, const char* text) {
    return MakeRequest(DIALOG_KIND_QUESTION, caption, text, nullptr);
}
int32_t InputQuery_ShowMessageAsync(const char* caption, const char* text) {
    return MakeRequest(DIALOG_KIND_MESSAGE, caption, text, nullptr);
}
int32_t InputQuery_GetLoginAsync(const char* userName, const char* password) {
    return MakeRequest(DIALOG_KIND_LOGIN, userName, password, nullptr);
}

void InputQuery_CloseDialog(int32_t requestId, const DialogReply& reply) {
    DIALOG_REQ_CONTEXT* request = FindWaiting(requestId);
    if (request == nullptr) return;
    switch (request->m_kind) {
    case DIALOG_KIND_INPUT:
        // The status tells an OK with an empty line (1) from a Cancel (0); the text is empty in
        // both cases.
        Complete(request, reply.ok ? 1 : 0, reply.ok ? InputQuery_CutUnits(reply.answer, DIALOG_MAX_TYPED_UNITS) : "");
        break;
    case DIALOG_KIND_QUESTION:
        LogQuestion(reply.ok);
        Complete(request, reply.ok ? 1 : 0, reply.ok ? "1" : "");
        break;
    case DIALOG_KIND_MESSAGE:
        Complete(request, 1, "OK"); // only OK closes it
        break;
    default: {
        std::string user = reply.ok ? InputQuery_CutUnits(reply.answer, DIALOG_MAX_TYPED_UNITS) : "";
        std::string password = reply.ok ? InputQuery_CutUnits(reply.password, DIALOG_MAX_TYPED_UNITS) : "";
        // A user name holding a text end ends there.
        user.resize(std::strlen(user.c_str()));
        Complete(request, 0, user + '\0' + password);
        // The status is the offset of the password in the answer: 4 for the user "ann", the name's
        // length plus its text end. It is 0 for a cancelled form and for an empty name alike.
        request->m_httpStatus = user.empty() ? 0 : static_cast<int32_t>(user.size() + 1);
        break;
    }
    }
}

int32_t InputQuery_OpenRequest() { return s_openRequest; }

DIALOG_REQ_CONTEXT* InputQuery_Queue() { return s_queue; }

// text[n] is the first byte dropped; while it is a continuation byte (10xxxxxx) the cut would fall
// inside a character, so it moves back. "aé" is three bytes: with a limit of 2 the cut backs up to
// 1 and leaves "a".
std::string InputQuery_CutBytes(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

std::string InputQuery_CutUnits(const std::string& text, size_t maxUnits) {
    size_t units = 0, at = 0;
    while (at < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[at]);
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A four-byte character takes a surrogate pair in UTF-16, hence two units. With 4095 of
        // 4096 units used such a character is left out whole.
        size_t need = length == 4 ? 2 : 1;
        if (units + need > maxUnits) break;
        units += need;
        // A sequence cut short by the end of the text is clamped, so at never passes the size.
        at += length < text.size() - at ? length : text.size() - at;
    }
    return text.substr(0, at);
}

double InputQuery_Number(const char* text) { return text != nullptr ? std::atof(text) : 0.0; }
