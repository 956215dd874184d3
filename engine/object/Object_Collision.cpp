#include "object/Object_Collision.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "object/Object_BroadPhase.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "sprite/Sprite_Main.h"

namespace {

// Nearest integer, halves to even.
int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The sprite whose mask decides, when it exists and has frames.
const CSprite* MaskSprite(const Instance* inst) {
    const CSprite* s = Sprite_Get(inst->cold->mask_index >= 0 ? inst->cold->mask_index : inst->sprite_index);
    return s != nullptr && s->GetNumber() > 0 ? s : nullptr;
}

SpriteBox BoxOf(Instance* inst) {
    const int32_t* b = inst->BoundingBox();
    return {b[0], b[1], b[2], b[3]};
}

int32_t FrameOf(const Instance* inst) { return static_cast<int32_t>(std::floor(inst->image_index)); }

struct Rect {
    double left, top, right, bottom;
};

Rect Normalised(double x1, double y1, double x2, double y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// The box rejection shared by the rectangle, ellipse and line tests.
bool BoxMisses(Instance* inst, const SpriteBox& box, const Rect& r) {
    return box.right + 1 <= r.left || box.left > r.right || box.bottom + 1 <= r.top || box.top > r.bottom ||
           inst->marked_deleted;
}

SpriteBox Rounded(const Rect& r) { return {Round(r.left), Round(r.top), Round(r.right), Round(r.bottom)}; }

// The room's active list and the objects' family lists, each as a grid of
// its members' boxes, so that a query tests only the instances whose box may
// meet its own, still in the list's order. A grid is rebuilt when any list
// changed; members whose boxes changed since (the query box log) are moved
// to their boxes' cells.
// Short lists are walked: there a grid saves little, and its builds after
// every list change can cost more than it saves.
constexpr int32_t kQueryGridFrom = 64;
constexpr size_t kQueryLogLimit = size_t(1) << 16;

struct QueryGrid {
    const void* list = nullptr;
    uint64_t version = 0;
    size_t logged = 0; // entries of the log already loosened
    std::vector<Instance*> members;
    InstanceBroadPhase phase;
};

struct QueryGrids {
    bool use = true;
    uint64_t builds = 0;
    std::vector<Instance*> log;
    const Instance* tried = nullptr; // the instance a question moved elsewhere, with its box where it stands
    const int32_t* triedBox = nullptr;
    std::unordered_map<int32_t, QueryGrid> byTarget; // all (-3) or an object index
    QueryGrid* all = nullptr;                        // byTarget's all, the one place_free asks
    std::vector<int32_t> candidates;
};

// Asked for several times by every query: no guard of a first use.
QueryGrids s_grids;
QueryGrids& Grids() { return s_grids; }

void Rebuild(QueryGrid& grid, const void* list, size_t logged) {
    grid.list = list;
    grid.version = g_InstanceListsVersion;
    grid.logged = logged;
    grid.phase.Build(grid.members);
    ++Grids().builds;
}

// The members the log names since the grid last heard move to their boxes
// as they are now; an instance tried elsewhere meanwhile to the box it has
// where it stands.
void MoveLogged(QueryGrid& grid) {
    QueryGrids& g = Grids();
    if (grid.logged == g.log.size()) return;
    grid.phase.Move(std::span<Instance* const>(g.log).subspan(grid.logged), g.tried, g.triedBox);
    grid.logged = g.log.size();
}

// The grid of target's list, up to date, or null where the walk is used.
QueryGrid* GridFor(int32_t target) {
    RoomInstances* room = Instance_CurrentRoom();
    const void* list = nullptr;
    int32_t count = 0;
    if (target == TARGET_ALL && room != nullptr) {
        list = &room->active;
        count = room->active.count;
    } else if (target >= 0 && target < OBJECT_INDEX_LIMIT) {
        if (GameObject* obj = Object_GetByIndex(target)) {
            list = &obj->m_familyInstances;
            count = obj->m_familyInstances.count;
        }
    }
    QueryGrids& g = Grids();
    if (!g.use || list == nullptr || count < kQueryGridFrom) return nullptr;

    if (Instance_QueryBoxLog() != &g.log) {
        // Never logged, or the log filled up: no grid can be trusted.
        for (auto& entry : g.byTarget) entry.second.list = nullptr;
        g.log.clear();
        Instance_SetQueryBoxLog(&g.log, kQueryLogLimit);
    } else if (g.log.size() > kQueryLogLimit / 2) {
        // A grid of lists changed since is built again anyway, and its
        // members may be gone.
        for (auto& entry : g.byTarget) {
            QueryGrid& other = entry.second;
            if (other.list != nullptr && other.version == g_InstanceListsVersion) MoveLogged(other);
            other.logged = 0;
        }
        g.log.clear();
    }
    if (target == TARGET_ALL && g.all == nullptr) g.all = &g.byTarget[TARGET_ALL];
    QueryGrid& grid = target == TARGET_ALL ? *g.all : g.byTarget[target];
    if (grid.list != list || grid.version != g_InstanceListsVersion) {
        grid.members.clear();
        if (target == TARGET_ALL) {
            for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next) grid.members.push_back(inst);
        } else {
            for (ObjectInstanceNode* n = static_cast<const ObjectInstanceList*>(list)->first; n != nullptr; n = n->next)
                grid.members.push_back(n->value);
        }
        Rebuild(grid, list, g.log.size());
        return &grid;
    }
    MoveLogged(grid);
    if (grid.phase.StrayCount() > 32 + int32_t(grid.members.size()) / 32) Rebuild(grid, list, g.log.size());
    return &grid;
}

// A query box of integers holding every instance box the shape can meet
// (left, top, right, bottom, inclusive), when the coordinates allow one.
struct QueryBox {
    bool ok = false;
    int32_t box[4] = {0, 0, 0, 0};
};

QueryBox BoxAround(double x1, double y1, double x2, double y2) {
    QueryBox q;
    for (double v : {x1, y1, x2, y2})
        if (!(v > -1e9 && v < 1e9)) return q; // NaN and far-off values take the walk
    q.box[0] = static_cast<int32_t>(std::floor(std::min(x1, x2)));
    q.box[1] = static_cast<int32_t>(std::floor(std::min(y1, y2)));
    q.box[2] = static_cast<int32_t>(std::floor(std::max(x1, x2)));
    q.box[3] = static_cast<int32_t>(std::floor(std::max(y1, y2)));
    q.ok = true;
    return q;
}

QueryBox BoxOfInstance(Instance* inst) {
    QueryBox q;
    const int32_t* b = inst->BoundingBox();
    std::copy(b, b + 4, q.box);
    q.ok = true;
    return q;
}

// Walks the instances of a target in its order until visit answers true;
// gives that instance. With a query box only the instances whose box meets
// it are visited, which the tests would have refused anyway.
template <typename Visit>
Instance* WalkTarget(int32_t target, const QueryBox& query, Visit&& visit) {
    if (query.ok && target < INSTANCE_FIRST_ID) {
        if (QueryGrid* grid = GridFor(target)) {
            std::vector<int32_t>& candidates = Grids().candidates;
            grid->phase.Candidates(query.box, -1, &candidates);
            for (int32_t place : candidates)
                if (visit(grid->members[size_t(place)])) return grid->members[size_t(place)];
            return nullptr;
        }
    }
    if (target == TARGET_ALL) {
        RoomInstances* room = Instance_CurrentRoom();
        if (room == nullptr) return nullptr;
        for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next)
            if (visit(inst)) return inst;
        return nullptr;
    }
    if (target >= INSTANCE_FIRST_ID) {
        Instance* inst = Instance_FindById(target);
        return inst != nullptr && visit(inst) ? inst : nullptr;
    }
    if (target >= 0 && target < OBJECT_INDEX_LIMIT) {
        GameObject* obj = Object_GetByIndex(target);
        if (obj == nullptr) return nullptr;
        for (ObjectInstanceNode* n = obj->m_familyInstances.first; n != nullptr; n = n->next)
            if (visit(n->value)) return n->value;
    }
    return nullptr;
}

template <typename Test>
Instance* FindLive(Instance* self, int32_t target, bool notme, const QueryBox& query, Test&& test) {
    if (notme && self != nullptr && target >= INSTANCE_FIRST_ID && target == self->id) return nullptr;
    return WalkTarget(target, query, [&](Instance* inst) {
        if (!inst->IsLive() || (notme && inst == self)) return false;
        return test(inst);
    });
}

// Moves self to (x, y) for the length of a question and back afterwards,
// box and all, as it was. The query box log does not hear of it unless a
// grid was built meanwhile and took self's box at the trial place; a grid
// moving self meanwhile takes the box where self stands.
class TrialPosition {
public:
    TrialPosition(Instance* self, double x, double y)
        : m_self(self), m_x(self->x), m_y(self->y), m_builds(Grids().builds), m_tried(Grids().tried),
          m_triedBox(Grids().triedBox) {
        self->BoundingBox(); // where self stands, for the grids
        m_dirty = self->bbox_dirty;
        m_precise = self->cold->precise_mask;
        std::copy(self->cold->bbox, self->cold->bbox + 4, m_box);
        Grids().tried = self;
        Grids().triedBox = m_box;
        std::vector<Instance*>* log = Instance_QueryBoxLog();
        size_t logged = log != nullptr ? log->size() : 0;
        self->SetPosition(static_cast<float>(x), static_cast<float>(y));
        if (log != nullptr && Instance_QueryBoxLog() == log) log->resize(logged);
    }
    ~TrialPosition() {
        m_self->x = m_x;
        m_self->y = m_y;
        std::copy(m_box, m_box + 4, m_self->cold->bbox);
        m_self->bbox_dirty = m_dirty;
        m_self->cold->precise_mask = m_precise;
        Grids().tried = m_tried;
        Grids().triedBox = m_triedBox;
        std::vector<Instance*>* log = Instance_QueryBoxLog();
        if (Grids().builds == m_builds || log != &Grids().log) return;
        if (log->size() < kQueryLogLimit) log->push_back(m_self);
        else Instance_SetQueryBoxLog(nullptr, 0); // full: every grid is built again
    }
    TrialPosition(const TrialPosition&) = delete;
    TrialPosition& operator=(const TrialPosition&) = delete;

private:
    Instance* m_self;
    float m_x, m_y;
    uint8_t m_dirty, m_precise;
    uint64_t m_builds;
    const Instance* m_tried;
    const int32_t* m_triedBox;
    int32_t m_box[4];
};

// Some instance of the active list meets self at (x, y); solidOnly looks
// only at solid ones.
bool AnyMeets(Instance* self, double x, double y, bool solidOnly) {
    RoomInstances* room = Instance_CurrentRoom();
    if (self == nullptr || room == nullptr) return false;
    TrialPosition trial(self, x, y);
    return WalkTarget(TARGET_ALL, BoxOfInstance(self), [&](Instance* inst) {
               return (!solidOnly || inst->solid) && Instance_CollisionInstance(inst, self, true);
           }) != nullptr;
}

} // namespace

bool Instance_CollisionPoint(Instance* inst, double px, double py, bool precise) {
    SpriteBox box = BoxOf(inst);
    if (px < box.left || px >= box.right + 1.0 || py < box.top || py >= box.bottom + 1.0 || inst->marked_deleted)
        return false;
    const CSprite* s = MaskSprite(inst);
    if (s == nullptr) return false;
    if (!precise || !s->GetPrecise()) return true;
    return s->CollisionPoint(FrameOf(inst), Round(inst->x), Round(inst->y), inst->cold->image_xscale,
                             inst->cold->image_yscale, inst->cold->image_angle, Round(px), Round(py));
}

bool Instance_CollisionRectangle(Instance* inst, double x1, double y1, double x2, double y2, bool precise) {
    SpriteBox box = BoxOf(inst);
    Rect r = Normalised(x1, y1, x2, y2);
    if (BoxMisses(inst, box, r)) return false;
    if (!precise || inst->cold->precise_mask == 0) return true;
    const CSprite* s = MaskSprite(inst);
    if (s == nullptr) return false;
    return s->CollisionRectangle(FrameOf(inst), box, Round(inst->x), Round(inst->y), inst->cold->image_xscale,
                                 inst->cold->image_yscale, inst->cold->image_angle, Rounded(r));
}

bool Ellipse_ContainsPoint(const SpriteBox& rect, double px, double py) {
    int32_t cx = (rect.left + rect.right) / 2;
    int32_t cy = (rect.top + rect.bottom) / 2;
    int32_t rx = (rect.right - rect.left) / 2;
    int32_t ry = (rect.bottom - rect.top) / 2;
    if (rx == 0 || ry == 0) return false;
    double dx = (px - cx) / rx;
    double dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

bool Instance_CollisionEllipse(Instance* inst, double x1, double y1, double x2, double y2, bool precise) {
    SpriteBox box = BoxOf(inst);
    Rect r = Normalised(x1, y1, x2, y2);
    if (BoxMisses(inst, box, r)) return false;
    if (Round(x1) == Round(x2) || Round(y1) == Round(y2))
        return Instance_CollisionRectangle(inst, x1, y1, x2, y2, precise);

    SpriteBox e = Rounded(r);
    double cx = (x1 + x2) / 2;
    double cy = (y1 + y2) / 2;
    bool overlap = (cx >= box.left && cx <= box.right) || (cy >= box.top && cy <= box.bottom) ||
                   Ellipse_ContainsPoint(e, box.left, box.top) || Ellipse_ContainsPoint(e, box.left, box.bottom) ||
                   Ellipse_ContainsPoint(e, box.right, box.top) || Ellipse_ContainsPoint(e, box.right, box.bottom);
    if (!overlap) return false;
    if (!precise || inst->cold->precise_mask == 0) return true;
    const CSprite* s = MaskSprite(inst);
    if (s == nullptr) return false;
    return s->CollisionEllipse(FrameOf(inst), box, Round(inst->x), Round(inst->y), inst->cold->image_xscale,
                               inst->cold->image_yscale, inst->cold->image_angle, e);
}

bool Instance_CollisionLine(Instance* inst, double x1, double y1, double x2, double y2, bool precise) {
    SpriteBox box = BoxOf(inst);
    if (BoxMisses(inst, box, Normalised(x1, y1, x2, y2))) return false;
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // The box rejection leaves x1 < right + 1 and x2 >= left, so a cut line
    // is never vertical.
    double slope = x2 != x1 ? (y2 - y1) / (x2 - x1) : 0.0;
    if (x1 < box.left) {
        y1 += (box.left - x1) * slope;
        x1 = box.left;
    }
    double right = box.right + 1.0;
    if (x2 > right) {
        y2 -= (x2 - right) * slope;
        x2 = right;
    }
    if ((y1 < box.top && y2 < box.top) || (y1 >= box.bottom + 1.0 && y2 >= box.bottom + 1.0)) return false;
    if (!precise || inst->cold->precise_mask == 0) return true;
    const CSprite* s = MaskSprite(inst);
    if (s == nullptr) return false;
    return s->CollisionLine(FrameOf(inst), box, Round(inst->x), Round(inst->y), inst->cold->image_xscale,
                            inst->cold->image_yscale, inst->cold->image_angle, Round(x1), Round(y1), Round(x2),
                            Round(y2));
}

bool Instance_CollisionInstance(Instance* inst, Instance* other, bool precise) {
    if (inst == other || inst == nullptr || other == nullptr || inst->marked_deleted || other->marked_deleted)
        return false;
    SpriteBox a = BoxOf(inst);
    SpriteBox b = BoxOf(other);
    if (!(a.left < b.right + 1 && b.left < a.right + 1 && a.top < b.bottom + 1 && b.top < a.bottom + 1))
        return false;
    const CSprite* sa = MaskSprite(inst);
    const CSprite* sb = MaskSprite(other);
    if (sa == nullptr || sb == nullptr) return false;
    if (!precise || (!sa->GetPrecise() && !sb->GetPrecise())) return true;
    return sa->CollisionSprite(FrameOf(inst), a, Round(inst->x), Round(inst->y), inst->cold->image_xscale,
                               inst->cold->image_yscale, inst->cold->image_angle, sb, FrameOf(other), b,
                               Round(other->x), Round(other->y), other->cold->image_xscale, other->cold->image_yscale,
                               other->cold->image_angle);
}

Instance* Collision_FindPoint(Instance* self, double x, double y, int32_t target, bool precise, bool notme) {
    return FindLive(self, target, notme, BoxAround(x, y, x, y),
                    [&](Instance* i) { return Instance_CollisionPoint(i, x, y, precise); });
}

Instance* Collision_FindRectangle(Instance* self, double x1, double y1, double x2, double y2, int32_t target,
                                 bool precise, bool notme) {
    return FindLive(self, target, notme, BoxAround(x1, y1, x2, y2),
                    [&](Instance* i) { return Instance_CollisionRectangle(i, x1, y1, x2, y2, precise); });
}

Instance* Collision_FindEllipse(Instance* self, double x1, double y1, double x2, double y2, int32_t target,
                               bool precise, bool notme) {
    return FindLive(self, target, notme, BoxAround(x1, y1, x2, y2),
                    [&](Instance* i) { return Instance_CollisionEllipse(i, x1, y1, x2, y2, precise); });
}

Instance* Collision_FindLine(Instance* self, double x1, double y1, double x2, double y2, int32_t target,
                            bool precise, bool notme) {
    return FindLive(self, target, notme, BoxAround(x1, y1, x2, y2),
                    [&](Instance* i) { return Instance_CollisionLine(i, x1, y1, x2, y2, precise); });
}

Instance* Instance_AtPosition(double x, double y, int32_t target) {
    return FindLive(nullptr, target, false, BoxAround(x, y, x, y),
                    [&](Instance* i) { return Instance_CollisionPoint(i, x, y, true); });
}

bool Position_Meeting(double x, double y, int32_t target) { return Instance_AtPosition(x, y, target) != nullptr; }

Instance* Instance_Place(Instance* self, double x, double y, int32_t target) {
    if (self == nullptr) return nullptr;
    TrialPosition trial(self, x, y);
    return FindLive(self, target, false, BoxOfInstance(self),
                    [&](Instance* i) { return Instance_CollisionInstance(i, self, true); });
}

bool Place_Meeting(Instance* self, int32_t target, double x, double y) {
    return Instance_Place(self, x, y, target) != nullptr;
}

bool Place_Free(Instance* self, double x, double y) { return !AnyMeets(self, x, y, true); }
bool Place_Empty(Instance* self, double x, double y) { return !AnyMeets(self, x, y, false); }

bool Place_FreeFor(Instance* self, double x, double y, int32_t target, bool all) {
    if (target == TARGET_ALL) return all ? Place_Empty(self, x, y) : Place_Free(self, x, y);
    return !Place_Meeting(self, target, x, y);
}

void Collision_UseQueryGrids(bool use) { Grids().use = use; }
