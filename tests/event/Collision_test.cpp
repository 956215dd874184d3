// Collision tests of instances against shapes and each other, the room
// finders, and the collision phase.
#include "EventTestFixture.h"
#include "object/Object_Collision.h"

namespace {
// Log entries name instances by id, so a failed comparison shows which instance took part.
std::string Id(const Instance* i) { return std::to_string(i->id); }

// Solid only on its diagonal from top left to bottom right.
const spritetest::Picture kDiagonal = {"#...", ".#..", "..#.", "...#"};
// Every pixel is filled, so the box and the mask of this picture give the same answer.
const spritetest::Picture kBlock = {"####", "####", "####", "####"};
} // namespace

TEST_F(EventTest, PointTestsUseTheInclusiveBoxThenThePreciseMask) {
    // The second argument makes the mask precise; the same picture made with false is tested by
    // its box alone.
    int32_t diag = MakeSprite(kDiagonal, true);
    Instance* inst = Add(MakeObject(-1, diag), 10, 20); // box 10..13, 20..23
    struct Case {
        double px, py;
        bool precise, hit;
    };
    // Box 10..13 reaches up to, but not including, 14, so 13.9 hits and 14 misses. For the mask,
    // the position is subtracted first: (11, 20) is column 1 of row 0, an empty pixel, while (11,
    // 21) is column 1 of row 1, which is filled.
    const Case cases[] = {
        {13, 23, true, true},     // the right edge column hits
        {13.9, 23, false, true},  // still inside right + 1
        {14, 23, false, false},   // right + 1 does not
        {9.99, 20, false, false}, // left of the box
        {11, 20, false, true},    // box only
        {11, 20, true, false},    // the mask is empty there
        {11, 21, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Instance_CollisionPoint(inst, c.px, c.py, c.precise), c.hit) << c.px << "," << c.py;
    // The point (11, 21) hit just before, so the deletion mark alone must turn the answer to
    // false, although the instance is still in the room.
    inst->MarkDeleted();
    EXPECT_FALSE(Instance_CollisionPoint(inst, 11, 21, false));
}

TEST_F(EventTest, AnInstanceWithoutSpriteHasAOnePixelBoxNoPointHits) {
    Instance* bare = Add(MakeObject(), 5, 7);
    EXPECT_FALSE(Instance_CollisionPoint(bare, 5, 7, false));
    // The same single spot that the point test refuses is met by a rectangle of no extent, so the
    // two tests treat a missing sprite differently.
    EXPECT_TRUE(Instance_CollisionRectangle(bare, 5, 7, 5, 7, false));
    EXPECT_TRUE(Instance_CollisionRectangle(bare, 0, 0, 10, 10, true)) << "no precise mask: the box decides";
    // The box covers only x = 5, so a rectangle starting at 6 is already past its right edge.
    EXPECT_FALSE(Instance_CollisionRectangle(bare, 6, 0, 10, 10, false));
}

TEST_F(EventTest, RectangleEllipseAndLineTests) {
    int32_t diag = MakeSprite(kDiagonal, true);
    Instance* inst = Add(MakeObject(-1, diag), 10, 20); // box 10..13, 20..23
    struct Case {
        const char* what;
        int shape; // 0 rectangle, 1 ellipse, 2 line
        double x1, y1, x2, y2;
        bool precise, hit;
    };
    // Several rows appear twice with just the precise flag changed, which shows that the mask, not
    // the box, causes the miss. The reversed rectangle must be put in order first: it then covers
    // columns 2..3 and rows 2..3 of the picture, where the diagonal is filled. The thin ellipse
    // must not take in column 11, because pixel (11, 21) is filled and would make it hit. The line
    // from (0, 30) to (16, 14) keeps x + y = 30, so it meets the box just at its corner (10, 20).
    const Case cases[] = {
        {"rect reversed corners", 0, 13, 23, 12, 22, true, true},
        {"rect off the diagonal", 0, 12, 20, 13, 20, true, false},
        {"rect off the diagonal, box only", 0, 12, 20, 13, 20, false, true},
        {"rect left of the box", 0, 0, 0, 9, 30, false, false},
        {"rect touching right + 1", 0, 14, 20, 20, 30, false, false},
        {"thin ellipse is a rectangle", 1, 12.2, 20, 11.8, 21, true, false},
        {"thin ellipse, box only", 1, 12.2, 20, 11.8, 21, false, true},
        {"ellipse whose corner region misses", 1, 0, 0, 10.4, 20.4, false, false},
        {"ellipse over the box", 1, 0, 0, 30, 40, false, true},
        {"line through the diagonal", 2, 0, 21, 30, 21, true, true},
        {"line beyond the right edge, cut", 2, 0, 30, 16, 14, false, true},
        {"line passing above", 2, 0, 10, 30, 19, false, false},
        {"line passing below", 2, 0, 24, 30, 26, false, false},
        {"line on the empty half", 2, 12, 20, 13, 20.5, true, false},
    };
    for (const Case& c : cases) {
        bool hit = c.shape == 0   ? Instance_CollisionRectangle(inst, c.x1, c.y1, c.x2, c.y2, c.precise)
                   : c.shape == 1 ? Instance_CollisionEllipse(inst, c.x1, c.y1, c.x2, c.y2, c.precise)
                                  : Instance_CollisionLine(inst, c.x1, c.y1, c.x2, c.y2, c.precise);
        EXPECT_EQ(hit, c.hit) << c.what;
    }
}

TEST_F(EventTest, EllipseContainsPoint) {
    // A point is inside when the squares of its distances, each divided by its radius, add up to
    // at most 1. (10, 3) gives exactly 1 and counts; (10, 4) gives 1 + 1/9 and does not.
    SpriteBox e{0, 0, 10, 6}; // centre (5, 3), radii 5 and 3
    EXPECT_TRUE(Ellipse_ContainsPoint(e, 5, 3));
    EXPECT_TRUE(Ellipse_ContainsPoint(e, 10, 3));
    EXPECT_FALSE(Ellipse_ContainsPoint(e, 10, 4));
    EXPECT_FALSE(Ellipse_ContainsPoint(e, 0, 0));
    EXPECT_FALSE(Ellipse_ContainsPoint({0, 0, 1, 10}, 0, 5)) << "zero radius";
}

TEST_F(EventTest, InstancesMeetByBoxesOrByMasks) {
    int32_t diag = MakeSprite(kDiagonal, true);
    int32_t plain = MakeSprite(kDiagonal, false);
    Instance* a = Add(MakeObject(-1, diag), 0, 0);
    // The boxes share columns 2..3 and rows 0..1. In those rows the first diagonal fills columns 0
    // and 1 and the second fills 4 and 5, so no filled pixel lies in the shared part.
    Instance* b = Add(MakeObject(-1, diag), 2, -2); // boxes overlap, diagonals do not
    EXPECT_TRUE(Instance_CollisionInstance(a, b, false));
    EXPECT_FALSE(Instance_CollisionInstance(a, b, true));
    // One diagonal fills (k, k) and the other (k + 1, k), so they run side by side without sharing
    // a pixel.
    b->SetPosition(1, 0); // parallel diagonals one pixel apart
    EXPECT_FALSE(Instance_CollisionInstance(a, b, true));
    b->SetPosition(0, 0);
    EXPECT_TRUE(Instance_CollisionInstance(a, b, true));

    // These two stand at the same offset as the pair above that missed by masks, but their sprites
    // are not precise, so asking for precision changes nothing.
    Instance* c = Add(MakeObject(-1, plain), 2, -2);
    Instance* d = Add(MakeObject(-1, plain), 0, 0);
    EXPECT_TRUE(Instance_CollisionInstance(c, d, true)) << "neither mask precise: boxes decide";
    // An instance never meets itself, even though its box trivially overlaps its own.
    EXPECT_FALSE(Instance_CollisionInstance(c, c, false));
    // At x = 4 the box is 4..7 and the other one ends at 3, so they are neighbours without
    // overlap.
    c->SetPosition(4, 0);
    EXPECT_FALSE(Instance_CollisionInstance(c, d, false)) << "box right + 1 touches only";
    Instance* bare = Add(MakeObject(), 1, 1);
    EXPECT_FALSE(Instance_CollisionInstance(bare, d, false)) << "no mask sprite";
}

TEST_F(EventTest, RoomQueriesFindTheFirstLiveInstanceOfTheTarget) {
    int32_t block = MakeSprite(kBlock, true);
    GameObject* wall = MakeObject(-1, block);
    wall->m_flags |= OBJECT_FLAG_SOLID;
    GameObject* brick = MakeObject(wall->m_index, block); // a kind of wall
    GameObject* coin = MakeObject(-1, block);
    GameObject* hero = MakeObject(-1, block);
    Instance* w = Add(wall, 20, 0);
    Instance* br = Add(brick, 40, 0);
    // Solidity is read from the instance and not from its object, so clearing it here lets the
    // brick be passed whatever its object or parent says.
    br->solid = 0;
    Instance* c = Add(coin, 0, 20);
    Instance* h = Add(hero, 0, 0);

    EXPECT_TRUE(Place_Free(h, 0, 0)) << "its own place ignores itself";
    EXPECT_TRUE(Place_Empty(h, 0, 0));
    // Tried at x = 18 the hero covers 18..21 and overlaps the wall at 20..23. At 38 it covers
    // 38..41 and overlaps the brick at 40..43.
    EXPECT_FALSE(Place_Free(h, 18, 0));
    EXPECT_TRUE(Place_Free(h, 38, 0)) << "the brick is not solid";
    EXPECT_FALSE(Place_Empty(h, 38, 0));
    // The place queries try the instance at the given position by moving it there, so they must
    // restore its own position before they return.
    EXPECT_EQ(h->x, 0.0f);
    EXPECT_EQ(h->y, 0.0f) << "put back";
    EXPECT_EQ(Instance_Place(h, 38, 0, wall->m_index), br) << "descendants count for their parent";
    EXPECT_EQ(Instance_Place(h, 38, 0, coin->m_index), nullptr);
    EXPECT_TRUE(Place_Meeting(h, TARGET_ALL, 0, 18));
    EXPECT_TRUE(Place_Meeting(h, c->id, 0, 18));
    // The asking instance is left out even when the target is its own id.
    EXPECT_FALSE(Place_Meeting(h, h->id, 0, 0));
    EXPECT_FALSE(Place_Meeting(h, TARGET_NOONE, 0, 18));
    // A named target blocks whether it is solid or not. With TARGET_ALL only solid instances
    // block, unless the last argument is true, in which case the coin blocks too.
    EXPECT_FALSE(Place_FreeFor(h, 0, 18, coin->m_index, false));
    EXPECT_TRUE(Place_FreeFor(h, 0, 18, TARGET_ALL, false)) << "the coin is not solid";
    EXPECT_FALSE(Place_FreeFor(h, 0, 18, TARGET_ALL, true));

    EXPECT_EQ(Instance_AtPosition(21, 1, TARGET_ALL), w);
    EXPECT_TRUE(Position_Meeting(43, 3, brick->m_index));
    EXPECT_FALSE(Position_Meeting(44, 3, brick->m_index));
    // The wall and the brick both lie in this strip, and the wall, which was added first, is the
    // answer. The last argument leaves out the asking instance, which would otherwise be found
    // when its own id is the target, as the next two lines show.
    EXPECT_EQ(Collision_FindRectangle(h, 0, 0, 100, 3, TARGET_ALL, true, true), w);
    EXPECT_EQ(Collision_FindRectangle(h, 0, 0, 100, 3, h->id, true, false), h);
    EXPECT_EQ(Collision_FindRectangle(h, 0, 0, 100, 3, h->id, true, true), nullptr);
    EXPECT_EQ(Collision_FindPoint(h, 1, 1, h->id, false, true), nullptr);
    EXPECT_EQ(Collision_FindLine(h, 0, 22, 100, 22, coin->m_index, false, false), c);
    // The ellipse is centred on (40, 0) with radii of 10, so it reaches the brick but not the wall
    // at 20..23. The brick is found as a child of the wall object.
    EXPECT_EQ(Collision_FindEllipse(h, 30, -10, 50, 10, wall->m_index, false, false), br);

    w->deactivated = 1;
    EXPECT_EQ(Instance_AtPosition(21, 1, TARGET_ALL), nullptr) << "finders skip deactivated instances";
    EXPECT_FALSE(Place_Free(h, 18, 0)) << "still in the active list, it still blocks";
    // The mark takes effect at once: the wall stops blocking without having been removed from the
    // list.
    w->MarkDeleted();
    EXPECT_TRUE(Place_Free(h, 18, 0));
}

TEST_F(EventTest, CollisionEventsRunBothWaysThroughEachSidesChain) {
    int32_t block = MakeSprite(kBlock, false);
    GameObject* hero = MakeObject(-1, block);
    GameObject* enemy = MakeObject(-1, block);
    GameObject* goomba = MakeObject(enemy->m_index, block);
    std::vector<std::string> seen;
    // The handler is registered for the enemy object, yet it must run for a goomba, because the
    // other side's parents are searched too. The event number then holds the object actually met,
    // the goomba.
    On(hero, EVENT_COLLISION, enemy->m_index, [&](Instance* self, Instance* other) {
        seen.push_back("hero:" + Id(self) + "/" + Id(other) + "/" + std::to_string(g_CurrentEvent.number));
    });
    // The goomba has no handler of its own and inherits this one. The event's object is the one
    // that owns the handler, so the enemy's index is expected and not the goomba's.
    On(enemy, EVENT_COLLISION, hero->m_index, [&](Instance* self, Instance* other) {
        seen.push_back("enemy:" + Id(self) + "/" + Id(other) + "/" + std::to_string(g_CurrentEvent.object));
    });
    Instance* h = Add(hero, 0, 0);
    Instance* g = Add(goomba, 3, 3);
    Instance* far = Add(goomba, 30, 30);
    Run_CollisionEvents();
    using L = std::vector<std::string>;
    // There is one entry for each side of the single overlapping pair, the hero's first. The
    // instance at (30, 30) overlaps nothing and must add no entry.
    EXPECT_EQ(seen, (L{"hero:" + Id(h) + "/" + Id(g) + "/" + std::to_string(goomba->m_index),
                       "enemy:" + Id(g) + "/" + Id(h) + "/" + std::to_string(enemy->m_index)}));
    (void)far;
}

TEST_F(EventTest, PreciseMasksDecideCollisionEvents) {
    int32_t diag = MakeSprite(kDiagonal, true);
    GameObject* a = MakeObject(-1, diag);
    GameObject* b = MakeObject(-1, diag);
    // Only this side has a handler, so a meeting logs one entry rather than two.
    On(a, EVENT_COLLISION, b->m_index, Log("a"));
    Add(a, 0, 0);
    // At this offset the boxes overlap but the diagonals share no pixel, so the phase must raise
    // nothing.
    Instance* y = Add(b, 2, -2);
    Run_CollisionEvents();
    EXPECT_TRUE(log.empty());
    y->SetPosition(0, 0);
    Run_CollisionEvents();
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventTest, AnObjectCollidingWithItselfMeetsEachPairTwice) {
    int32_t block = MakeSprite(kBlock, false);
    GameObject* obj = MakeObject(-1, block);
    On(obj, EVENT_COLLISION, obj->m_index, Log("self"));
    Instance* p = Add(obj, 0, 0);
    Instance* q = Add(obj, 2, 0);
    Add(obj, 50, 50);
    Run_CollisionEvents();
    // From p's turn the pair raises p's event and then q's; from q's turn it raises q's and then
    // p's. That gives p, q, q, p. The third instance is too far away to take part.
    EXPECT_EQ(log, (std::vector<std::string>{"self:" + Id(p), "self:" + Id(q), "self:" + Id(q), "self:" + Id(p)}));
}

TEST_F(EventTest, SolidCollisionsPutBothBackAndMoveThemOn) {
    int32_t block = MakeSprite(kBlock, false);
    GameObject* wall = MakeObject(-1, block);
    // It is enough that one side is solid: the ball is not, and both are still put back.
    wall->m_flags |= OBJECT_FLAG_SOLID;
    GameObject* ball = MakeObject(-1, block);
    Instance* w = Add(wall, 10, 0);
    Instance* b = Add(ball, 0, 0);
    bool stopped = false;
    // The handler captures stopped by reference, so one registration serves all three runs, and
    // setting the flag between them changes what the handler does.
    On(ball, EVENT_COLLISION, wall->m_index, [&](Instance* self, Instance*) {
        EXPECT_EQ(self->x, 0.0f) << "back where it was before moving";
        if (stopped) self->hspeed = 0;
    });
    // Moving right by 8 overlaps the wall.
    b->hspeed = 8;
    // No motion step runs here, so the previous place is set by hand. The later runs rely on it
    // still being 0, as they only set the current position.
    b->xprevious = 0;
    b->SetPosition(8, 0);
    Run_CollisionEvents();
    EXPECT_EQ(b->x, 0.0f) << "moved on by its speed into the wall again, so back once more";
    EXPECT_EQ(w->x, 10.0f);

    stopped = true;
    b->SetPosition(8, 0);
    Run_CollisionEvents();
    EXPECT_EQ(b->x, 0.0f) << "stopped: stays at its previous place";
    // After being put back to 0 the ball moves on by 2 and covers 2..5, short of the wall at 10,
    // so this time the move stands.
    b->hspeed = 2;
    stopped = false;
    b->SetPosition(8, 0);
    Run_CollisionEvents();
    EXPECT_EQ(b->x, 2.0f) << "moved on from its previous place without meeting the wall";
}

TEST_F(EventTest, CollisionsSkipDeletedAndNewInstances) {
    int32_t block = MakeSprite(kBlock, false);
    GameObject* a = MakeObject(-1, block);
    GameObject* b = MakeObject(-1, block);
    On(a, EVENT_COLLISION, b->m_index, [&](Instance* self, Instance* other) {
        log.push_back(Id(self) + "x" + Id(other));
        other->MarkDeleted();
        // The new instance overlaps x, so it would be met if the phase took it in. Each call adds
        // another one, so the phase could then go on without end.
        Add(b, 0, 0); // new: not met in this phase
    });
    Instance* x = Add(a, 0, 0);
    Instance* y1 = Add(b, 1, 1);
    Instance* y2 = Add(b, 2, 2);
    Run_CollisionEvents();
    // y2 is still met after y1 was deleted inside the handler, so a deletion in the middle of the
    // search must not break off the walk.
    EXPECT_EQ(log, (std::vector<std::string>{Id(x) + "x" + Id(y1), Id(x) + "x" + Id(y2)}));
}

// Random rooms whose handlers move, delete, create, re-sprite and deactivate
// instances: the grid and the pairwise search raise the same events in the
// same order and leave every instance in the same place.
TEST_F(EventTest, TheGridMeetsWhatThePairwiseSearchMeetsInItsOrder) {
    const spritetest::Picture big(24, std::string(24, '#'));
    // Two rows of 200 pixels: one such bar spans two thirds of the 300 pixels in which instances
    // are placed, next to others only 4 pixels wide.
    const spritetest::Picture wide(2, std::string(200, '#'));
    int32_t block = MakeSprite(kBlock, false);
    int32_t diag = MakeSprite(kDiagonal, true);
    int32_t large = MakeSprite(big, false);
    int32_t bar = MakeSprite(wide, false);
    GameObject* mover = MakeObject(-1, block);
    GameObject* wall = MakeObject(-1, large);
    wall->m_flags |= OBJECT_FLAG_SOLID;
    GameObject* crowd = MakeObject(-1, diag);
    GameObject* brick = MakeObject(wall->m_index, bar);
    uint32_t seed = 0;
    // A small repeatable generator. The shift is done before the mask, giving 0..32767, and the
    // remainder brings it below n, which must not be 0. With seed 1 the first state is 2745024,
    // shifted 41, and next(6) returns 5. The handlers draw from the same sequence, so one event
    // too many or out of order also changes what follows.
    auto next = [&](uint32_t n) { return ((seed = seed * 214013u + 2531011u) >> 16 & 0x7FFF) % n; };
    int32_t calls = 0;
    auto handler = [&](const char* name) {
        // The name is captured by value because it is a parameter of the outer lambda and is gone
        // when the handler runs. The rest are locals of the test and outlive every run.
        return [&, name](Instance* self, Instance* other) {
            log.push_back(std::string(name) + Id(self) + "/" + Id(other) + "@" + std::to_string(self->x) + "," +
                          std::to_string(self->y));
            // The count is shared by all handlers, so what a call does depends on how many events
            // came before it. Six of every 23 calls change something, and the others only log.
            switch (++calls % 23) {
            case 3: other->SetPosition(float(next(300)), float(next(300))); break;
            case 7: self->MarkDeleted(); break;
            case 11: Add(crowd, float(next(300)), float(next(300))); break;
            case 13: other->SetSprite(other->sprite_index == large ? block : large); break;
            case 17: other->deactivated = 1; break;
            case 19: self->SetPosition(self->x + 5, self->y - 3); break;
            default: break;
            }
        };
    };
    // There is no handler for bricks: they are met here as kinds of wall, and they inherit the
    // wall's handler for the crowd below.
    On(mover, EVENT_COLLISION, wall->m_index, handler("mw"));
    On(mover, EVENT_COLLISION, crowd->m_index, handler("mc"));
    On(crowd, EVENT_COLLISION, crowd->m_index, handler("cc"));
    On(wall, EVENT_COLLISION, crowd->m_index, handler("wc"));

    // With still walls their grid is kept from step to step: only what
    // moved, changed sprite or came is placed again.
    auto play = [&](uint32_t roomSeed, bool grid, bool stillWalls) {
        Room_ClearActiveInstances(room);
        // Both runs must hand out the same ids, since the logs are compared as text.
        Instance_SetIdCounter(100000);
        Run_UseCollisionGrid(grid);
        log.clear();
        calls = 0;
        seed = roomSeed;
        // Movers and crowd are listed twice, so each is drawn one time in three, walls and bricks
        // one time in six.
        GameObject* kinds[] = {mover, mover, wall, crowd, crowd, brick};
        for (int32_t i = 0; i < 150; ++i) {
            GameObject* kind = kinds[next(6)];
            Instance* inst = Add(kind, float(next(300)), float(next(300)));
            // Speeds run from -3 to 3. The cast to a signed type comes before the subtraction, as
            // an unsigned draw below 3 would wrap round to a huge value.
            inst->hspeed = float(int32_t(next(7)) - 3);
            inst->vspeed = float(int32_t(next(7)) - 3);
            // The speeds are drawn first and cleared afterwards, so a seed gives the same starting
            // layout with still and with moving walls.
            if (stillWalls && (kind == wall || kind == brick)) inst->hspeed = inst->vspeed = 0;
        }
        for (int32_t step = 0; step < 6; ++step) {
            for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next) {
                // The previous place must be stored before the move, because a solid collision
                // puts instances back there.
                inst->xprevious = inst->x;
                inst->yprevious = inst->y;
                inst->SetPosition(inst->x + inst->hspeed, inst->y + inst->vspeed);
            }
            Run_CollisionEvents();
            // Deleted instances are removed only between phases, so within a phase they stay in
            // the list and must be skipped.
            Room_RemoveDeleted(room);
        }
        std::vector<std::string> seen = log;
        // The final positions are added so that a difference that raised no event still fails the
        // comparison.
        for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next)
            seen.push_back(Id(inst) + "=" + std::to_string(inst->x) + "," + std::to_string(inst->y));
        return seen;
    };
    for (bool stillWalls : {false, true}) {
        for (uint32_t roomSeed = 1; roomSeed <= 12; ++roomSeed) {
            std::vector<std::string> pairwise = play(roomSeed, false, stillWalls);
            std::vector<std::string> grid = play(roomSeed, true, stillWalls);
            // Two empty logs would also be equal. The 150 starting instances alone cannot give 200
            // entries, so events must have been raised.
            EXPECT_GT(pairwise.size(), 200u) << "seed " << roomSeed << ": the rooms meet often";
            EXPECT_EQ(grid, pairwise) << "seed " << roomSeed << (stillWalls ? ", the walls still" : "");
        }
    }
}

TEST_F(EventTest, TheQueriesFindThroughTheirGridsWhatTheWalkFinds) {
    const spritetest::Picture big(24, std::string(24, '#'));
    const spritetest::Picture wide(2, std::string(200, '#'));
    const int32_t sprites[] = {MakeSprite(kBlock, false), MakeSprite(kDiagonal, true), MakeSprite(big, false),
                               MakeSprite(wide, false)};
    GameObject* wall = MakeObject(-1, sprites[2]);
    wall->m_flags |= OBJECT_FLAG_SOLID;
    GameObject* brick = MakeObject(wall->m_index, sprites[3]);
    GameObject* crowd = MakeObject(-1, sprites[1]);
    GameObject* mover = MakeObject(-1, sprites[0]);
    GameObject* bare = MakeObject();
    GameObject* kinds[] = {wall, brick, crowd, crowd, mover, mover, bare};
    uint32_t seed = 0;
    auto next = [&](uint32_t n) { return ((seed = seed * 214013u + 2531011u) >> 16 & 0x7FFF) % n; };
    // Gives -10.0 to 309.9 in steps of a tenth, so fractional and negative positions occur as
    // well.
    auto coordinate = [&] { return double(next(3200)) / 10.0 - 10.0; };
    // An empty list must be caught first, because next(0) would divide by zero. Otherwise k is at
    // most count - 1, so the walk stops on an instance and not past the end.
    auto pick = [&]() -> Instance* {
        if (room->active.count == 0) return nullptr;
        Instance* inst = room->active.head;
        for (uint32_t k = next(uint32_t(room->active.count)); k > 0; --k) inst = inst->next;
        return inst;
    };

    // Each query kind with its arguments drawn at random; the answer as text.
    using Query = std::string (*)(Instance* self, int32_t target, double* v, bool precise, bool notme);
    // The lambdas capture nothing, which lets them convert to the plain function pointer type.
    // They share one signature and ignore the arguments their query does not take.
    const Query queries[] = {
        [](Instance* s, int32_t t, double* v, bool p, bool n) {
            Instance* i = Collision_FindPoint(s, v[0], v[1], t, p, n);
            return std::to_string(i ? i->id : -4);
        },
        [](Instance* s, int32_t t, double* v, bool p, bool n) {
            Instance* i = Collision_FindRectangle(s, v[0], v[1], v[2], v[3], t, p, n);
            return std::to_string(i ? i->id : -4);
        },
        [](Instance* s, int32_t t, double* v, bool p, bool n) {
            Instance* i = Collision_FindEllipse(s, v[0], v[1], v[2], v[3], t, p, n);
            return std::to_string(i ? i->id : -4);
        },
        [](Instance* s, int32_t t, double* v, bool p, bool n) {
            Instance* i = Collision_FindLine(s, v[0], v[1], v[2], v[3], t, p, n);
            return std::to_string(i ? i->id : -4);
        },
        [](Instance*, int32_t t, double* v, bool, bool) {
            Instance* i = Instance_AtPosition(v[0], v[1], t);
            // The letter records what the yes or no query says next to the instance found, so both
            // functions are compared in one answer.
            return std::to_string(i ? i->id : -4) + (Position_Meeting(v[0], v[1], t) ? "m" : "");
        },
        [](Instance* s, int32_t t, double* v, bool, bool) {
            Instance* i = Instance_Place(s, v[0], v[1], t);
            return std::to_string(i ? i->id : -4) + (Place_Meeting(s, t, v[0], v[1]) ? "m" : "");
        },
        [](Instance* s, int32_t, double* v, bool, bool) {
            return std::string(Place_Free(s, v[0], v[1]) ? "free" : "") + (Place_Empty(s, v[0], v[1]) ? "empty" : "");
        },
        [](Instance* s, int32_t t, double* v, bool p, bool) { return std::to_string(Place_FreeFor(s, v[0], v[1], t, p)); },
    };

    // A still room keeps its lists, so its grids live through long runs of
    // moves: members moved between cells and out of the grids' extents.
    auto play = [&](uint32_t roomSeed, bool grids, bool still) {
        Room_ClearActiveInstances(room);
        // Operations below deactivate instances, so clearing the active ones alone could let some
        // of an earlier run remain.
        Room_ClearDeactivatedInstances(room);
        Instance_SetIdCounter(100000);
        Collision_UseQueryGrids(grids);
        seed = roomSeed;
        std::vector<std::string> seen;
        for (int32_t i = 0; i < 260; ++i) Add(kinds[next(7)], float(coordinate()), float(coordinate()));
        for (int32_t op = 0; op < 6000; ++op) {
            Instance* inst = pick();
            if (inst == nullptr) break;
            // Moves and box changes often, list changes now and then, the
            // rest queries.
            uint32_t r = next(64), change = r < 22 ? r % 11 : 11;
            // In a still room the operations that would change the lists become moves instead. For
            // example r = 13 gives change 2, which would add an instance, and 13 % 2 = 1 turns it
            // into the small nudge.
            if (still && (change == 2 || change == 3 || change == 5 || change == 6 || change == 9)) change = r % 2;
            // Of the 64 values of r, 22 lead to changes and 42 to queries. The changes that also
            // ask for r < 11 happen for one value instead of two, so they are half as frequent.
            switch (change) {
            case 0: inst->SetPosition(float(coordinate()), float(coordinate())); break;
            case 1: inst->SetPosition(inst->x + 0.5f, inst->y - 1.5f); break;
            case 2: if (r < 11) Add(kinds[next(7)], float(coordinate()), float(coordinate())); break;
            case 3: if (r < 11) Room_DeleteInstance(room, inst); break;
            // Marking leaves the instance in the list, so later queries come across marked
            // instances until they are removed.
            case 4: inst->MarkDeleted(); break;
            case 5: if (r < 11) Room_RemoveDeleted(room); break;
            case 6: Instance_SetDeactivated(inst, next(2) == 0); break;
            case 7: inst->SetSprite(sprites[next(4)]); break;
            case 8: inst->SetDepth(float(next(5))); break;
            case 9: if (r < 11) Instance_AfterEventPhase(room); break;
            case 10: inst->SetXScale(next(2) ? 2.0f : 1.0f); break;
            default: {
                // Covers everything, each object, one single instance and a target that is not
                // taken from the room. The asking instance is picked separately, so it may or may
                // not be the target.
                const int32_t targets[] = {TARGET_ALL, wall->m_index, brick->m_index, crowd->m_index,
                                           mover->m_index, bare->m_index, inst->id, -7};
                int32_t target = targets[next(8)];
                double v[4] = {coordinate(), coordinate(), coordinate(), coordinate()};
                Instance* self = pick();
                size_t kind = next(std::size(queries));
                // The number in front tells which kind of query gave a differing answer.
                seen.push_back(std::to_string(kind) + ":" + queries[kind](self, target, v, next(2), next(2)));
                break;
            }
            }
        }
        for (Instance* i = room->active.head; i != nullptr; i = i->next)
            seen.push_back(Id(i) + "=" + std::to_string(i->x) + "," + std::to_string(i->y));
        // The setting outlives this call, so it is switched back on even after the run without
        // grids.
        Collision_UseQueryGrids(true);
        return seen;
    };
    for (uint32_t roomSeed = 1; roomSeed <= 12; ++roomSeed) {
        // Seeds 9 to 12 play still rooms, the others rooms whose lists change.
        const bool still = roomSeed > 8;
        std::vector<std::string> walked = play(roomSeed, false, still);
        std::vector<std::string> gridded = play(roomSeed, true, still);
        // An answer naming an instance (ids begin at 100000).
        auto hits = std::count_if(walked.begin(), walked.end(),
                                  [](const std::string& s) { return s.find(":1") != std::string::npos; });
        EXPECT_GT(hits, 100) << "seed " << roomSeed << ": the queries find something often";
        EXPECT_EQ(gridded, walked) << "seed " << roomSeed;
    }
}

// A crowd that keeps moving from cell to cell: the grids' cells outgrow
// their room again and again and are packed anew, and nothing is lost.
TEST_F(EventTest, ACrowdWanderingFromCellToCellIsFoundAsTheWalkFindsIt) {
    GameObject* wall = MakeObject(-1, MakeSprite(kBlock, false));
    wall->m_flags |= OBJECT_FLAG_SOLID;
    GameObject* crowd = MakeObject(-1, MakeSprite(kBlock, false));
    uint32_t seed = 0;
    auto next = [&](uint32_t n) { return ((seed = seed * 214013u + 2531011u) >> 16 & 0x7FFF) % n; };
    auto play = [&](bool grids) {
        Room_ClearActiveInstances(room);
        Instance_SetIdCounter(100000);
        Collision_UseQueryGrids(grids);
        seed = 5;
        std::vector<std::string> seen;
        for (int32_t i = 0; i < 300; ++i) Add(wall, float(next(1000)), float(next(1000)));
        for (int32_t i = 0; i < 700; ++i) Add(crowd, float(next(1000)), float(next(1000)));
        for (int32_t step = 0; step < 30; ++step) {
            for (ObjectInstanceNode* n = crowd->m_instances.first; n != nullptr; n = n->next) {
                Instance* inst = n->value;
                // Most of the crowd drifts towards the middle, so cells fill up.
                const float dx = float(int32_t(next(41)) - 20) + (inst->x < 500 ? 6.0f : -6.0f);
                // The draw gives -20..20, and the extra 6 points towards 500, so the crowd gathers
                // while single steps still go either way.
                const float dy = float(int32_t(next(41)) - 20) + (inst->y < 500 ? 6.0f : -6.0f);
                // The queries follow each move directly, so the grids must take in every single
                // move and cannot wait for the end of the step.
                inst->SetPosition(inst->x + dx, inst->y + dy);
                Instance* met = Instance_Place(inst, inst->x + 2, inst->y, crowd->m_index);
                // An entry such as "f100350:-" means free two pixels below and no crowd member met
                // two pixels to the right. A leading "s" means that a solid wall blocks below.
                seen.push_back(std::string(Place_Free(inst, inst->x, inst->y + 2) ? "f" : "s") + Id(inst) + ":" +
                               (met != nullptr ? Id(met) : "-"));
            }
        }
        Collision_UseQueryGrids(true);
        return seen;
    };
    std::vector<std::string> walked = play(false);
    EXPECT_EQ(play(true), walked);
    EXPECT_GT(std::count_if(walked.begin(), walked.end(), [](const std::string& s) { return s[0] == 's'; }), 100);
    // An id ends in a digit, so a last character other than "-" means that somebody was met.
    EXPECT_GT(std::count_if(walked.begin(), walked.end(), [](const std::string& s) { return s.back() != '-'; }), 1000);
}

TEST_F(EventTest, AnInstanceTriedElsewhereIsFoundWhereItIs) {
    GameObject* wall = MakeObject(-1, MakeSprite(kBlock, false));
    for (int32_t i = 0; i < 100; ++i) Add(wall, float(i * 8), 500);
    Instance* self = Add(wall, 0, 0);
    // Asks once by object and once for all instances and demands the same answer, so an entry that
    // is stale for only one kind of target is noticed too.
    auto foundAt = [&](double x, double y) {
        Instance* byObject = Collision_FindPoint(nullptr, x, y, wall->m_index, false, false);
        EXPECT_EQ(Collision_FindPoint(nullptr, x, y, TARGET_ALL, false, false), byObject);
        return byObject;
    };
    ASSERT_EQ(foundAt(1, 1), self); // the grids are built, every box up to date
    // Both queries try self at a place where nothing stands. The answers matter less than the side
    // effect: self is away for a moment and must be back in its own place afterwards.
    auto tryAway = [&] {
        EXPECT_EQ(Instance_Place(self, 100, 100, wall->m_index), nullptr);
        EXPECT_TRUE(Place_Free(self, 300, 300));
    };
    tryAway();
    EXPECT_EQ(foundAt(1, 1), self);
    // A real move after the trials: the new place must be known and the old one forgotten.
    self->SetPosition(200, 200);
    EXPECT_EQ(foundAt(201, 201), self);
    EXPECT_EQ(foundAt(1, 1), nullptr);
    // Now the grids are built while self is away: they must not keep it there.
    Add(wall, 0, 600);
    tryAway();
    EXPECT_EQ(foundAt(201, 201), self);
    // The two places where self was only tried must not hold it, even though the grids were built
    // during such a trial.
    EXPECT_EQ(foundAt(101, 101), nullptr);
    EXPECT_EQ(foundAt(301, 301), nullptr);
    // Moving once more shows that the entry can still be taken from its old place and put in the
    // new one after that build.
    self->SetPosition(50, 50);
    EXPECT_EQ(foundAt(51, 51), self);
    EXPECT_EQ(foundAt(201, 201), nullptr);
}
