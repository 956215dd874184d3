/*
 * Moves an instance toward a goal, either straight or by steering around obstacles, and plans
 * whole paths by repeating such steps. The path functions move the real instance, record each
 * place it reaches, and let SavedPlace put it back on return. The steering limits in s_settings
 * are shared by every instance.
 */
#include "motion/Motion_Potential.h"

#include <cmath>

#include "motion/Motion_Instance.h"
#include "object/Object_Collision.h"
#include "object/Object_Instance.h"
#include "path/CPath.h"
#include "path/Path_Main.h"

namespace {
PotentialSettings s_settings;

double Radians(double degrees) { return degrees * MOTION_PI / 180.0; }

// The direction is taken first, because it depends on the place being left.
void MoveTo(Instance* inst, double x, double y) {
    Instance_SetDirection(inst, static_cast<float>(Motion_PointDirection(inst->x, inst->y, x, y)));
    inst->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

// The instance's place and direction, put back when the planning is done.
struct SavedPlace {
    explicit SavedPlace(Instance* i) : inst(i), x(i->x), y(i->y), direction(i->Direction()) {}
    // Runs on every return of the path functions. Setting the direction also recomputes hspeed and
    // vspeed, which the planning steps changed.
    ~SavedPlace() {
        inst->SetPosition(x, y);
        Instance_SetDirection(inst, direction);
    }
    Instance* inst;
    float x, y, direction;
};

// The path cleared, straight and open; null when it does not exist.
CPath* FreshPath(int32_t path) {
    // Clears the old points, so callers check their other arguments first and a refused call
    // leaves the path as it was.
    CPath* p = Path_Exists(path) ? Path_Get(path) : nullptr;
    if (p == nullptr) return nullptr;
    p->Clear();
    p->SetKind(PATH_KIND_STRAIGHT);
    p->SetClosed(false);
    return p;
}

void AddHere(CPath* path, const Instance* inst) { path->AddPoint(inst->x, inst->y, PATH_NORMAL_SPEED); }
} // namespace

// Degrees run counter-clockwise with y growing downward, hence the flipped sign: from (0, 0) to
// (10, -10) atan2 gives -45 and the result is 45. Equal points give 0.
double Motion_PointDirection(double x1, double y1, double x2, double y2) {
    double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0) return dy > 0 ? 270.0 : (dy < 0 ? 90.0 : 0.0);
    double d = std::atan2(dy, dx) * 180.0 / MOTION_PI;
    return d <= 0 ? -d : 360.0 - d;
}

// The shorter way round, from 0 to 180: 350 and 20 differ by 330, which becomes 30.
double Motion_AngleDifference(double a, double b) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    b = std::fmod(b, 360.0);
    if (b < 0) b += 360.0;
    double d = std::fabs(b - a);
    return d > 180.0 ? 360.0 - d : d;
}

// True means the goal lies within one step, even when the place was not free and the instance
// stayed.
bool Motion_LinearStep(Instance* inst, double x, double y, double step, int32_t target, bool all) {
    if (inst == nullptr) return false;
    if (inst->x == x && inst->y == y) return true;
    double dx = x - inst->x, dy = y - inst->y;
    double d = std::sqrt(dx * dx + dy * dy);
    bool reached = step >= d;
    double cx = x, cy = y;
    if (!reached) {
        // With the goal 30 right and 40 down, d is 50 and a step of 10 moves by (6, 8).
        cx = inst->x + dx * step / d;
        cy = inst->y + dy * step / d;
    }
    if (Place_FreeFor(inst, cx, cy, target, all)) MoveTo(inst, cx, cy);
    return reached;
}

bool Motion_LinearPath(Instance* inst, int32_t path, double x, double y, double step, int32_t target, bool all) {
    if (inst == nullptr || !Path_Exists(path) || step <= 0) return false;
    SavedPlace saved(inst);
    CPath* p = FreshPath(path);
    for (;;) {
        AddHere(p, inst);
        float px = inst->x, py = inst->y;
        if (Motion_LinearStep(inst, x, y, step, target, all)) {
            p->AddPoint(static_cast<float>(x), static_cast<float>(y), PATH_NORMAL_SPEED);
            return true;
        }
        // A blocked step leaves the place unchanged and would repeat for ever; the points gathered
        // so far stay in the path.
        if (inst->x == px && inst->y == py) return false;
    }
}

void Motion_PotentialSettings(double maxRotation, double rotationStep, double ahead, bool onSpot) {
    // The floor of 1 keeps the scan over rotationStep advancing and the division by maxRotation in
    // Motion_PotentialPath away from zero.
    s_settings.maxRotation = maxRotation < 1 ? 1 : maxRotation;
    s_settings.rotationStep = rotationStep < 1 ? 1 : rotationStep;
    s_settings.ahead = ahead < 1 ? 1 : ahead;
    s_settings.onSpot = onSpot;
}

const PotentialSettings& Motion_GetPotentialSettings() { return s_settings; }
void Motion_ResetPotentialSettings() { s_settings = PotentialSettings{}; }

bool Motion_PotentialStep(Instance* inst, double x, double y, double step, int32_t target, bool all) {
    if (inst == nullptr) return false;
    if (inst->x == x && inst->y == y) return true;
    double dx = x - inst->x, dy = y - inst->y;
    // Within one step of the goal the turning limit is not applied.
    if (step >= std::sqrt(dx * dx + dy * dy)) {
        if (Place_FreeFor(inst, x, y, target, all)) MoveTo(inst, x, y);
        return true;
    }
    double g = Motion_PointDirection(inst->x, inst->y, x, y);
    auto tryDirection = [&](double a) {
        if (Motion_AngleDifference(a, inst->Direction()) > s_settings.maxRotation) return false;
        double ux = std::cos(Radians(a)), uy = -std::sin(Radians(a));
        double ahead = step * s_settings.ahead;
        // Checks the look-ahead point first, then the landing place: a step of 4 with ahead 3
        // tests 12 away, then 4 away.
        if (!Place_FreeFor(inst, inst->x + ux * ahead, inst->y + uy * ahead, target, all)) return false;
        double nx = inst->x + ux * step, ny = inst->y + uy * step;
        if (!Place_FreeFor(inst, nx, ny, target, all)) return false;
        Instance_SetDirection(inst, static_cast<float>(a));
        inst->SetPosition(static_cast<float>(nx), static_cast<float>(ny));
        return true;
    };
    // Fans out from the goal direction g, trying g, g - 10, g + 10, g - 20 and so on for a
    // rotationStep of 10. False after a move means the goal is not reached yet.
    for (double m = 0; m < 180.0; m += s_settings.rotationStep)
        if (tryDirection(g - m) || tryDirection(g + m)) return false;
    // Turning while blocked brings other directions within maxRotation for the next call.
    if (s_settings.onSpot)
        Instance_SetDirection(inst, static_cast<float>(inst->Direction() + s_settings.maxRotation));
    return false;
}

bool Motion_PotentialPath(Instance* inst, int32_t path, double x, double y, double step, double factor,
                          int32_t target, bool all) {
    if (inst == nullptr || !Path_Exists(path) || factor < 1 || step <= 0) return false;
    SavedPlace saved(inst);
    CPath* p = FreshPath(path);
    AddHere(p, inst);
    double dx = x - inst->x, dy = y - inst->y;
    double limit = std::sqrt(dx * dx + dy * dy) * factor;
    // Standing still for a whole turn on the spot (or once, without turning)
    // repeats the same state for ever: the goal cannot be reached from here.
    int32_t stillLimit = s_settings.onSpot ? static_cast<int32_t>(std::ceil(360.0 / s_settings.maxRotation)) + 1 : 1;
    // Counts steps in a row without movement. With onSpot and a maxRotation of 30 the limit is 360
    // / 30 + 1 = 13.
    int32_t still = 0;
    do {
        float px = inst->x, py = inst->y;
        if (Motion_PotentialStep(inst, x, y, step, target, all)) {
            p->AddPoint(static_cast<float>(x), static_cast<float>(y), PATH_NORMAL_SPEED);
            return true;
        }
        AddHere(p, inst);
        still = inst->x == px && inst->y == py ? still + 1 : 0;
        if (still >= stillLimit) return false;
    } while (p->GetLength() <= limit);
    // The path outgrew factor times the straight distance: 100 away with factor 4 gives up beyond
    // 400.
    return false;
}
