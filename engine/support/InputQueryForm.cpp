/*
 * Shows dialogs inside the game's own window, drawn with the engine's primitives and driven by the
 * keyboard. A provider placed in front of an existing one creates the forms and falls back to the
 * inner provider when there is no window or display. Modal forms run a nested loop that draws,
 * pumps messages and sleeps until the form is done. An asynchronous form instead lives in shared
 * state, is drawn into the game's open frame and completes its request when it closes. Both
 * receive input through the same window hook, where a modal form takes precedence.
 */
#include "support/InputQueryForm.h"

#include <fnmatch.h>

#include <algorithm>
#include <bitset>
#include <filesystem>
#include <memory>
#include <typeinfo>

#include "base/Common.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Matrix.h"
#include "graphics/Graphics_State.h"
#include "graphics/Text_Draw.h"
#include "io/IO_Main.h"
#include "io/IO_Window.h"
#include "platform/kernel32/Kernel32_Path.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/Win32Window.h"
#include "support/InputQuery.h"
#include "support/Support_FileM.h"

namespace {

// Engine colours (0xBBGGRR).
constexpr uint32_t kPanel = 0xD4D0C8, kBorder = 0x404040, kTitle = 0x6A240A, kWhite = 0xFFFFFF, kBlack = 0x000000;
// In pixels of the screen image. Down a plain panel of 112 the title takes 0 to 20, the edit box
// 48 to 68 and the buttons 82 to 104.
constexpr float kPanelWidth = 400, kPanelHeight = 112, kMargin = 8, kLineHeight = 20;
constexpr float kButtonWidth = 72, kButtonHeight = 22;
// The pause between turns of the modal loop, 15 ms, so that waiting for a key does not spin the
// processor.
constexpr int64_t kIdleMicroseconds = 15000;

// The edited line is kept in UTF-16 units, the form in which WM_CHAR delivers characters.
std::u16string ToUnits(const std::string& text) {
    std::u16string out;
    for (size_t at = 0; at < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[at]);
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text is not read past it; its lead byte becomes a
        // unit of its own, as a stray continuation byte does.
        if (at + length > text.size()) length = 1;
        // Keeps the payload bits of the lead byte: for length 3 the mask is 0xFF >> 4 = 0x0F, for
        // length 2 it is 0x1F.
        uint32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        if (c >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving 0xD83D and
            // 0xDE00.
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
        at += length;
    }
    return out;
}

// Converts the units from from up to, not including, to. A pair is joined only when both halves
// lie inside the range; a lone half is written as a three-byte sequence instead of being dropped.
std::string ToUtf8(const std::u16string& units, size_t from = 0, size_t to = std::u16string::npos) {
    std::string out;
    to = std::min(to, units.size());
    for (size_t i = from; i < to; ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < to && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The second half of a surrogate pair. Cursor moves, deletions and scrolling test it so as to step
// over both halves together.
bool IsTrail(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

float Width(const std::string& text) { return float(Text_StringWidth(text.c_str(), -1, -1)); }

struct Box {
    float x1, y1, x2, y2;
};

// The panel centred in the window, and its parts; a taller body (a long
// message) makes it taller by extra, and shift moves it down.
struct Layout {
    Box panel, title, edit, ok, cancel;
    // In a 640 by 480 window the panel spans 120 to 520 across and 184 to 296 down, with OK at 360
    // to 432 and Cancel at 440 to 512. In a window 320 wide it narrows to 304. The clamps keep its
    // top left corner on screen when the window is too small.
    Layout(int32_t width, int32_t height, float extra = 0, float shift = 0) {
        float w = std::min(kPanelWidth, float(width) - 2 * kMargin), h = kPanelHeight + extra;
        float x = std::max(0.0f, (float(width) - w) / 2), y = std::max(0.0f, (float(height) - h) / 2 + shift);
        panel = {x, y, x + w, y + h};
        title = {x, y, x + w, y + kLineHeight};
        edit = {x + kMargin, y + 2 * kLineHeight + kMargin, x + w - kMargin, y + 3 * kLineHeight + kMargin};
        // Measured from the bottom, so extra height opens up between the title and the buttons.
        float by = panel.y2 - kMargin - kButtonHeight;
        cancel = {panel.x2 - kMargin - kButtonWidth, by, panel.x2 - kMargin, by + kButtonHeight};
        ok = {cancel.x1 - kMargin - kButtonWidth, by, cancel.x1 - kMargin, by + kButtonHeight};
    }
};

void Fill(const Box& b, uint32_t colour, bool outline = false) {
    Draw_SetColour(colour);
    Draw_Rectangle(b.x1, b.y1, b.x2, b.y2, outline);
}

// The game's drawing state, given back when the form has drawn.
class SavedDrawState {
public:
    // The matrices are saved along with the text and colour settings because DrawOver replaces the
    // view and projection.
    SavedDrawState()
        : m_colour(Draw_GetColour()), m_alpha(Draw_GetAlpha()), m_font(Text_GetFont()), m_halign(Text_GetHAlign()),
          m_valign(Text_GetVAlign()) {
        Graphics::GetMatrix(MATRIX_VIEW, &m_view);
        Graphics::GetMatrix(MATRIX_PROJECTION, &m_projection);
    }
    ~SavedDrawState() {
        Graphics::SetMatrix(MATRIX_VIEW, m_view);
        Graphics::SetMatrix(MATRIX_PROJECTION, m_projection);
        // Only the 24 colour bits are set back; the alpha is restored on its own by the next call.
        Draw_SetColour(m_colour & 0xFFFFFF);
        Draw_SetAlpha(m_alpha);
        Text_SetFont(m_font);
        Text_SetHAlign(m_halign);
        Text_SetVAlign(m_valign);
    }

private:
    uint32_t m_colour;
    float m_alpha;
    int32_t m_font, m_halign, m_valign;
    D3DMATRIX m_view{}, m_projection{};
};

// The form over the whole screen image of the open frame.
void DrawOver(const IGameWindowForm& form) {
    GraphicsSize size = Graphics_GetScreenTextureSize();
    Graphics::SetViewPort(0, 0, size.width, size.height);
    // One unit per pixel of the screen image, so the numbers of Layout can be used directly,
    // whatever view the game had set.
    Graphics::SetViewProjection(0, 0, float(size.width), float(size.height), 0);
    Draw_SetAlpha(1.0f);
    Text_SetFont(-1);
    Text_SetHAlign(0);
    Text_SetVAlign(0);
    form.Draw(size.width, size.height);
}

// Leaves whatever frame the game is in to show the form, and takes the game
// back to its frame and drawing state afterwards.
class FormFrame {
public:
    // m_saved is declared before m_inFrame, so the drawing state is read before the game's frame
    // is ended. Outside a frame, nothing is ended here and nothing reopened afterwards.
    FormFrame() : m_inFrame(g_Graphics.frameDepth == 1) {
        if (m_inFrame) Graphics::EndFrame(false);
    }
    ~FormFrame() {
        if (m_inFrame) Graphics::BeginFrame();
    }
    // The form over the game's last picture, shown.
    void Show(const IGameWindowForm& form) {
        // A frame that cannot be opened skips this picture; the modal loop goes on and tries again
        // on its next turn.
        if (!Graphics::BeginFrame()) return;
        DrawOver(form);
        Graphics::EndFrame(true);
    }

private:
    SavedDrawState m_saved; // given back after the frame is open again
    bool m_inFrame;
};

IGameWindowForm* s_open = nullptr; // the modal form

// The asynchronous dialog's form and its request.
struct AsyncForm {
    std::unique_ptr<IDialogForm> form;
    int32_t requestId = -1;
};
AsyncForm s_async;
// Keys that went down to the asynchronous form: their key-up is the form's
// too, even when it has closed. A key the game held before the form opened
// is released to the game.
std::bitset<IO_KEY_COUNT> s_formKeys;

// True when the key-up belongs to the form. The mark is cleared as it is used, so the next key-up
// of the same key reaches the game unless the form took another key-down.
bool KeyTakenUp(uint32_t vk) {
    int32_t code = IO_GetKeyMap(int32_t(vk & 0xFFFF));
    if (code < 0 || code >= IO_KEY_COUNT || !s_formKeys[size_t(code)]) return false;
    s_formKeys[size_t(code)] = false;
    return true;
}

// The asynchronous form of a request that is no longer waiting is dropped.
IDialogForm* OpenAsyncForm() {
    // The request may have been destroyed without a reply, which resets the open id to -1; the
    // mismatch is noticed here, at the next message or drawing.
    if (s_async.form != nullptr && InputQuery_OpenRequest() != s_async.requestId) s_async = AsyncForm{};
    return s_async.form.get();
}

bool AsyncMessage(const MSG& msg) {
    // Decided by the marks alone and before looking for a form, because the Enter that closes a
    // form sends its key-up when the form is gone.
    if (msg.message == WM_KEYUP) return KeyTakenUp(uint32_t(msg.wParam));
    IDialogForm* form = OpenAsyncForm();
    if (form == nullptr || !form->Message(msg)) return false;
    if (msg.message == WM_KEYDOWN) {
        int32_t code = IO_GetKeyMap(int32_t(msg.wParam & 0xFFFF));
        // A key the game already holds is not marked, so its release still reaches the game and
        // the key does not stay down there.
        if (code >= 0 && code < IO_KEY_COUNT && g_PendingInput.held[code] == 0) s_formKeys[size_t(code)] = true;
    }
    if (form->Done()) {
        // Closed before its request completes, so that the next dialog,
        // opened at the delivery, finds the place free.
        AsyncForm done = std::move(s_async);
        // Moving empties the form pointer but leaves the old request id, so both are reset.
        s_async = AsyncForm{};
        InputQuery_CloseDialog(done.requestId, done.form->Reply());
    }
    return true;
}

// True means the message was taken and goes no further. While a modal form is open the
// asynchronous one hears nothing.
bool FormMessage(const MSG* msg) {
    if (s_open != nullptr) return s_open->Message(*msg);
    return AsyncMessage(*msg);
}

// Static because Dialog_SetProvider is handed its address, which must stay valid after
// InputQueryForm_Init returns.
CInGameDialogProvider s_provider;

} // namespace

CInputQueryForm::CInputQueryForm(const DialogOpening& opening)
    : m_caption(opening.caption), m_prompt(opening.text) {
    SetLine(opening.answer);
}

bool CInputQueryForm::Message(const MSG& msg) {
    switch (msg.message) {
    case WM_KEYDOWN:
        Edit(int32_t(msg.wParam));
        return true;
    case WM_CHAR: {
        char16_t unit = char16_t(msg.wParam);
        // Control characters are dropped here since Enter, Escape and Backspace also produce a
        // WM_CHAR; Edit has already acted on their key-down. A character beyond U+FFFF arrives as
        // two messages and is inserted one unit at a time.
        if (unit >= 32 && unit != 127 && m_line.size() < DIALOG_MAX_TYPED_UNITS) m_line.insert(m_cursor++, 1, unit);
        return true;
    }
    case WM_KEYUP:
        return true;
    default:
        return false; // the window's own messages, Alt keys and the quit go on
    }
}

// Return sets both flags and Escape only m_done, which is how Reply tells an answer from a
// cancelled form.
void CInputQueryForm::Edit(int32_t key) {
    switch (key) {
    case VK_RETURN: m_done = m_ok = true; break;
    case VK_ESCAPE: m_done = true; break;
    case VK_LEFT:
        // With "a" followed by a surrogate pair the cursor at 3 moves to 1, not to 2 between the
        // halves.
        if (m_cursor > 0) m_cursor -= m_cursor > 1 && IsTrail(m_line[m_cursor - 1]) ? 2 : 1;
        break;
    case VK_RIGHT:
        if (m_cursor < m_line.size()) m_cursor += m_cursor + 1 < m_line.size() && IsTrail(m_line[m_cursor + 1]) ? 2 : 1;
        break;
    case VK_HOME: m_cursor = 0; break;
    case VK_END: m_cursor = m_line.size(); break;
    case VK_BACK:
        if (m_cursor > 0) {
            // Both halves of a pair go in one keystroke, so no lone half is left behind.
            size_t n = m_cursor > 1 && IsTrail(m_line[m_cursor - 1]) ? 2 : 1;
            m_line.erase(m_cursor - n, n);
            m_cursor -= n;
        }
        break;
    case VK_DELETE:
        if (m_cursor < m_line.size())
            m_line.erase(m_cursor, m_cursor + 1 < m_line.size() && IsTrail(m_line[m_cursor + 1]) ? 2 : 1);
        break;
    default: break;
    }
}

std::string CInputQueryForm::Answer() const { return ToUtf8(m_line); }

// A form that was abandoned, by a quit or a lost display, is not done and so reads as cancelled.
DialogReply CInputQueryForm::Reply() const {
    DialogReply reply;
    reply.ok = m_done && m_ok;
    if (reply.ok) reply.answer = Answer();
    return reply;
}

void CInputQueryForm::SetLine(const std::string& text) {
    m_line = ToUnits(text);
    // The same limit that typing has, applied to a default answer or a picked file name.
    if (m_line.size() > DIALOG_MAX_TYPED_UNITS) m_line.resize(DIALOG_MAX_TYPED_UNITS);
    m_cursor = m_line.size();
}

// A hidden line shows one star per unit, not per character, so that from and to mean the same
// positions as in plain text and the cursor stays in step. The bounds test keeps the unsigned
// difference from wrapping.
std::string CInputQueryForm::Shown(size_t from, size_t to) const {
    if (!m_look.hidden) return ToUtf8(m_line, from, to);
    to = std::min(to, m_line.size());
    return std::string(from < to ? to - from : 0, '*');
}

// Scrolls just far enough that the text from the first unit shown up to the cursor fits the box; a
// short line starts at 0. The last step avoids beginning the display with the second half of a
// pair.
size_t CInputQueryForm::FirstShown(float boxWidth) const {
    size_t first = 0;
    while (first < m_cursor && Width(Shown(first, m_cursor)) > boxWidth) ++first;
    if (first < m_line.size() && IsTrail(m_line[first])) ++first;
    return first;
}

// The order matters to Draw: entry 0 is the caption, drawn in white, and entry 2 is the edited
// line, whose position the cursor is measured from.
std::vector<InputQueryFormText> CInputQueryForm::Texts(int32_t width, int32_t height) const {
    Layout l(width, height, 0, m_look.shift);
    // A full panel's edit box is 384 wide and leaves 368 for text. Draw repeats this formula for
    // the cursor, so the two must change together.
    float inner = l.edit.x2 - l.edit.x1 - 2 * kMargin;
    size_t first = FirstShown(inner);
    // What fits of the line from its first unit shown.
    size_t last = first;
    while (last < m_line.size() && Width(Shown(first, last + 1)) <= inner) ++last;
    auto centred = [](const char* text, const Box& b) {
        // A label 20 wide in a button from 360 to 432 starts at (792 - 20) / 2 = 386.
        return InputQueryFormText{text, (b.x1 + b.x2 - Width(text)) / 2, b.y1 + 4};
    };
    std::vector<InputQueryFormText> texts = {
        {m_caption, l.title.x1 + kMargin, l.title.y1 + 3},
        {m_prompt, l.panel.x1 + kMargin, l.title.y2 + 4},
        {Shown(first, last), l.edit.x1 + kMargin, l.edit.y1 + 3},
    };
    if (m_look.buttons) {
        texts.push_back(centred("OK", l.ok));
        texts.push_back(centred("Cancel", l.cancel));
    }
    return texts;
}

void CInputQueryForm::Draw(int32_t width, int32_t height) const {
    Layout l(width, height, 0, m_look.shift);
    Fill(l.panel, kPanel);
    Fill(l.panel, kBorder, true);
    Fill(l.title, kTitle);
    Fill(l.edit, kWhite);
    Fill(l.edit, kBorder, true);
    if (m_look.buttons) {
        Fill(l.ok, kBorder, true);
        Fill(l.cancel, kBorder, true);
    }
    std::vector<InputQueryFormText> texts = Texts(width, height);
    for (size_t i = 0; i < texts.size(); ++i) {
        Draw_SetColour(i == 0 ? kWhite : kBlack);
        Text_Draw(texts[i].x, texts[i].y, texts[i].text.c_str(), -1, -1);
    }
    // Of the two stacked log-in parts, this keeps the cursor out of the one that is not taking
    // keys.
    if (!m_look.focused) return;
    // The cursor after the part of the line before it.
    float x = texts[2].x + Width(Shown(FirstShown(l.edit.x2 - l.edit.x1 - 2 * kMargin), m_cursor));
    Draw_SetColour(kBlack);
    Draw_Line(x, l.edit.y1 + 3, x, l.edit.y2 - 3);
}

// Returns once the form is done, a quit arrives or the display is gone, so callers must ask the
// form for its result. The previous form and hook are put back at the end, which lets one modal
// form run inside another.
void GameWindowForm_Run(IGameWindowForm& form) {
    IGameWindowForm* outer = s_open;
    auto savedHook = g_WindowHooks.dialogMessage;
    s_open = &form;
    g_WindowHooks.dialogMessage = FormMessage;
    {
        // The inner block ends the FormFrame, reopening the game's frame and restoring its drawing
        // state, before the hook is given back.
        FormFrame frame;
        for (;;) {
            // Drawn before messages are read, so the form is visible before the first wait and
            // each later turn shows the keys of the turn before.
            frame.Show(form);
            ProcessMessages();
            if (form.Done() || Window_QuitReceived()) break;
            // Without a display no more input can come.
            if (!Win32_VideoAvailable()) break;
            Timing_Sleep(kIdleMicroseconds);
        }
    }
    g_WindowHooks.dialogMessage = savedHook;
    s_open = outer;
}

bool InputQueryForm_Run(const DialogOpening& opening, DialogReply* reply) {
    CInputQueryForm form(opening);
    GameWindowForm_Run(form);
    *reply = form.Reply();
    return reply->ok;
}

// ---------------------------------------------------------------- messages and questions

namespace {

// The body's wrapping width: 384 in a window 640 wide, 288 in one 320 wide.
float TextWidthIn(int32_t width) { return std::min(kPanelWidth, float(width) - 2 * kMargin) - 2 * kMargin; }

// The panel grows by what the text needs beyond the two lines it has.
float ExtraFor(const std::string& text, int32_t width) {
    // A wrapped text 100 high adds 100 - 40 = 60, making the panel 172 high.
    float h = float(Text_StringHeight(text.c_str(), -1, int32_t(TextWidthIn(width))));
    return std::max(0.0f, h - 2 * kLineHeight);
}

} // namespace

// Kinds other than a question get the single OK button.
CChoiceForm::CChoiceForm(const DialogOpening& opening)
    : m_question(opening.kind == DIALOG_KIND_QUESTION), m_caption(opening.caption), m_text(opening.text) {}

bool CChoiceForm::Message(const MSG& msg) {
    switch (msg.message) {
    case WM_KEYDOWN:
        switch (msg.wParam) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_TAB:
            // 0 stands for Yes and 1 for No, matching the button order in Draw and the test in
            // Reply. A message has nothing to switch.
            if (m_question) m_chosen = 1 - m_chosen;
            break;
        case VK_RETURN:
        case VK_SPACE: m_done = true; break;
        // Other keys, Escape among them, are swallowed without effect: the form closes only by
        // Enter or Space.
        default: break;
        }
        return true;
    case WM_CHAR:
    case WM_KEYUP: return true;
    default: return false;
    }
}

DialogReply CChoiceForm::Reply() const {
    DialogReply reply;
    reply.ok = m_done && m_chosen == 0;
    if (reply.ok) reply.answer = m_question ? "1" : "OK";
    return reply;
}

std::vector<InputQueryFormText> CChoiceForm::Texts(int32_t width, int32_t height) const {
    // Draw builds its layout from the same extra height; if the two differed, the labels would
    // slip off their buttons.
    Layout l(width, height, ExtraFor(m_text, width));
    auto centred = [](const char* text, const Box& b) {
        return InputQueryFormText{text, (b.x1 + b.x2 - Width(text)) / 2, b.y1 + 4};
    };
    std::vector<InputQueryFormText> texts = {{m_caption, l.title.x1 + kMargin, l.title.y1 + 3},
                                             {m_text, l.panel.x1 + kMargin, l.title.y2 + kMargin}};
    if (m_question) {
        texts.push_back(centred("Yes", l.ok));
        texts.push_back(centred("No", l.cancel));
    } else {
        // A message's one button uses the right-hand place, where a question has No.
        texts.push_back(centred("OK", l.cancel));
    }
    return texts;
}

void CChoiceForm::Draw(int32_t width, int32_t height) const {
    Layout l(width, height, ExtraFor(m_text, width));
    Fill(l.panel, kPanel);
    Fill(l.panel, kBorder, true);
    Fill(l.title, kTitle);
    // The position in this list is what m_chosen is compared with, so Yes must come first.
    std::vector<const Box*> buttons = {m_question ? &l.ok : &l.cancel};
    if (m_question) buttons.push_back(&l.cancel);
    for (size_t i = 0; i < buttons.size(); ++i) {
        Fill(*buttons[i], kBorder, true);
        // The chosen button is framed twice.
        if (int32_t(i) == m_chosen) {
            const Box& b = *buttons[i];
            Fill(Box{b.x1 + 2, b.y1 + 2, b.x2 - 2, b.y2 - 2}, kBorder, true);
        }
    }
    std::vector<InputQueryFormText> texts = Texts(width, height);
    for (size_t i = 0; i < texts.size(); ++i) {
        Draw_SetColour(i == 0 ? kWhite : kBlack);
        // Only the body text wraps, at the width ExtraFor measured it with; otherwise the panel's
        // height would not match the text.
        Text_Draw(texts[i].x, texts[i].y, texts[i].text.c_str(), -1, i == 1 ? int32_t(TextWidthIn(width)) : -1);
    }
}

// Built from two input forms that act as the fields of one. They carry request id -1, since the
// reply is given by this form and not by its parts.
CLoginForm::CLoginForm(const DialogOpening& opening)
    : m_user(DialogOpening{DIALOG_KIND_INPUT, -1, "Login", "Username", opening.answer, ""}),
      m_password(DialogOpening{DIALOG_KIND_INPUT, -1, "Login", "Password", opening.password, ""}) {
    // The two parts stacked about the window's middle, the buttons under both.
    float half = (kPanelHeight + kMargin) / 2;
    // half is (112 + 8) / 2 = 60, so the panels sit 60 above and below the middle with a gap of 8
    // between them. The password part is the hidden one and carries the buttons; the user name has
    // the focus first.
    m_user.SetLook({false, -half, false, true});
    m_password.SetLook({true, half, true, false});
}

bool CLoginForm::Message(const MSG& msg) {
    if (msg.message == WM_KEYDOWN) {
        switch (msg.wParam) {
        case VK_TAB:
        case VK_UP:
        case VK_DOWN:
            // With two fields, Tab, Up and Down all mean the other one. Both looks are then
            // rewritten so that just one field shows a cursor, their shifts read back unchanged.
            m_field = 1 - m_field;
            m_user.SetLook({false, m_user.GetLook().shift, false, m_field == 0});
            m_password.SetLook({true, m_password.GetLook().shift, true, m_field == 1});
            return true;
        // Enter and Escape are handled here and never reach the fields, so they close the whole
        // form from either field.
        case VK_RETURN: m_done = m_ok = true; return true;
        case VK_ESCAPE: m_done = true; return true;
        default: break;
        }
    }
    // Typing and cursor keys go to the field in focus, which also decides which messages are left
    // to the window.
    return (m_field == 0 ? m_user : m_password).Message(msg);
}

DialogReply CLoginForm::Reply() const {
    DialogReply reply;
    reply.ok = m_done && m_ok;
    if (reply.ok) {
        reply.answer = m_user.Answer();
        reply.password = m_password.Answer();
    }
    return reply;
}

void CLoginForm::Draw(int32_t width, int32_t height) const {
    m_user.Draw(width, height);
    m_password.Draw(width, height);
}

// Draws into the frame the game has open, so it does nothing at any other frame depth. The game's
// colour, font and matrices come back when saved goes out of scope.
void InputQueryForm_DrawOpen() {
    IDialogForm* form = OpenAsyncForm();
    if (form == nullptr || g_Graphics.frameDepth != 1) return;
    SavedDrawState saved;
    DrawOver(*form);
}

int32_t InputQueryForm_OpenRequest() { return OpenAsyncForm() != nullptr ? s_async.requestId : -1; }

// ---------------------------------------------------------------- the file picker

namespace {

constexpr size_t kListedLines = 10;

// Brings folders to one spelling so that they can be compared as strings: "C:\Saves\" becomes
// "C:/Saves". A lone "/" is kept, and null gives an empty string.
std::string FolderOf(const char* folder) {
    std::string f = folder != nullptr ? folder : "";
    std::replace(f.begin(), f.end(), '\\', '/');
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
}

// A name matches a pattern list such as "*.sav;*.dat", letters of either case.
bool Matches(const std::string& name, const std::string& patterns) {
    size_t start = 0;
    for (;;) {
        size_t stop = patterns.find(';', start);
        std::string one = patterns.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
        // For "A.DAT" and "*.sav;*.dat" the first piece fails, start moves to 6 and the second
        // piece matches. Empty pieces are skipped, so an empty list matches nothing.
        if (!one.empty() && fnmatch(one.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
        if (stop == std::string::npos) return false;
        start = stop + 1;
    }
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the last part of the default name is offered, because Picked refuses a name with a
// separator in it.
DialogOpening PickerOpening(const FileDialogRequest& request) {
    DialogOpening opening;
    opening.kind = DIALOG_KIND_INPUT;
    opening.caption = !request.title.empty() ? request.title : request.save ? "Save As" : "Open";
    opening.answer = BaseName(request.defaultName);
    return opening;
}

} // namespace

// Offers two folders, the save area (0) and the program folder (1). The request's folder merely
// chooses the starting one: it selects the program folder when its full path is the same, and is
// otherwise not used.
CFilePickerForm::CFilePickerForm(const FileDialogRequest& request)
    : m_request(request), m_name(PickerOpening(request)) {
    m_folders[0] = FolderOf(File_GetSaveDirectory());
    m_folders[1] = FolderOf(File_GetProgramFolder());
    if (!request.folder.empty() && FolderOf(Kernel32_GetFullPathName(request.folder.c_str()).c_str()) == m_folders[1])
        m_folder = 1;
    // Needs the folders and the starting choice set above, since it lists the current folder and
    // names it in the prompt.
    Refresh();
}

// Run after each change of folder or filter. The selection is dropped because its index belonged
// to the old list, while the typed name is kept.
void CFilePickerForm::Refresh() {
    m_files.clear();
    m_selected = -1;
    // Without filters the pointer is null and regular files of any name are listed.
    const std::string* patterns = m_filter < m_request.filters.size() ? &m_request.filters[m_filter].second : nullptr;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) {
        std::error_code kind;
        if (!entry.is_regular_file(kind)) continue;
        std::string name = entry.path().filename().string();
        if (patterns == nullptr || Matches(name, *patterns)) m_files.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the list the same from one opening to the
    // next.
    std::sort(m_files.begin(), m_files.end());
    std::string prompt = m_folder == 0 ? "Save area" : "Program folder";
    if (patterns != nullptr) prompt += " - " + m_request.filters[m_filter].first;
    m_name.SetPrompt(prompt);
}

bool CFilePickerForm::Message(const MSG& msg) {
    if (msg.message == WM_KEYDOWN) {
        int32_t count = int32_t(m_files.size());
        switch (msg.wParam) {
        case VK_UP:
        case VK_DOWN:
            if (count == 0) return true;
            // Wraps at both ends: of three files, Down goes from 2 to 0 and Up from 0 to 2. With
            // no selection (-1), Down picks the first and Up the last.
            m_selected = msg.wParam == VK_DOWN ? (m_selected + 1) % count : m_selected <= 0 ? count - 1 : m_selected - 1;
            // The choice is copied into the name line, which is all that Picked reads, so a listed
            // name can still be edited.
            m_name.SetLine(m_files[size_t(m_selected)]);
            return true;
        case VK_TAB:
            m_folder = 1 - m_folder;
            Refresh();
            return true;
        case VK_PRIOR:
        case VK_NEXT:
            if (m_request.filters.size() > 1) {
                size_t n = m_request.filters.size();
                // Adding n before subtracting keeps the unsigned index from wrapping: with three
                // filters, going back from 0 gives (0 + 3 - 1) % 3 = 2.
                m_filter = msg.wParam == VK_NEXT ? (m_filter + 1) % n : (m_filter + n - 1) % n;
                Refresh();
            }
            return true;
        default: break;
        }
    }
    // Enter, Escape, typing and cursor keys are left to the name form, whose flags Picked then
    // tests.
    return m_name.Message(msg);
}

// Accepts a plain name in the chosen folder: an empty one, "." and "..", or one with either
// separator is refused. path is written only when the result is true.
bool CFilePickerForm::Picked(std::string* path) const {
    if (!m_name.Done() || !m_name.Ok() || Folder().empty()) return false;
    std::string name = m_name.Answer();
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) return false;
    *path = Folder() + "/" + name;
    return true;
}

void CFilePickerForm::Draw(int32_t width, int32_t height) const {
    m_name.Draw(width, height);
    // The list above the name form, a window of lines around the choice.
    size_t first = m_selected > int32_t(kListedLines) - 1 ? size_t(m_selected) + 1 - kListedLines : 0;
    size_t last = std::min(m_files.size(), first + kListedLines);
    float w = std::min(kPanelWidth, float(width) - 2 * kMargin);
    float x = std::max(0.0f, (float(width) - w) / 2);
    // In a window 720 high the name panel starts at 304, so the list ends at 296 and begins at 296
    // - 216 = 80.
    float bottom = std::max(0.0f, (float(height) - kPanelHeight) / 2) - kMargin;
    Box list{x, std::max(0.0f, bottom - kListedLines * kLineHeight - 2 * kMargin), x + w, bottom};
    Fill(list, kWhite);
    Fill(list, kBorder, true);
    for (size_t i = first; i < last; ++i) {
        Draw_SetColour(int32_t(i) == m_selected ? kTitle : kBlack);
        std::string line = (int32_t(i) == m_selected ? "> " : "  ") + m_files[i];
        Text_Draw(list.x1 + kMargin, list.y1 + kMargin + float(i - first) * kLineHeight, line.c_str(), -1, -1);
    }
}

bool CInGameDialogProvider::PickFile(const FileDialogRequest& request, std::string* path) {
    if (!FormShown()) return m_inner->PickFile(request, path);
    CFilePickerForm form(request);
    GameWindowForm_Run(form);
    return form.Picked(path);
}

// Asked at each call rather than once at start, since the provider may be installed before there
// is a window.
bool CInGameDialogProvider::FormShown() { return Window_GetHandle() != nullptr && Win32_VideoAvailable(); }

bool CInGameDialogProvider::RunModal(const DialogOpening& opening, DialogReply* reply) {
    // A modal question goes to the inner provider even when the window could show a form; only
    // asynchronous questions use CChoiceForm.
    if (opening.kind == DIALOG_KIND_INPUT && FormShown()) return InputQueryForm_Run(opening, reply);
    return m_inner->RunModal(opening, reply);
}

bool CInGameDialogProvider::OpenAsync(const DialogOpening& opening, DialogReply* reply) {
    if (!FormShown()) return m_inner->OpenAsync(opening, reply);
    // OpenAsyncForm keeps the form only while this equals the open request's id, which OpenOldest
    // sets before calling here.
    s_async.requestId = opening.requestId;
    if (opening.kind == DIALOG_KIND_INPUT) s_async.form = std::make_unique<CInputQueryForm>(opening);
    else if (opening.kind == DIALOG_KIND_LOGIN) s_async.form = std::make_unique<CLoginForm>(opening);
    else s_async.form = std::make_unique<CChoiceForm>(opening);
    // The form hears the window's keys from now on; the hook stays, for
    // the key-ups of keys that went down to it.
    g_WindowHooks.dialogMessage = FormMessage;
    // False tells the caller that no reply is ready; it comes later, from AsyncMessage through
    // InputQuery_CloseDialog.
    return false;
}

void InputQueryForm_Init() {
    // The headless stand-in and the window system's boxes get the game
    // window's forms in front of them, not a provider chosen on purpose.
    IDialogProvider* current = Dialog_GetProvider();
    // Compares exact types, so a class derived from either provider counts as chosen on purpose. A
    // second call finds s_provider installed and returns, so it is never put in front of itself.
    if (typeid(*current) != typeid(CHeadlessDialogProvider) && typeid(*current) != typeid(CSDLDialogProvider)) return;
    // Only the window system's provider is kept behind the forms; in place of the headless one
    // SetInner is given null.
    s_provider.SetInner(typeid(*current) == typeid(CSDLDialogProvider) ? current : nullptr);
    Dialog_SetProvider(&s_provider);
}
