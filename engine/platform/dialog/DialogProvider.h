// Modal dialogs behind one interface: a window system's, a headless one that
// writes to standard error, or a scripted one for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ErrorForm;

// Control ids of the error dialog "IDD_ERROR_CODE".
enum ErrorDialogControl : int32_t {
    ERRDLG_EDIT = 1001,
    ERRDLG_ABORT = 3,
    ERRDLG_IGNORE = 4,
    ERRDLG_COPY = 1063,
    ERRDLG_CLEAR = 1064,
};
// Results a dialog ends with.
enum DialogResult : int32_t {
    DIALOG_IGNORE = 0,
    DIALOG_ABORT = 1,
    DIALOG_CANCEL = 2,
};

class IDialogProvider {
public:
    virtual ~IDialogProvider() = default;
    // Runs the error dialog over the form until Abort, Ignore (when the form
    // allows it) or cancel; Copy and Clear act on the form.
    virtual int32_t RunErrorDialog(ErrorForm& form) = 0;
    // A top-most message box without owner window.
    virtual void ShowMessage(const char* text, const char* caption) = 0;
    // True when the dialogs open as windows on a display, rather than being
    // written out or answered by a script.
    virtual bool OpensWindows() { return false; }
};

// The provider in use; null restores the headless one.
void Dialog_SetProvider(IDialogProvider* provider);
IDialogProvider* Dialog_GetProvider();

// Writes every dialog to standard error and cancels it.
class CHeadlessDialogProvider : public IDialogProvider {
public:
    int32_t RunErrorDialog(ErrorForm& form) override;
    void ShowMessage(const char* text, const char* caption) override;
};

// Presses the queued buttons in turn and records what was shown.
class CScriptedDialogProvider : public IDialogProvider {
public:
    struct Shown {
        std::string text;
        bool ignoreShown;
    };
    struct Message {
        std::string text;
        std::string caption;
    };

    // Button presses (ErrorDialogControl ids), consumed in order; a dialog
    // with none left is cancelled.
    std::vector<int32_t> presses;
    std::vector<Shown> dialogs;
    std::vector<Message> messages;
    std::string clipboard;

    int32_t RunErrorDialog(ErrorForm& form) override;
    void ShowMessage(const char* text, const char* caption) override;

private:
    size_t m_next = 0;
};
