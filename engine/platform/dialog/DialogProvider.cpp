/*
 * Keeps one dialog provider behind a global pointer and implements two providers: one writes to
 * standard error and cancels, the other plays back queued answers and records what it was shown.
 * The base class supplies the modal, asynchronous and file defaults, which the headless provider
 * inherits unchanged. The pointer starts at a static headless object and returns to it on null, so
 * the getter never yields null.
 */
#include "platform/dialog/DialogProvider.h"

#include <cstdio>

#include "code/Code_Error.h"

namespace {

CHeadlessDialogProvider s_headless;
IDialogProvider* s_provider = &s_headless;

} // namespace

// The pointer is borrowed, so a provider must stay alive until another one, or null, is set here.
void Dialog_SetProvider(IDialogProvider* provider) { s_provider = provider ? provider : &s_headless; }

IDialogProvider* Dialog_GetProvider() { return s_provider; }

int32_t CHeadlessDialogProvider::RunErrorDialog(ErrorForm& form) {
    std::fprintf(stderr, "Code Error...\n%s\n", form.text.c_str());
    std::fflush(stderr);
    return DIALOG_CANCEL;
}

void CHeadlessDialogProvider::ShowMessage(const char* text, const char* caption) {
    std::fprintf(stderr, "%s\n%s\n", caption ? caption : "", text ? text : "");
    std::fflush(stderr);
}

int32_t CScriptedDialogProvider::RunErrorDialog(ErrorForm& form) {
    dialogs.push_back({form.text, form.allowIgnore != 0});
    // m_next belongs to the object, so presses left over from one dialog serve the next. With
    // presses {1063, 4} and Ignore allowed, Copy is handled and the loop goes on, then Ignore
    // returns 0.
    while (m_next < presses.size()) {
        int32_t button = presses[m_next++];
        switch (button) {
        case ERRDLG_ABORT:
            return DIALOG_ABORT;
        case ERRDLG_IGNORE:
            // The button is hidden when Ignore is not allowed.
            if (form.allowIgnore) return DIALOG_IGNORE;
            // The refused press is used up all the same, and the next one is tried.
            break;
        case ERRDLG_COPY:
            if (const char* text = form.CopyText()) clipboard = text;
            break;
        case ERRDLG_CLEAR:
            form.Clear();
            break;
        default:
            break;
        }
    }
    return DIALOG_CANCEL;
}

void CScriptedDialogProvider::ShowMessage(const char* text, const char* caption) {
    messages.push_back({text ? text : "", caption ? caption : ""});
}

bool IDialogProvider::RunModal(const DialogOpening&, DialogReply* reply) {
    *reply = DialogReply{};
    return false;
}

bool IDialogProvider::OpenAsync(const DialogOpening& opening, DialogReply* reply) {
    *reply = DialogReply{};
    if (opening.kind == DIALOG_KIND_MESSAGE) reply->ok = true; // its only button
    return true;
}

bool IDialogProvider::PickFile(const FileDialogRequest&, std::string*) { return false; }

bool CScriptedDialogProvider::RunModal(const DialogOpening& opening, DialogReply* reply) {
    opened.push_back(opening);
    *reply = m_nextReply < replies.size() ? replies[m_nextReply++] : DialogReply{};
    return reply->ok;
}

bool CScriptedDialogProvider::OpenAsync(const DialogOpening& opening, DialogReply*) {
    opened.push_back(opening);
    return false;
}

bool CScriptedDialogProvider::PickFile(const FileDialogRequest& request, std::string* path) {
    fileDialogs.push_back(request);
    if (m_nextFile >= files.size()) return false;
    *path = files[m_nextFile++];
    // An empty queued path is consumed too, and counts as a cancelled dialog.
    return !path->empty();
}
