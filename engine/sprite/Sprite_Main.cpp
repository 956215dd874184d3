/*
 * Fills, serves and empties the global sprite table. Sprite_Init registers the chunk readers and
 * the name lookup, the container walk can then call Sprite_Load, and Sprite_Shutdown clears the
 * table and entries and restores the lookup. It ends the sprites before the entries, since sprites
 * can point at them.
 */
#include "sprite/Sprite_Main.h"

#include <vector>

#include "code/Code_Constant.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Wad.h"
#include "sprite/Sprite_TPE.h"

SpriteTable g_Sprites;

bool Sprite_Load(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize) {
    std::vector<uint32_t> records;
    Sprite_DeleteAll();
    if (!CWadReader(container, payloadOffset, payloadSize).List(payloadOffset, &records)) return false;
    g_Sprites.Reset(static_cast<int32_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        // A zero offset leaves its slot empty, so later sprites keep the index of their record.
        if (records[i] == 0) continue;
        const char* name;
        if (!CWadReader(container).String(records[i] + SPRT_NAME, &name)) return false;
        auto* sprite = new CSprite();
        // Until Fill takes it the sprite belongs to this loop, so a failed load deletes it here;
        // sprites already filled stay in the table.
        if (!sprite->LoadFromChunk(container, records[i])) {
            delete sprite;
            return false;
        }
        g_Sprites.Fill(static_cast<int32_t>(i), sprite, name);
    }
    return true;
}

bool Sprite_Exists(int32_t index) { return g_Sprites.Exists(index); }
const char* Sprite_GetName(int32_t index) { return g_Sprites.GetName(index); }
int32_t Sprite_Find(const char* name) { return g_Sprites.Find(name); }
CSprite* Sprite_Get(int32_t index) { return g_Sprites.Get(index); }
bool Sprite_Delete(int32_t index) { return g_Sprites.Delete(index); }
void Sprite_DeleteAll() { g_Sprites.DeleteAll(); }

void Sprite_InitTextures() {
    g_Sprites.ForEach([](CSprite* s) { s->InitTexture(); });
}

void Sprite_End() {
    g_Sprites.FreeNames();
    // Needs the sprites alive, so it comes before DeleteAll.
    g_Sprites.ForEach([](CSprite* s) { s->FreeTextures(); });
    g_Sprites.DeleteAll();
}

int32_t Sprite_Add(bool (*load)(CSprite* sprite, void* user), void* user) {
    return g_Sprites.Add(SPRITE_NEW_PREFIX, [&](CSprite* s) { return load == nullptr || load(s, user); });
}

namespace {

ConstantLookupFn s_previousLookup = nullptr;
bool s_started = false;

bool ReadSprites(const ContainerView& c, uint32_t payload, uint32_t size) { return Sprite_Load(c, payload, size); }

} // namespace

void Sprite_Init() {
    Runner_SetChunkReader(WAD_PASS_WALK, "SPRT", ReadSprites, Sprite_DeleteAll);
    Runner_SetChunkReader(WAD_PASS_WALK, "TPAG", TPE_Load, TPE_Free);
    ConstantLookupFn old = Code_Constant_SetLookup(CONSTANT_LOOKUP_SPRITE, Sprite_Find);
    // On a repeated call the lookup handed back would be Sprite_Find itself, so only the first one
    // is kept for Sprite_Shutdown.
    if (!s_started) s_previousLookup = old;
    s_started = true;
}

void Sprite_Shutdown() {
    Sprite_End();
    TPE_Free();
    if (s_started) Code_Constant_SetLookup(CONSTANT_LOOKUP_SPRITE, s_previousLookup);
    s_started = false;
}
