/*
 * Turns touches on rectangles laid over the screen into key and mouse-button state. A layout comes
 * from an ini reader or a saved game into one fixed table of records, and a layout read before the
 * table exists waits in a list that the init call empties into it. Each update uses up the waiting
 * touches, gathers the buttons under them as bits, compares these with the bits of the update
 * before and marks the result in g_InputState. Drawing and saving read the same table.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/IniFile.h"
#include "base/MemoryManager.h"
#include "buffer/IBuffer.h"
#include "code/Code_Constant.h"
#include "io/IO_Main.h"

namespace {

// One bit per record. The count has to be a multiple of 32, or the last records would have no
// word.
constexpr int32_t kBitWords = IO_VIRTUAL_BUTTON_COUNT / 32;

IOVirtualButton* s_buttons = nullptr; // engine block of IO_VIRTUAL_BUTTON_COUNT records
IOTouch s_touches[IO_VIRTUAL_BUTTON_COUNT];
// Which buttons the last update found down; record i is bit i % 32 of word i / 32.
uint32_t s_downBefore[kBitWords];
std::string s_texture;
// A layout read before the table exists ("options.ini" comes before IO_Init),
// laid into the table when it is made.
std::vector<IOVirtualButton> s_earlyLayout;

bool Active(const IOVirtualButton& b) { return (b.flags & IO_VB_ACTIVE) != 0; }

// Needs the table to exist. With the down bits cleared too, a finger still on a button counts as a
// new press at the next update.
void ResetRecords() {
    for (int32_t i = 0; i < IO_VIRTUAL_BUTTON_COUNT; ++i) {
        s_buttons[i] = IOVirtualButton{};
        s_buttons[i].index = static_cast<uint16_t>(i);
    }
    std::memset(s_downBefore, 0, sizeof(s_downBefore));
}

// The size of the space the layout is written in: the set display size, or
// the screen image's.
void SpaceSize(int32_t* width, int32_t* height) {
    *width = 0;
    *height = 0;
    // The hook's true means it filled in a size. With neither hook giving one the result stays 0 x
    // 0, which Scale turns into a factor of 1.
    if (g_IOHooks.displaySize != nullptr && g_IOHooks.displaySize(width, height)) return;
    if (g_IOHooks.screenImageSize != nullptr) g_IOHooks.screenImageSize(width, height);
}

// Factor that takes a length in from to one in to: Scale(640, 1280) is 0.5. A zero on either side
// means an unknown size, and coordinates then pass unchanged.
double Scale(int32_t to, int32_t from) { return from != 0 && to != 0 ? static_cast<double>(to) / from : 1.0; }

// Sets one of three marks: newly down is pressed, still down is held, newly up is released. It
// writes ones and clears nothing, so marks already set in the arrays stay.
void Mark(uint8_t* pressed, uint8_t* held, uint8_t* released, int32_t slot, bool now, bool changed) {
    if (now && changed) pressed[slot] = 1;
    else if (now) held[slot] = 1;
    else if (changed) released[slot] = 1;
}

// An unknown name or a value that is not finite gives 0, which the update takes as no code.
int32_t ConstantCode(const char* name) {
    const Value* value = Code_Constant_FindNoCase(name);
    if (value == nullptr || !std::isfinite(value->real)) return 0;
    return static_cast<int32_t>(std::nearbyint(value->real));
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A read past the end leaves the position where it was.
int32_t ReadValue(IBuffer* buffer, int type, bool* ok) {
    Value v{VALUE_REAL, nullptr, 0.0};
    int before = buffer->GetPosition();
    // The position is compared as well, because a read past the end shows itself by not moving it.
    if (buffer->Read(type, &v) != BUFFER_OK || !v.IsReal() || buffer->GetPosition() == before) {
        Value_Free(&v);
        *ok = false;
        // ok is set to false here and to true nowhere, so a caller can run many reads on one flag
        // and test it afterwards.
        return 0;
    }
    return static_cast<int32_t>(v.real);
}

void WriteValue(IBuffer* buffer, int type, int32_t n) {
    Value v{VALUE_REAL, nullptr, static_cast<double>(n)};
    buffer->Write(type, &v);
}

// Into the first free record, which keeps its own index; skipped when all are
// in use.
void Place(const IOVirtualButton& button) {
    IOVirtualButton* b = IO_AddVirtualButton();
    if (b == nullptr) return;
    // Kept aside because the copy of the whole record overwrites it.
    uint16_t index = b->index;
    *b = button;
    b->index = index;
}

// In the table, or in the early layout before the table exists.
bool HasFreeRecord() {
    // The early list is held to the table's size, so at init each of its buttons finds a record.
    if (s_buttons == nullptr) return s_earlyLayout.size() < size_t(IO_VIRTUAL_BUTTON_COUNT);
    return IO_AddVirtualButton() != nullptr;
}

} // namespace

// Can be called again: the block is kept and the records start afresh. The reset has to come
// before the early layout is placed, since it would wipe those buttons.
void IO_InitVirtualButtons() {
    if (s_buttons == nullptr)
        s_buttons = static_cast<IOVirtualButton*>(MEM_ALLOC(sizeof(IOVirtualButton) * IO_VIRTUAL_BUTTON_COUNT, true));
    ResetRecords();
    std::memset(s_touches, 0, sizeof(s_touches));
    for (const IOVirtualButton& b : s_earlyLayout) Place(b);
    s_earlyLayout.clear();
}

// Touches and down bits are left as they are; the next init clears both.
void IO_FreeVirtualButtons() {
    if (s_buttons != nullptr) MEM_FREE(s_buttons);
    s_buttons = nullptr;
    s_texture.clear();
    s_earlyLayout.clear();
}

IOVirtualButton* IO_GetVirtualButton(int32_t index) {
    if (s_buttons == nullptr || index < 0 || index >= IO_VIRTUAL_BUTTON_COUNT) return nullptr;
    return &s_buttons[index];
}

IOTouch* IO_GetTouch(int32_t index) {
    if (index < 0 || index >= IO_VIRTUAL_BUTTON_COUNT) return nullptr;
    return &s_touches[index];
}

const char* IO_GetVirtualButtonTexture() { return s_texture.c_str(); }

// Finds a record but does not claim it. Until the caller sets nonzero flags, the next call returns
// the same one.
IOVirtualButton* IO_AddVirtualButton() {
    if (s_buttons == nullptr) return nullptr;
    for (int32_t i = 0; i < IO_VIRTUAL_BUTTON_COUNT; ++i)
        if (s_buttons[i].flags == 0) return &s_buttons[i];
    return nullptr;
}

// Zero flags are what make a record free; its rectangle and codes stay until it is used again.
void IO_DeleteVirtualButton(int32_t index) {
    if (IOVirtualButton* b = IO_GetVirtualButton(index)) b->flags = 0;
}

void IO_DeleteAllVirtualButtons() {
    if (s_buttons == nullptr) return;
    for (int32_t i = 0; i < IO_VIRTUAL_BUTTON_COUNT; ++i) s_buttons[i].flags = 0;
    std::memset(s_downBefore, 0, sizeof(s_downBefore));
}

// "VK_" has to be tested first, or such a name would give the code of its letter V, 86. Other text
// counts by its first byte alone, so "A" and "Apple" both give 65; empty or blank text gives 0.
int32_t IO_VirtualKeyCode(const char* text) {
    if (text == nullptr) return 0;
    if (StartsWith(text, "VK_")) return ConstantCode(text);
    if (StartsWith(text, "MB_") || IsBlank(text[0])) return 0;
    return static_cast<unsigned char>(text[0]);
}

int32_t IO_VirtualButtonCode(const char* text) {
    if (text == nullptr || !StartsWith(text, "MB_")) return 0;
    return ConstantCode(text);
}

// Adds to the buttons already there instead of replacing them. A count of zero or less reads the
// texture name and no buttons.
void IO_LoadVirtualButtons(const IOIniReader& reader) {
    const char* kSection = "IO_VIRTUAL_BUTTONS";
    int32_t count = reader.readInt(reader.context, kSection, "NUM_BUTTONS", 0);
    const char* texture = reader.readString(reader.context, kSection, "TEXTURE", "");
    s_texture = texture != nullptr ? texture : "";
    // Nothing frees a record meanwhile, so the first button without one ends the layout.
    for (int32_t i = 0; i < count && HasFreeRecord(); ++i) {
        char section[32];
        std::snprintf(section, sizeof(section), "IO_BUTTON_%d", i);
        auto readInt = [&](const char* key) { return reader.readInt(reader.context, section, key, 0); };
        IOVirtualButton b{};
        b.left = readInt("X");
        b.top = readInt("Y");
        b.width = readInt("W");
        b.height = readInt("H");
        b.u = readInt("U");
        b.v = readInt("V");
        // Right and bottom lie just outside the button: X 10 and W 50 give right 60, and a touch
        // at x = 60 misses.
        b.right = b.left + b.width;
        b.bottom = b.top + b.height;
        b.key = static_cast<uint8_t>(IO_VirtualKeyCode(reader.readString(reader.context, section, "KEY", "")));
        b.button = static_cast<uint8_t>(IO_VirtualButtonCode(reader.readString(reader.context, section, "BUTTON", "")));
        // The nonzero flag also marks the record as used, so the next Place moves on to another
        // one.
        b.flags = IO_VB_ACTIVE;
        if (s_buttons != nullptr) Place(b);
        else s_earlyLayout.push_back(b);
    }
}

// Wraps the ini file as a reader: the file travels as the context pointer, and the two lambdas
// capture nothing so that they convert to plain function pointers.
void IO_LoadVirtualButtons(IniFile* ini) {
    if (ini == nullptr) return;
    IOIniReader reader{
        ini,
        [](const void* c, const char* section, const char* key, int32_t d) {
            return static_cast<const IniFile*>(c)->ReadInt(section, key, d);
        },
        [](const void* c, const char* section, const char* key, const char* d) {
            return static_cast<const IniFile*>(c)->ReadString(section, key, d);
        },
    };
    IO_LoadVirtualButtons(reader);
}

void IO_UpdateVirtualButtons() {
    if (s_buttons == nullptr) return;
    uint32_t now[kBitWords] = {};
    int32_t spaceWidth, spaceHeight;
    SpaceSize(&spaceWidth, &spaceHeight);
    int32_t clientWidth = 0, clientHeight = 0;
    if (g_IOHooks.windowClientSize != nullptr) g_IOHooks.windowClientSize(&clientWidth, &clientHeight);
    // Touches are in client pixels and the layout in its own space. With a client 1280 wide and a
    // space of 640, a touch at x = 300 is tested at 150.
    double sx = Scale(spaceWidth, clientWidth), sy = Scale(spaceHeight, clientHeight);
    for (IOTouch& touch : s_touches) {
        if (touch.state >= 0) continue;
        double x = touch.x * sx, y = touch.y * sy;
        for (int32_t i = 0; i < IO_VIRTUAL_BUTTON_COUNT; ++i) {
            const IOVirtualButton& b = s_buttons[i];
            // Left and top belong to the button, right and bottom do not, so neighbours sharing an
            // edge never both take a touch on it. Overlapping buttons all do.
            if (Active(b) && b.left <= x && x < b.right && b.top <= y && y < b.bottom) now[i / 32] |= 1u << (i % 32);
        }
        // Marks the touch as used; it counts again only once its state is negative again.
        touch.state = 0;
    }
    InputState& s = g_InputState;
    // Runs without any touch as well, since that is when releases are found.
    for (int32_t i = 0; i < IO_VIRTUAL_BUTTON_COUNT; ++i) {
        const IOVirtualButton& b = s_buttons[i];
        if (!Active(b)) continue;
        uint32_t bit = 1u << (i % 32);
        bool down = (now[i / 32] & bit) != 0;
        bool changed = down != ((s_downBefore[i / 32] & bit) != 0);
        // A key code wins over a mouse button. One outside the key range marks nothing and does
        // not fall back to the button.
        if (b.key != 0) {
            if (b.key > 0 && b.key < IO_KEY_COUNT) Mark(s.pressed, s.held, s.released, b.key, down, changed);
        } else if (b.button >= 1 && b.button <= IO_MOUSE_BUTTONS) {
            Mark(s.buttonPressed, s.buttonHeld, s.buttonReleased, b.button - 1, down, changed);
        }
    }
    // Only after the loop, which still compares with the old bits.
    std::memcpy(s_downBefore, now, sizeof(now));
}

void IO_DrawVirtualButtons() {
    if (s_buttons == nullptr) return;
    std::vector<IOVertex> vertices;
    int32_t spaceWidth, spaceHeight, imageWidth = 0, imageHeight = 0;
    SpaceSize(&spaceWidth, &spaceHeight);
    if (g_IOHooks.screenImageSize != nullptr) g_IOHooks.screenImageSize(&imageWidth, &imageHeight);
    // From layout space to image pixels. Without a set display size both are the image's size and
    // the factor is 1.
    double sx = Scale(imageWidth, spaceWidth), sy = Scale(imageHeight, spaceHeight);
    for (int32_t i = 0; i < IO_VIRTUAL_BUTTON_COUNT; ++i) {
        const IOVirtualButton& b = s_buttons[i];
        if ((b.flags & IO_VB_SHOWN) == 0) continue;
        float l = static_cast<float>(b.left * sx), t = static_cast<float>(b.top * sy);
        float r = static_cast<float>(b.right * sx), bt = static_cast<float>(b.bottom * sy);
        // Two triangles that share the diagonal from top left to bottom right.
        const IOVertex quad[6] = {{l, t, 0.5f, 0xFFFFFFFFu}, {r, t, 0.5f, 0xFFFFFFFFu}, {r, bt, 0.5f, 0xFFFFFFFFu},
                                  {l, t, 0.5f, 0xFFFFFFFFu}, {r, bt, 0.5f, 0xFFFFFFFFu}, {l, bt, 0.5f, 0xFFFFFFFFu}};
        vertices.insert(vertices.end(), quad, quad + 6);
    }
    if (vertices.empty() || g_IOHooks.drawTriangles == nullptr) return;
    g_IOHooks.drawTriangles(vertices.data(), static_cast<int32_t>(vertices.size()));
}

// Writes free records too, so each button returns to its own place. Without a table the count is
// 0, which loads as an empty layout.
void IO_SaveVirtualButtons(IBuffer* buffer) {
    if (buffer == nullptr) return;
    WriteValue(buffer, eBuffer_S32, IO_VIRTUAL_BUTTON_SAVE_MARKER);
    int32_t count = s_buttons != nullptr ? IO_VIRTUAL_BUTTON_COUNT : 0;
    WriteValue(buffer, eBuffer_S32, count);
    for (int32_t i = 0; i < count; ++i) {
        const IOVirtualButton& b = s_buttons[i];
        WriteValue(buffer, eBuffer_U16, b.flags);
        WriteValue(buffer, eBuffer_U16, b.index);
        // The loader reads these ten fields by position; both lists must keep the same order.
        for (int32_t field : {b.left, b.top, b.right, b.bottom, b.width, b.height, b.u, b.v, b.key, b.button})
            WriteValue(buffer, eBuffer_S32, field);
    }
}

bool IO_LoadVirtualButtonsFromSave(IBuffer* buffer) {
    if (buffer == nullptr) return false;
    bool ok = true;
    // Without the marker the load stops here, with the present layout untouched.
    if (ReadValue(buffer, eBuffer_S32, &ok) != IO_VIRTUAL_BUTTON_SAVE_MARKER || !ok) return false;
    int32_t count = ReadValue(buffer, eBuffer_S32, &ok);
    if (!ok) return false;
    if (s_buttons == nullptr) IO_InitVirtualButtons();
    // Also drops an early layout that the init just placed: the save replaces everything.
    ResetRecords();
    // A larger count is cut to the table; a negative one loads no records.
    if (count > IO_VIRTUAL_BUTTON_COUNT) count = IO_VIRTUAL_BUTTON_COUNT;
    for (int32_t i = 0; i < count && ok; ++i) {
        IOVirtualButton& b = s_buttons[i];
        b.flags = static_cast<uint16_t>(ReadValue(buffer, eBuffer_U16, &ok));
        ReadValue(buffer, eBuffer_U16, &ok); // the saved index; a record keeps its own
        for (int32_t* field : {&b.left, &b.top, &b.right, &b.bottom, &b.width, &b.height, &b.u, &b.v, &b.key, &b.button})
            *field = ReadValue(buffer, eBuffer_S32, &ok);
    }
    return ok;
}
