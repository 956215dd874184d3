// The precise tests: points, rectangles, ellipses, lines and sprite pairs,
// placed, scaled and rotated.
#include "SpriteTestSupport.h"

using namespace spritetest;

namespace {

// Solid only at the four corners; placed at (10, 20) with origin (0, 0) its
// box is (10, 20, 13, 23).
const Picture kCorners = {"#..#", "....", "....", "#..#"};
// Edges are inclusive: four columns, 10 to 13, and four rows, 20 to 23.
const SpriteBox kCornersBox = {10, 20, 13, 23};

// Solid in the left half; the origin is its centre (4, 4).
const Picture kLeftHalf = {"####....", "####....", "####....", "####....",
                           "####....", "####....", "####....", "####...."};

// The default origin of (0, 0) puts the mask's first pixel at the sprite's position.
std::unique_ptr<LoadedSprite> Corners() {
    SpriteRecord r;
    r.masks = {kCorners};
    return LoadSprite(r);
}

std::unique_ptr<LoadedSprite> LeftHalf() {
    SpriteRecord r;
    r.masks = {kLeftHalf};
    // Placed at (100, 100) the frame covers 96 to 103 both ways, with 96 to 99 the solid columns.
    r.xorigin = r.yorigin = 4;
    return LoadSprite(r);
}

// One question to CollisionPoint: how the sprite is placed, which pixel is asked for, and the
// expected answer.
struct PointCase {
    const char* what;
    double xscale, yscale, angle;
    int32_t px, py; // relative to the sprite's position
    bool hit;
};

TEST(SpriteCollisionPoint, MapsThroughScaleAndAngle) {
    auto s = LeftHalf();
    // A point is taken back into the mask by undoing angle and scale, then adding the origin.
    // Offset -2 gives column -2 + 4 = 2, solid. At scale 2, -7 gives -3.5 + 4 = 0.5, column 0,
    // while -9 gives -0.5, which must count as outside and not be cut to column 0. Scale 0 cannot
    // be undone, so it has to miss.
    const PointCase cases[] = {
        {"unscaled, solid half", 1, 1, 0, -2, 0, true},
        {"unscaled, empty half", 1, 1, 0, 2, 0, false},
        {"left of the frame", 1, 1, 0, -5, 0, false},
        {"below the frame", 1, 1, 0, -2, 4, false},
        {"angle 0.00005 counts as none", 1, 1, 0.00005, -2, 0, true},
        {"scale 2 reaches twice as far", 2, 2, 0, -7, 0, true},
        {"scale 2, past the scaled frame", 2, 2, 0, -9, 0, false},
        {"scale 2, empty half", 2, 2, 0, 3, 0, false},
        {"mirrored", -1, 1, 0, 2, 0, true},
        {"mirrored, other half", -1, 1, 0, -2, 0, false},
        {"180 degrees", 1, 1, 180, 2, 0, true},
        {"180 degrees, other half", 1, 1, 180, -2, 0, false},
        {"90 degrees: left half comes below", 1, 1, 90, 0, 2, true},
        {"90 degrees: above is empty", 1, 1, 90, 0, -2, false},
        {"90 degrees, scale 2", 2, 2, 90, 0, 6, true},
        {"scale 0 never hits", 0, 0, 0, -2, 0, false},
    };
    for (const PointCase& c : cases) {
        // The position is fixed at (100, 100), away from 0, so that leaving it out of the mapping
        // would show.
        EXPECT_EQ(s->sprite->CollisionPoint(0, 100, 100, c.xscale, c.yscale, c.angle, 100 + c.px, 100 + c.py),
                  c.hit)
            << c.what;
    }
}

TEST(SpriteCollisionRectangle, EdgePixelsOfTheMask) {
    // Unscaled and unturned, so rectangle pixels map straight to mask pixels. The cases show that
    // the rectangle's right and bottom edges belong to it: one shared pixel is a hit, and a gap of
    // one pixel is a miss.
    auto s = Corners();
    struct Case {
        SpriteBox rect;
        bool hit;
    } cases[] = {
        {{13, 23, 20, 30}, true},  // touches the bottom-right corner pixel
        {{0, 0, 10, 20}, true},    // touches the top-left corner pixel
        {{14, 20, 20, 30}, false}, // one pixel right of the frame
        {{10, 24, 13, 30}, false}, // one pixel below it
        {{11, 20, 12, 23}, false}, // the empty middle columns
        {{11, 21, 12, 22}, false}, // the empty inside
        {{0, 0, 100, 100}, true},
    };
    for (const Case& c : cases) {
        // Both the instance's box and the rectangle are given; only pixels in both can hit.
        EXPECT_EQ(s->sprite->CollisionRectangle(0, kCornersBox, 10, 20, 1, 1, 0, c.rect), c.hit)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
    // The instance box limits the pixels looked at.
    EXPECT_FALSE(s->sprite->CollisionRectangle(0, {11, 21, 13, 22}, 10, 20, 1, 1, 0, {0, 0, 100, 100}));
}

TEST(SpriteCollisionRectangle, OnePixelEqualsThePointTest) {
    auto s = Corners();
    // Goes two pixels beyond the frame on each side, 64 positions in all, so the two methods must
    // agree outside the frame as well as on solid and empty pixels.
    for (int32_t y = 18; y < 26; ++y) {
        for (int32_t x = 8; x < 16; ++x) {
            EXPECT_EQ(s->sprite->CollisionRectangle(0, kCornersBox, 10, 20, 1, 1, 0, {x, y, x, y}),
                      s->sprite->CollisionPoint(0, 10, 20, 1, 1, 0, x, y))
                << x << "," << y;
        }
    }
}

TEST(SpriteCollisionRectangle, RotatedAndScaledBoxes) {
    auto s = LeftHalf();
    // Large enough to hold the sprite at each scale and angle used, so the rectangle and the mask
    // alone decide the answer.
    SpriteBox everything = {0, 0, 200, 200};
    struct Case {
        // Rectangles are in room pixels around (100, 100). Turned by 180 degrees the solid half
        // starts at 101, not 100: pixel 100 is the origin itself and maps to column 4, which is
        // empty, while 101 maps to column 3. At scale 2 pixel 92 maps to -8 / 2 + 4 = 0, a solid
        // column that the unscaled frame, starting at 96, does not reach.
        double xscale, yscale, angle;
        SpriteBox rect;
        bool hit;
    } cases[] = {
        {1, 1, 0, {96, 96, 99, 103}, true},
        {1, 1, 0, {100, 96, 103, 103}, false},
        {1, 1, 180, {101, 96, 103, 103}, true},
        {1, 1, 180, {96, 96, 98, 103}, false},
        {2, 2, 0, {92, 92, 93, 93}, true},   // only reached scaled
        {2, 2, 0, {101, 92, 107, 107}, false},
        {1, 1, 90, {96, 101, 103, 103}, true},
        {1, 1, 90, {96, 96, 103, 98}, false},
        {0.5, 0.5, 45, {90, 90, 110, 110}, true},
    };
    for (const Case& c : cases) {
        // The same mask is asked with each placement, so a wrong answer points to the mapping and
        // not to the picture.
        EXPECT_EQ(s->sprite->CollisionRectangle(0, everything, 100, 100, c.xscale, c.yscale, c.angle, c.rect),
                  c.hit)
            << c.xscale << " " << c.angle << " " << c.rect.left << "," << c.rect.top;
    }
}

TEST(SpriteCollisionEllipse, InscribedInTheRectangle) {
    auto s = Corners();
    struct Case {
        // The first ellipse has its centre at (11.5, 21.5) and radii of 1.5. Each corner is 1.5
        // away both ways, which gives 1 + 1 = 2, more than 1, so it lies outside. With radii of
        // 3.5 the sum is about 0.37 and the corners are inside. A width or height of 0 leaves a
        // radius of 0, which cannot be divided by, so those cases expect a plain line or a single
        // pixel.
        const char* what;
        SpriteBox rect;
        bool hit;
    } cases[] = {
        {"the corners lie outside the inscribed ellipse", {10, 20, 13, 23}, false},
        {"a larger ellipse takes in a corner", {8, 18, 15, 25}, true},
        {"width 0 on a solid column", {13, 20, 13, 23}, true},
        {"width 0 on an empty column", {12, 20, 12, 23}, false},
        {"height 0 on a solid row", {10, 23, 13, 23}, true},
        {"a single pixel", {10, 20, 10, 20}, true},
        {"a single empty pixel", {11, 20, 11, 20}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s->sprite->CollisionEllipse(0, kCornersBox, 10, 20, 1, 1, 0, c.rect), c.hit) << c.what;
    }
}

TEST(SpriteCollisionLine, WalksRowsOrColumns) {
    auto s = Corners();
    struct Case {
        // The line runs one pixel at a time along its longer side, and its direction must not
        // matter. From (16, 17) to (10, 23) it passes through (13, 20) and (10, 23), both solid.
        // From (11, 20) to (12, 23) it stays in columns 11 and 12, which are empty in all rows.
        // Several lines start or end far outside the box, so the part outside must be passed over
        // without ending the test.
        const char* what;
        int32_t x1, y1, x2, y2;
        bool hit;
    } cases[] = {
        {"horizontal through the top row", 10, 20, 50, 20, true},
        {"the same, drawn backwards", 50, 20, 10, 20, true},
        {"horizontal through an empty row", 0, 21, 50, 21, false},
        {"vertical through the right column", 13, 0, 13, 40, true},
        {"diagonal through two corners", 10, 20, 13, 23, true},
        {"anti-diagonal, backwards", 16, 17, 10, 23, true},
        {"steep between the corners", 11, 20, 12, 23, false},
        {"steep, ends outside the box", 12, 0, 12, 40, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s->sprite->CollisionLine(0, kCornersBox, 10, 20, 1, 1, 0, c.x1, c.y1, c.x2, c.y2), c.hit)
            << c.what;
    }
}

TEST(SpriteCollision, WithoutMasksTheBoxAnswerStands) {
    SpriteRecord r;
    // A size but no mask pictures, so the sprite has a frame and nothing precise to test it with.
    r.width = r.height = 4;
    auto s = LoadSprite(r);
    ASSERT_FALSE(s->sprite->MasksBuilt());
    // (500, 500) is far outside the 4 by 4 frame and still hits. Without masks these methods do
    // not compare positions, so callers must have tested the boxes first.
    EXPECT_TRUE(s->sprite->CollisionPoint(0, 0, 0, 1, 1, 0, 500, 500));
    EXPECT_TRUE(s->sprite->CollisionRectangle(0, {0, 0, 3, 3}, 0, 0, 1, 1, 0, {0, 0, 0, 0}));
    EXPECT_TRUE(s->sprite->CollisionEllipse(0, {0, 0, 3, 3}, 0, 0, 1, 1, 0, {0, 0, 0, 0}));
    EXPECT_TRUE(s->sprite->CollisionLine(0, {0, 0, 3, 3}, 0, 0, 1, 1, 0, 0, 0, 9, 5));
}

TEST(SpriteCollision, ASpriteWithNoFramesNeverCollides) {
    SpriteRecord r;
    // The mask is kept on purpose: the sprite has masks, so the misses below come from the frame
    // count of 0 and not from missing masks.
    r.frames = 0;
    r.masks = {kCorners};
    auto empty = LoadSprite(r);
    ASSERT_TRUE(empty->sprite->MasksBuilt());
    auto other = Corners();
    // (10, 20) is a solid corner of the picture, so the same question to a sprite with a frame
    // would hit.
    EXPECT_FALSE(empty->sprite->CollisionPoint(0, 10, 20, 1, 1, 0, 10, 20));
    EXPECT_FALSE(empty->sprite->CollisionRectangle(0, kCornersBox, 10, 20, 1, 1, 0, kCornersBox));
    EXPECT_FALSE(empty->sprite->CollisionEllipse(0, kCornersBox, 10, 20, 1, 1, 0, kCornersBox));
    EXPECT_FALSE(empty->sprite->CollisionLine(0, kCornersBox, 10, 20, 1, 1, 0, 10, 20, 13, 23));
    // Asked from both sides, since the sprite without frames may be the caller or the argument.
    EXPECT_FALSE(empty->sprite->CollisionSprite(0, kCornersBox, 10, 20, 1, 1, 0, other->sprite.get(), 0, kCornersBox,
                                                10, 20, 1, 1, 0));
    EXPECT_FALSE(other->sprite->CollisionSprite(0, kCornersBox, 10, 20, 1, 1, 0, empty->sprite.get(), 0, kCornersBox,
                                                10, 20, 1, 1, 0));
}

TEST(SpriteCollision, FramesWrapRoundTheMasks) {
    SpriteRecord one;
    one.frames = 4;
    one.masks = {kCorners};
    auto s = LoadSprite(one);
    ASSERT_EQ(s->sprite->GetMaskCount(), 1);
    // The frame number may lie outside 0 to 3, below as well as above. With a single mask each
    // number must lead to it.
    for (int32_t frame : {0, 3, -1, 7}) {
        // Compares addresses, so it must be the stored mask itself and not an equal copy.
        EXPECT_EQ(s->sprite->MaskFor(frame), &s->sprite->GetMasks()[0]) << frame;
        EXPECT_TRUE(s->sprite->CollisionPoint(frame, 10, 20, 1, 1, 0, 13, 23)) << frame;
    }
    SpriteRecord two;
    two.frames = 2;
    // The second mask is empty, so the answer shows which one was used.
    two.masks = {kCorners, {"....", "....", "....", "...."}};
    auto t = LoadSprite(two);
    EXPECT_TRUE(t->sprite->CollisionPoint(0, 10, 20, 1, 1, 0, 10, 20));
    // Frame -1 means the last mask. In C++ -1 % 2 is -1, so the wrap has to bring it up to 1
    // before it can be used as an index.
    EXPECT_FALSE(t->sprite->CollisionPoint(-1, 10, 20, 1, 1, 0, 10, 20));
    EXPECT_FALSE(t->sprite->CollisionPoint(1, 10, 20, 1, 1, 0, 10, 20));
}

TEST(SpriteCollisionSprite, FrameRectanglesWithoutMasks) {
    SpriteRecord r;
    // No masks again, but for a pair of sprites the whole 4 by 4 frame then counts as solid and
    // positions do matter, unlike in the single-sprite tests above.
    r.width = r.height = 4;
    auto a = LoadSprite(r);
    auto b = LoadSprite(r);
    SpriteBox boxA = {0, 0, 3, 3};
    struct Case {
        // Sprite a stays at (0, 0) and covers 0 to 3. With b at (3, 3) they share exactly one
        // pixel; at (4, 4) they only touch and share none.
        int32_t bx, by;
        SpriteBox boxB;
        bool hit;
    } cases[] = {
        {3, 3, {3, 3, 6, 6}, true},
        {4, 4, {4, 4, 7, 7}, false},
        {3, 3, {0, 0, 9, 9}, true},  // a larger box: the frame still decides
        {-3, 0, {-3, 0, 0, 3}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a->sprite->CollisionSprite(0, boxA, 0, 0, 1, 1, 0, b->sprite.get(), 0, c.boxB, c.bx, c.by, 1, 1, 0),
                  c.hit)
            << c.bx << "," << c.by;
    }
    // Only pixels inside both boxes count.
    EXPECT_FALSE(a->sprite->CollisionSprite(0, {0, 0, 2, 2}, 0, 0, 1, 1, 0, b->sprite.get(), 0, {3, 3, 6, 6}, 3, 3, 1,
                                            1, 0));
}

TEST(SpriteCollisionSprite, MasksScalesAndAngles) {
    auto half = LeftHalf();
    SpriteRecord solid;
    // A fully solid 2 by 2 block with origin (0, 0): at (97, 100) it covers columns 97 and 98 and
    // rows 100 and 101. Its own mask has no gaps, so the half mask decides each answer.
    solid.masks = {{"##", "##"}};
    auto block = LoadSprite(solid);
    // Passed as the box of both sprites, so neither box rules out a pixel.
    SpriteBox everything = {0, 0, 200, 200};
    struct Case {
        // Only the half sprite is scaled or turned. Turned by 180 degrees, the block's columns 101
        // and 102 map to mask columns 3 and 2, which are solid. At scale 2 column 93 maps to -3.5
        // + 4 = 0.5, inside the solid half, though the unscaled frame starts at 96.
        const char* what;
        double xscale, yscale, angle;
        int32_t bx, by;
        bool hit;
    } cases[] = {
        {"on the solid half", 1, 1, 0, 97, 100, true},
        {"on the empty half", 1, 1, 0, 101, 100, false},
        {"turned 180: the empty half is solid", 1, 1, 180, 101, 100, true},
        {"turned 180: the solid half is empty", 1, 1, 180, 97, 98, false},
        {"scale 2 reaches out", 2, 2, 0, 93, 100, true},
        {"scale 2 keeps its empty half", 2, 2, 0, 102, 100, false},
        {"turned 90", 1, 1, 90, 99, 101, true},
        {"turned 90, above", 1, 1, 90, 99, 97, false},
        {"outside every frame", 1, 1, 45, 150, 150, false},
    };
    for (const Case& c : cases) {
        // The turned sprite is the caller here and the argument in the second check, so both
        // sprites' placements go through the mapping.
        EXPECT_EQ(half->sprite->CollisionSprite(0, everything, 100, 100, c.xscale, c.yscale, c.angle,
                                                block->sprite.get(), 0, everything, c.bx, c.by, 1, 1, 0),
                  c.hit)
            << c.what;
        // The question is the same asked from the other side.
        EXPECT_EQ(block->sprite->CollisionSprite(0, everything, c.bx, c.by, 1, 1, 0, half->sprite.get(), 0,
                                                 everything, 100, 100, c.xscale, c.yscale, c.angle),
                  c.hit)
            << c.what << " (other side)";
    }
}

} // namespace
