// The text prompt drawn in the game window with the engine's own text
// drawing, where the window system has no input dialog: the caption, the
// prompt, an edit line with its cursor, OK and Cancel. Typed characters
// edit the line, Enter answers, Escape cancels. The form is modal: it runs
// its own loop of messages and frames until it is answered, also for an
// asynchronous prompt, whose answer is then delivered as any other.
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

// One text of the form and where it is drawn.
struct InputQueryFormText {
    std::string text;
    float x, y;
};

class CInputQueryForm : public IGameWindowForm {
public:
    explicit CInputQueryForm(const DialogOpening& opening);
    bool Message(const MSG& msg) override;
    bool Done() const override { return m_done; }
    bool Ok() const { return m_ok; }
    std::string Answer() const;
    // The line becomes text, the cursor at its end.
    void SetLine(const std::string& text);
    void SetPrompt(const std::string& prompt) { m_prompt = prompt; }
    // The texts in drawing order (caption, prompt, the visible part of the
    // line, OK, Cancel) in a window of that size.
    std::vector<InputQueryFormText> Texts(int32_t width, int32_t height) const;
    void Draw(int32_t width, int32_t height) const override;

private:
    void Edit(int32_t key);
    // The line's first unit shown, so that the cursor stays in the box.
    size_t FirstShown(float boxWidth) const;

    std::string m_caption, m_prompt;
    std::u16string m_line;
    size_t m_cursor = 0;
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

// The dialogs of the headless provider, with the text prompts and the file
// picker in the game window while it is on a display.
class CInGameDialogProvider : public CHeadlessDialogProvider {
public:
    bool RunModal(const DialogOpening& opening, DialogReply* reply) override;
    bool OpenAsync(const DialogOpening& opening, DialogReply* reply) override;
    bool PickFile(const FileDialogRequest& request, std::string* path) override;

protected:
    virtual bool FormShown();
};

// Installs the in-game provider in place of the headless one.
void InputQueryForm_Init();
