/*
 * Shows error forms, questions and messages as SDL message boxes, and hands the rest to a headless
 * provider held as a member. That same provider steps in when there is no video or a box fails to
 * show, so a call still gets a result. The error dialog loops until a button or a closed box ends
 * it, while questions and messages share AskInBox, which blocks until the box is closed and fills
 * the reply.
 */
#include "platform/win32/Win32Dialogs.h"

#include <SDL.h>

#include <vector>

#include "code/Code_Error.h"
#include "platform/win32/Win32Window.h"

int32_t CSDLDialogProvider::RunErrorDialog(ErrorForm& form) {
    if (!Win32_VideoAvailable()) return m_headless.RunErrorDialog(form);
    for (;;) {
        // An SDL box closes on any button, so Copy and Clear come round the loop to show it again.
        // The list and text are rebuilt each time because Clear changes the form.
        std::vector<SDL_MessageBoxButtonData> buttons;
        // The button ids are the ERRDLG_* values themselves, so the switch below can test the
        // pressed id directly.
        buttons.push_back({0, ERRDLG_ABORT, "Abort"});
        if (form.allowIgnore) buttons.push_back({0, ERRDLG_IGNORE, "Ignore"});
        buttons.push_back({0, ERRDLG_COPY, "Copy"});
        buttons.push_back({0, ERRDLG_CLEAR, "Clear"});
        // A cleared form shows one blank.
        const char* text = form.cleared ? " " : form.text.c_str();
        SDL_MessageBoxData box{SDL_MESSAGEBOX_ERROR, nullptr, "Code Error...", text,
                               static_cast<int>(buttons.size()), buttons.data(), nullptr};
        int pressed = -1;
        // The headless provider can take over even after earlier rounds, and its answer is cancel.
        if (SDL_ShowMessageBox(&box, &pressed) != 0) return m_headless.RunErrorDialog(form);
        switch (pressed) {
        case ERRDLG_ABORT:
            return DIALOG_ABORT;
        // No check of allowIgnore is needed here, since the button exists only when Ignore is
        // allowed.
        case ERRDLG_IGNORE:
            return DIALOG_IGNORE;
        case ERRDLG_COPY:
            if (const char* copy = form.CopyText()) SDL_SetClipboardText(copy);
            break;
        case ERRDLG_CLEAR:
            form.Clear();
            break;
        default:
            return DIALOG_CANCEL; // closed without a button
        }
    }
}

void CSDLDialogProvider::ShowMessage(const char* text, const char* caption) {
    if (!Win32_VideoAvailable()) {
        m_headless.ShowMessage(text, caption);
        return;
    }
    Win32_MessageBox(text, caption);
}

bool CSDLDialogProvider::OpensWindows() { return Win32_VideoAvailable(); }

namespace {

constexpr int kYes = 1066, kNo = 1067, kOk = 1;

// A question (Yes, No) or a message (OK) in a box; false when no box shows.
bool AskInBox(const DialogOpening& opening, DialogReply* reply) {
    if (!Win32_VideoAvailable()) return false;
    bool question = opening.kind == DIALOG_KIND_QUESTION;
    SDL_MessageBoxButtonData yesNo[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, "Yes"}, {0, kNo, "No"}};
    SDL_MessageBoxButtonData ok[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kOk, "OK"}};
    SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, nullptr, opening.caption.c_str(), opening.text.c_str(),
                           question ? 2 : 1, question ? yesNo : ok, nullptr};
    // A question box closed without a button does not equal kYes and so counts as No.
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return false;
    *reply = DialogReply{};
    // A message closes only through OK.
    reply->ok = question ? pressed == kYes : true;
    // Yes answers "1" and a message "OK"; after No the answer stays empty.
    if (reply->ok) reply->answer = question ? "1" : "OK";
    return true;
}

} // namespace

bool CSDLDialogProvider::RunModal(const DialogOpening& opening, DialogReply* reply) {
    // Kinds other than a question, and a question whose box did not show, reach the inherited
    // default, which replies with a cancel.
    if (opening.kind == DIALOG_KIND_QUESTION && AskInBox(opening, reply)) return reply->ok;
    return m_headless.RunModal(opening, reply);
}

bool CSDLDialogProvider::OpenAsync(const DialogOpening& opening, DialogReply* reply) {
    // Input and log-in have no box here, so the headless default cancels them at once. A message
    // whose box could not show still gets ok from that default, but with an empty answer instead
    // of "OK".
    bool boxed = opening.kind == DIALOG_KIND_QUESTION || opening.kind == DIALOG_KIND_MESSAGE;
    // The box has already been closed by the time AskInBox returns, so the request is reported as
    // answered at once.
    if (boxed && AskInBox(opening, reply)) return true;
    return m_headless.OpenAsync(opening, reply);
}
