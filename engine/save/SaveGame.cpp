#include "save/SaveGame.h"

#include <cstring>
#include <string>

#include "base/MemoryManager.h"
#include "buffer/Buffer_Table.h"
#include "buffer/IBuffer.h"
#include "code/Code_Error.h"
#include "code/Code_Text.h"
#include "io/IO_Main.h"
#include "io/LoadSave.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"
#include "runner/Runner_Form.h"
#include "support/Support_FileM.h"
#include "variable/Variable_List.h"
#include "variable/Variable_Main.h"

namespace {

// The pending load: a buffer handle (-1 none), and whether game_load made it.
int32_t s_pending = -1;
bool s_pendingFromFile = false;

// ---------------------------------------------------------------- typed writes and reads

void Put(IBuffer* b, int type, double x) {
    Value v{VALUE_REAL, nullptr, x};
    b->Write(type, &v);
}
void PutS32(IBuffer* b, int32_t x) { Put(b, eBuffer_S32, x); }
void PutU32(IBuffer* b, uint32_t x) { Put(b, eBuffer_U32, x); }
void PutF32(IBuffer* b, float x) { Put(b, eBuffer_F32, x); }
void PutF64(IBuffer* b, double x) { Put(b, eBuffer_F64, x); }
void PutFlag(IBuffer* b, bool x) { PutS32(b, x ? 1 : 0); }

// Reads of data SaveGame_Check has walked.
double Get(IBuffer* b, int type) {
    Value v{VALUE_REAL, nullptr, 0.0};
    b->Read(type, &v);
    return v.real;
}
int32_t GetS32(IBuffer* b) { return static_cast<int32_t>(Get(b, eBuffer_S32)); }
uint32_t GetU32(IBuffer* b) { return static_cast<uint32_t>(Get(b, eBuffer_U32)); }
float GetF32(IBuffer* b) { return static_cast<float>(Get(b, eBuffer_F32)); }
double GetF64(IBuffer* b) { return Get(b, eBuffer_F64); }
uint8_t GetFlag(IBuffer* b) { return GetS32(b) != 0 ? 1 : 0; }

void ReplaceText(char** slot, char* text) {
    MEM_FREE(*slot);
    *slot = text;
}

// ---------------------------------------------------------------- layers, views, tiles

void SaveLayer(const RoomBackground& l, IBuffer* b) {
    PutFlag(b, l.visible);
    PutFlag(b, l.foreground);
    PutS32(b, l.index);
    PutF32(b, l.x);
    PutF32(b, l.y);
    PutFlag(b, l.htiled);
    PutFlag(b, l.vtiled);
    PutF32(b, l.hspeed);
    PutF32(b, l.vspeed);
    PutF32(b, l.xscale);
    PutF32(b, l.yscale);
    PutS32(b, static_cast<int32_t>(l.blend));
    PutF32(b, l.alpha);
}

void LoadLayer(RoomBackground* l, IBuffer* b) {
    l->visible = GetFlag(b);
    l->foreground = GetFlag(b);
    l->index = GetS32(b);
    l->x = GetF32(b);
    l->y = GetF32(b);
    l->htiled = GetFlag(b);
    l->vtiled = GetFlag(b);
    l->hspeed = GetF32(b);
    l->vspeed = GetF32(b);
    l->xscale = GetF32(b);
    l->yscale = GetF32(b);
    l->blend = static_cast<uint32_t>(GetS32(b));
    l->alpha = GetF32(b);
}

void SaveView(const RoomView& v, IBuffer* b) {
    PutFlag(b, v.visible);
    for (int32_t n : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport}) PutS32(b, n);
    PutF32(b, v.angle);
    for (int32_t n : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.object, v.surfaceId}) PutS32(b, n);
}

void LoadView(RoomView* v, IBuffer* b) {
    v->visible = GetFlag(b);
    for (int32_t* n : {&v->xview, &v->yview, &v->wview, &v->hview, &v->xport, &v->yport, &v->wport, &v->hport})
        *n = GetS32(b);
    v->angle = GetF32(b);
    for (int32_t* n : {&v->hborder, &v->vborder, &v->hspeed, &v->vspeed, &v->object, &v->surfaceId}) *n = GetS32(b);
}

void SaveTile(const RoomTile& t, IBuffer* b) {
    PutF32(b, t.x);
    PutF32(b, t.y);
    for (int32_t n : {t.background, t.left, t.top, t.width, t.height}) PutS32(b, n);
    PutF32(b, t.depth);
    PutS32(b, t.id);
    PutF32(b, t.xscale);
    PutF32(b, t.yscale);
    PutS32(b, static_cast<int32_t>(t.blend));
    PutF32(b, t.alpha);
    PutFlag(b, t.visible);
}

RoomTile LoadTile(IBuffer* b) {
    RoomTile t{};
    t.x = GetF32(b);
    t.y = GetF32(b);
    for (int32_t* n : {&t.background, &t.left, &t.top, &t.width, &t.height}) *n = GetS32(b);
    t.depth = GetF32(b);
    t.id = GetS32(b);
    t.xscale = GetF32(b);
    t.yscale = GetF32(b);
    t.blend = static_cast<uint32_t>(GetS32(b));
    t.alpha = GetF32(b);
    t.visible = GetFlag(b);
    return t;
}

// ---------------------------------------------------------------- the check

// Reads through the buffer's own typed reads (so its alignment applies) but
// refuses any value that would run past the data, and any count that the
// bytes left could not hold. The bytes walked never exceed the buffer's size,
// so a wrap buffer cannot make the walk endless.
class SaveChecker {
public:
    explicit SaveChecker(IBuffer* b) : m_b(b) {}

    bool Fail(const char* why) {
        if (m_why == nullptr) m_why = why;
        return false;
    }
    const char* Why() const { return m_why; }

    bool Number(int type, double* out = nullptr) {
        int width = Buffer_SizeOf(type);
        if (!Fits(width)) return Fail("the data ends inside a value");
        double x = Get(m_b, type);
        if (out != nullptr) *out = x;
        return true;
    }
    bool S32(int32_t* out = nullptr) {
        double x = 0;
        if (!Number(eBuffer_S32, &x)) return false;
        if (out != nullptr) *out = static_cast<int32_t>(x);
        return true;
    }
    bool Skip(int type, int n) {
        for (int i = 0; i < n; ++i)
            if (!Number(type)) return false;
        return true;
    }
    bool Text() {
        int64_t at = Aligned();
        if (at >= m_b->size) return Fail("the data ends inside a text");
        const void* nul = std::memchr(m_b->data + at, 0, static_cast<size_t>(m_b->size - at));
        if (nul == nullptr) return Fail("a text has no end");
        int64_t length = static_cast<const uint8_t*>(nul) - (m_b->data + at) + 1;
        if (!Spend(at - m_b->position + length)) return false;
        MEM_FREE(m_b->ReadString());
        return true;
    }
    // A count no larger than the bytes left could hold at minimum bytes each.
    bool Count(int32_t* out, int64_t minimum) {
        if (!S32(out)) return false;
        if (*out < 0 || *out * minimum > Left()) return Fail("a count is larger than the data");
        return true;
    }

    bool Value(int32_t depth = 0) {
        int32_t kind = 0;
        if (!S32(&kind)) return false;
        if (kind == VALUE_REAL || kind == VALUE_STRING) return Number(eBuffer_F64) && Text();
        if (kind != VALUE_ARRAY) return Fail("a value of unknown kind");
        int32_t rows = 0;
        if (!Count(&rows, 4)) return false;
        if (rows > 0 && depth >= VALUE_NESTING_LIMIT) return Fail("arrays nest too deep");
        for (int32_t i = 0; i < rows; ++i) {
            int32_t length = 0;
            if (!Count(&length, 4)) return false;
            for (int32_t j = 0; j < length; ++j)
                if (!Value(depth + 1)) return false;
        }
        return true;
    }
    // CVariableList::Save: a count, then a name and a value each.
    bool VariableList() {
        int32_t count = 0;
        if (!Count(&count, 6)) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!Text() || !Value()) return false;
        return true;
    }

    bool Globals(int32_t* room) {
        int32_t tag = 0;
        if (!S32(&tag)) return false;
        if (tag != SAVEGAME_TAG) return Fail("it is not a saved game");
        return Skip(eBuffer_S32, 1) && S32(room) && Skip(eBuffer_S32, 5) && Text() && Skip(eBuffer_S32, 2) &&
               Text() && Number(eBuffer_F64) && Skip(eBuffer_S32, 1) && Text() && Skip(eBuffer_S32, 3);
    }
    // Variable_Global_Save: the list, then the exists flags.
    bool GlobalVariables() {
        int32_t count = 0;
        return VariableList() && Count(&count, 4) && Skip(eBuffer_S32, count);
    }
    bool Rooms(int32_t currentRoom) {
        int32_t count = 0;
        if (!Count(&count, 4)) return false;
        if (count > Room_Count()) return Fail("it holds more rooms than the game has");
        if (!Skip(eBuffer_S32, 2)) return false;
        bool current = false;
        for (int32_t i = 0; i < count; ++i) {
            int32_t stored = 0;
            if (!S32(&stored)) return false;
            if (stored == 0) continue;
            if (!Room()) return false;
            current = current || i == currentRoom;
        }
        return current || Fail("the current room has no state");
    }
    bool Room() {
        if (!Text() || !Skip(eBuffer_S32, 4) || !Number(eBuffer_U32) || !Skip(eBuffer_S32, 1) || !Text()) return false;
        for (int32_t i = 0; i < ROOM_BACKGROUND_COUNT; ++i)
            if (!Skip(eBuffer_S32, 3) || !Skip(eBuffer_F32, 2) || !Skip(eBuffer_S32, 2) || !Skip(eBuffer_F32, 4) ||
                !Skip(eBuffer_S32, 1) || !Skip(eBuffer_F32, 1))
                return false;
        if (!Skip(eBuffer_S32, 1)) return false;
        for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i)
            if (!Skip(eBuffer_S32, 9) || !Skip(eBuffer_F32, 1) || !Skip(eBuffer_S32, 6)) return false;
        int32_t tiles = 0;
        if (!Count(&tiles, 56) || !Skip(eBuffer_S32, tiles * 14)) return false;
        for (int pass = 0; pass < 2; ++pass) {
            int32_t instances = 0;
            if (!Count(&instances, 4)) return false;
            for (int32_t i = 0; i < instances; ++i)
                if (!Instance()) return false;
        }
        return true;
    }
    bool Instance() {
        int32_t object = 0;
        if (!Skip(eBuffer_S32, 2) || !S32(&object)) return false;
        if (!Object_Exists(object)) return Fail("an instance of an object the game lacks");
        // sprite; image fields, blend, mask, depth, precise; motion; box, flags,
        // alarms, deleted; path; time line; outside.
        if (!Skip(eBuffer_S32, 1) || !Skip(eBuffer_F32, 6) || !Skip(eBuffer_U32, 1) || !Skip(eBuffer_S32, 1) ||
            !Skip(eBuffer_F32, 1) || !Skip(eBuffer_S32, 1) || !Skip(eBuffer_F32, 13) ||
            !Skip(eBuffer_S32, 4 + 3 + INSTANCE_ALARM_COUNT + 1 + 1) || !Skip(eBuffer_F32, 5) ||
            !Skip(eBuffer_S32, 1) || !Skip(eBuffer_F32, 2) || !Skip(eBuffer_S32, 1) || !Skip(eBuffer_F32, 2) ||
            !Skip(eBuffer_S32, 3))
            return false;
        if (Instance_SlotCount() == 0) return VariableList();
        int32_t slots = 0;
        if (!Count(&slots, 4)) return false;
        for (int32_t i = 0; i < slots; ++i)
            if (!Value()) return false;
        return true;
    }
    bool VirtualKeys() {
        int32_t marker = 0, count = 0;
        if (!S32(&marker)) return false;
        if (marker != IO_VIRTUAL_BUTTON_SAVE_MARKER) return Fail("the virtual keys are missing");
        if (!Count(&count, 44)) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!Skip(eBuffer_U16, 2) || !Skip(eBuffer_S32, 10)) return false;
        return true;
    }

private:
    // Where the next typed read starts, as the buffer aligns it.
    int64_t Aligned() const {
        int64_t p = m_b->position;
        if (m_b->alignment > 1) {
            int64_t a = m_b->alignment;
            p = ((p + m_b->wrapOffset + a - 1) & ~(a - 1)) - m_b->wrapOffset;
        }
        if (m_b->IsWrap() && m_b->size > 0 && p >= m_b->size) p %= m_b->size;
        return p;
    }
    int64_t Left() const { return m_b->IsWrap() ? m_b->size - m_spent : int64_t{m_b->size} - m_b->position; }
    bool Spend(int64_t n) {
        m_spent += n;
        return m_spent <= m_b->size || Fail("the data ends early");
    }
    bool Fits(int width) {
        int64_t at = Aligned();
        if (!m_b->IsWrap() && at + width > m_b->size) return false;
        return Spend(at - m_b->position + width);
    }

    IBuffer* m_b;
    int64_t m_spent = 0;
    const char* m_why = nullptr;
};

// The current room's instances join their objects and the id table.
void EnterCurrent(Room* room) {
    for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next) {
        if (inst->cold->object != nullptr && !inst->deactivated) inst->cold->object->AddInstance(inst);
        if (Instance_FindById(inst->id) != inst) Instance_AddToIdTable(inst);
    }
    for (Instance* inst = room->deactivated.head; inst != nullptr; inst = inst->next)
        if (Instance_FindById(inst->id) != inst) Instance_AddToIdTable(inst);
}

void WriteAll(IBuffer* buffer) {
    SaveGame_WriteGlobals(buffer);
    Variable_Global_Save(buffer);
    SaveGame_WriteRooms(buffer);
    IO_SaveVirtualButtons(buffer);
}

void ForgetPending() {
    if (s_pendingFromFile) Buffer_Delete(s_pending);
    s_pending = -1;
    s_pendingFromFile = false;
}

} // namespace

// ---------------------------------------------------------------- globals

void SaveGame_WriteGlobals(IBuffer* b) {
    const RunState& s = g_RunState;
    PutS32(b, SAVEGAME_TAG);
    PutS32(b, g_GameHeader.gameId);
    PutS32(b, s.room);
    PutS32(b, s.roomRequest);
    PutS32(b, s.transitionKind);
    PutS32(b, s.score);
    PutFlag(b, s.showScore);
    PutFlag(b, s.captionShown);
    b->WriteString(s.captionScore);
    PutS32(b, s.lives);
    PutFlag(b, s.showLives);
    b->WriteString(s.captionLives);
    PutF64(b, s.health);
    PutFlag(b, s.showHealth);
    b->WriteString(s.captionHealth);
    PutS32(b, s.cursorSprite);
    PutS32(b, s.stepCounter);
    PutFlag(b, s.drawEnabled);
}

bool SaveGame_ReadGlobals(IBuffer* b) {
    if (GetS32(b) != SAVEGAME_TAG) return false;
    RunState& s = g_RunState;
    g_GameHeader.gameId = GetS32(b);
    s.room = GetS32(b);
    s.roomRequest = GetS32(b);
    s.transitionKind = GetS32(b);
    s.score = GetS32(b);
    s.showScore = GetFlag(b);
    s.captionShown = GetFlag(b);
    ReplaceText(&s.captionScore, b->ReadString());
    s.lives = GetS32(b);
    s.showLives = GetFlag(b);
    ReplaceText(&s.captionLives, b->ReadString());
    s.health = GetF64(b);
    s.showHealth = GetFlag(b);
    ReplaceText(&s.captionHealth, b->ReadString());
    s.cursorSprite = GetS32(b);
    s.stepCounter = GetS32(b);
    s.drawEnabled = GetFlag(b);
    return true;
}

// ---------------------------------------------------------------- rooms

void SaveGame_WriteRooms(IBuffer* b) {
    int32_t count = g_RoomStates.GetLength();
    PutS32(b, count);
    PutS32(b, Instance_IdCounter());
    PutS32(b, Room_TileIdCounter());
    for (int32_t i = 0; i < count; ++i) {
        Room* state = RoomState_Get(i);
        PutFlag(b, state != nullptr);
        if (state != nullptr) Room_SaveToBuffer(state, b);
    }
}

bool SaveGame_ReadRooms(IBuffer* b) {
    if (Room* current = Run_CurrentRoom()) {
        current->ClearActiveInstances();
        current->ClearDeactivatedInstances();
    }
    Run_FreeCarried();
    Run_SetCurrentRoom(nullptr);
    RoomState_Clear();

    int32_t count = GetS32(b);
    int32_t idCounter = GetS32(b);
    int32_t tileCounter = GetS32(b);
    if (count > 0) RoomState_Set(count - 1, nullptr);
    for (int32_t i = 0; i < count; ++i) {
        if (GetS32(b) == 0) continue;
        auto* state = new Room();
        Room_LoadFromBuffer(state, b);
        RoomState_Set(i, state);
    }
    Instance_SetIdCounter(idCounter);
    Room_SetTileIdCounter(tileCounter);

    Room* room = RoomState_Get(g_RunState.room);
    Run_SetCurrentRoom(room);
    if (room == nullptr) return false;
    if (g_RunRoomHooks.setupScreen != nullptr) g_RunRoomHooks.setupScreen(room);
    EnterCurrent(room);
    return true;
}

void Room_SaveToBuffer(Room* room, IBuffer* b) {
    if (room->physicsWorld != nullptr) Code_Error_Report("ERROR: game_save unavailable for rooms using physics", true);
    b->WriteString(room->caption);
    PutS32(b, room->width);
    PutS32(b, room->height);
    PutS32(b, room->speed);
    PutFlag(b, room->persistent);
    PutU32(b, room->colour);
    PutFlag(b, room->showColour);
    b->WriteString(room->creationCodeText);
    for (const RoomBackground& l : room->backgrounds) SaveLayer(l, b);
    PutFlag(b, room->viewsEnabled);
    for (const RoomView& v : room->views) SaveView(v, b);
    PutS32(b, room->tileCount);
    for (int32_t i = 0; i < room->tileCount; ++i) SaveTile(room->tiles[i], b);
    for (const InstanceList* list : {&room->active, &room->deactivated}) {
        PutS32(b, list->count);
        for (Instance* inst = list->head; inst != nullptr; inst = inst->next) Instance_SaveToBuffer(inst, b);
    }
}

void Room_LoadFromBuffer(Room* room, IBuffer* b) {
    ReplaceText(&room->caption, b->ReadString());
    room->width = GetS32(b);
    room->height = GetS32(b);
    room->speed = GetS32(b);
    room->persistent = GetFlag(b);
    room->colour = GetU32(b);
    room->showColour = GetFlag(b);
    ReplaceText(&room->creationCodeText, b->ReadString());
    for (RoomBackground& l : room->backgrounds) LoadLayer(&l, b);
    room->viewsEnabled = GetFlag(b);
    for (RoomView& v : room->views) LoadView(&v, b);
    int32_t tiles = GetS32(b);
    for (int32_t i = 0; i < tiles; ++i) {
        RoomTile t = LoadTile(b);
        // AddTile takes a new id; the stored one is put back.
        int32_t at = room->AddTile(t);
        room->tiles[at].id = t.id;
    }
    for (InstanceList* list : {&room->active, &room->deactivated}) {
        int32_t count = GetS32(b);
        for (int32_t i = 0; i < count; ++i) {
            auto* inst = new Instance(0, 0, 0, 0, false);
            Instance_LoadFromBuffer(inst, b);
            if (list == &room->active) {
                list->InsertByDepth(inst);
            } else {
                list->Append(inst);
                inst->listed_deactivated = 1;
            }
        }
    }
}

// ---------------------------------------------------------------- instances

void Instance_SaveToBuffer(Instance* inst, IBuffer* b) {
    const int32_t* box = inst->BoundingBox();
    PutS32(b, inst->id);
    PutFlag(b, inst->deactivated);
    PutS32(b, inst->object_index);
    PutS32(b, inst->sprite_index);
    for (float f : {inst->image_index, inst->image_speed, inst->cold->image_xscale, inst->cold->image_yscale,
                    inst->cold->image_angle, inst->image_alpha})
        PutF32(b, f);
    PutU32(b, inst->cold->image_blend);
    PutS32(b, inst->cold->mask_index);
    PutF32(b, inst->depth);
    PutFlag(b, inst->cold->precise_mask);
    for (float f : {inst->x, inst->y, inst->cold->xstart, inst->cold->ystart, inst->xprevious, inst->yprevious, inst->Direction(),
                    inst->Speed(), inst->friction, inst->gravity_direction, inst->gravity, inst->hspeed, inst->vspeed})
        PutF32(b, f);
    for (int32_t n : {box[0], box[2], box[1], box[3]}) PutS32(b, n);
    PutFlag(b, inst->visible);
    PutFlag(b, inst->solid);
    PutFlag(b, inst->persistent);
    for (int32_t a : inst->cold->alarm) PutS32(b, a);
    PutFlag(b, inst->marked_deleted);
    PutS32(b, inst->path_index);
    for (float f : {inst->path_position, inst->path_positionprevious, inst->cold->path_speed, inst->cold->path_scale,
                    inst->cold->path_orientation})
        PutF32(b, f);
    PutS32(b, inst->cold->path_endaction);
    PutF32(b, inst->cold->path_xorigin);
    PutF32(b, inst->cold->path_yorigin);
    PutS32(b, inst->cold->timeline_index);
    PutF32(b, inst->cold->timeline_position);
    PutF32(b, inst->cold->timeline_speed);
    PutFlag(b, inst->timeline_running);
    PutFlag(b, inst->cold->timeline_loop);
    PutFlag(b, inst->outside_room);
    if (inst->cold->variables != nullptr) {
        inst->cold->variables->Save(b);
        return;
    }
    int32_t slots = inst->slots != nullptr ? Instance_SlotCount() : 0;
    PutS32(b, slots);
    for (int32_t i = 0; i < slots; ++i) Value_WriteToBuffer(&inst->slots[i], b);
}

void Instance_LoadFromBuffer(Instance* inst, IBuffer* b) {
    inst->id = GetS32(b);
    inst->deactivated = GetFlag(b);
    inst->SetObject(GetS32(b), false);
    inst->sprite_index = GetS32(b);
    for (float* f : {&inst->image_index, &inst->image_speed, &inst->cold->image_xscale, &inst->cold->image_yscale,
                     &inst->cold->image_angle, &inst->image_alpha})
        *f = GetF32(b);
    inst->cold->image_blend = GetU32(b);
    inst->cold->mask_index = GetS32(b);
    inst->depth = GetF32(b);
    inst->cold->precise_mask = GetFlag(b);
    float direction = 0, speed = 0;
    for (float* f : {&inst->x, &inst->y, &inst->cold->xstart, &inst->cold->ystart, &inst->xprevious, &inst->yprevious,
                     &direction, &speed, &inst->friction, &inst->gravity_direction, &inst->gravity, &inst->hspeed,
                     &inst->vspeed})
        *f = GetF32(b);
    // As saved, not worked out again from hspeed and vspeed.
    inst->StoreDirection(direction);
    inst->StoreSpeed(speed);
    for (int32_t* n : {&inst->cold->bbox[0], &inst->cold->bbox[2], &inst->cold->bbox[1], &inst->cold->bbox[3]}) *n = GetS32(b);
    inst->bbox_dirty = 0;
    inst->visible = GetFlag(b);
    inst->solid = GetFlag(b);
    inst->persistent = GetFlag(b);
    for (int32_t& a : inst->cold->alarm) a = GetS32(b);
    inst->SetMarkedDeleted(GetFlag(b));
    inst->path_index = GetS32(b);
    for (float* f : {&inst->path_position, &inst->path_positionprevious, &inst->cold->path_speed, &inst->cold->path_scale,
                     &inst->cold->path_orientation})
        *f = GetF32(b);
    inst->cold->path_endaction = GetS32(b);
    inst->cold->path_xorigin = GetF32(b);
    inst->cold->path_yorigin = GetF32(b);
    inst->cold->timeline_index = GetS32(b);
    inst->cold->timeline_position = GetF32(b);
    inst->cold->timeline_speed = GetF32(b);
    inst->timeline_running = GetFlag(b);
    inst->cold->timeline_loop = GetFlag(b);
    inst->outside_room = GetFlag(b);
    inst->created = 1;
    if (inst->cold->variables != nullptr) {
        inst->cold->variables->Load(b);
        return;
    }
    int32_t stored = GetS32(b);
    int32_t slots = Instance_SlotCount();
    if (stored != slots) DebugConsole->Output("WARNING! game_load variable mismatch - unpredictable results!\n");
    for (int32_t i = 0; i < stored; ++i) {
        if (i < slots) {
            Value_Free(&inst->slots[i]);
            Value_ReadFromBuffer(&inst->slots[i], b);
        } else {
            Value dropped{VALUE_REAL, nullptr, 0.0};
            Value_ReadFromBuffer(&dropped, b);
            Value_Free(&dropped);
        }
    }
}

// ---------------------------------------------------------------- the check

bool SaveGame_Check(IBuffer* buffer, const char** why) {
    int32_t position = buffer->position, wrapOffset = buffer->wrapOffset;
    SaveChecker c(buffer);
    int32_t room = -1;
    bool ok = c.Globals(&room) && c.GlobalVariables() && c.Rooms(room) && c.VirtualKeys();
    buffer->position = position;
    buffer->wrapOffset = wrapOffset;
    if (why != nullptr) *why = ok ? nullptr : c.Why();
    return ok;
}

// ---------------------------------------------------------------- saving and queueing

void SaveGame_ToFile(const char* name) {
    IBuffer buffer(SAVEGAME_FILE_BUFFER_SIZE, eBuffer_Grow, 1);
    WriteAll(&buffer);
    std::string path = LoadSave_SavePath(name);
    if (path.empty()) {
        DebugConsole->Output("WARNING: Game save failed, %s is outside the save area\n", name != nullptr ? name : "");
        return;
    }
    File_MakeParentDirectories(path.c_str());
    _WriteFile(path.c_str(), buffer.GetData(), buffer.GetPosition());
}

bool SaveGame_ToBuffer(int32_t index) {
    IBuffer* buffer = Buffer_Get(index);
    if (buffer == nullptr) return false;
    WriteAll(buffer);
    return true;
}

void GameLoad_QueueFile(const char* name) {
    std::string path = LoadSave_FindGameFile(name);
    int32_t size = 0;
    uint8_t* data = path.empty() ? nullptr : LoadSave_ReadWholeFile(path.c_str(), &size);
    if (data == nullptr) {
        DebugConsole->Output("WARNING: Game load failed, %s not found\n", path.c_str());
        return;
    }
    int32_t index = Buffer_CreateFromMemory(data, size, true);
    if (SaveGame_QueueBuffer(index)) s_pendingFromFile = true;
    else Buffer_Delete(index);
}

bool SaveGame_QueueBuffer(int32_t index) {
    if (s_pending >= 0 && s_pendingFromFile) {
        DebugConsole->Output("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    if (Buffer_Get(index) == nullptr) {
        DebugConsole->Output("WARNING: No buffer available for %d\n", index);
        return false;
    }
    s_pending = index;
    s_pendingFromFile = false;
    return true;
}

bool SaveGame_ApplyQueued() {
    if (s_pending < 0) return false;
    IBuffer* buffer = Buffer_Get(s_pending);
    bool applied = false;
    const char* why = nullptr;
    if (buffer == nullptr) {
        // The buffer was deleted while the load waited.
        DebugConsole->Output("WARNING: No buffer available for %d\n", s_pending);
    } else if (!SaveGame_Check(buffer, &why)) {
        DebugConsole->Output("WARNING: Game load failed, the saved game is damaged or does not fit this game (%s)\n",
                             why);
    } else {
        applied = SaveGame_ReadGlobals(buffer) && Variable_Global_Load(buffer) && SaveGame_ReadRooms(buffer) &&
                  IO_LoadVirtualButtonsFromSave(buffer);
    }
    ForgetPending();
    return applied;
}

void SaveGame_Reset() { ForgetPending(); }
