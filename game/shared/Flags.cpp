// The flag arrays of the game's globals, read without stopping the game when
// one was never written, as in a room entered without the new-game reset.
#include "Game.h"

bool Global_Flag(int32_t global, int32_t index) {
    const Value* flags = Kit_GlobalValue(global);
    if (flags == nullptr || !flags->IsArray() || flags->Array() == nullptr) return false;
    const ValueArray* a = flags->Array();
    if (a->rowCount < 1 || index >= a->rows[0].length) return false;
    CLocal v;
    return Kit_ArrayGet(*flags, 0, index, v.Get()) && Kit_Eq(v.Real(), 1);
}
