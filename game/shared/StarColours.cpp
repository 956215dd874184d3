// The colours star power cycles its wearer through, and the step through them.
#include <cmath>

#include "Game.h"

double Star_Colour(double step) {
    static constexpr double kColours[] = {16711680, 255, 32768, 65535, 16711935, 4235519};
    if (!Kit_Ge(step, 0) || !Kit_Le(step, 5)) return kColours[0];
    return kColours[std::lround(step)];
}

double Star_NextColour(Instance* self, [[maybe_unused]] Instance* other) {
    const double colour = Star_Colour(KS(noisy));
    KS(noisy) += 1;
    if (Kit_Gt(KS(noisy), 5)) KS(noisy) = 0;
    return colour;
}
