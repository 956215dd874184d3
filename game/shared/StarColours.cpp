// The colours star power cycles its wearer through.
#include <cmath>

#include "Game.h"

double Star_Colour(double step) {
    static constexpr double kColours[] = {16711680, 255, 32768, 65535, 16711935, 4235519};
    if (!Kit_Ge(step, 0) || !Kit_Le(step, 5)) return kColours[0];
    return kColours[std::lround(step)];
}
