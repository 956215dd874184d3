// The dialogs drawn in the game window with the engine's own text drawing,
// where the window system has none: the text prompt (caption, prompt, an
// edit line with its cursor, OK and Cancel; typed characters edit the line,
// Enter answers, Escape cancels), the message (OK), the question (Yes,
// No) and the log-in form. A modal prompt runs its own loop of messages and frames until it is
// answered. An asynchronous dialog is drawn over every frame while the game
// runs on, and its answer completes its request when it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog/DialogProvider.h"

struct MSG;

// A form drawn in the game window and fed the window's messages.
class IGameWindowForm {
public:
    virtual ~IGameWindowForm() = default;
    // The window's key and character messages; true when the form took it.
    virtual bool Message(const MSG& msg) = 0;
    virtual bool Done() const = 0;
    virtual void Draw(int32_t width, int32_t height) const = 0;
};

// Runs the form in the game window, over the game's last picture, until it
// is done or the game quits. Without a display nothing more can come once
// the queued messages are used up, and the form is left undone then.
void GameWindowForm_Run(IGameWindowForm& form);

// A form that answers a dialog.
class IDialogForm : public IGameWindowForm {
public:
    virtual DialogReply Reply() const = 0;
};

// One text of the form and where it is drawn.
struct InputQueryFormText {
    std::string text;
    float x, y;
};

class CInputQueryForm : public IDialogForm {
public:
    explicit CInputQueryForm(const DialogOpening& opening);
    bool Message(const MSG& msg) override;
    bool Done() const override { return m_done; }
    bool Ok() const { return m_ok; }
    DialogReply Reply() const override;
    std::string Answer() const;
    // The line becomes text, the cursor at its end.
    void SetLine(const std::string& text);
    void SetPrompt(const std::string& prompt) { m_prompt = prompt; }
    // The texts in drawing order (caption, prompt, the visible part of the
    // line, OK, Cancel) in a window of that size.
    std::vector<InputQueryFormText> Texts(int32_t width, int32_t height) const;
    void Draw(int32_t width, int32_t height) const override;
    // How the log-in form shows its parts: the line as stars, the panel
    // moved down by shift, with or without the buttons, and the cursor
    // only while the part has the keys.
    struct Look {
        bool hidden = false;
        float shift = 0;
        bool buttons = true;
        bool focused = true;
    };
    void SetLook(const Look& look) { m_look = look; }
    const Look& GetLook() const { return m_look; }

private:
    void Edit(int32_t key);
    // The line's first unit shown, so that the cursor stays in the box.
    size_t FirstShown(float boxWidth) const;
    // The units from..to as drawn.
    std::string Shown(size_t from, size_t to) const;

    std::string m_caption, m_prompt;
    std::u16string m_line;
    size_t m_cursor = 0;
    bool m_done = false;
    bool m_ok = false;
    Look m_look;
};

// The message (OK) or question (Yes, then No): Left, Right and Tab choose a
// button, Enter or Space presses it. Escape does nothing, as in the
// window-system dialogs, which only their buttons close.
class CChoiceForm : public IDialogForm {
public:
    explicit CChoiceForm(const DialogOpening& opening);
    bool Message(const MSG& msg) override;
    bool Done() const override { return m_done; }
    DialogReply Reply() const override;
    // The button chosen: 0 OK or Yes, 1 No.
    int32_t Chosen() const { return m_chosen; }
    // The caption, the text, then the buttons' labels, in a window of that size.
    std::vector<InputQueryFormText> Texts(int32_t width, int32_t height) const;
    void Draw(int32_t width, int32_t height) const override;

private:
    bool m_question;
    std::string m_caption, m_text;
    int32_t m_chosen = 0;
    bool m_done = false;
};

// The log-in form: the user name and the password (shown as stars), Tab,
// Up and Down change the line the keys edit, Enter answers, Escape cancels.
class CLoginForm : public IDialogForm {
public:
    explicit CLoginForm(const DialogOpening& opening);
    bool Message(const MSG& msg) override;
    bool Done() const override { return m_done; }
    DialogReply Reply() const override;
    void Draw(int32_t width, int32_t height) const override;
    const CInputQueryForm& User() const { return m_user; }
    const CInputQueryForm& Password() const { return m_password; }

private:
    CInputQueryForm m_user, m_password;
    int32_t m_field = 0;
    bool m_done = false;
    bool m_ok = false;
};

// The prompt run in the game window: true on Enter with the answer in reply.
bool InputQueryForm_Run(const DialogOpening& opening, DialogReply* reply);

// The file picker of the file-name dialogs: the files of the save area or
// the program folder (Tab changes folder) that the chosen filter pair
// matches (Page Up and Page Down change it), Up and Down choose one, and its
// name, or one typed, is picked with Enter. Names stay inside the folder.
class CFilePickerForm : public IGameWindowForm {
public:
    explicit CFilePickerForm(const FileDialogRequest& request);
    bool Message(const MSG& msg) override;
    bool Done() const override { return m_name.Done(); }
    void Draw(int32_t width, int32_t height) const override;
    // The folder shown and the files listed in it.
    const std::string& Folder() const { return m_folders[m_folder]; }
    const std::vector<std::string>& Files() const { return m_files; }
    // The folder and the name given, false when cancelled or with no name.
    bool Picked(std::string* path) const;

private:
    void Refresh();

    FileDialogRequest m_request;
    std::string m_folders[2];
    size_t m_folder = 0;
    size_t m_filter = 0;
    std::vector<std::string> m_files;
    int32_t m_selected = -1;
    CInputQueryForm m_name;
};

// The asynchronous dialog open in the game window, drawn over the frame's
// picture before it is shown; nothing when none is open or the frame is not
// the game's own.
void InputQueryForm_DrawOpen();
// The request whose dialog is open in the game window, or -1.
int32_t InputQueryForm_OpenRequest();

// The dialogs in the game window while it is on a display: the modal text
// prompt, the asynchronous prompt, message, question and log-in, and the file
// picker. Everything else goes to the provider it stands in front of (the
// headless one unless given).
class CInGameDialogProvider : public IDialogProvider {
public:
    void SetInner(IDialogProvider* inner) { m_inner = inner != nullptr ? inner : &m_headless; }
    int32_t RunErrorDialog(ErrorForm& form) override { return m_inner->RunErrorDialog(form); }
    void ShowMessage(const char* text, const char* caption) override { m_inner->ShowMessage(text, caption); }
    bool OpensWindows() override { return m_inner->OpensWindows(); }
    bool RunModal(const DialogOpening& opening, DialogReply* reply) override;
    // A form of the request's kind; it answers later.
    bool OpenAsync(const DialogOpening& opening, DialogReply* reply) override;
    bool PickFile(const FileDialogRequest& request, std::string* path) override;

protected:
    virtual bool FormShown();

private:
    CHeadlessDialogProvider m_headless;
    IDialogProvider* m_inner = &m_headless;
};

// Puts the in-game provider in front of the headless or window-system one.
void InputQueryForm_Init();
