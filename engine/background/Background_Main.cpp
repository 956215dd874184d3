/*
 * Keeps the table of backgrounds and gives the rest of the engine access to it by index.
 * Background_Init hooks it up: the BGND chunk then fills the table through Background_Load,
 * constants find backgrounds by name, and rooms ask for their sizes. Drawing, copying and size
 * queries look the index up and hand the work to the CBackground found there. The table owns its
 * backgrounds, and Background_Shutdown empties it and gives back the hooks that were there before.
 */
#include "background/Background_Main.h"

#include <vector>

#include "background/Background_Layout.h"
#include "code/Code_Constant.h"
#include "room/Room_Class.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Wad.h"

BackgroundTable g_Backgrounds;

bool Background_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    std::vector<uint32_t> records;
    // The old table goes first, so a refused container leaves none of the earlier backgrounds
    // behind.
    Background_DeleteAll();
    if (!CWadReader(container, payloadOffset, payloadSize).List(payloadOffset, &records)) return false;
    // One slot per record, so a background's index is its place in the list.
    g_Backgrounds.Reset(static_cast<int32_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        // A zero offset leaves its slot empty but keeps its number: in the list {a, 0, b}, b is
        // still background 2.
        if (records[i] == 0) continue;
        // The record is checked whole before its name is followed.
        auto* background = new CBackground();
        const char* name;
        if (!background->LoadFromChunk(container, records[i]) ||
            !CWadReader(container).String(records[i] + BGND_NAME, &name)) {
            // The table does not own this one yet, so it is deleted here. Records read before it
            // are already in the table and stay until it is emptied.
            delete background;
            return false;
        }
        g_Backgrounds.Fill(static_cast<int32_t>(i), background, name);
    }
    return true;
}

int32_t Background_Count() { return g_Backgrounds.count; }
bool Background_Exists(int32_t index) { return g_Backgrounds.Exists(index); }
const char* Background_GetName(int32_t index) { return g_Backgrounds.GetName(index); }
int32_t Background_Find(const char* name) { return g_Backgrounds.Find(name); }
CBackground* Background_Get(int32_t index) { return g_Backgrounds.Get(index); }
bool Background_Delete(int32_t index) { return g_Backgrounds.Delete(index); }
void Background_DeleteAll() { g_Backgrounds.DeleteAll(); }

void Background_InitTextures() {
    g_Backgrounds.ForEach([](CBackground* b) { b->InitTexture(); });
}

void Background_End() {
    g_Backgrounds.FreeNames();
    g_Backgrounds.ForEach([](CBackground* b) { b->FreeTexture(); });
    g_Backgrounds.DeleteAll();
}

// Either pointer may be null when only one measure is wanted. When there is no such background,
// neither is written.
bool Background_GetSize(int32_t index, int32_t* width, int32_t* height) {
    CBackground* b = g_Backgrounds.Get(index);
    if (b == nullptr) return false;
    if (width != nullptr) *width = b->GetWidth();
    if (height != nullptr) *height = b->GetHeight();
    return true;
}

int32_t Background_AddSlot() {
    // The callback does nothing and accepts the background, which stays empty for the caller to
    // fill.
    return g_Backgrounds.Add(BACKGROUND_NEW_PREFIX, [](CBackground*) { return true; });
}

int32_t Background_Duplicate(int32_t index) {
    // Checked before a slot is added, so a bad index does not grow the table.
    if (!g_Backgrounds.Exists(index)) return -1;
    int32_t added = Background_AddSlot();
    // The table may have moved its arrays: look the source up again.
    CBackground* copy = g_Backgrounds.Get(added);
    // Assign comes before MakeBitmap, which needs the copied state to make the bitmap from.
    copy->Assign(*g_Backgrounds.Get(index));
    copy->MakeBitmap();
    return added;
}

// Never grows the table: an empty slot in range gets a new object, but no name is given to it
// here. Unlike Background_Duplicate, it does not call MakeBitmap afterwards.
bool Background_Assign(int32_t destination, int32_t source) {
    if (!g_Backgrounds.Exists(source) || !g_Backgrounds.InRange(destination)) return false;
    if (g_Backgrounds.objects[destination] == nullptr) g_Backgrounds.objects[destination] = new CBackground();
    g_Backgrounds.objects[destination]->Assign(*g_Backgrounds.objects[source]);
    return true;
}

void Background_Draw(int32_t index, float x, float y) {
    if (CBackground* b = g_Backgrounds.Get(index)) b->Draw(x, y);
}

void Background_DrawExt(int32_t index, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                        float alpha) {
    if (CBackground* b = g_Backgrounds.Get(index)) b->DrawExt(x, y, xscale, yscale, angle, colour, alpha);
}

void Background_DrawStretched(int32_t index, float x, float y, float width, float height, uint32_t colour, float alpha) {
    if (CBackground* b = g_Backgrounds.Get(index)) b->DrawStretched(x, y, width, height, colour, alpha);
}

void Background_DrawPart(int32_t index, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, uint32_t colour, float alpha) {
    if (CBackground* b = g_Backgrounds.Get(index)) b->DrawPart(left, top, width, height, x, y, xscale, yscale, colour, alpha);
}

void Background_DrawGeneral(int32_t index, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha) {
    if (CBackground* b = g_Backgrounds.Get(index)) {
        b->DrawGeneral(left, top, width, height, x, y, xscale, yscale, angle, c1, c2, c3, c4, alpha);
    }
}

void Background_DrawTiled(int32_t index, float x, float y, float xscale, float yscale, bool horizontal,
                          bool vertical, float regionLeft, float regionTop, float regionWidth, float regionHeight,
                          uint32_t colour, float alpha) {
    if (CBackground* b = g_Backgrounds.Get(index)) {
        b->DrawTiled(x, y, xscale, yscale, horizontal, vertical, regionLeft, regionTop, regionWidth, regionHeight,
                     colour, alpha);
    }
}

namespace {

// What was registered before the first Background_Init, kept for Background_Shutdown to put back.
// Valid only while s_started is true.
ConstantLookupFn s_previousLookup = nullptr;
bool (*s_previousSize)(int32_t, int32_t*, int32_t*) = nullptr;
bool s_started = false;

} // namespace

void Background_Init() {
    Runner_SetChunkReader(WAD_PASS_WALK, "BGND", Background_Load, Background_DeleteAll);
    ConstantLookupFn old = Code_Constant_SetLookup(CONSTANT_LOOKUP_BACKGROUND, Background_Find);
    // Saved only the first time. On a second Init the old lookup would be Background_Find itself,
    // and Shutdown would then restore this module's own function. The size hook is read here
    // before the line below replaces it.
    if (!s_started) {
        s_previousLookup = old;
        s_previousSize = g_RoomHooks.backgroundSize;
    }
    g_RoomHooks.backgroundSize = Background_GetSize;
    s_started = true;
}

void Background_Shutdown() {
    Background_End();
    // Without an Init there is nothing saved, and restoring would overwrite the hooks with null.
    if (s_started) {
        Code_Constant_SetLookup(CONSTANT_LOOKUP_BACKGROUND, s_previousLookup);
        g_RoomHooks.backgroundSize = s_previousSize;
    }
    // Lets a later Init save the hooks afresh.
    s_started = false;
}
