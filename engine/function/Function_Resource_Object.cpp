// The object and room families of the resource builtins. They change
// definitions only: running instances and a running persistent room keep
// what they took.
#include "background/Background_Main.h"
#include "base/MemoryManager.h"
#include "code/CEvent.h"
#include "code/Code_Error.h"
#include "code/Code_Text.h"
#include "function/Function_Resource_Internal.h"
#include "object/Object_Class.h"
#include "object/Object_Lists.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"

using namespace math_detail;
using namespace resource_detail;

namespace {

// Reads and edits object and room definitions on behalf of scripts. Object handlers usually start
// at ObjectOf, which checks the index in argument 0 before fetching and gives null for a missing
// object; room handlers use RoomOf to the same end, and callers test for null before touching a
// field. Plain fields are written directly, while changing a parent or clearing an event also ends
// in ObjectLists_Build, which has to come after the change. A field setter given a missing index
// does nothing and reports nothing.
GameObject* ObjectOf(int32_t argc, const Value* args) {
    int32_t index = IntArg(argc, args, 0);
    return Object_Exists(index) ? Object_GetByIndex(index) : nullptr;
}

// -1 is stored first and stays when the object is missing. A field may itself hold -1, a depth for
// example, so F_ObjectExists is what tells the two apart.
template <typename Get>
void ObjectProperty(Value* result, int32_t argc, const Value* args, Get get) {
    SetReal(result, -1);
    if (GameObject* o = ObjectOf(argc, args)) SetReal(result, get(*o));
}

void SetObjectFlag(int32_t argc, const Value* args, uint32_t flag) {
    GameObject* o = ObjectOf(argc, args);
    if (o == nullptr) return;
    // Only the bits of flag change: with m_flags 5 and flag 2, true gives 7, and false on 7 gives
    // 5 again. Exactly 0.5 counts as true.
    if (FlagFromHalf(argc, args, 1)) {
        o->m_flags |= flag;
    } else {
        o->m_flags &= ~flag;
    }
}

// Parent indices at or above this name no object of the table.
constexpr int32_t OBJECT_PARENT_LINK_LIMIT = 1000000;

} // namespace

RESOURCE_BUILTIN(F_ObjectName) { SetText(result, Object_GetName(IntArg(argc, args, 0))); }
RESOURCE_BUILTIN(F_ObjectExists) { SetBool(result, Object_Exists(IntArg(argc, args, 0))); }

RESOURCE_BUILTIN(F_ObjectGetSprite) {
    ObjectProperty(result, argc, args, [](const GameObject& o) { return o.m_sprite; });
}
RESOURCE_BUILTIN(F_ObjectGetSolid) {
    ObjectProperty(result, argc, args, [](const GameObject& o) { return o.IsSolid() ? 1 : 0; });
}
RESOURCE_BUILTIN(F_ObjectGetVisible) {
    ObjectProperty(result, argc, args, [](const GameObject& o) { return o.IsVisible() ? 1 : 0; });
}
RESOURCE_BUILTIN(F_ObjectGetDepth) {
    ObjectProperty(result, argc, args, [](const GameObject& o) { return o.m_depth; });
}
RESOURCE_BUILTIN(F_ObjectGetPersistent) {
    ObjectProperty(result, argc, args, [](const GameObject& o) { return o.IsPersistent() ? 1 : 0; });
}
RESOURCE_BUILTIN(F_ObjectGetMask) {
    ObjectProperty(result, argc, args, [](const GameObject& o) { return o.m_mask; });
}
RESOURCE_BUILTIN(F_ObjectGetParent) {
    ObjectProperty(result, argc, args, [](const GameObject& o) { return o.m_parent; });
}
RESOURCE_BUILTIN(F_ObjectGetPhysics) {
    ObjectProperty(result, argc, args, [](const GameObject& o) { return o.m_usesPhysics ? 1 : 0; });
}

RESOURCE_BUILTIN(F_ObjectIsAncestor) {
    SetReal(result, -1);
    GameObject* o = ObjectOf(argc, args);
    if (o == nullptr) return;
    int32_t ancestor = IntArg(argc, args, 1);
    // A chain longer than the table can only be a cycle a container made.
    for (int32_t step = 0; step <= g_ObjectCount; ++step) {
        // Walks up one parent per step. With 7 under 4 and 4 under 2, asking whether 2 is an
        // ancestor of 7 sees parent 4, moves to object 4, sees 2 and answers 1. The starting
        // object itself is not compared.
        int32_t parent = o->m_parent;
        if (parent == ancestor) {
            SetReal(result, 1);
            return;
        }
        // A parent that names no object ends the chain. The comparison above has already run, so
        // such an index can still match.
        if (!Object_Exists(parent)) break;
        o = Object_GetByIndex(parent);
    }
    SetReal(result, 0);
}

RESOURCE_BUILTIN(F_ObjectSetSprite) {
    if (GameObject* o = ObjectOf(argc, args)) o->m_sprite = IntArg(argc, args, 1);
}
RESOURCE_BUILTIN(F_ObjectSetSolid) { SetObjectFlag(argc, args, OBJECT_FLAG_SOLID); }
RESOURCE_BUILTIN(F_ObjectSetVisible) { SetObjectFlag(argc, args, OBJECT_FLAG_VISIBLE); }
RESOURCE_BUILTIN(F_ObjectSetPersistent) { SetObjectFlag(argc, args, OBJECT_FLAG_PERSISTENT); }
RESOURCE_BUILTIN(F_ObjectSetDepth) {
    // The depth loses its fraction, where sprite and mask indices are rounded.
    if (GameObject* o = ObjectOf(argc, args)) o->m_depth = TruncIntArg(argc, args, 1);
}
RESOURCE_BUILTIN(F_ObjectSetMask) {
    if (GameObject* o = ObjectOf(argc, args)) o->m_mask = IntArg(argc, args, 1);
}

RESOURCE_BUILTIN(F_ObjectSetParent) {
    // Both indices are truncated here; ObjectOf rounds and could pick another object for a
    // fractional index.
    int32_t index = TruncIntArg(argc, args, 0);
    if (!Object_Exists(index)) return;
    GameObject* o = Object_GetByIndex(index);
    int32_t parent = TruncIntArg(argc, args, 1);
    // Negative means no parent and is handled before the existence test, which could otherwise
    // report it. Index and pointer are cleared together, then the lists are rebuilt.
    if (parent < 0) {
        o->m_parent = OBJECT_NO_PARENT;
        o->m_parentObject = nullptr;
        ObjectLists_Build();
        return;
    }
    if (!Object_Exists(parent)) {
        Code_Error_Report("Setting a non-existing parent.", false);
        return;
    }
    GameObject* p = Object_GetByIndex(parent);
    // Tested before anything is written, since a loop would keep a plain walk up the chain from
    // ending. If 3 has parent 5 and a script sets 5's parent to 3, p is object 3, HasAncestor(5)
    // holds and the call is refused. The equality test catches an object set as its own parent.
    if (parent == index || p->HasAncestor(index)) {
        Code_Error_Report("Creating a cycle in the parent relation.", false);
        return;
    }
    o->m_parent = parent;
    if (parent < OBJECT_PARENT_LINK_LIMIT) o->m_parentObject = p;
    // Has to follow the parent change, or the lists would be built from the old parent.
    ObjectLists_Build();
}

RESOURCE_BUILTIN(F_ObjectAdd) { SetReal(result, Object_Add()); }

RESOURCE_BUILTIN(F_ObjectDelete) {
    SetReal(result, 0);
    int32_t index = IntArg(argc, args, 0);
    if (!Object_Exists(index)) {
        Code_Error_Report("Trying to delete non-existing object.", false);
        return;
    }
    SetBool(result, Object_Delete(index));
}

RESOURCE_BUILTIN(F_ObjectEventClear) {
    GameObject* o = ObjectOf(argc, args);
    if (o == nullptr) return;
    CEvent* event = o->GetEvent(IntArg(argc, args, 1), IntArg(argc, args, 2));
    // An object without this event is left as it is, and the rebuild is skipped because nothing
    // changed.
    if (event == nullptr) return;
    event->Clear();
    ObjectLists_Build();
}

RESOURCE_BUILTIN(F_ObjectEventAdd) { Resource_Log("object_event_add :: deprecated function\n"); }

// ---------------------------------------------------------------- rooms

namespace {

Room* RoomOf(int32_t argc, const Value* args) { return Room_Get(IntArg(argc, args, 0)); }

// A memory-manager text field becomes a copy of text; null text frees it.
void SetRoomText(char** field, const char* text) {
    // The field owns its text, so the old copy is released before the pointer is overwritten; it
    // would leak otherwise.
    MEM_FREE(*field);
    *field = text != nullptr ? Code_CopyText(text) : nullptr;
}

// Keeps null for an argument that is missing or not text, where TextArg gives "". F_RoomSetCode
// uses it so that such an argument clears the field instead of storing an empty text.
const char* TextOrNull(int32_t argc, const Value* args, int32_t i) { return TextOf(Arg(argc, args, i)); }

} // namespace

RESOURCE_BUILTIN(F_RoomName) { SetText(result, Room_GetName(IntArg(argc, args, 0))); }
RESOURCE_BUILTIN(F_RoomExists) { SetBool(result, Room_Exists(IntArg(argc, args, 0))); }

RESOURCE_BUILTIN(F_RoomSetWidth) {
    if (Room* r = RoomOf(argc, args)) r->width = IntArg(argc, args, 1);
}
RESOURCE_BUILTIN(F_RoomSetHeight) {
    if (Room* r = RoomOf(argc, args)) r->height = IntArg(argc, args, 1);
}
RESOURCE_BUILTIN(F_RoomSetCaption) {
    if (Room* r = RoomOf(argc, args)) SetRoomText(&r->caption, TextArg(argc, args, 1));
}
RESOURCE_BUILTIN(F_RoomSetPersistent) {
    if (Room* r = RoomOf(argc, args)) r->persistent = FlagFromHalf(argc, args, 1) ? 1 : 0;
}
RESOURCE_BUILTIN(F_RoomSetCode) {
    if (Room* r = RoomOf(argc, args)) SetRoomText(&r->creationCodeText, TextOrNull(argc, args, 1));
}
RESOURCE_BUILTIN(F_RoomSetBackgroundColor) {
    Room* r = RoomOf(argc, args);
    if (r == nullptr) return;
    r->colour = static_cast<uint32_t>(IntArg(argc, args, 1));
    r->showColour = FlagFromHalf(argc, args, 2) ? 1 : 0;
}

RESOURCE_BUILTIN(F_RoomSetBackground) {
    Room* r = RoomOf(argc, args);
    int32_t layer = IntArg(argc, args, 1);
    // Guards the array access below: layers run from 0 to ROOM_BACKGROUND_COUNT - 1, and one
    // outside is ignored without a report.
    if (r == nullptr || layer < 0 || layer >= ROOM_BACKGROUND_COUNT) return;
    RoomBackground& b = r->backgrounds[layer];
    b.visible = FlagFromHalf(argc, args, 2) ? 1 : 0;
    b.foreground = FlagFromHalf(argc, args, 3) ? 1 : 0;
    b.index = IntArg(argc, args, 4);
    b.x = FloatArg(argc, args, 5);
    b.y = FloatArg(argc, args, 6);
    b.htiled = FlagFromHalf(argc, args, 7) ? 1 : 0;
    b.vtiled = FlagFromHalf(argc, args, 8) ? 1 : 0;
    b.hspeed = FloatArg(argc, args, 9);
    b.vspeed = FloatArg(argc, args, 10);
    // The call has no scale arguments, so a scale the layer had before is reset to 1.
    b.xscale = 1.0f;
    b.yscale = 1.0f;
    b.alpha = FloatArg(argc, args, 11);
}

RESOURCE_BUILTIN(F_RoomSetView) {
    Room* r = RoomOf(argc, args);
    int32_t view = IntArg(argc, args, 1);
    if (r == nullptr || view < 0 || view >= ROOM_VIEW_COUNT) return;
    RoomView& v = r->views[view];
    v.visible = FlagFromHalf(argc, args, 2) ? 1 : 0;
    // The order here is the argument order: argument 3 goes to xview, 7 to xport, 11 to hborder
    // and 15 to object. Moving or inserting an entry shifts the fields after it to other
    // arguments.
    int32_t* const fields[] = {&v.xview, &v.yview, &v.wview,   &v.hview,   &v.xport,  &v.yport, &v.wport,
                               &v.hport, &v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object};
    int32_t arg = 3;
    for (int32_t* field : fields) *field = IntArg(argc, args, arg++);
}

RESOURCE_BUILTIN(F_RoomSetViewEnabled) {
    if (Room* r = RoomOf(argc, args)) r->viewsEnabled = FlagFromHalf(argc, args, 1) ? 1 : 0;
}

RESOURCE_BUILTIN(F_RoomAdd) { SetReal(result, Room_Add()); }

RESOURCE_BUILTIN(F_RoomDuplicate) {
    SetReal(result, 0);
    int32_t index = IntArg(argc, args, 0);
    if (!Room_Exists(index)) {
        Code_Error_Report("Trying to duplicate non-existing room.", false);
        return;
    }
    SetReal(result, Room_Duplicate(index));
}

RESOURCE_BUILTIN(F_RoomAssign) {
    if (!Room_Assign(IntArg(argc, args, 0), IntArg(argc, args, 1))) {
        Code_Error_Report("Error assigning a room.", false);
    }
}

RESOURCE_BUILTIN(F_RoomInstanceAdd) {
    SetReal(result, -1);
    Room* r = Room_Get(TruncIntArg(argc, args, 0));
    if (r == nullptr) return;
    // The room index and argument 3 are truncated, not rounded. The answer is what
    // AddPlacedInstance returns; -1 stays for a missing room.
    SetReal(result, r->AddPlacedInstance(FloatArg(argc, args, 1), FloatArg(argc, args, 2), TruncIntArg(argc, args, 3)));
}

RESOURCE_BUILTIN(F_RoomInstanceClear) {
    if (Room* r = RoomOf(argc, args)) r->ClearPlacedInstances();
}

namespace {
// Both tile builtins test the background before the room.
bool CheckTileBackground(int32_t argc, const Value* args) {
    // A bad background is reported even when the room is missing too; a missing room alone passes
    // without a report.
    if (Background_Exists(IntArg(argc, args, 1))) return true;
    Code_Error_Report("Background does not exist.", false);
    return false;
}
} // namespace

RESOURCE_BUILTIN(F_RoomTileAdd) {
    SetReal(result, -1);
    if (!CheckTileBackground(argc, args)) return;
    Room* r = RoomOf(argc, args);
    if (r == nullptr) return;
    // Arguments 1 to 8 go through in order; the last three values are fixed, where
    // F_RoomTileAddExt reads scales and alpha from the call.
    SetReal(result, r->AddPlacedTile(IntArg(argc, args, 1), IntArg(argc, args, 2), IntArg(argc, args, 3),
                                     IntArg(argc, args, 4), IntArg(argc, args, 5), FloatArg(argc, args, 6),
                                     FloatArg(argc, args, 7), FloatArg(argc, args, 8), 1.0f, 1.0f, 0xFFFFFFFFu));
}

RESOURCE_BUILTIN(F_RoomTileAddExt) {
    if (!CheckTileBackground(argc, args)) return;
    Room* r = RoomOf(argc, args);
    if (r == nullptr) return;
    // Starts from zeros, so visible has to be set to 1 explicitly below.
    RoomTile tile{};
    tile.x = FloatArg(argc, args, 6);
    tile.y = FloatArg(argc, args, 7);
    tile.background = IntArg(argc, args, 1);
    tile.left = IntArg(argc, args, 2);
    tile.top = IntArg(argc, args, 3);
    tile.width = IntArg(argc, args, 4);
    tile.height = IntArg(argc, args, 5);
    tile.depth = FloatArg(argc, args, 8);
    tile.xscale = FloatArg(argc, args, 9);
    tile.yscale = FloatArg(argc, args, 10);
    tile.blend = 0xFFFFFFFFu;
    tile.alpha = FloatArg(argc, args, 11);
    tile.visible = 1;
    SetRealKind(result);
    result->real = r->AddTile(tile);
}

RESOURCE_BUILTIN(F_RoomTileClear) {
    if (Room* r = RoomOf(argc, args)) r->ClearTiles();
}
