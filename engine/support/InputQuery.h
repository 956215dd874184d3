// The dialogs of the interaction builtins: modal prompts and questions, and
// asynchronous requests shown one at a time, oldest first, whose answers are
// delivered as the "Dialog" event (other event 63) with "id" and the answer
// in async_load. Requests share the one id counter of every asynchronous
// request and wait in its request list.
#pragma once

#include <cstdint>
#include <string>

#include "io/LoadSaveFOpen.h"
#include "platform/dialog/DialogProvider.h"

constexpr int32_t DIALOG_EVENT_SUBTYPE = 63;
// A default answer is cut to this many bytes with its end (user name and
// password of the log-in form one less), on a character boundary.
constexpr size_t DIALOG_ANSWER_BUFFER = 8194;
// An answer typed into a dialog holds at most this many UTF-16 units.
constexpr size_t DIALOG_MAX_TYPED_UNITS = 4096;

class DIALOG_REQ_CONTEXT : public HTTP_REQ_CONTEXT {
public:
    DIALOG_REQ_CONTEXT(int32_t kind, const char* text1, const char* text2, const char* text3);
    ~DIALOG_REQ_CONTEXT() override;

    DIALOG_REQ_CONTEXT* m_pNextDialog = nullptr; // towards older requests
    char* m_pText1 = nullptr; // engine blocks or null
    char* m_pText2 = nullptr;
    char* m_pText3 = nullptr;
    int32_t m_kind;
};

// The caption every dialog but the log-in form shows.
void InputQuery_SetCaption(const char* caption);
const char* InputQuery_GetCaption();

// Modal: true on OK (result becomes the answer) or Yes; the result is
// untouched on Cancel.
bool InputQuery_GetString(const char* caption, const char* prompt, const char* defaultText, std::string* result);
bool InputQuery_ShowQuestion(const char* caption, const char* text);

// Asynchronous: the request's id.
int32_t InputQuery_GetStringAsync(const char* caption, const char* prompt, const char* defaultText);
int32_t InputQuery_ShowQuestionAsync(const char* caption, const char* text);
int32_t InputQuery_ShowMessageAsync(const char* caption, const char* text);
int32_t InputQuery_GetLoginAsync(const char* userName, const char* password);

// The open asynchronous dialog closed with the reply: its request is
// completed. A request no longer waiting completes nothing.
void InputQuery_CloseDialog(int32_t requestId, const DialogReply& reply);
// The id of the request whose dialog is open, or -1.
int32_t InputQuery_OpenRequest();
// The requests not yet delivered, newest first.
DIALOG_REQ_CONTEXT* InputQuery_Queue();

// text cut to at most maxBytes bytes without splitting a UTF-8 character.
std::string InputQuery_CutBytes(const std::string& text, size_t maxBytes);
// text cut to at most maxUnits UTF-16 units without splitting a character.
std::string InputQuery_CutUnits(const std::string& text, size_t maxUnits);
// The number the text begins with, by atof's rules.
double InputQuery_Number(const char* text);
