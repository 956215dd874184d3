/*
 * Turns the running game into one stream of typed buffer values and back: the run state, the
 * global variables, the rooms with their tiles and instances, then the virtual keys. The Fields
 * templates give each record's order once, and a writer, a reader and a checker walk them. Saving
 * writes at once into a temporary buffer for a file or into a buffer the game names. Loading only
 * queues a buffer handle; SaveGame_ApplyQueued later checks the whole data and, if it passes,
 * reads it over the live game. The readers test no bounds themselves and rely on that check. The
 * run state has to be read before the rooms, because it holds the number of the room to make
 * current.
 */
#include "save/SaveGame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_set>

#include "base/MemoryManager.h"
#include "buffer/Buffer_Table.h"
#include "buffer/IBuffer.h"
#include "code/Code_Error.h"
#include "code/Code_Text.h"
#include "io/IO_Main.h"
#include "io/LoadSave.h"
#include "object/Object_Class.h"
#include "path/Path_Main.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"
#include "runner/Runner_Form.h"
#include "sprite/Sprite_Main.h"
#include "support/Support_FileM.h"
#include "timeline/TimeLine_Main.h"
#include "variable/Variable_List.h"
#include "variable/Variable_Main.h"

namespace {

// The pending load: a buffer handle (-1 none), and whether game_load made it.
int32_t s_pending = -1;
// Also decides ownership: when true, ForgetPending deletes the buffer, and no other load can be
// queued until this one is done.
bool s_pendingFromFile = false;

// ---------------------------------------------------------------- typed writes and reads

void Put(IBuffer* b, int type, double x) {
    // Every number travels as a double inside a real Value, whatever the type in the data. A
    // double holds each 32-bit integer exactly, so -1 and 4294967295 both survive the trip.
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
// Folds any non-zero word to 1, so a stored 7 still gives a plain flag.
uint8_t GetFlag(IBuffer* b) { return GetS32(b) != 0 ? 1 : 0; }

// The slot becomes the owner of text and its former text is freed first. Passing the pointer the
// slot already holds would leave it pointing at freed memory.
void ReplaceText(char** slot, char* text) {
    MEM_FREE(*slot);
    *slot = text;
}

// ---------------------------------------------------------------- one list of fields

// Every saved record's fields in their order in the data, walked by the
// writer (values out), the reader (values in) and the checker (values in,
// bounds-checked, into scratch records it then judges). Blends and colours
// go out as signed words and flags as words of 0 or 1.
struct SaveWriter {
    IBuffer* b;
    void Int(int32_t& x) { PutS32(b, x); }
    // Keeps the bits through a signed word: 0xFFFFFFFF goes out as -1, and the reader's cast turns
    // -1 back into 0xFFFFFFFF.
    void Int(uint32_t& x) { PutS32(b, static_cast<int32_t>(x)); }
    void Word(uint32_t& x) { PutU32(b, x); }
    void Single(float& x) { PutF32(b, x); }
    void Real(double& x) { PutF64(b, x); }
    void Flag(bool& x) { PutFlag(b, x); }
    void Flag(uint8_t& x) { PutFlag(b, x != 0); }
    // Only reads the pointer, so a record that is being written may borrow its texts from the live
    // object.
    void Text(char*& t) { b->WriteString(t); }
};

struct SaveReader {
    IBuffer* b;
    void Int(int32_t& x) { x = GetS32(b); }
    void Int(uint32_t& x) { x = static_cast<uint32_t>(GetS32(b)); }
    void Word(uint32_t& x) { x = GetU32(b); }
    void Single(float& x) { x = GetF32(b); }
    void Real(double& x) { x = GetF64(b); }
    void Flag(bool& x) { x = GetFlag(b) != 0; }
    void Flag(uint8_t& x) { x = GetFlag(b); }
    // Frees what the slot held, so a record given to the reader must own its texts or hold null.
    // The run state's captions are replaced in place this way.
    void Text(char*& t) { ReplaceText(&t, b->ReadString()); }
};

// The head of the globals block: its tag and the game's id, then the run state.
template <class IO> void Fields(IO& io, int32_t& tag, int32_t& gameId, RunState& s) {
    io.Int(tag);
    io.Int(gameId);
    for (int32_t* n : {&s.room, &s.roomRequest, &s.transitionKind, &s.score}) io.Int(*n);
    io.Flag(s.showScore);
    io.Flag(s.captionShown);
    io.Text(s.captionScore);
    io.Int(s.lives);
    io.Flag(s.showLives);
    io.Text(s.captionLives);
    io.Real(s.health);
    io.Flag(s.showHealth);
    io.Text(s.captionHealth);
    io.Int(s.cursorSprite);
    io.Int(s.stepCounter);
    io.Flag(s.drawEnabled);
}

// A room's own fields, before its layers.
struct SavedRoomHead {
    char* caption = nullptr; // borrowed from the room when writing
    int32_t width = 0, height = 0, speed = 0;
    uint8_t persistent = 0, showColour = 0;
    uint32_t colour = 0;
    // Borrowed like caption when writing. When reading it is a new text that Room_LoadFromBuffer
    // hands over to the room; this struct frees nothing itself.
    char* creationCode = nullptr;
};

template <class IO> void Fields(IO& io, SavedRoomHead& h) {
    io.Text(h.caption);
    io.Int(h.width);
    io.Int(h.height);
    io.Int(h.speed);
    io.Flag(h.persistent);
    // The data has the colour between the two flags, while the struct declares both flags first.
    // This order is the one that counts for saved games.
    io.Word(h.colour);
    io.Flag(h.showColour);
    io.Text(h.creationCode);
}

template <class IO> void Fields(IO& io, RoomBackground& l) {
    io.Flag(l.visible);
    io.Flag(l.foreground);
    io.Int(l.index);
    io.Single(l.x);
    io.Single(l.y);
    io.Flag(l.htiled);
    io.Flag(l.vtiled);
    for (float* f : {&l.hspeed, &l.vspeed, &l.xscale, &l.yscale}) io.Single(*f);
    io.Int(l.blend);
    io.Single(l.alpha);
}

template <class IO> void Fields(IO& io, RoomView& v) {
    io.Flag(v.visible);
    for (int32_t* n : {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport, &v.yport, &v.wport, &v.hport}) io.Int(*n);
    io.Single(v.angle);
    for (int32_t* n : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object, &v.surfaceId}) io.Int(*n);
}

// Fourteen fields of four bytes each make 56 bytes, the minimum SaveChecker::Room passes to Count.
// If a field is removed here, that number has to come down too, or good saves with many tiles
// could be refused.
template <class IO> void Fields(IO& io, RoomTile& t) {
    io.Single(t.x);
    io.Single(t.y);
    for (int32_t* n : {&t.background, &t.left, &t.top, &t.width, &t.height}) io.Int(*n);
    io.Single(t.depth);
    io.Int(t.id);
    io.Single(t.xscale);
    io.Single(t.yscale);
    io.Int(t.blend);
    io.Single(t.alpha);
    io.Flag(t.visible);
}

// An instance's saved fields as plain values: some live in bit fields or
// behind setters on the instance itself.
struct SavedInstance {
    // An index of -1 names no resource, and the checker accepts any negative one. The object has
    // no such value: it must exist in the game.
    int32_t id = 0, object = 0, sprite = -1, mask = -1, path = -1, pathEnd = 0, timeline = -1;
    uint8_t deactivated = 0, precise = 0, visible = 0, solid = 0, persistent = 0, deleted = 0;
    uint8_t timelineRunning = 0, timelineLoop = 0, outside = 0;
    float image[6] = {};  // index, speed, x scale, y scale, angle, alpha
    uint32_t blend = 0;
    float depth = 0;
    float motion[13] = {}; // x, y, x and y start, x and y previous, direction, speed, friction,
                           // gravity direction, gravity, hspeed, vspeed
    int32_t box[4] = {};   // left, right, top, bottom
    // The alarms are stored without a count, so INSTANCE_ALARM_COUNT is part of the data's layout:
    // changing it makes older saves unreadable.
    int32_t alarm[INSTANCE_ALARM_COUNT] = {};
    float pathMotion[5] = {}; // position, previous position, speed, scale, orientation
    float pathOrigin[2] = {};
    float timelinePosition = 0, timelineSpeed = 0;
};

// Walks 50 four-byte words plus one for each alarm. The instance's variables follow this record
// but are not part of it, because their form depends on the game.
template <class IO> void Fields(IO& io, SavedInstance& s) {
    io.Int(s.id);
    io.Flag(s.deactivated);
    io.Int(s.object);
    io.Int(s.sprite);
    for (float& f : s.image) io.Single(f);
    io.Word(s.blend);
    io.Int(s.mask);
    io.Single(s.depth);
    io.Flag(s.precise);
    for (float& f : s.motion) io.Single(f);
    for (int32_t& n : s.box) io.Int(n);
    for (uint8_t* f : {&s.visible, &s.solid, &s.persistent}) io.Flag(*f);
    for (int32_t& a : s.alarm) io.Int(a);
    io.Flag(s.deleted);
    io.Int(s.path);
    for (float& f : s.pathMotion) io.Single(f);
    io.Int(s.pathEnd);
    for (float& f : s.pathOrigin) io.Single(f);
    io.Int(s.timeline);
    io.Single(s.timelinePosition);
    io.Single(s.timelineSpeed);
    for (uint8_t* f : {&s.timelineRunning, &s.timelineLoop, &s.outside}) io.Flag(*f);
}

// Copies the instance into plain values by position: the order inside image, motion, box and
// pathMotion must match the indices Apply uses. A value moved here but not there would load into
// the wrong member without any message.
SavedInstance Saved(Instance* inst) {
    SavedInstance s;
    InstanceCold* c = inst->cold;
    const int32_t* box = inst->BoundingBox();
    s.id = inst->id;
    s.deactivated = inst->deactivated;
    s.object = inst->object_index;
    s.sprite = inst->sprite_index;
    const float image[] = {inst->image_index, inst->image_speed, c->image_xscale, c->image_yscale, c->image_angle,
                           inst->image_alpha};
    std::copy(std::begin(image), std::end(image), s.image);
    s.blend = c->image_blend;
    s.mask = c->mask_index;
    s.depth = inst->depth;
    s.precise = c->precise_mask;
    const float motion[] = {inst->x,        inst->y,        c->xstart,           c->ystart,       inst->xprevious,
                            inst->yprevious, inst->Direction(), inst->Speed(),   inst->friction,  inst->gravity_direction,
                            inst->gravity,  inst->hspeed,   inst->vspeed};
    std::copy(std::begin(motion), std::end(motion), s.motion);
    // The instance keeps its box as left, top, right, bottom, but the data holds left, right, top,
    // bottom. A box of {10, 20, 42, 52} is saved as {10, 42, 20, 52}, and Apply swaps the middle
    // two back.
    const int32_t edges[] = {box[0], box[2], box[1], box[3]};
    std::copy(std::begin(edges), std::end(edges), s.box);
    s.visible = inst->visible;
    s.solid = inst->solid;
    s.persistent = inst->persistent;
    std::copy(std::begin(c->alarm), std::end(c->alarm), s.alarm);
    s.deleted = inst->marked_deleted;
    s.path = inst->path_index;
    const float path[] = {inst->path_position, inst->path_positionprevious, c->path_speed, c->path_scale,
                          c->path_orientation};
    std::copy(std::begin(path), std::end(path), s.pathMotion);
    s.pathEnd = c->path_endaction;
    s.pathOrigin[0] = c->path_xorigin;
    s.pathOrigin[1] = c->path_yorigin;
    s.timeline = c->timeline_index;
    s.timelinePosition = c->timeline_position;
    s.timelineSpeed = c->timeline_speed;
    s.timelineRunning = inst->timeline_running;
    s.timelineLoop = c->timeline_loop;
    s.outside = inst->outside_room;
    return s;
}

// Overwrites an instance with saved values. It sets the id on the instance only; the id table and
// the object's list are filled later by EnterCurrent, and only for the current room.
void Apply(const SavedInstance& s, Instance* inst) {
    inst->id = s.id;
    inst->deactivated = s.deactivated;
    // Comes before the sprite, mask, depth and flag assignments, so the saved values have the last
    // word over anything SetObject stores in those members.
    inst->SetObject(s.object, false);
    InstanceCold* c = inst->cold;
    inst->sprite_index = s.sprite;
    inst->image_index = s.image[0];
    inst->image_speed = s.image[1];
    c->image_xscale = s.image[2];
    c->image_yscale = s.image[3];
    c->image_angle = s.image[4];
    inst->image_alpha = s.image[5];
    c->image_blend = s.blend;
    c->mask_index = s.mask;
    inst->depth = s.depth;
    c->precise_mask = s.precise;
    inst->x = s.motion[0];
    inst->y = s.motion[1];
    c->xstart = s.motion[2];
    c->ystart = s.motion[3];
    inst->xprevious = s.motion[4];
    inst->yprevious = s.motion[5];
    inst->friction = s.motion[8];
    inst->gravity_direction = s.motion[9];
    inst->gravity = s.motion[10];
    inst->hspeed = s.motion[11];
    inst->vspeed = s.motion[12];
    // As saved, not worked out again from hspeed and vspeed.
    inst->StoreDirection(s.motion[6]);
    inst->StoreSpeed(s.motion[7]);
    c->bbox[0] = s.box[0];
    c->bbox[2] = s.box[1];
    c->bbox[1] = s.box[2];
    c->bbox[3] = s.box[3];
    // The edges just stored are the saved ones, so the box is marked as up to date and is not due
    // to be worked out again from the position and sprite.
    inst->bbox_dirty = 0;
    inst->visible = s.visible;
    inst->solid = s.solid;
    inst->persistent = s.persistent;
    std::copy(std::begin(s.alarm), std::end(s.alarm), c->alarm);
    inst->SetMarkedDeleted(s.deleted != 0);
    inst->path_index = s.path;
    inst->path_position = s.pathMotion[0];
    inst->path_positionprevious = s.pathMotion[1];
    c->path_speed = s.pathMotion[2];
    c->path_scale = s.pathMotion[3];
    c->path_orientation = s.pathMotion[4];
    c->path_endaction = s.pathEnd;
    c->path_xorigin = s.pathOrigin[0];
    c->path_yorigin = s.pathOrigin[1];
    c->timeline_index = s.timeline;
    c->timeline_position = s.timelinePosition;
    c->timeline_speed = s.timelineSpeed;
    inst->timeline_running = s.timelineRunning;
    c->timeline_loop = s.timelineLoop;
    inst->outside_room = s.outside;
    // Not part of the data: each loaded instance gets 1, whatever it held when it was saved.
    inst->created = 1;
}

// ---------------------------------------------------------------- the check

// Reads through the buffer's own typed reads (so its alignment applies) but
// refuses any value that would run past the data, and any count that the
// bytes left could not hold. The bytes walked never exceed the buffer's size,
// so a wrap buffer cannot make the walk endless.
class SaveChecker {
public:
    explicit SaveChecker(IBuffer* b) : m_b(b) {}

    // Keeps the first reason and returns false, so callers can write return Fail(...). Later and
    // vaguer failures that follow from the first do not replace it.
    bool Fail(const char* why) {
        if (m_why == nullptr) m_why = why;
        return false;
    }
    const char* Why() const { return m_why; }

    bool Number(int type, double* out = nullptr) {
        // Once something has failed nothing more is read. This lets Fields run through all its
        // remaining fields unchecked, and the caller tests Ok() once at the end.
        if (m_why != nullptr) return false;
        int width = Buffer_SizeOf(type);
        if (!Fits(width)) return Fail("the data ends inside a value");
        double x = Get(m_b, type);
        if (out != nullptr) *out = x;
        return true;
    }
    bool S32(int32_t* out = nullptr) {
        double x = 0;
        if (!Number(eBuffer_S32, &x)) return false;
        // The output is written only on success, so after a failure the caller's variable keeps
        // its initial value.
        if (out != nullptr) *out = static_cast<int32_t>(x);
        return true;
    }
    bool Skip(int type, int n) {
        for (int i = 0; i < n; ++i)
            if (!Number(type)) return false;
        return true;
    }
    bool SkipText() {
        if (m_why != nullptr) return false;
        int64_t at = Aligned();
        if (at >= m_b->size) return Fail("the data ends inside a text");
        // The search covers only the bytes from the text's start to the end of the buffer, so
        // ReadString is not called unless a closing NUL is there.
        const void* nul = std::memchr(m_b->data + at, 0, static_cast<size_t>(m_b->size - at));
        if (nul == nullptr) return Fail("a text has no end");
        // The length includes the NUL. With position 10 and alignment 4 the text starts at 12;
        // "cat" has its NUL at 15, so the length is 4 and 6 bytes are spent, padding included.
        int64_t length = static_cast<const uint8_t*>(nul) - (m_b->data + at) + 1;
        if (!Spend(at - m_b->position + length)) return false;
        // Called for moving the buffer on exactly as the real load will; the text it returns
        // belongs to the caller and is freed at once.
        MEM_FREE(m_b->ReadString());
        return true;
    }
    // A count no larger than the bytes left could hold at minimum bytes each.
    bool Count(int32_t* out, int64_t minimum) {
        if (!S32(out)) return false;
        // The product is taken in 64 bits, so a huge count cannot overflow it. With 120 bytes left
        // and a minimum of 56, a count of 2 passes (112) and 3 is refused (168). Alignment padding
        // only raises the true need, so no valid count is refused as long as minimum is not above
        // the record's smallest size.
        if (*out < 0 || *out * minimum > Left()) return Fail("a count is larger than the data");
        return true;
    }

    // The records' fields, as the reader takes them; texts are walked, not kept.
    void Int(int32_t& x) { S32(&x); }
    void Int(uint32_t& x) {
        int32_t n = 0;
        if (S32(&n)) x = static_cast<uint32_t>(n);
    }
    void Word(uint32_t& x) { Read(eBuffer_U32, x); }
    void Single(float& x) { Read(eBuffer_F32, x); }
    void Real(double& x) { Read(eBuffer_F64, x); }
    void Flag(bool& x) { Read(eBuffer_S32, x); }
    void Flag(uint8_t& x) { Read(eBuffer_S32, x); }
    void Text(char*&) { SkipText(); }
    bool Ok() const { return m_why == nullptr; }

    // Walks one stored value: its kind, then its content. An array holds a row count and, for each
    // row, its own length and that many values, which may be arrays again.
    bool Value(int32_t depth = 0) {
        int32_t kind = 0;
        if (!S32(&kind)) return false;
        // Reals and strings have the same shape, a 64-bit number followed by a text, so both parts
        // are walked for either kind.
        if (kind == VALUE_REAL || kind == VALUE_STRING) return Number(eBuffer_F64) && SkipText();
        if (kind != VALUE_ARRAY) return Fail("a value of unknown kind");
        int32_t rows = 0;
        if (!Count(&rows, 4)) return false;
        // Bounds the recursion, and with it the stack, however deep the data claims to nest. An
        // empty array at the limit still passes because it leads no deeper.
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
        // The smallest entry is an empty name of 1 byte and an empty array of 8 (kind and row
        // count), so 6 per entry stays below any real list.
        if (!Count(&count, 6)) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!SkipText() || !Value()) return false;
        return true;
    }

    bool Globals(int32_t* room) {
        int32_t tag = 0, gameId = 0;
        RunState s;
        // The tag is judged after the whole head is read, so a foreign file that is too short is
        // refused for its length and not as something other than a saved game.
        Fields(*this, tag, gameId, s);
        if (!Ok()) return false;
        if (tag != SAVEGAME_TAG) return Fail("it is not a saved game");
        if (!Resource(s.cursorSprite, Sprite_Exists)) return Fail("the cursor is a sprite the game lacks");
        *room = s.room;
        return true;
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
        // Steps over the instance and tile id counters that SaveGame_WriteRooms puts after the
        // count.
        if (!Skip(eBuffer_S32, 2)) return false;
        bool current = false;
        for (int32_t i = 0; i < count; ++i) {
            int32_t stored = 0;
            if (!S32(&stored)) return false;
            // A zero word stands for a room without a saved state, and nothing else follows it.
            if (stored == 0) continue;
            if (!Room()) return false;
            // Only the room the globals name counts. A number of -1, one beyond the count or one
            // whose flag is zero leaves this false. SaveGame_ReadRooms depends on it, as it drops
            // the old rooms before it looks up the new current one.
            current = current || i == currentRoom;
        }
        return current || Fail("the current room has no state");
    }
    // Follows Room_SaveToBuffer step by step. A change to the order there has to be made here and
    // in Room_LoadFromBuffer as well.
    bool Room() {
        SavedRoomHead head;
        Fields(*this, head);
        if (!Ok()) return false;
        if (head.speed <= 0) return Fail("a room runs at no speed");
        // Backgrounds and views are stored without a count, so both constants must equal the sizes
        // of the room's own arrays. The loops need no test of their own, since a failed read makes
        // the next Skip or Count fail.
        for (int32_t i = 0; i < ROOM_BACKGROUND_COUNT; ++i) {
            RoomBackground l{};
            Fields(*this, l);
        }
        // The word that says whether views are enabled.
        if (!Skip(eBuffer_S32, 1)) return false;
        for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i) {
            RoomView v{};
            Fields(*this, v);
        }
        int32_t tiles = 0;
        if (!Count(&tiles, 56)) return false;
        for (int32_t i = 0; i < tiles; ++i) {
            RoomTile t{};
            Fields(*this, t);
        }
        // The first pass walks the active instances, the second the deactivated ones.
        for (int pass = 0; pass < 2; ++pass) {
            int32_t instances = 0;
            // Far below an instance's real size, but the loop stops at the first instance that
            // does not fit, so the loose bound costs nothing.
            if (!Count(&instances, 4)) return false;
            for (int32_t i = 0; i < instances; ++i)
                if (!Instance()) return false;
        }
        return Ok();
    }
    bool Instance() {
        SavedInstance s;
        Fields(*this, s);
        if (!Ok()) return false;
        if (!Object_Exists(s.object)) return Fail("an instance of an object the game lacks");
        // The set lives as long as the checker, so an id that appears once in each of two rooms is
        // refused as well.
        if (!m_ids.insert(s.id).second) return Fail("two instances have one id");
        if (!Resource(s.sprite, Sprite_Exists) || !Resource(s.mask, Sprite_Exists) ||
            !Resource(s.path, Path_Exists) || !Resource(s.timeline, TimeLine_Exists))
            return Fail("an instance uses a resource the game lacks");
        // Entries 0 to 5 of motion are the position, the start and the previous position. Infinity
        // is refused along with NaN; the speeds and the other entries are not tested.
        for (int i = 0; i < 6; ++i)
            if (!std::isfinite(s.motion[i])) return Fail("an instance stands nowhere (a position is not a number)");
        // There is no live instance to ask here, so the slot count tells which form of variables
        // follows, while the save and load go by cold->variables. Both tests have to choose the
        // same form, or the check would walk other bytes than the load reads.
        if (Instance_SlotCount() == 0) return VariableList();
        int32_t slots = 0;
        // The count need not equal the game's slot count: Instance_LoadFromBuffer copes with more
        // or fewer.
        if (!Count(&slots, 4)) return false;
        for (int32_t i = 0; i < slots; ++i)
            if (!Value()) return false;
        return true;
    }
    bool VirtualKeys() {
        int32_t marker = 0, count = 0;
        if (!S32(&marker)) return false;
        if (marker != IO_VIRTUAL_BUTTON_SAVE_MARKER) return Fail("the virtual keys are missing");
        // Each key takes two 16-bit and ten 32-bit values: 2 * 2 + 10 * 4 = 44 bytes.
        if (!Count(&count, 44)) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!Skip(eBuffer_U16, 2) || !Skip(eBuffer_S32, 10)) return false;
        return true;
    }

private:
    template <class T> void Read(int type, T& x) {
        double v = 0;
        // Leaves x as it was when the read fails, so scratch records keep their defaults.
        if (Number(type, &v)) x = static_cast<T>(v);
    }
    // A negative index names nothing; any other must be one the game has.
    static bool Resource(int32_t index, bool (*exists)(int32_t)) { return index < 0 || exists(index); }

    // Where the next typed read starts, as the buffer aligns it.
    int64_t Aligned() const {
        int64_t p = m_b->position;
        if (m_b->alignment > 1) {
            int64_t a = m_b->alignment;
            // Rounds up to a multiple of the alignment, counted with wrapOffset and not from the
            // buffer's start. With alignment 4 and position 10, offset 0 gives 12, but offset 2
            // gives 10, because 10 + 2 is already a multiple. The mask works only for powers of
            // two.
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
        // The padding skipped to reach the value is charged along with it. If Spend refuses, its
        // reason is already recorded and the one Number gives afterwards is ignored.
        return Spend(at - m_b->position + width);
    }

    IBuffer* m_b;
    int64_t m_spent = 0;
    const char* m_why = nullptr;
    std::unordered_set<int32_t> m_ids; // every instance's, over all rooms
};

// The current room's instances join their objects and the id table.
void EnterCurrent(Room* room) {
    for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next) {
        // Instances that are flagged deactivated, or have no object, stay out of the object's list
        // but still get their id entered.
        if (inst->cold->object != nullptr && !inst->deactivated) inst->cold->object->AddInstance(inst);
        // The lookup first avoids entering the same instance twice.
        if (Instance_FindById(inst->id) != inst) Instance_AddToIdTable(inst);
    }
    for (Instance* inst = room->deactivated.head; inst != nullptr; inst = inst->next)
        if (Instance_FindById(inst->id) != inst) Instance_AddToIdTable(inst);
}

// The parts carry no names or lengths, so this order has to match both SaveGame_Check and the
// reads in SaveGame_ApplyQueued.
void WriteAll(IBuffer* buffer) {
    SaveGame_WriteGlobals(buffer);
    Variable_Global_Save(buffer);
    SaveGame_WriteRooms(buffer);
    IO_SaveVirtualButtons(buffer);
}

void ForgetPending() {
    // Only a buffer that GameLoad_QueueFile made is deleted; one the game passed by number stays
    // the game's own.
    if (s_pendingFromFile) Buffer_Delete(s_pending);
    s_pending = -1;
    s_pendingFromFile = false;
}

} // namespace

// ---------------------------------------------------------------- globals

void SaveGame_WriteGlobals(IBuffer* b) {
    SaveWriter w{b};
    int32_t tag = SAVEGAME_TAG;
    Fields(w, tag, g_GameHeader.gameId, g_RunState);
}

// Stores every field into the live run state before the tag is compared, so a false result does
// not leave the old state in place.
bool SaveGame_ReadGlobals(IBuffer* b) {
    SaveReader r{b};
    int32_t tag = 0;
    Fields(r, tag, g_GameHeader.gameId, g_RunState);
    return tag == SAVEGAME_TAG;
}

// ---------------------------------------------------------------- rooms

void SaveGame_WriteRooms(IBuffer* b) {
    // The length of the state table, not the number of states in it: a room's number is its place
    // in the data. With states for rooms 1 and 3 only, the table of 4 goes out as 0, 1 and a room,
    // 0, 1 and a room.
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
    // From here on the old game is being taken apart and cannot be brought back. The instances are
    // cleared while their room is still current, and the current room is unset before the states
    // are cleared, so that it does not point at one of them.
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
    // Names the last slot up front, because the loop sets nothing for rooms without a state: with
    // 4 rooms and only room 1 stored, it would never touch slot 3.
    if (count > 0) RoomState_Set(count - 1, nullptr);
    for (int32_t i = 0; i < count; ++i) {
        if (GetS32(b) == 0) continue;
        auto* state = new Room();
        Room_LoadFromBuffer(state, b);
        RoomState_Set(i, state);
    }
    // The counters are set after the loop because loading takes new tile ids through AddTile;
    // setting them earlier would lose the saved values.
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
    // No field below carries the physics world, so a room that has one cannot be restored from
    // this data.
    if (room->physicsWorld != nullptr) Code_Error_Report("ERROR: game_save unavailable for rooms using physics", true);
    SaveWriter w{b};
    // These values follow the member order of SavedRoomHead, not the order in the data, so moving
    // a member there means moving its value here.
    SavedRoomHead head{room->caption,    room->width,      room->height,           room->speed,
                       room->persistent, room->showColour, room->colour,           room->creationCodeText};
    Fields(w, head);
    for (RoomBackground& l : room->backgrounds) Fields(w, l);
    w.Flag(room->viewsEnabled);
    for (RoomView& v : room->views) Fields(w, v);
    PutS32(b, room->tileCount);
    for (int32_t i = 0; i < room->tileCount; ++i) Fields(w, room->tiles[i]);
    for (const InstanceList* list : {&room->active, &room->deactivated}) {
        // The reader makes exactly as many instances as this count says, so it has to agree with
        // the number of nodes linked in the list.
        PutS32(b, list->count);
        for (Instance* inst = list->head; inst != nullptr; inst = inst->next) Instance_SaveToBuffer(inst, b);
    }
}

// Meant for a newly made room: tiles and instances are added to what the room already holds, and
// nothing is cleared first.
void Room_LoadFromBuffer(Room* room, IBuffer* b) {
    SaveReader r{b};
    SavedRoomHead head;
    Fields(r, head);
    // Hands the text over to the room; head must not be used as its owner afterwards.
    ReplaceText(&room->caption, head.caption);
    room->width = head.width;
    room->height = head.height;
    room->speed = head.speed;
    room->persistent = head.persistent;
    room->colour = head.colour;
    room->showColour = head.showColour;
    ReplaceText(&room->creationCodeText, head.creationCode);
    for (RoomBackground& l : room->backgrounds) Fields(r, l);
    r.Flag(room->viewsEnabled);
    for (RoomView& v : room->views) Fields(r, v);
    int32_t tiles = GetS32(b);
    for (int32_t i = 0; i < tiles; ++i) {
        RoomTile t{};
        Fields(r, t);
        // AddTile takes a new id; the stored one is put back.
        int32_t at = room->AddTile(t);
        room->tiles[at].id = t.id;
    }
    for (InstanceList* list : {&room->active, &room->deactivated}) {
        int32_t count = GetS32(b);
        for (int32_t i = 0; i < count; ++i) {
            auto* inst = new Instance(0, 0, 0, 0, false);
            // Has to come before the instance joins a list, since InsertByDepth needs the loaded
            // depth.
            Instance_LoadFromBuffer(inst, b);
            if (list == &room->active) {
                list->InsertByDepth(inst);
            } else {
                // Appending keeps the deactivated instances in their saved order. The mark below
                // is not in the data; it follows from the list the instance was stored in.
                list->Append(inst);
                inst->listed_deactivated = 1;
            }
        }
    }
}

// ---------------------------------------------------------------- instances

void Instance_SaveToBuffer(Instance* inst, IBuffer* b) {
    SaveWriter w{b};
    SavedInstance saved = Saved(inst);
    Fields(w, saved);
    // An instance with a variable list stores names and values; otherwise its slots go out by
    // number without names, so they fit only a game that numbers its variables alike.
    if (inst->cold->variables != nullptr) {
        inst->cold->variables->Save(b);
        return;
    }
    // An instance without a slot array still writes a count of 0, so the reader finds a count in
    // either case.
    int32_t slots = inst->slots != nullptr ? Instance_SlotCount() : 0;
    PutS32(b, slots);
    for (int32_t i = 0; i < slots; ++i) Value_WriteToBuffer(&inst->slots[i], b);
}

void Instance_LoadFromBuffer(Instance* inst, IBuffer* b) {
    SaveReader r{b};
    SavedInstance saved;
    Fields(r, saved);
    Apply(saved, inst);
    if (inst->cold->variables != nullptr) {
        inst->cold->variables->Load(b);
        return;
    }
    int32_t stored = GetS32(b);
    int32_t slots = Instance_SlotCount();
    if (stored != slots) DebugConsole->Output("WARNING! game_load variable mismatch - unpredictable results!\n");
    // Goes through the stored count, not the game's, so the buffer ends up at the next instance.
    // With 5 stored and 3 slots, values 0 to 2 are loaded and 3 and 4 are read and dropped. With 2
    // stored, slot 2 keeps what the new instance had.
    for (int32_t i = 0; i < stored; ++i) {
        if (i < slots) {
            // Releases the slot's present value before the read puts another over it.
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
    // The walk moves the buffer; both are put back so that the load starts where the check did.
    // That is the buffer's current position, not its beginning.
    int32_t position = buffer->position, wrapOffset = buffer->wrapOffset;
    SaveChecker c(buffer);
    int32_t room = -1;
    bool ok = c.Globals(&room) && c.GlobalVariables() && c.Rooms(room) && c.VirtualKeys();
    buffer->position = position;
    buffer->wrapOffset = wrapOffset;
    // Each reason is a string literal, so the pointer stays valid after the checker is gone.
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
    // The position after writing is the number of bytes saved; the buffer itself may be larger.
    _WriteFile(path.c_str(), buffer.GetData(), buffer.GetPosition());
}

bool SaveGame_ToBuffer(int32_t index) {
    IBuffer* buffer = Buffer_Get(index);
    if (buffer == nullptr) return false;
    // Writes from the buffer's current position and leaves it behind the data. The game has to
    // move it back to the start of the save before queueing the same buffer for a load.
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
    // The flag is set after the call because SaveGame_QueueBuffer clears it. If the load is
    // refused, nobody else knows the new buffer, so it is deleted here.
    if (SaveGame_QueueBuffer(index)) s_pendingFromFile = true;
    else Buffer_Delete(index);
}

bool SaveGame_QueueBuffer(int32_t index) {
    // A waiting file load blocks every later request, but a waiting buffer load is simply
    // replaced: queueing buffer 3 and then 5 leaves 5.
    if (s_pending >= 0 && s_pendingFromFile) {
        DebugConsole->Output("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    if (Buffer_Get(index) == nullptr) {
        DebugConsole->Output("WARNING: No buffer available for %d\n", index);
        return false;
    }
    // Only the handle is kept. The contents are read when the load is applied, so changes made to
    // the buffer until then count.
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
        // Each read runs only if the one before succeeded. Parts already read stay in force if a
        // later one returns false.
        applied = SaveGame_ReadGlobals(buffer) && Variable_Global_Load(buffer) && SaveGame_ReadRooms(buffer) &&
                  IO_LoadVirtualButtonsFromSave(buffer);
    }
    // Runs after failures too, so a damaged save is reported once and not tried again on the next
    // call.
    ForgetPending();
    return applied;
}

// Runner_WireModules calls this at start, when the initial values mean there is nothing to delete.
// A file load still waiting on a later call has its buffer deleted.
void SaveGame_Reset() { ForgetPending(); }
