// Dialogs as SDL2's message boxes, for a process that has a display: the
// error dialog with its Abort, Ignore, Copy and Clear buttons, and plain
// message boxes, questions and asynchronous messages. Without a display every dialog goes to standard error as
// the headless provider writes it.
#pragma once

#include "platform/dialog/DialogProvider.h"

class CSDLDialogProvider : public IDialogProvider {
public:
    int32_t RunErrorDialog(ErrorForm& form) override;
    void ShowMessage(const char* text, const char* caption) override;
    bool OpensWindows() override;
    // Questions and messages as message boxes; text prompts are cancelled.
    bool RunModal(const DialogOpening& opening, DialogReply* reply) override;
    bool OpenAsync(const DialogOpening& opening, DialogReply* reply) override;

private:
    CHeadlessDialogProvider m_headless;
};
