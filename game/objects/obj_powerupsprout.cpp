// The power-up coming out of a bumped block: it slides out through the
// block's free side by one block in 32 steps, then becomes the pick-up its
// look names, where it has got to.
#include <cctype>
#include <cstring>

#include "Game.h"
#include "code/Code_CompiledTable.h"

namespace {

constexpr double kSlide = 0.5;
constexpr double kOutIn = 32;

// Whether the object's code is written: the code table holds an event of
// it. An item whose object has no code yet would stand there inert, so the
// sprout then goes as one whose look it does not know.
bool Written(const char* object) {
    const std::string prefix = std::string("kls_Object_") + object + "_";
    for (int32_t i = 0; i < CompiledCode_Count(); ++i) {
        const CompiledCodeEntry* row = CompiledCode_Get(i);
        if (row->function != nullptr && std::strncmp(row->name, prefix.c_str(), prefix.size()) == 0 &&
            std::isupper(static_cast<unsigned char>(row->name[prefix.size()])))
            return true;
    }
    return false;
}

} // namespace

KIT_EVENT(obj_powerupsprout, Create, 0) {
    KV_AT(alarm, 0) = kOutIn;
    KV_AT(alarm, 1) = 1;
    KV(image_speed) = 0;
    const int32_t solid = KR(obj_solid);
    const bool above = KPOINT(KV(x) + 8, KV(y) - 8, solid);
    const bool left = KPOINT(KV(x) - 8, KV(y) + 8, solid);
    const bool right = KPOINT(KV(x) + 24, KV(y) + 8, solid);
    if (!above) KV(vspeed) = -kSlide;
    else if (left && right) KV(vspeed) = kSlide;
    else if (left) KV(hspeed) = kSlide;
    else if (right) KV(hspeed) = -kSlide;
    // In a gap one block high it goes the hero's way; level with him, or
    // with no hero about, to the right.
    else if (KEXISTS(KR(obj_pelko)) && Kit_Gt(KV(x), KV_ON(KR(obj_pelko), x))) KV(hspeed) = -kSlide;
    else KV(hspeed) = kSlide;
}

// A sprout its creator gave no look holds nothing.
KIT_EVENT(obj_powerupsprout, Alarm, 1) {
    if (Kit_Ge(KV(sprite_index), 0)) KB(audio_play_sound, KR(snd_sprout), 0, 0);
    else KB(instance_destroy);
}

KIT_EVENT(obj_powerupsprout, Alarm, 0) {
    const struct {
        int32_t sprite, item;
        const char* name;
    } items[] = {
        {KR(spr_1up), KR(obj_1up), "obj_1up"},       {KR(spr_poison), KR(obj_poison), "obj_poison"},
        {KR(spr_star), KR(obj_star), "obj_star"},    {KR(spr_mushroom), KR(obj_mushroom), "obj_mushroom"},
        {KR(spr_hobrinshoe), KR(obj_getshoe), "obj_getshoe"},
    };
    for (const auto& i : items) {
        if (!Kit_Eq(KV(sprite_index), i.sprite)) continue;
        if (Written(i.name)) KB(instance_create, KV(x), KV(y), i.item);
        break;
    }
    KB(instance_destroy);
}
