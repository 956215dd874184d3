/*
 * Paints the hero as a set of round-ended strokes. A pose word and a frame number become the
 * joints of a Figure, the joints and a palette row become a list of strokes, and Draw turns,
 * mirrors and shifts those strokes before testing each pixel against them. The order of the list
 * is the only depth there is, since a later stroke overwrites an earlier one. The lookups at the
 * end share the same tables, and a form without a row is drawn in the first one.
 */
#include "Manifest_HeroArt.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;

struct Pt {
    double x = 0, y = 0;
};
Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }

// One stroke of the figure: the pixels within r of the segment a-b, kept to
// the pixels within the clip stroke's reach when there is one.
struct Stroke {
    // When a and b are the same point the stroke is a disc of radius r, which is how heads, hands
    // and eyes are made.
    Pt a, b;
    double r;
    uint32_t colour;
    bool clipped = false;
    Pt ca, cb;
    double cr = 0;
};

// Projects p on the segment and clamps t to its ends, which gives a stroke its round caps. len is
// the squared length; at zero t stays 0, so a segment of no length measures the distance to a
// point. For a (0,0), b (4,0) and p (7,4), t is 1.75, clamped to 1, and the distance is 5.
double DistanceToSegment(Pt p, Pt a, Pt b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
    double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Alpha is kept and each channel is scaled, cut to a whole number and held to 255 by itself, so a
// bright colour can change hue when lightened: 0xE8601C at 1.3 gives 255, 124, 36, its red stopped
// short of 301.
uint32_t Shade(uint32_t argb, double f) {
    auto c = [&](int shift) { return uint32_t(std::clamp(((argb >> shift) & 0xFF) * f, 0.0, 255.0)) << shift; };
    return (argb & 0xFF000000u) | c(16) | c(8) | c(0);
}

// A form's colours and its accessory.
enum class Accessory { Tuft, Headband, Helmet, FrogEyes, Mask, Antennae };
struct Palette {
    const char* form;
    // trim goes to whatever the accessory needs: jersey stripe, bee stripes, belly, helmet or mask
    // band. The headband itself has its own fixed red.
    uint32_t skin, hair, shirt, legs, shoes, trim;
    Accessory accessory;
};
// kWing is the one colour here that is not opaque. It is written as it is, not blended, and the
// rim pass counts a wing pixel neither as empty nor as solid, so wings get no dark rim of their
// own.
constexpr uint32_t kEye = 0xFF181018u, kOutline = 0xFF18141Cu, kWing = 0xB8E0F0FFu, kTongue = 0xFFF07890u;
// The first row doubles as the fallback for unknown forms, so keep "big" at the top.
constexpr Palette kPalettes[] = {
    {"big", 0xFFF2C496u, 0xFF8A4A20u, 0xFF3E9E4Au, 0xFF5A3E28u, 0xFF2E2018u, 0xFF8A4A20u, Accessory::Tuft},
    {"fire", 0xFFF2C496u, 0xFF5A3018u, 0xFFE8601Cu, 0xFFF0F0F0u, 0xFF202020u, 0xFFFFD840u, Accessory::Headband},
    {"hammer", 0xFFF2C496u, 0xFF5A3018u, 0xFF7048B0u, 0xFF505868u, 0xFF2A2A30u, 0xFFB8C0C8u, Accessory::Helmet},
    {"frog", 0xFF58B848u, 0xFF58B848u, 0xFF58B848u, 0xFF2F7F2Au, 0xFF2A6A22u, 0xFFF0E070u, Accessory::FrogEyes},
    {"ninja", 0xFFF2C496u, 0xFF243460u, 0xFF243460u, 0xFF1C2848u, 0xFF101820u, 0xFFE02828u, Accessory::Mask},
    {"bee", 0xFFF2C496u, 0xFF202020u, 0xFFF4C820u, 0xFF202020u, 0xFF202020u, 0xFF202020u, Accessory::Antennae},
};

// Matches the whole word, case included. The result points into the constant table, so it stays
// valid and nobody frees it; an unknown form gives nullptr, which the callers must handle.
const Palette* PaletteOf(const std::string& form) {
    for (const Palette& p : kPalettes)
        if (form == p.form) return &p;
    return nullptr;
}

// Read only by Art_HeroPose. Pose has its own chain of comparisons, so a new word must be added in
// both places: one listed here without a branch there would be accepted and drawn standing.
constexpr const char* kPoses[] = {"walk", "skid", "run", "jump", "runjump", "warp", "swim", "frogswim", "frogswimup",
                                  "frogswimdown", "hold", "climb", "kick", "shoot", "throw", "duck", "slide",
                                  "wallclimb", "dead", "lick"};

enum class View { Side, Front, Back };

// The figure's joints for one frame, facing right, y down from the top row,
// x from the origin; limb 0 is the far one, 1 the near one.
struct Figure {
    // The default values are the standing figure seen from the side; poses change only the joints
    // that differ from it.
    View view = View::Side;
    Pt head{1, 8.5}, neck{0, 14}, hip{0, 22.5};
    Pt knee[2] = {{-1.2, 26.5}, {1.2, 26.5}};
    // 30.1 is the ground line: with a leg radius of 1.6 the foot reaches down to 31.7, just inside
    // row 31.
    Pt foot[2] = {{-1.2, 30.1}, {1.2, 30.1}};
    Pt hand[2] = {{-1.5, 21.5}, {1.2, 21.5}};
    double headR = 4.5, bodyR = 3.4, legR = 1.6, armR = 1.1;
    double toe = 1.6;      // how far the shoes point forward
    double tongue = 0;     // the tongue's reach
    bool wingsDown = false;
    double turn = 0;       // degrees the whole figure leans forward, about pivot
    Pt pivot{0, 17};
    Pt shift;              // moved by, once turned
    bool mirrored = false;
};

// The legs' stride at phase p (radians): the feet swing stride either way;
// a foot coming forward lifts by lift. Frame 0 of a walk (p 0) stands.
void Stride(Figure& g, double p, double stride, double lift, bool bothLift) {
    // The two legs take opposite signs, so they swing in opposition. At p 0 both feet are under
    // the hips, but the far leg's lift term is at its peak; bothLift false suppresses it, which
    // lets a walk begin with both feet down. At p PI the near foot is up by the full lift.
    for (int32_t leg = 0; leg < 2; ++leg) {
        const double s = leg == 1 ? 1 : -1;
        const double up = lift * std::max(0.0, -s * std::cos(p)) * (leg == 1 || bothLift ? 1 : 0);
        const Pt top{g.hip.x + s * 1.2, g.hip.y + 0.5};
        g.foot[leg] = {top.x + s * stride * std::sin(p), 30.1 - up};
        // The knee is the midpoint of hip and foot, pushed forward by 0.6 and further as the foot
        // rises, so the leg bends forward. The foot's height comes from the ground line and not
        // from the hip, so a lowered hip shortens the legs instead of sinking the feet.
        g.knee[leg] = {(top.x + g.foot[leg].x) / 2 + 0.6 + up * 0.7, (top.y + g.foot[leg].y) / 2};
    }
}

// Each hand moves against the foot of its own side, provided p is the phase given to Stride. The
// shoulder is read from the neck, so set the neck first.
void ArmsSwing(Figure& g, double p, double swing, double drop = 6) {
    const Pt shoulder = g.neck + Pt{0, 1.5};
    g.hand[1] = {shoulder.x - swing * std::sin(p), shoulder.y + drop};
    g.hand[0] = {shoulder.x + swing * std::sin(p), shoulder.y + drop};
}

Figure Front() {
    Figure g;
    g.view = View::Front;
    g.head = {0, 8.5};
    g.knee[0] = {-1.7, 26.5}, g.knee[1] = {1.7, 26.5};
    g.foot[0] = {-1.7, 30.1}, g.foot[1] = {1.7, 30.1};
    g.hand[0] = {-4.2, 21}, g.hand[1] = {4.2, 21};
    g.toe = 0;
    return g;
}

Figure Duck() {
    Figure g;
    g.head = {1.5, 17.5}, g.neck = {0.5, 22}, g.hip = {0, 26.5};
    g.knee[1] = {3.5, 27.5}, g.foot[1] = {2.5, 30.1};
    g.knee[0] = {1, 28.5}, g.foot[0] = {-2, 30.1};
    g.hand[1] = {3.5, 26}, g.hand[0] = {-2.5, 27};
    return g;
}

// The frog's swimming kick: the legs spread and close, the arms stroke.
Figure FrogKick(int32_t f, double turn, bool armsUp) {
    // Frame 2 is the widest: a spread of 4 puts the knees at 5.8 either side and the feet at only
    // 3.2, which gives the bent frog legs.
    static constexpr double kSpread[] = {0.5, 2.2, 4, 1.4};
    Figure g;
    const double spread = kSpread[f % 4];
    g.knee[0] = {-1.8 - spread, 26}, g.knee[1] = {1.8 + spread, 26};
    g.foot[0] = {-0.8 - spread * 0.6, 30}, g.foot[1] = {0.8 + spread * 0.6, 30};
    // With armsUp the hands start 9 rows higher and come down 2.5 a frame: -9, -6.5, -4, -1.5.
    const double reach = armsUp ? -9 + f % 4 * 2.5 : 0;
    g.hand[0] = {-2.5 - spread * 0.3, 20 + reach}, g.hand[1] = {3 + spread * 0.4, 19 + reach};
    g.turn = turn;
    return g;
}

// Starts from the standing figure and lets one branch alter it; an unknown word falls through and
// stands. Branches that assign a whole Figure must do so before setting single joints, or those
// would be lost.
Figure Pose(const std::string& pose, int32_t f, int32_t frames) {
    // The phase spreads one full cycle over the frames: with 4 of them it is 0, a quarter, a half
    // and three quarters of a turn. Poses that use f % 2 or f % 4 ignore it.
    const double p = frames > 0 ? 2 * PI * f / frames : 0;
    Figure g;
    if (pose == "walk" || pose == "hold") {
        Stride(g, p, 2.2, 2.2, false);
        if (pose == "walk") ArmsSwing(g, p, 2.2);
        else g.hand[1] = {4.6, 17.5}, g.hand[0] = {4.2, 18.5};
    } else if (pose == "skid") {
        g.head = {0, 9}, g.neck = {-0.5, 14.5};
        g.knee[1] = {2.5, 26.5}, g.foot[1] = {3.5, 30.1};
        g.knee[0] = {-1, 26.5}, g.foot[0] = {-2.5, 30.1};
        g.hand[1] = {3.5, 12.5}, g.hand[0] = {-4.5, 12};
        g.toe = 1.5;
    } else if (pose == "run") {
        // The body must be placed before the next two calls, which read the hip and the neck. The
        // phase is moved on by PI / 4 so that a run of four frames has no frame with both feet
        // under the hips.
        g.head = {4.5, 9.5}, g.neck = {2.5, 14.5}, g.hip = {0, 22};
        Stride(g, p + PI / 4, 5.5, 3.5, true);
        ArmsSwing(g, p + PI / 4, 4.5, 4.5);
    } else if (pose == "jump") {
        g.knee[1] = {3.5, 24.5}, g.foot[1] = {2.5, 28.5};
        g.knee[0] = {-0.5, 25.5}, g.foot[0] = {-3, 29};
        g.hand[1] = {3.5, 5}, g.hand[0] = {-4, 18};
        g.wingsDown = f % 2 == 1;
    } else if (pose == "runjump") {
        g.head = {5.5, 10}, g.neck = {3, 14.5}, g.hip = {-1, 21.5};
        g.knee[1] = {3, 24}, g.foot[1] = {6.5, 26.5};
        g.knee[0] = {-3.5, 25}, g.foot[0] = {-7.5, 27.5};
        g.hand[1] = {8.5, 13}, g.hand[0] = {-5.5, 17};
    } else if (pose == "warp") {
        // Facing the player, then turning about: side, back, other side.
        if (f % 4 == 0) g = Front();
        // Both assignments belong to the condition. The back reuses the front's joints, and the
        // view alone decides that no face is drawn; frame 1 keeps the default side view.
        if (f % 4 == 2) g = Front(), g.view = View::Back;
        g.mirrored = f % 4 == 3;
    } else if (pose == "swim") {
        if (f % 2 == 0) {
            g.hand[1] = {-2, 22}, g.hand[0] = {-3, 21.5};
            g.knee[1] = {2, 26.5}, g.foot[1] = {3, 30}, g.knee[0] = {-2, 26.5}, g.foot[0] = {-3, 29.5};
        } else {
            g.hand[1] = {5, 9}, g.hand[0] = {4, 10};
        }
        // The joints are given as if upright; the lean is applied to the finished strokes in
        // Place.
        g.turn = 48;
        g.shift = {-0.5, 0};
    } else if (pose == "frogswim") {
        g = FrogKick(f, 60, false);
    } else if (pose == "frogswimup") {
        g = FrogKick(f, -5, true);
    } else if (pose == "frogswimdown") {
        // At 165 degrees the figure is nearly upside down, so arms raised in its own terms point
        // down in the picture.
        g = FrogKick(f, 165, true);
    } else if (pose == "climb") {
        g = Front();
        g.view = View::Back;
        const double s = f % 2 == 0 ? 1 : -1;
        g.hand[0] = {-4 * s, f % 2 == 0 ? 5.0 : 12.0};
        g.hand[1] = {4 * s, f % 2 == 0 ? 12.0 : 5.0};
        // The raised leg changes with the frame, and its knee moves outward, to the left for leg 0
        // and to the right for leg 1.
        const int32_t lifted = f % 2 == 0 ? 0 : 1;
        g.knee[lifted].x += lifted == 0 ? -0.8 : 0.8;
        g.knee[lifted].y -= 1.5;
        g.foot[lifted].y -= 2;
    } else if (pose == "kick") {
        g.head = {0, 8.8}, g.neck = {-0.5, 14};
        g.knee[1] = {4, 24}, g.foot[1] = {8.5, 23.5};
        g.foot[0] = {-1.5, 30.1}, g.knee[0] = {-1, 26.5};
        g.hand[1] = {-2, 19}, g.hand[0] = {-5, 17};
    } else if (pose == "shoot") {
        g = Duck();
        g.hand[1] = {6, 24};
    } else if (pose == "throw") {
        if (f % 2 == 0) {
            g.hand[1] = {-4, 10};
        } else {
            g.head = {2, 9}, g.neck = {1, 14.5};
            g.hand[1] = {7.5, 15};
            g.knee[1] = {2.5, 26.5}, g.foot[1] = {3.5, 30.1};
        }
    } else if (pose == "duck") {
        g = Duck();
    } else if (pose == "slide") {
        g.hip = {-1, 27.5}, g.neck = {-5.5, 19.5}, g.head = {-7, 14.5};
        g.knee[1] = {3, 26.5}, g.foot[1] = {8, 29.5};
        g.knee[0] = {2, 27.5}, g.foot[0] = {7, 30.1};
        g.hand[0] = {-8, 28}, g.hand[1] = {1.5, 24};
        g.toe = 1.5;
    } else if (pose == "wallclimb") {
        // The same offset lowers one hand and raises the other, so they pass each other: 10 and 15
        // in frame 0, 14 and 11 in frame 2.
        static constexpr double kReach[] = {0, 1.5, 4, 2.5};
        g.head = {2, 9}, g.neck = {1, 14.5};
        g.hand[1] = {6, 10 + kReach[f % 4]}, g.hand[0] = {5.5, 15 - kReach[f % 4]};
        g.knee[1] = {4.5, 24}, g.foot[1] = {6.5, 28 - kReach[f % 4] / 2};
        g.knee[0] = {3, 26}, g.foot[0] = {5.5, 30};
        g.toe = 0.5;
    } else if (pose == "dead") {
        // Thrown up in surprise, small.
        g = Front();
        g.head = {0, 6}, g.headR = 4;
        g.neck = {0, 10}, g.hip = {0, 11.8}, g.bodyR = 2.6;
        g.knee[0] = {-1.6, 13.2}, g.knee[1] = {1.6, 13.2};
        // The feet end at 14.5 + 1.2 = 15.7, so the whole figure fits in 16 rows.
        g.foot[0] = {-1.8, 14.5}, g.foot[1] = {1.8, 14.5};
        g.hand[0] = {-4.6, 3.2}, g.hand[1] = {4.6, 3.2};
        g.legR = 1.2, g.armR = 1;
    } else if (pose == "lick") {
        g.tongue = f % 2 == 0 ? 8 : 16;
        g.hand[1] = {3, 20};
    }
    return g;
}

// The strokes of a figure, back to front.
class CStrokes {
public:
    // Both arguments are kept by reference and must outlive this object.
    CStrokes(const Figure& g, const Palette& c) : m_g(g), m_c(c) {}

    // Meant to be called once per object, since the list is not cleared first. From the side the
    // far leg and arm go under the body, while the near arm comes last so that it stays visible
    // across body and face. From front or back both arms come last.
    std::vector<Stroke> Build() {
        const Figure& g = m_g;
        const bool side = g.view == View::Side;
        const Pt shoulder = g.neck + Pt{0, 1.5};
        if (m_c.accessory == Accessory::Antennae) Wings();
        if (side) Limbs(0, 0.78);
        Add(g.neck, g.hip, g.bodyR, m_c.shirt);
        Trim();
        if (side) Limbs(1, 1);
        else Limbs(0, 1), Limbs(1, 1);
        Head();
        Add(shoulder, g.hand[1], g.armR, Sleeve());
        Add(g.hand[1], g.hand[1], g.armR + 0.3, m_c.skin);
        if (!side) {
            Add(shoulder, g.hand[0], g.armR, Sleeve());
            Add(g.hand[0], g.hand[0], g.armR + 0.3, m_c.skin);
        }
        return m_strokes;
    }

private:
    // The arms a shade lighter than the body, so they read across it.
    uint32_t Sleeve() const { return Shade(m_c.shirt, 1.3); }
    void Add(Pt a, Pt b, double r, uint32_t colour) { m_strokes.push_back({a, b, r, colour, false, {}, {}, 0}); }
    void AddClipped(Pt a, Pt b, double r, uint32_t colour, Pt ca, Pt cb, double cr) {
        m_strokes.push_back({a, b, r, colour, true, ca, cb, cr});
    }

    void Limbs(int32_t limb, double light) {
        const Figure& g = m_g;
        const double side = limb == 1 ? 1 : -1;
        const Pt hipAt = g.hip + Pt{g.view == View::Side ? 0 : side * 1.5, 0.5};
        Add(hipAt, g.knee[limb], g.legR, Shade(m_c.legs, light));
        Add(g.knee[limb], g.foot[limb], g.legR, Shade(m_c.legs, light));
        const double toe = g.view == View::Side ? g.toe : side * 0.6;
        Add(g.foot[limb], g.foot[limb] + Pt{toe, 0.2}, g.legR - 0.4, Shade(m_c.shoes, light));
        if (g.view == View::Side && limb == 0) {
            const Pt shoulder = g.neck + Pt{0, 1.5};
            // The far arm is drawn here, not in Build, so that the body covers it. Lightening by
            // 1.3 and then darkening by 0.78 comes to about 1.01, so its sleeve is close to the
            // plain shirt colour unless a channel was capped.
            Add(shoulder, g.hand[0], g.armR, Shade(Sleeve(), light));
            Add(g.hand[0], g.hand[0], g.armR + 0.3, Shade(m_c.skin, light));
        }
    }

    // What the form wears on its body.
    void Trim() {
        const Figure& g = m_g;
        // The stripes run 6 to each side, wider than the body, and are cut to the body's own
        // stroke, so their ends follow its outline.
        const Pt l{-6, 0}, r{6, 0};
        if (m_c.accessory == Accessory::Headband) { // the jersey's stripe
            AddClipped(g.neck + Pt{0, 3} + l, g.neck + Pt{0, 3} + r, 0.9, m_c.trim, g.neck, g.hip, g.bodyR);
        } else if (m_c.accessory == Accessory::Antennae) { // the bee's stripes
            for (double down : {3.5, 6.5})
                AddClipped(g.neck + Pt{0, down} + l, g.neck + Pt{0, down} + r, 0.8, m_c.trim, g.neck, g.hip, g.bodyR);
        } else if (m_c.accessory == Accessory::FrogEyes) { // the light belly
            const double front = g.view == View::Side ? 2.2 : 0;
            // From the side the belly would reach 2.2 + 2 = 4.2 forward of the middle; the clip
            // stops it at the body's 3.4.
            AddClipped(g.neck + Pt{front, 2.5}, g.hip + Pt{front, -0.5}, 2, m_c.trim, g.neck, g.hip, g.bodyR);
        } else if (m_c.accessory == Accessory::Helmet) { // the mantle's clasp
            Add(g.neck + Pt{g.view == View::Side ? 1.5 : 0, 1.5}, g.neck + Pt{g.view == View::Side ? 1.5 : 0, 1.5}, 0.9,
                m_c.trim);
        }
    }

    void Wings() {
        const Figure& g = m_g;
        const double down = g.wingsDown ? 3.5 : 0;
        const double back = g.view == View::Side ? -4 : 0;
        if (g.view == View::Side) {
            Add(g.neck + Pt{back + 0.2, 0.5 + down}, g.neck + Pt{back + 0.2, 0.5 + down}, 2.6, kWing);
            Add(g.neck + Pt{back + 1, -2.5 + down}, g.neck + Pt{back + 1, -2.5 + down}, 2.2, kWing);
        } else {
            for (double s : {-1.0, 1.0}) Add(g.neck + Pt{s * 3.8, down}, g.neck + Pt{s * 3.8, down}, 2.4, kWing);
        }
    }

    void Head() {
        const Figure& g = m_g;
        const Pt h = g.head;
        const double hr = g.headR;
        // Only offsets passed through at, and radii multiplied by k, shrink with the head; the
        // other radii keep their size in pixels.
        const double k = hr / 4.5; // offsets scale with the head
        auto at = [&](double x, double y) { return h + Pt{x * k, y * k}; };
        const bool side = g.view == View::Side, back = g.view == View::Back;
        // A masked head is first filled with cloth, and the opening for the eyes is painted in
        // skin afterwards.
        const uint32_t face = m_c.accessory == Accessory::Mask ? m_c.hair : m_c.skin;
        Add(h, h, hr, back ? m_c.hair : face);
        if (m_c.accessory != Accessory::Mask && m_c.accessory != Accessory::FrogEyes && !back) {
            const Pt hairAt = side ? at(-1.6, -2.2) : at(0, -2.6);
            AddClipped(hairAt, hairAt, 3.6 * k, m_c.hair, h, h, hr);
        }
        switch (m_c.accessory) {
        case Accessory::Tuft: // too fine for a small head
            if (hr >= 4.5) Add(at(-0.5, -4.2), at(1.8, -5.6), 0.9, m_c.hair);
            break;
        case Accessory::Headband:
            AddClipped(at(-6, -1.8), at(6, -1.8), 0.9, 0xFFD82020u, h, h, hr + 0.3);
            if (side) Add(at(-4.2, -1.6), at(-5.5, 0.2), 0.7, 0xFFD82020u);
            break;
        case Accessory::Helmet:
            // Here the clip shapes the dome: a disc slightly larger than the head is kept only
            // where it meets a disc of radius 6 centred 6.4 above. At full size that ends the dome
            // 0.4 above the head's centre, where the brim covers the edge.
            AddClipped(h, h, hr + 0.5, m_c.trim, at(0, -6.4), at(0, -6.4), 6 * k);
            Add(at(side ? -4.5 : -5, -0.9), at(side ? 4 : 5, -0.9), 0.7, Shade(m_c.trim, 0.7));
            Add(at(0, -5.2), at(0, -5.2), 1, Shade(m_c.trim, 0.85));
            break;
        case Accessory::FrogEyes: {
            const double xs[2] = {side ? -1.3 : -2.2, side ? 2.4 : 2.2};
            for (double x : xs) {
                Add(at(x, -3.8), at(x, -3.8), 2.1, m_c.skin);
                if (back) continue;
                Add(at(x, -3.8), at(x, -3.8), 1.3, 0xFFF8F8F0u);
                Add(at(x + (side ? 0.5 : 0), -3.8), at(x + (side ? 0.5 : 0), -3.8), 0.7, kEye);
            }
            break;
        }
        case Accessory::Mask:
            // Clipping at 0.2 less than the head's radius leaves a thin edge of cloth around the
            // opening.
            if (!back) AddClipped(at(side ? -0.5 : -4, -0.6), at(5, -0.6), 1.2, m_c.skin, h, h, hr - 0.2);
            if (side) Add(at(-4.2, -2), at(-5.5, 0.2), 0.8, m_c.trim);
            AddClipped(at(-6, -2.3), at(6, -2.3), 0.8, m_c.trim, h, h, hr + 0.3);
            break;
        case Accessory::Antennae:
            for (double s : {-1.0, 1.0}) {
                const Pt from = side ? at(s < 0 ? 0.3 : 2.3, -4) : at(s * 1.2, -4);
                const Pt to = side ? at(s < 0 ? -0.8 : 3.6, -6) : at(s * 2.8, -6);
                Add(from, to, 0.55, kEye);
                Add(to, to, 0.9, kEye);
            }
            break;
        }
        // The eyes come after the accessories because the mask's opening would paint over them.
        // Seen from behind there is neither eye nor tongue.
        if (back) return;
        if (side) {
            Add(at(2.3, -0.4), at(2.3, -0.4), 0.75, kEye);
        } else {
            for (double s : {-1.0, 1.0}) Add(at(s * 1.6, -0.4), at(s * 1.6, -0.4), 0.75, kEye);
        }
        if (g.tongue > 0) {
            const Pt mouth = at(3.5, 2);
            Add(mouth, mouth + Pt{g.tongue, 0}, 1, kTongue);
            Add(mouth + Pt{g.tongue, 0}, mouth + Pt{g.tongue, 0}, 1.6, kTongue);
        }
    }

    const Figure& m_g;
    const Palette& m_c;
    std::vector<Stroke> m_strokes;
};

// Turns, then mirrors, then shifts, so the shift is not mirrored. As y runs down, a positive turn
// carries the head forward: at 48 degrees about (0, 17) the point (1, 8.5) lands near (7, 12.1).
Pt Place(Pt p, const Figure& g) {
    if (g.turn != 0) {
        const double a = g.turn * PI / 180, c = std::cos(a), s = std::sin(a);
        const double dx = p.x - g.pivot.x, dy = p.y - g.pivot.y;
        p = {g.pivot.x + dx * c - dy * s, g.pivot.y + dx * s + dy * c};
    }
    if (g.mirrored) p.x = -p.x;
    return p + g.shift;
}

ArtImage Draw(const ManifestSprite& s, const Figure& g, const Palette& c) {
    std::vector<Stroke> strokes = CStrokes(g, c).Build();
    // The clip ends must move along with the stroke or trim would be cut in the wrong place.
    // Turning and mirroring keep distances, so the radii need no change.
    for (Stroke& k : strokes) k.a = Place(k.a, g), k.b = Place(k.b, g), k.ca = Place(k.ca, g), k.cb = Place(k.cb, g);
    ArtImage img = Art_Clear(s.width, s.height);
    // Drawn about the origin's column; the rows are the image's own, so a
    // sprite whose origin lies above its box (the fallen hero) still holds
    // the whole figure.
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            // Measured at the pixel's centre: the column at xorigin has x 0.5.
            const Pt p{x + 0.5 - s.xorigin, y + 0.5};
            // Every stroke is tried without stopping at the first hit, because the last one that
            // covers the pixel must win.
            for (const Stroke& k : strokes) {
                if (DistanceToSegment(p, k.a, k.b) > k.r) continue;
                if (k.clipped && DistanceToSegment(p, k.ca, k.cb) > k.cr) continue;
                img.pixels[size_t(y) * size_t(s.width) + size_t(x)] = k.colour;
            }
        }
    // A dark rim around the figure, so it reads on any ground.
    const std::vector<uint32_t> body = img.pixels;
    // Looks at the copy taken before the rim, so rim pixels do not count as figure and the rim
    // stays one pixel wide. Positions outside the image count as empty.
    auto solid = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < s.width && y < s.height && (body[size_t(y) * size_t(s.width) + size_t(x)] >> 24) == 0xFF;
    };
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x)
            if ((body[size_t(y) * size_t(s.width) + size_t(x)] >> 24) == 0 &&
                (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1)))
                img.pixels[size_t(y) * size_t(s.width) + size_t(x)] = kOutline;
    return img;
}

} // namespace

bool Art_HeroForm(const std::string& form) { return PaletteOf(form) != nullptr; }

ArtHeroLook Art_HeroLook(const std::string& form) {
    const Palette* c = PaletteOf(form);
    if (c == nullptr) c = &kPalettes[0];
    return {c->skin, c->hair, c->shirt};
}

bool Art_HeroPose(const std::string& pose) {
    return std::find_if(std::begin(kPoses), std::end(kPoses), [&](const char* p) { return pose == p; }) != std::end(kPoses);
}

// Unknown words do not fail here: the form falls back to the first palette and the pose to
// standing, so check them beforehand with Art_HeroForm and Art_HeroPose. A frame count of zero or
// less gives an empty list.
std::vector<ArtImage> Art_HeroFrames(const ManifestSprite& s) {
    const Palette* c = PaletteOf(s.form);
    if (c == nullptr) c = &kPalettes[0];
    std::vector<ArtImage> frames;
    for (int32_t f = 0; f < s.frames; ++f) frames.push_back(Draw(s, Pose(s.pose, f, s.frames), *c));
    return frames;
}
