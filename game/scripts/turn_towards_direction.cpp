// Turns the caller's direction toward a target direction by at most a step,
// the short way round.
#include "Game.h"

KIT_SCRIPT(turn_towards_direction) {
    const double target = Kit_Real(Kit_Arg(argc, args, 0));
    const double step = Kit_Real(Kit_Arg(argc, args, 1));
    const double direction = KV(direction);
    if (Kit_Gt(Math_FAbs(target - direction), 180)) {
        if (Kit_Gt(target, 180)) {
            if (Kit_Gt(Math_FAbs(target - 360 - direction), step)) KV(direction) = direction - step;
            else KV(direction) = target;
        } else {
            if (Kit_Gt(Math_FAbs(target + 360 - direction), step)) KV(direction) = direction + step;
            else KV(direction) = target;
        }
    } else if (Kit_Gt(Math_FAbs(target - direction), step)) {
        KV(direction) = Kit_Gt(target, direction) ? direction + step : direction - step;
    } else {
        KV(direction) = target;
    }
    return result;
}
