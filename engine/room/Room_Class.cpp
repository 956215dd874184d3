/*
 * Keeps a room's settings, instances and tiles, and the reference-counted template of what was
 * placed in it. Room::LoadFromChunk fills the settings and a new template from a game record;
 * Room::CopyFrom takes settings from another room, shares its template and builds live contents,
 * either from the template through Instantiate or from the source's current tiles. Both call Reset
 * first, which drops the old template and contents. Loading also raises the instance and tile id
 * counters, which are shared by all rooms, so ids made later don't collide with placed ones.
 * Physics and background sizes are reached through g_RoomHooks.
 */
#include "room/Room_Class.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/Code_ContainerView.h"
#include "code/Code_Text.h"
#include "object/Object_Instance.h"
#include "room/Room_Layout.h"
#include "runner/Runner_Wad.h"

// A hook may be left null: each is tested before it is called, and the room then goes without that
// service.
RoomHooks g_RoomHooks{};

namespace {

int32_t s_tileIdCounter = 0;

// Float to integer toward zero; values no integer holds give 0 or the
// nearest end rather than undefined behaviour.
int32_t Truncate(float v) {
    if (std::isnan(v)) return 0;
    // As a float this constant rounds up to 2147483648, the first value too large for int32_t. The
    // next float below it, 2147483520, still converts.
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The top byte is the alpha: 0x80 gives 128 / 255, about 0.502.
float AlphaOf(uint32_t colour) { return static_cast<float>(colour >> 24) / 255.0f; }

void FreeText(char*& text) {
    MEM_FREE(text);
    text = nullptr;
}

template <typename E>
void Append(cARRAY_STRUCTURE<E>& array, const E& item) {
    int32_t n = array.GetLength();
    array.SetLength(n + 1);
    array[n] = item;
}

// The entries of a list field of the record; none when the field is 0.
bool ReadList(const CWadReader& r, uint32_t field, uint32_t entryBytes, const char* what,
              std::vector<uint32_t>* out) {
    out->clear();
    uint32_t list;
    if (!r.U32(field, &list)) return false;
    if (list == 0) return true;
    if (!r.List(list, out)) return false;
    // Zero entries stay in the result, so that an entry's position still names its background or
    // view slot. Callers must skip them before reading.
    for (uint32_t entry : *out) {
        if (entry != 0 && !r.Check(entry, entryBytes, what)) return false;
    }
    return true;
}

uint32_t Word(const uint8_t* base, uint32_t at) { return Wad_Get32(base + at); }
int32_t Int(const uint8_t* base, uint32_t at) { return static_cast<int32_t>(Wad_Get32(base + at)); }
float Float(const uint8_t* base, uint32_t at) {
    uint32_t bits = Wad_Get32(base + at);
    float f;
    // Copies the bits, since reading the integer through a float pointer would break the aliasing
    // rules.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool InRange(float p, float from, float length, bool closed) {
    // The half-open form gives a shared edge to one neighbour only: for tiles 32 wide at 0 and 32,
    // x 32 belongs to the second. The closed form counts it for both.
    return closed ? from <= p && p <= from + length : from <= p && p < from + length;
}

bool Covers(const RoomTile& t, float px, float py, bool closed) {
    // The scaled size decides, so a tile 16 wide with xscale 2 covers 32 pixels.
    return InRange(px, t.x, static_cast<float>(t.width) * t.xscale, closed) &&
           InRange(py, t.y, static_cast<float>(t.height) * t.yscale, closed);
}

} // namespace

// ---------------------------------------------------------------- tile ids
void Room_SetTileIdCounter(int32_t lastId) { s_tileIdCounter = lastId; }
int32_t Room_TileIdCounter() { return s_tileIdCounter; }
// At the largest id the counter stays put instead of overflowing, so from then on the same id is
// handed out again.
int32_t Room_NextTileId() { return s_tileIdCounter < INT32_MAX ? ++s_tileIdCounter : s_tileIdCounter; }

// ---------------------------------------------------------------- records
void RoomBackground::Reset() {
    visible = 0;
    foreground = 0;
    index = -1;
    x = y = 0;
    htiled = vtiled = 1;
    hspeed = vspeed = 0;
    xscale = yscale = 1;
    blend = 0xFFFFFF;
    alpha = 1;
}

// Leaves surfaceId alone, so a surface tied to the view outlasts a room reset; the Room
// constructor gives it its first value of -1.
void RoomView::Reset() {
    visible = 0;
    xview = yview = 0;
    wview = 640;
    hview = 480;
    xport = yport = 0;
    wport = 640;
    hport = 480;
    angle = 0;
    hborder = vborder = 32;
    hspeed = vspeed = -1;
    object = -1;
}

void* RoomTemplate::operator new(size_t size) { return MEM_ALLOC(size, true); }
void RoomTemplate::operator delete(void* p) { MEM_FREE(p); }

RoomTemplate::~RoomTemplate() {
    // The code objects are dropped before the texts they were built from.
    codes.SetLength(0);
    codeTexts.SetLength(0);
    MEM_FREE(name);
    MEM_FREE(caption);
}

void RoomTemplate::Own(CCode* code) {
    if (code == nullptr) return;
    int32_t n = codes.GetLength();
    codes.SetLength(n + 1);
    codes[n] = code;
}

// Gives up one reference and returns true when that was the last and the template is gone. The
// caller must not use its pointer afterwards either way, nor any code the template owned once true
// comes back.
bool RoomTemplate::Release() {
    if (--refs > 0) return false;
    delete this;
    return true;
}

// ---------------------------------------------------------------- Room
void* Room::operator new(size_t size) { return MEM_ALLOC(size, true); }
void Room::operator delete(void* p) { MEM_FREE(p); }

Room::Room() {
    for (RoomView& v : views) v.surfaceId = -1;
    Reset();
}

// Returns settings, instances and tiles to their defaults and gives up the template. The name, the
// physics world and the gravity values are kept; Free deals with the name and the world.
void Room::Reset() {
    lastTileFound = -1;
    FreeText(caption);
    speed = 30;
    width = 640;
    height = 480;
    persistent = 0;
    colour = 0xC0C0C0;
    showColour = 1;
    for (RoomBackground& b : backgrounds) b.Reset();
    viewsEnabled = 0;
    for (RoomView& v : views) v.Reset();
    FreeText(creationCodeText);
    physicsEnabled = 0;
    ClearActiveInstances();
    ClearDeactivatedInstances();
    placedIds.SetLength(0);
    // The creation code belongs to the template; it goes when the template does.
    if (m_template != nullptr && m_template->Release()) creationCode = nullptr;
    m_template = nullptr;
    ClearTiles();
}

void Room::Free() {
    // Reset doesn't touch the physics world, so it is deleted here and the pointer cleared, which
    // makes a second Free skip it.
    if (physicsWorld != nullptr && g_RoomHooks.deleteWorld != nullptr) g_RoomHooks.deleteWorld(physicsWorld);
    physicsWorld = nullptr;
    Reset();
    creationCode = nullptr;
    FreeText(name);
}

void Room::SetName(const char* text) {
    // Copied before the old name is freed, so the argument may be the room's own name.
    char* copy = Code_CopyText(text);
    MEM_FREE(name);
    name = copy;
}

namespace {

// The code of a creation-code word: a code index (-1 none) when the game's
// code comes as indices, else the offset of source text, copied into the
// template. Null for none.
bool MakeCode(const CWadReader& r, uint32_t word, RoomTemplate* t, const char** text, CCode** out) {
    *out = nullptr;
    *text = "";
    if (Code_FromIndices()) {
        int32_t index = static_cast<int32_t>(word);
        // The template owns the code object; the room and its placed instances only borrow the
        // pointer.
        if (index != -1) t->Own(*out = CCode::CCodeFromIndex(index, false));
        return true;
    }
    // -1 reads as none here too, so a room without code loads either way.
    if (word == 0xFFFFFFFFu) return true;
    const char* source = nullptr;
    if (!r.Text(word, &source)) return false;
    if (source == nullptr || *source == '\0') return true;
    // The copy is handed to the template along with the code built on it, so neither depends on
    // the container staying loaded.
    char* copy = Code_CopyText(source);
    int32_t n = t->codeTexts.GetLength();
    t->codeTexts.SetLength(n + 1);
    t->codeTexts[n] = copy;
    *text = copy;
    t->Own(*out = new CCode(copy, false));
    return true;
}

} // namespace

// Checks the record and its four lists before changing anything, so a refusal there leaves the
// room as it was. A refusal after Reset, for unreadable code text or an oversized view, leaves it
// partly filled; the template is attached by then and goes with the next Reset or Free.
bool Room::LoadFromChunk(const ContainerView& container, uint32_t record, uint8_t version) {
    CWadReader r(container);
    if (!r.Check(record, Room_RecordBytes(version), "a room record")) return false;
    const uint8_t* rec = container.base + record;
    const char* nameText;
    const char* captionText;
    std::vector<uint32_t> bgs, vws, insts, tls;
    if (!r.String(record + ROOM_NAME, &nameText) || !r.String(record + ROOM_CAPTION, &captionText) ||
        !ReadList(r, record + ROOM_BACKGROUNDS, ROOM_BG_ENTRY_BYTES, "a room background entry", &bgs) ||
        !ReadList(r, record + ROOM_VIEWS, ROOM_VIEW_ENTRY_BYTES, "a room view entry", &vws) ||
        !ReadList(r, record + ROOM_INSTANCES, ROOM_INST_ENTRY_BYTES, "a placed instance", &insts) ||
        !ReadList(r, record + ROOM_TILES, ROOM_TILE_ENTRY_BYTES, "a room tile", &tls))
        return false;

    Reset();
    auto* t = new RoomTemplate();
    // Attached before anything else can fail, so that an early return doesn't lose the template.
    m_template = t;
    t->record = record;
    t->name = Code_CopyText(nameText);
    t->caption = Code_CopyText(captionText);
    SetName(nameText);
    caption = Code_CopyText(captionText);

    width = Int(rec, ROOM_WIDTH);
    height = Int(rec, ROOM_HEIGHT);
    speed = Int(rec, ROOM_SPEED);
    t->width = width;
    t->height = height;
    t->speed = speed;
    persistent = Word(rec, ROOM_PERSISTENT) != 0;
    colour = Word(rec, ROOM_COLOUR);
    showColour = Word(rec, ROOM_SHOW_COLOUR) != 0;

    const char* text;
    if (!MakeCode(r, Word(rec, ROOM_CREATION_CODE), t, &text, &t->creationCode)) return false;
    creationCodeText = Code_CopyText(text);
    creationCode = t->creationCode;
    viewsEnabled = Word(rec, ROOM_FLAGS) != 0;

    if (version >= ROOM_PHYSICS_VERSION) {
        physicsEnabled = Word(rec, ROOM_PHYSICS_ENABLED) != 0;
        // Gravity is kept in whole numbers, so 9.8 becomes 9 and 0.5 becomes 0.
        gravityX = Truncate(Float(rec, ROOM_GRAVITY_X));
        gravityY = Truncate(Float(rec, ROOM_GRAVITY_Y));
        pixelsToMetres = Float(rec, ROOM_PIXELS_TO_METRES);
        if (physicsEnabled && g_RoomHooks.createWorld != nullptr) {
            // Reset keeps an existing world, so one left from an earlier load is deleted before
            // its pointer is overwritten.
            if (physicsWorld != nullptr && g_RoomHooks.deleteWorld != nullptr) g_RoomHooks.deleteWorld(physicsWorld);
            physicsWorld = g_RoomHooks.createWorld(pixelsToMetres, speed, static_cast<float>(gravityX),
                                                   static_cast<float>(gravityY));
        }
    }

    // Entries beyond the fixed number of slots are ignored, and a slot whose entry is 0 keeps its
    // defaults from Reset.
    for (size_t k = 0; k < bgs.size() && k < ROOM_BACKGROUND_COUNT; ++k) {
        if (bgs[k] == 0) continue;
        const uint8_t* e = container.base + bgs[k];
        RoomBackground& b = backgrounds[k];
        b.visible = Word(e, ROOM_BG_VISIBLE) != 0;
        b.foreground = Word(e, ROOM_BG_FOREGROUND) != 0;
        b.index = Int(e, ROOM_BG_INDEX);
        b.x = static_cast<float>(Int(e, ROOM_BG_X));
        b.y = static_cast<float>(Int(e, ROOM_BG_Y));
        b.htiled = Word(e, ROOM_BG_HTILED) != 0;
        b.vtiled = Word(e, ROOM_BG_VTILED) != 0;
        b.hspeed = static_cast<float>(Int(e, ROOM_BG_HSPEED));
        b.vspeed = static_cast<float>(Int(e, ROOM_BG_VSPEED));
        b.blend = 0xFFFFFF;
        b.alpha = 1;
        int32_t bw = 0, bh = 0;
        if (Word(e, ROOM_BG_STRETCH) != 0 && g_RoomHooks.backgroundSize != nullptr &&
            g_RoomHooks.backgroundSize(b.index, &bw, &bh)) {
            // Stretches the image over the room: a room 640 wide with an image 320 wide gives
            // xscale 2. With an unknown or zero size the scale stays 1.
            if (bw > 0) b.xscale = static_cast<float>(width) / static_cast<float>(bw);
            if (bh > 0) b.yscale = static_cast<float>(height) / static_cast<float>(bh);
        }
    }

    for (size_t k = 0; k < vws.size() && k < ROOM_VIEW_COUNT; ++k) {
        if (vws[k] == 0) continue;
        const uint8_t* e = container.base + vws[k];
        RoomView& v = views[k];
        v.visible = Word(e, ROOM_VIEW_VISIBLE) != 0;
        // The order of these pointers is the order of the eight consecutive words in the record.
        int32_t* rect[8] = {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport, &v.yport, &v.wport, &v.hport};
        for (uint32_t i = 0; i < 8; ++i) *rect[i] = Int(e, ROOM_VIEW_RECT + 4 * i);
        // Views and ports are drawn over pixel by pixel and tile by tile.
        for (uint32_t i : {2u, 3u, 6u, 7u}) {
            int32_t n = *rect[i];
            if (n < -ROOM_VIEW_SIZE_LIMIT || n > ROOM_VIEW_SIZE_LIMIT)
                return Wad_Refuse(vws[k] + ROOM_VIEW_RECT + 4 * i, "view %zu is %d pixels across (at most %d)", k, n,
                                  ROOM_VIEW_SIZE_LIMIT);
        }
        v.angle = 0;
        v.hborder = Int(e, ROOM_VIEW_HBORDER);
        v.vborder = Int(e, ROOM_VIEW_VBORDER);
        v.hspeed = Int(e, ROOM_VIEW_HSPEED);
        v.vspeed = Int(e, ROOM_VIEW_VSPEED);
        v.object = Int(e, ROOM_VIEW_OBJECT);
    }

    for (uint32_t at : insts) {
        if (at == 0) continue;
        const uint8_t* e = container.base + at;
        RoomPlacedInstance p{};
        p.x = Int(e, ROOM_INST_X);
        p.y = Int(e, ROOM_INST_Y);
        p.objectIndex = Int(e, ROOM_INST_OBJECT);
        p.id = Int(e, ROOM_INST_ID);
        p.xscale = Float(e, ROOM_INST_XSCALE);
        p.yscale = Float(e, ROOM_INST_YSCALE);
        p.colour = Word(e, ROOM_INST_COLOUR);
        p.rotation = Float(e, ROOM_INST_ROTATION);
        if (!MakeCode(r, Word(e, ROOM_INST_CODE), t, &text, &p.code)) return false;
        // Run-time ids follow every placed one, whatever the header says.
        if (p.id > Instance_IdCounter()) Instance_SetIdCounter(p.id);
        Append(t->instances, p);
    }

    for (uint32_t at : tls) {
        if (at == 0) continue;
        const uint8_t* e = container.base + at;
        RoomPlacedTile p{};
        p.x = Int(e, ROOM_TILE_X);
        p.y = Int(e, ROOM_TILE_Y);
        p.background = Int(e, ROOM_TILE_BACKGROUND);
        p.left = Int(e, ROOM_TILE_LEFT);
        p.top = Int(e, ROOM_TILE_TOP);
        p.width = Int(e, ROOM_TILE_WIDTH);
        p.height = Int(e, ROOM_TILE_HEIGHT);
        p.depth = Int(e, ROOM_TILE_DEPTH);
        p.id = Int(e, ROOM_TILE_ID);
        p.xscale = Float(e, ROOM_TILE_XSCALE);
        p.yscale = Float(e, ROOM_TILE_YSCALE);
        p.colour = Word(e, ROOM_TILE_COLOUR);
        // Keeps the counter at the highest id seen: with the counter at 100, a tile with id 250
        // makes the next new one 251.
        if (p.id > s_tileIdCounter) s_tileIdCounter = p.id;
        Append(t->tiles, p);
    }
    return true;
}

// Makes this room a copy of source, except for its name and view surfaces. With instantiate set,
// the template's placed instances and tiles are created anew; without it, source's current tiles
// are copied. Source's live and deactivated instances are copied in both cases, under their
// existing ids.
void Room::CopyFrom(const Room& source, bool instantiate) {
    // Copying onto itself would have Reset wipe the source first.
    if (&source == this) return;
    Reset();
    caption = Code_CopyText(source.caption);
    width = source.width;
    height = source.height;
    speed = source.speed;
    persistent = source.persistent;
    colour = source.colour;
    showColour = source.showColour;
    creationCodeText = Code_CopyText(source.creationCodeText);
    creationCode = source.creationCode;
    physicsEnabled = source.physicsEnabled;
    gravityX = source.gravityX;
    gravityY = source.gravityY;
    pixelsToMetres = source.pixelsToMetres;
    for (int32_t k = 0; k < ROOM_BACKGROUND_COUNT; ++k) backgrounds[k] = source.backgrounds[k];
    viewsEnabled = source.viewsEnabled;
    for (int32_t k = 0; k < ROOM_VIEW_COUNT; ++k) {
        // The surface belongs to this room's view, so it is put back after the whole view has been
        // overwritten.
        int32_t surface = views[k].surfaceId;
        views[k] = source.views[k];
        views[k].surfaceId = surface;
    }

    if (physicsWorld != nullptr && g_RoomHooks.deleteWorld != nullptr) g_RoomHooks.deleteWorld(physicsWorld);
    physicsWorld = nullptr;
    // Has to come before Instantiate, which creates the bodies of placed instances in this room's
    // world.
    if (source.physicsWorld != nullptr && g_RoomHooks.copyWorld != nullptr)
        physicsWorld = g_RoomHooks.copyWorld(source.physicsWorld);

    // The creation code copied above belongs to this template, and the reference taken here keeps
    // it alive. If both rooms already shared the template, source's own reference kept it through
    // Reset.
    m_template = source.m_template;
    if (m_template != nullptr) m_template->Retain();

    if (instantiate) {
        Instantiate();
    } else if (source.tileCount > 0) {
        tiles = static_cast<RoomTile*>(MEM_ALLOC(sizeof(RoomTile) * static_cast<size_t>(source.tileCount), false));
        // A bytewise copy, which relies on RoomTile owning nothing. Ids come along unchanged, and
        // the capacity is exact, so the next AddTile has to grow the array.
        std::memcpy(static_cast<void*>(tiles), source.tiles, sizeof(RoomTile) * static_cast<size_t>(source.tileCount));
        tileCount = tileCapacity = source.tileCount;
    }

    for (const Instance* s = source.active.head; s != nullptr; s = s->next) {
        auto* inst = new Instance(s->x, s->y, s->id, s->object_index, false);
        inst->CopyFrom(*s, true);
        // Live instances are sorted in by depth, while the deactivated ones below are appended and
        // so keep source's order.
        active.InsertByDepth(inst);
        Instance_AddToIdTable(inst);
    }
    for (const Instance* s = source.deactivated.head; s != nullptr; s = s->next) {
        auto* inst = new Instance(s->x, s->y, s->id, s->object_index, false);
        inst->CopyFrom(*s, false);
        inst->listed_deactivated = 1;
        deactivated.Append(inst);
        Instance_AddToIdTable(inst);
    }
}

// Creates live instances and tiles from the template. The room must hold no tiles yet, as after
// Reset, because the array pointer is overwritten without freeing the old one.
void Room::Instantiate() {
    if (m_template == nullptr) return;
    const auto& placed = m_template->instances;
    for (int32_t i = 0; i < placed.GetLength(); ++i) {
        const RoomPlacedInstance& p = placed[i];
        // A placement without an object is skipped, so placedIds can be shorter than the
        // template's list.
        if (p.objectIndex < 0) continue;
        auto* inst = new Instance(static_cast<float>(p.x), static_cast<float>(p.y), p.id, p.objectIndex, true);
        inst->cold->creation_code = p.code;
        inst->SetXScale(p.xscale);
        inst->SetYScale(p.yscale);
        // The packed colour is split: 0x80FFFFFF gives a white blend and an alpha of about 0.502.
        inst->cold->image_blend = p.colour & 0xFFFFFF;
        inst->image_alpha = AlphaOf(p.colour);
        inst->cold->image_angle = p.rotation;
        // The body is made only after scale and angle are set, so the hook can read them from the
        // instance.
        if (physicsWorld != nullptr && g_RoomHooks.createBody != nullptr) g_RoomHooks.createBody(physicsWorld, inst);
        active.InsertByDepth(inst);
        Instance_AddToIdTable(inst);
        Append(placedIds, inst->id);
    }

    const auto& placedTiles = m_template->tiles;
    int32_t n = placedTiles.GetLength();
    if (n == 0) return;
    tiles = static_cast<RoomTile*>(MEM_ALLOC(sizeof(RoomTile) * static_cast<size_t>(n), true));
    tileCount = tileCapacity = n;
    for (int32_t i = 0; i < n; ++i) {
        const RoomPlacedTile& p = placedTiles[i];
        RoomTile& t = tiles[i];
        t.x = static_cast<float>(p.x);
        t.y = static_cast<float>(p.y);
        t.background = p.background;
        t.left = p.left;
        t.top = p.top;
        t.width = p.width;
        t.height = p.height;
        t.depth = static_cast<float>(p.depth);
        t.id = p.id;
        t.xscale = p.xscale;
        t.yscale = p.yscale;
        t.blend = p.colour & 0xFFFFFF;
        t.alpha = AlphaOf(p.colour);
        // Placed tiles carry no visibility of their own, so each starts out shown.
        t.visible = 1;
    }
}

// ---------------------------------------------------------------- templates
void Room::CreateEmptyTemplate() {
    // Only the template is replaced: instances and tiles already live in the room stay. The
    // creation code pointer is cleared when its owner goes.
    if (m_template != nullptr && m_template->Release()) creationCode = nullptr;
    m_template = new RoomTemplate();
    m_template->name = Code_CopyText(ROOM_EMPTY_TEMPLATE_NAME);
    m_template->caption = Code_CopyText("");
    m_template->speed = 30;
}

// Adds to the template only, so nothing appears until Instantiate runs, and rooms sharing the
// template get the placement too. Returns the new instance id, or -1 without a template.
int32_t Room::AddPlacedInstance(float x, float y, int32_t objectIndex) {
    if (m_template == nullptr) return -1;
    RoomPlacedInstance p{};
    // Placements hold whole pixels: 10.9 is stored as 10 and -0.5 as 0.
    p.x = Truncate(x);
    p.y = Truncate(y);
    p.objectIndex = objectIndex;
    p.id = Instance_NextId();
    p.xscale = p.yscale = 1;
    p.colour = 0xFFFFFFFFu;
    Append(m_template->instances, p);
    return p.id;
}

// Like AddPlacedInstance, this changes the template and not the live tiles, with position and
// depth cut to whole numbers. Returns the tile id, or -1 without a template.
int32_t Room::AddPlacedTile(int32_t background, int32_t left, int32_t top, int32_t w, int32_t h, float x, float y,
                            float depth, float xscale, float yscale, uint32_t tileColour) {
    if (m_template == nullptr) return -1;
    RoomPlacedTile p{};
    p.x = Truncate(x);
    p.y = Truncate(y);
    p.background = background;
    p.left = left;
    p.top = top;
    p.width = w;
    p.height = h;
    p.depth = Truncate(depth);
    p.id = Room_NextTileId();
    p.xscale = xscale;
    p.yscale = yscale;
    p.colour = tileColour;
    Append(m_template->tiles, p);
    return p.id;
}

void Room::ClearPlacedInstances() {
    if (m_template == nullptr) return;
    m_template->instances.SetLength(0);
}

// ---------------------------------------------------------------- tiles
int32_t Room::AddTile(const RoomTile& tile) {
    if (tileCount == tileCapacity) {
        // Doubling keeps the number of reallocations low when many tiles are added one by one.
        tileCapacity = tileCapacity < ROOM_TILE_GROW ? ROOM_TILE_GROW : tileCapacity * 2;
        MEM_SETLENGTH(&tiles, sizeof(RoomTile) * static_cast<size_t>(tileCapacity));
    }
    int32_t index = tileCount++;
    tiles[index] = tile;
    tiles[index].id = Room_NextTileId();
    lastTileFound = index;
    return index;
}

int32_t Room::FindTile(int32_t id) {
    // Repeated calls for one tile skip the search. Deleting or sorting can leave this index stale,
    // so both its range and the id are checked before it is trusted.
    if (lastTileFound >= 0 && lastTileFound < tileCount && tiles[lastTileFound].id == id) return lastTileFound;
    for (int32_t i = 0; i < tileCount; ++i) {
        if (tiles[i].id == id) return lastTileFound = i;
    }
    return -1;
}

int32_t Room::FindTileAt(float px, float py, bool foreground) {
    for (int32_t i = 0; i < tileCount; ++i) {
        const RoomTile& t = tiles[i];
        // Depth 0 counts as background here. Of several tiles under the point, the first in array
        // order is returned.
        bool layer = foreground ? t.depth < 0 : t.depth >= 0;
        if (layer && Covers(t, px, py, false)) return lastTileFound = i;
    }
    return -1;
}

int32_t Room::FindTileInLayer(float depth, float px, float py) {
    for (int32_t i = 0; i < tileCount; ++i) {
        // Depths are compared exactly, so a layer is only found by the very value its tiles hold.
        if (tiles[i].depth == depth && Covers(tiles[i], px, py, false)) return lastTileFound = i;
    }
    return -1;
}

void Room::HideTileLayer(float depth) {
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) tiles[i].visible = 0;
}

void Room::ShowTileLayer(float depth) {
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) tiles[i].visible = 1;
}

void Room::ShiftTileLayer(float depth, float dx, float dy) {
    for (int32_t i = 0; i < tileCount; ++i) {
        if (tiles[i].depth != depth) continue;
        tiles[i].x += dx;
        tiles[i].y += dy;
    }
}

void Room::SetTileLayerDepth(float depth, float newDepth) {
    // If newDepth is already in use the two layers merge, and later layer calls can't tell them
    // apart. The array isn't re-sorted here.
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) tiles[i].depth = newDepth;
}

// Compacts the array in place, keeping the order of the tiles that stay: removing b from a, b, c,
// d moves c and d down by one. The predicate runs once for each tile in index order, which
// DeleteTile relies on. Memory is released only when no tile is left.
template <typename Remove>
void Room::RemoveTilesWhere(Remove&& remove) {
    int32_t kept = 0;
    for (int32_t i = 0; i < tileCount; ++i) {
        if (!remove(tiles[i])) tiles[kept++] = tiles[i];
    }
    if (kept == tileCount) return;
    tileCount = kept;
    if (kept == 0) ClearTiles();
}

void Room::DeleteTile(int32_t index) {
    if (index < 0 || index >= tileCount) return;
    int32_t i = 0;
    // The counter follows the tile's index, so exactly one call matches.
    RemoveTilesWhere([&](const RoomTile&) { return i++ == index; });
}

void Room::DeleteTilesAt(float px, float py, bool foreground) {
    RemoveTilesWhere([&](const RoomTile& t) {
        bool layer = foreground ? t.depth <= 0 : t.depth >= 0;
        return layer && Covers(t, px, py, true);
    });
}

void Room::DeleteTileLayer(float depth) {
    RemoveTilesWhere([&](const RoomTile& t) { return t.depth == depth; });
}

void Room::DeleteTileLayerAt(float depth, float px, float py) {
    RemoveTilesWhere([&](const RoomTile& t) { return t.depth == depth && Covers(t, px, py, false); });
}

void Room::ClearTiles() {
    MEM_FREE(tiles);
    tiles = nullptr;
    tileCount = tileCapacity = 0;
    lastTileFound = -1;
}

// Orders tiles from greatest depth to smallest. The first pass returns early when nothing is out
// of place, which spares an already sorted room the moves.
void Room::SortTiles() {
    bool ordered = true;
    for (int32_t i = 0; i + 1 < tileCount && ordered; ++i) ordered = tiles[i].depth >= tiles[i + 1].depth;
    if (ordered) return;
    for (int32_t i = 1; i < tileCount; ++i) {
        RoomTile t = tiles[i];
        int32_t j = i;
        // Insertion sort: depths 10, 5, 20 become 20, 10, 5. The strict comparison never moves a
        // tile past one of equal depth, so tiles within a layer keep their order.
        for (; j > 0 && tiles[j - 1].depth < t.depth; --j) tiles[j] = tiles[j - 1];
        tiles[j] = t;
    }
}

// Moves each background by one step of its speed, hidden ones included. Positions aren't wrapped,
// so they keep growing for as long as the speed isn't 0.
void Room::ScrollBackgrounds() {
    for (RoomBackground& b : backgrounds) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}
