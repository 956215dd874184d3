// Modal dialogs behind one interface: a window system's, a headless one that
// writes to standard error, or a scripted one for tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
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

// The four dialogs the interaction builtins open.
enum DialogKind : int32_t {
    DIALOG_KIND_INPUT = 0,
    DIALOG_KIND_QUESTION = 1,
    DIALOG_KIND_MESSAGE = 2,
    DIALOG_KIND_LOGIN = 3,
};

// What a dialog opens with: input (caption, prompt, default answer),
// question and message (caption, text), log-in (user name, password).
struct DialogOpening {
    int32_t kind = DIALOG_KIND_MESSAGE;
    int32_t requestId = -1; // -1: modal, for no request
    std::string caption, text, answer, password;
};
// How it closed: OK or Yes, and the texts typed (UTF-8).
struct DialogReply {
    bool ok = false;
    std::string answer, password;
};

// A file-name dialog: the filter's (description, pattern) pairs, the default
// extension a save dialog adds to a name typed without one, and its checks.
struct FileDialogRequest {
    bool save = false;
    std::vector<std::pair<std::string, std::string>> filters;
    std::string defaultExtension, defaultName, folder, title;
    bool fileMustExist = false;   // open
    bool folderMustExist = false; // save
    bool confirmReplace = false;  // save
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
    // A modal question or text prompt; false for No and Cancel. Without a
    // way to ask, the answer is No or Cancel.
    virtual bool RunModal(const DialogOpening& opening, DialogReply* reply);
    // Opens the dialog of an asynchronous request. True when it was answered
    // at once (reply filled); otherwise the answer comes later through
    // InputQuery_CloseDialog. The default answers at once: OK to a message,
    // Cancel to the others.
    virtual bool OpenAsync(const DialogOpening& opening, DialogReply* reply);
    // A picked path, or false when cancelled; the default cancels.
    virtual bool PickFile(const FileDialogRequest& request, std::string* path);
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
    // Answers of the modal dialogs in turn (none left: Cancel), the dialogs
    // opened, and the paths picked in turn (none left: cancelled).
    std::vector<DialogReply> replies;
    std::vector<DialogOpening> opened;
    std::vector<std::string> files;
    std::vector<FileDialogRequest> fileDialogs;

    int32_t RunErrorDialog(ErrorForm& form) override;
    void ShowMessage(const char* text, const char* caption) override;
    bool RunModal(const DialogOpening& opening, DialogReply* reply) override;
    // Asynchronous dialogs stay open until the test closes them.
    bool OpenAsync(const DialogOpening& opening, DialogReply* reply) override;
    bool PickFile(const FileDialogRequest& request, std::string* path) override;

private:
    size_t m_next = 0;
    size_t m_nextReply = 0;
    size_t m_nextFile = 0;
};
