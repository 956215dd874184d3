/*
 * Draws the current room to the screen, one frame per Screen_Redraw. Views are moved and the port
 * scale worked out first, then the tiles are sorted, because the later steps rely on both. Each
 * visible view, or the whole room when views are off, is drawn as background layers, a
 * depth-ordered merge of instances, tiles and particle systems, then foreground layers; the GUI
 * pass and the cursor follow. Layer and tile drawing read a shared cull rectangle, which has to
 * match the projection in force. RoomDraw_Init connects this to the run loop, and
 * RoomDraw_Shutdown disconnects it.
 */
#include "room/Room_Draw.h"

#include <algorithm>
#include <cmath>

#include "background/Background_Main.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Transition.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "run/Run_Loop.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"
#include "sprite/Sprite_Draw.h"
#include "sprite/Sprite_Main.h"

// Entries may be null: then there are no particles, the GUI takes the screen's size, the mouse
// counts as at the window's origin, and views draw to the screen instead of a surface.
RoomDrawHooks g_RoomDrawHooks;

namespace {

constexpr int32_t EVENT_DRAW_GUI = 64;
constexpr float DEPTH_BACKGROUNDS = 12000.0f;
constexpr float DEPTH_FOREGROUNDS = -12000.0f;
constexpr float DEPTH_AFTER = -13000.0f;
// Larger depths are farther away. Instances, tiles and particles are capped here, so an item at
// depth 15000 is drawn at 11000 and stays in front of the backgrounds at 12000.
constexpr float DEPTH_ITEM_LIMIT = 11000.0f;

// Screen pixels per port unit: a texture 1280 wide with visible ports spanning 640 gives 2.
// Room_UpdateViews sets both, and DrawViews multiplies the ports by them.
float s_scaleX = 1.0f, s_scaleY = 1.0f;
RoomDrawRect s_cull{0, 0, 0, 0};

Room* CurrentRoom() { return Run_CurrentRoom(); }

bool ObjectHasEvent(int32_t objectIndex, int32_t type, int32_t subType) {
    GameObject* obj = Object_GetByIndex(objectIndex);
    return obj != nullptr && obj->HasEvent(type, subType);
}

// Sets the rectangle for tiles and layers together with the sprite module's region, so that the
// two don't drift apart.
void SetCull(float left, float top, float right, float bottom) {
    s_cull = {left, top, right, bottom};
    SpriteDraw_SetRegion(left, top, right, bottom);
}

// The view's follow target: an instance id, or the first live instance of an object's family.
Instance* FollowTarget(int32_t target) {
    // Values up to 99999 are looked up as object indices, larger ones as instance ids.
    if (target > 99999) {
        Instance* inst = Instance_FindById(target);
        return inst != nullptr && inst->IsLive() ? inst : nullptr;
    }
    GameObject* obj = Object_GetByIndex(target);
    if (obj == nullptr) return nullptr;
    for (ObjectInstanceNode* n = obj->m_familyInstances.first; n != nullptr; n = n->next) {
        if (n->value != nullptr && n->value->IsLive()) return n->value;
    }
    return nullptr;
}

// One axis of following: the new start of a view of size `size` with border `border`.
int32_t FollowAxis(int32_t start, int32_t size, int32_t border, int32_t speed, int32_t target, int32_t roomSize) {
    int32_t next = start;
    // While the border leaves a free zone, the view moves only when the target comes too near an
    // edge. With start 0, size 320, border 32 and target 300, 332 exceeds 320, so the view starts
    // at 12. A border of half the size or more centres the target instead.
    if (2 * border < size) {
        if (target - border < start) {
            next = target - border;
        } else if (target + border > start + size) {
            next = target + border - size;
        }
    } else {
        next = target - size / 2;
    }
    if (next < 0) next = 0;
    // Runs after the clamp to 0 and so wins over it: a view of 320 in a room of 200 starts at
    // -120.
    if (next + size > roomSize) next = roomSize - size;
    // A negative speed jumps straight to the goal and 0 holds this axis still. Otherwise the move
    // is limited per call: from 100 towards 180 at speed 4 gives 104. Coming last, the limit also
    // slows the return of a view that lies outside the room.
    if (speed >= 0) next = std::clamp(next, start - speed, start + speed);
    return next;
}

void DrawLayers(Room* room, bool foreground) {
    for (const RoomBackground& b : room->backgrounds) {
        // The foreground flag selects the layers of this pass; they are drawn in array order, so a
        // later layer goes over an earlier one.
        if (!b.visible || (b.foreground != 0) != foreground || !Background_Exists(b.index)) continue;
        Background_DrawTiled(b.index, b.x, b.y, b.xscale, b.yscale, b.htiled != 0, b.vtiled != 0, s_cull.left,
                             s_cull.top, s_cull.right - s_cull.left, s_cull.bottom - s_cull.top, b.blend, b.alpha);
    }
}

void DrawInstance(Instance* inst) {
    // A draw event replaces the default drawing: the sprite is not drawn here as well.
    if (ObjectHasEvent(inst->object_index, EVENT_DRAW, 0)) {
        PerformEvent(inst, inst, inst->object_index, EVENT_DRAW, 0);
        return;
    }
    CSprite* sprite = Sprite_Get(inst->sprite_index);
    if (sprite == nullptr) return;
    int32_t frame = static_cast<int32_t>(inst->image_index);
    if (inst->cold->image_xscale == 1 && inst->cold->image_yscale == 1 && inst->cold->image_angle == 0 &&
        inst->cold->image_blend == 0xFFFFFF && inst->image_alpha == 1) {
        Sprite_Draw(sprite, frame, inst->x, inst->y);
    } else {
        const InstanceCold& c = *inst->cold;
        Sprite_DrawExt(sprite, frame, inst->x, inst->y, c.image_xscale, c.image_yscale, c.image_angle, c.image_blend,
                       inst->image_alpha);
    }
}

void DrawTile(const RoomTile& t) {
    if (!Background_Exists(t.background)) return;
    float x1 = t.x, x2 = t.x + float(t.width) * t.xscale;
    float y1 = t.y, y2 = t.y + float(t.height) * t.yscale;
    // A negative scale puts the far edge first: x 100, width 32 and scale -1 give 100 and 68. The
    // cull test below needs them in order, while the draw call still gets the unswapped position.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x2 < s_cull.left || x1 > s_cull.right || y2 < s_cull.top || y1 > s_cull.bottom) return;
    Background_DrawPart(t.background, float(t.left), float(t.top), float(t.width), float(t.height), t.x, t.y,
                        t.xscale, t.yscale, t.blend, t.alpha);
}

// Gives the instance itself if it can be drawn, otherwise the nearest earlier one in the list, or
// null at the head.
Instance* NextDrawable(Instance* inst) {
    while (inst != nullptr && (inst->marked_deleted || inst->deactivated || !inst->visible)) inst = inst->cold->prev;
    return inst;
}

// Gives tileCount when no visible tile is left, which DepthMerge takes as the end.
int32_t NextTile(const Room* room, int32_t i) {
    while (i < room->tileCount && !room->tiles[i].visible) ++i;
    return i;
}

// DepthMerge first passes infinity, then the depth it has just drawn. The hook has to answer with
// a lower depth each time, or the merge would not end.
float NextParticleDepth(float below) {
    return g_RoomDrawHooks.nextParticleDepth != nullptr ? g_RoomDrawHooks.nextParticleDepth(below)
                                                        : ROOM_DRAW_NO_PARTICLES;
}

// Instances, tiles and particle systems from the farthest to the nearest;
// at one depth instances go first, then particle systems, then tiles.
void DepthMerge(Room* room) {
    // With no tiles and outside 3D mode, instances and particles keep the depth set before the
    // merge. This is decided once, so a draw event that changes the mode doesn't affect the rest
    // of the merge.
    bool everyItem = room->tileCount > 0 || g_DrawState.mode3D;
    // The merge compares only the heads of its three sequences, so each must already run from far
    // to near: instances from the list's tail, tiles from index 0.
    Instance* inst = NextDrawable(room->active.tail);
    int32_t tile = NextTile(room, 0);
    float particles = NextParticleDepth(INFINITY);
    for (;;) {
        bool haveInst = inst != nullptr, haveTile = tile < room->tileCount;
        bool haveParticles = particles > ROOM_DRAW_NO_PARTICLES;
        if (!haveInst && !haveTile && !haveParticles) break;
        float instDepth = haveInst ? inst->depth : -INFINITY;
        float tileDepth = haveTile ? room->tiles[tile].depth : -INFINITY;
        float partDepth = haveParticles ? particles : -INFINITY;
        // With an instance at 50, a tile at 100 and particles at 70, the tile is drawn first, then
        // the particles, then the instance.
        if (haveInst && instDepth >= tileDepth && instDepth >= partDepth) {
            if (everyItem) Graphics::SetDepth(std::min(instDepth, DEPTH_ITEM_LIMIT));
            // Read before drawing, because a draw event runs game code that may change the
            // instance's links. Whether the previous instance can be drawn is checked only after
            // the event.
            Instance* prev = inst->cold->prev;
            DrawInstance(inst);
            inst = NextDrawable(prev);
        } else if (haveParticles && partDepth >= tileDepth) {
            if (everyItem) Graphics::SetDepth(std::min(partDepth, DEPTH_ITEM_LIMIT));
            if (g_RoomDrawHooks.drawParticles != nullptr) g_RoomDrawHooks.drawParticles(partDepth);
            particles = NextParticleDepth(partDepth);
        } else {
            Graphics::SetDepth(std::min(tileDepth, DEPTH_ITEM_LIMIT));
            DrawTile(room->tiles[tile]);
            tile = NextTile(room, tile + 1);
        }
    }
    Graphics_FlushBatch();
}

// What the room draws on: the whole screen texture, whose size follows the
// window the game asked for; views and the GUI layer scale to it. The room's
// own screen size stands in where no texture size was set.
void ScreenSize(int32_t* width, int32_t* height) {
    const GraphicsSize texture = Graphics_GetScreenTextureSize();
    if (texture.width > 0 && texture.height > 0) {
        *width = texture.width;
        *height = texture.height;
        return;
    }
    Graphics::GetScreenSize(width, height);
}

void GuiPass(Room* room) {
    int32_t sw, sh;
    ScreenSize(&sw, &sh);
    int32_t gw = sw, gh = sh;
    if (g_RoomDrawHooks.guiSize == nullptr || !g_RoomDrawHooks.guiSize(&gw, &gh)) {
        // Restores the screen size, since a hook that returns false may already have written to
        // the outputs.
        gw = sw;
        gh = sh;
    }
    // Batched drawing must go out before the view port and projection change, or it would be drawn
    // with the new ones.
    Graphics_FlushBatch();
    Graphics::SetViewPort(0, 0, sw, sh);
    // Stretches the GUI over the whole screen: at a GUI size of 320 by 240 on a 640 by 480 screen,
    // one GUI unit covers two pixels.
    Graphics::SetViewProjection(0, 0, float(gw), float(gh), 0);
    SetCull(0, 0, float(gw), float(gh));
    if (room == nullptr) return;
    for (Instance* inst = room->active.tail; inst != nullptr;) {
        Instance* prev = inst->cold->prev;
        if (inst->visible && inst->IsLive() && ObjectHasEvent(inst->object_index, EVENT_DRAW, EVENT_DRAW_GUI)) {
            PerformEvent(inst, inst, inst->object_index, EVENT_DRAW, EVENT_DRAW_GUI);
        }
        inst = prev;
    }
}

void DrawCursor() {
    CSprite* sprite = Sprite_Get(g_RunState.cursorSprite);
    if (sprite == nullptr) return;
    int32_t wx = 0, wy = 0, x, y;
    if (g_RoomDrawHooks.windowMouse != nullptr) g_RoomDrawHooks.windowMouse(&wx, &wy);
    Window_MouseToScreen(wx, wy, &x, &y);
    // The step counter is passed as the frame number, which is what animates the cursor.
    Sprite_DrawExt(sprite, g_RunState.stepCounter, float(x), float(y), 1, 1, 0, 0xFFFFFF, 1);
}

void DrawViews(Room* room) {
    uint32_t windowColour = g_GraphicsHooks.windowColour != nullptr ? g_GraphicsHooks.windowColour() : 0;
    // Clears the whole target first, so the areas that no port covers show the window colour.
    Graphics::Clear(windowColour | 0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET);
    int32_t sw, sh;
    ScreenSize(&sw, &sh);
    for (int32_t v = 0; v < ROOM_VIEW_COUNT; ++v) {
        // Set before drawing so that draw events can tell which view they run for.
        g_RunState.viewCurrent = v;
        const RoomView& view = room->views[v];
        if (!view.visible) continue;
        DeviceTexture* surface =
            g_RoomDrawHooks.surfaceTexture != nullptr ? g_RoomDrawHooks.surfaceTexture(view.surfaceId) : nullptr;
        float sx = s_scaleX, sy = s_scaleY;
        if (surface != nullptr) {
            Graphics_FlushBatch();
            // A surface target that is still set is popped before the push, so this view adds one
            // level, which the pop after drawing takes off again.
            if (Graphics_SurfaceTargetSet()) Graphics::PopRenderTarget();
            Graphics::PushRenderTarget();
            Graphics::SetRenderTarget(0, surface);
            // Ports on a surface are used in its own pixels; the scale applies only to the screen.
            sx = sy = 1.0f;
        }
        Graphics::SetViewProjection(float(view.xview), float(view.yview), float(view.wview), float(view.hview),
                                    view.angle);
        Graphics::SetViewPort(int32_t(float(view.xport) * sx), int32_t(float(view.yport) * sy),
                              int32_t(float(view.wport) * sx), int32_t(float(view.hport) * sy));
        float l = float(view.xview), t = float(view.yview), r = l + float(view.wview), b = t + float(view.hview);
        // A turned view reaches beyond its upright rectangle, so the cull box grows by half the
        // other side. A 640 by 480 view gets a box of 1120 by 1120, which covers every angle, as
        // no turned half extent exceeds 320 + 240.
        if (std::fabs(view.angle) >= 0.001f) {
            float hw = float(view.wview) / 2, hh = float(view.hview) / 2;
            l -= hh;
            t -= hw;
            r += hh;
            b += hw;
        }
        Room_DrawView({l, t, r, b});
        if (surface != nullptr) {
            Graphics_FlushBatch();
            Graphics::PopRenderTarget();
        }
    }
    // Returns to the full screen with one unit per pixel once the last view's batch is out.
    Graphics_FlushBatch();
    Graphics::SetViewPort(0, 0, sw, sh);
    Graphics::SetViewProjection(0, 0, float(sw), float(sh), 0);
    SetCull(0, 0, float(sw), float(sh));
}

} // namespace

void Room_GetPortScale(float* x, float* y) {
    *x = s_scaleX;
    *y = s_scaleY;
}

void Room_SetupScreen() {
    Room* room = CurrentRoom();
    if (room == nullptr) return;
    int32_t width = room->width, height = room->height;
    if (room->viewsEnabled) {
        width = height = 8;
        // Ports are measured from the origin, with a minimum of 8 by 8: two 320 by 240 ports side
        // by side from 0 give 640 by 240.
        for (const RoomView& v : room->views) {
            if (!v.visible) continue;
            width = std::max(width, v.xport + v.wport);
            height = std::max(height, v.yport + v.hport);
        }
    }
    Graphics::SetScreenSize(width, height);
}

void Room_UpdateViews() {
    Room* room = CurrentRoom();
    if (room == nullptr) return;
    auto removeRegion = [](int32_t v) {
        if (g_RoomDrawHooks.removeViewMouseRegion != nullptr) g_RoomDrawHooks.removeViewMouseRegion(v);
    };
    if (!room->viewsEnabled) {
        // With views off no region may remain, or the mouse would still be mapped through old
        // views.
        for (int32_t v = 0; v < ROOM_VIEW_COUNT; ++v) removeRegion(v);
        return;
    }
    for (RoomView& view : room->views) {
        if (!view.visible || view.object < 0) continue;
        Instance* target = FollowTarget(view.object);
        if (target == nullptr) continue;
        int32_t x = int32_t(std::lround(target->x)), y = int32_t(std::lround(target->y));
        view.xview = FollowAxis(view.xview, view.wview, view.hborder, view.hspeed, x, room->width);
        view.yview = FollowAxis(view.yview, view.hview, view.vborder, view.vspeed, y, room->height);
    }
    // These starting values leave right below left when no view is visible, so the tests at the
    // end fail and the subtraction is never made.
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (int32_t v = 0; v < ROOM_VIEW_COUNT; ++v) {
        // Removed for hidden views too, so a view that has just been switched off keeps no region.
        removeRegion(v);
        const RoomView& view = room->views[v];
        if (!view.visible) continue;
        if (g_RoomDrawHooks.setViewMouseRegion != nullptr) {
            g_RoomDrawHooks.setViewMouseRegion(v, view.xport, view.yport, view.wport, view.hport, view.xview,
                                               view.yview, view.wview, view.hview, view.angle, view.surfaceId);
        }
        left = std::min(left, view.xport);
        top = std::min(top, view.yport);
        right = std::max(right, view.xport + view.wport);
        bottom = std::max(bottom, view.yport + view.hport);
    }
    int32_t sw, sh;
    ScreenSize(&sw, &sh);
    // Without a visible view, or with ports of no extent, the scale stays as it was.
    if (right > left) s_scaleX = float(sw) / float(right - left);
    if (bottom > top) s_scaleY = float(sh) / float(bottom - top);
}

// The caller sets the view port and projection first and passes the matching visible area. Depth
// is cleared on each call, so one view's depths can't hide the next one's drawing.
void Room_DrawView(const RoomDrawRect& cull) {
    Room* room = CurrentRoom();
    SetCull(cull.left, cull.top, cull.right, cull.bottom);
    Graphics::ClearDepth();
    if (room == nullptr) return;
    if (room->showColour) Graphics::Clear(room->colour | 0xFF000000u, 1.0f, 0, D3DCLEAR_TARGET);
    Graphics::SetDepth(DEPTH_BACKGROUNDS);
    DrawLayers(room, false);
    DepthMerge(room);
    Graphics::SetDepth(DEPTH_FOREGROUNDS);
    DrawLayers(room, true);
    // Whatever is drawn next lies in front of the foreground layers.
    Graphics::SetDepth(DEPTH_AFTER);
}

void Screen_Redraw() {
    Room* room = CurrentRoom();
    if (room == nullptr) return;
    Room_UpdateViews();
    // DepthMerge walks the tiles by index and relies on this order.
    room->SortTiles();
    if (room->viewsEnabled) {
        DrawViews(room);
    } else {
        g_RunState.viewCurrent = 0;
        Graphics_FlushBatch();
        int32_t sw, sh;
        ScreenSize(&sw, &sh);
        Graphics::SetViewPort(0, 0, sw, sh);
        // Without views the whole room is stretched over the screen texture.
        Graphics::SetViewProjection(0, 0, float(room->width), float(room->height), 0);
        Room_DrawView({0, 0, float(room->width), float(room->height)});
    }
    // Saved only after the room is drawn, so a mode change made by a draw event lasts into the
    // next frame, while the GUI and cursor are drawn flat.
    bool mode3D = g_DrawState.mode3D;
    Graphics::Set3DMode(false);
    GuiPass(room);
    DrawCursor();
    Graphics_FlushBatch();
    Graphics::Set3DMode(mode3D);
    g_RunState.viewCurrent = 0;
}

// Removes the letterbox bars, then scales. With a client 800 wide, bars of 80 and a screen of 320,
// window x 400 gives 320 / 640 * 320 = 160. Points in the bars fall outside the screen: x 0 gives
// -40.
void Window_MouseToScreen(int32_t windowX, int32_t windowY, int32_t* x, int32_t* y) {
    int32_t dx = 0, dy = 0, sw, sh;
    Display_GetLetterboxOffsets(&dx, &dy);
    ScreenSize(&sw, &sh);
    int32_t cw = g_Graphics.windowClient.width - 2 * dx, ch = g_Graphics.windowClient.height - 2 * dy;
    // A client area of no size maps everything to the origin rather than dividing by zero.
    *x = cw > 0 ? int32_t(float(sw) / float(cw) * float(windowX - dx)) : 0;
    *y = ch > 0 ? int32_t(float(windowY - dy) * float(sh) / float(ch)) : 0;
}

void RoomDraw_Init() {
    g_RunLoopHooks.drawScreen = Screen_Redraw;
    // The room passed in is ignored; the setup works on the current room, which must therefore
    // already be set.
    g_RunRoomHooks.setupScreen = [](Room*) { Room_SetupScreen(); };
    s_scaleX = s_scaleY = 1.0f;
}

void RoomDraw_Shutdown() {
    if (g_RunLoopHooks.drawScreen == Screen_Redraw) g_RunLoopHooks.drawScreen = nullptr;
    g_RunRoomHooks.setupScreen = nullptr;
    // Drops the hooks other modules installed, so they must be installed again after a new
    // RoomDraw_Init.
    g_RoomDrawHooks = {};
    s_scaleX = s_scaleY = 1.0f;
    s_cull = {0, 0, 0, 0};
    SpriteDraw_Reset();
    Transition_Reset();
}
