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

// One text of the form and where it is drawn.
struct InputQueryFormText {
    std::string text;
    float x, y;
};

class CInputQueryForm {
public:
    explicit CInputQueryForm(const DialogOpening& opening);
    // The window's key and character messages; true when the form took it.
    bool Message(const MSG& msg);
    bool Done() const { return m_done; }
    bool Ok() const { return m_ok; }
    std::string Answer() const;
    // The texts in drawing order (caption, prompt, the visible part of the
    // line, OK, Cancel) in a window of that size.
    std::vector<InputQueryFormText> Texts(int32_t width, int32_t height) const;
    void Draw(int32_t width, int32_t height) const;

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

// Runs the form in the game window until it is answered: true on Enter with
// the answer in reply. Without a display nothing more can come once the
// queued messages are used up, and the form is cancelled then.
bool InputQueryForm_Run(const DialogOpening& opening, DialogReply* reply);

// The dialogs of the headless provider, with the text prompts in the form
// while the game has a window on a display.
class CInGameDialogProvider : public CHeadlessDialogProvider {
public:
    bool RunModal(const DialogOpening& opening, DialogReply* reply) override;
    bool OpenAsync(const DialogOpening& opening, DialogReply* reply) override;

protected:
    virtual bool FormShown();
};

// Installs the in-game provider in place of the headless one.
void InputQueryForm_Init();
