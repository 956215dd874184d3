// The on/off switches (one entry of onoffblock a colour: 0 its areas and
// platforms solid, 1 passable). A switch block flips its entry at the top of
// its bump and, back at rest, shows it on every block of its kind and tells
// every listening piece; a piece makes or removes its solid piece to match.
#include "Game.h"

namespace {

double Entry(int32_t entry) { return KG_AT(onoffblock, entry).Real(); }

} // namespace

void OnOff_BlockCreate(Instance* self, Instance* other, int32_t entry) {
    Block_Create(self, other, 0);
    KV(image_index) = Entry(entry);
}

void OnOff_BlockStep(Instance* self, Instance* other) {
    if (Block_HeroBumps(self, other)) Block_StartBump(self, other);
}

void OnOff_BlockTop(Instance* self, Instance* other, int32_t entry) {
    Block_TurnDown(self, other);
    KG_AT(onoffblock, entry) = Kit_Eq(Entry(entry), 0) ? 1 : 0;
}

void OnOff_BlockRest(Instance* self, Instance* other, int32_t entry, int32_t blocks, int32_t pieces) {
    Block_Settle(self, other);
    KB(audio_play_sound, KR(snd_magic), 0, 0);
    const double state = Entry(entry);
    KIT_WITH(blocks) KV(image_index) = state;
    KIT_WITH(pieces) KB(event_user, 0);
    KS(ready) = 0;
}

namespace {

// The piece takes the look of its state: its sprite, or its frame (0 solid,
// 1 passable) for a piece that has no sprites of its own for the states.
void Look(Instance* self, const OnOff_Looks& looks, bool solid) {
    if (looks.solidSprite < 0) KV(image_index) = solid ? 0 : 1;
    else KV(sprite_index) = solid ? looks.solidSprite : looks.openSprite;
}

bool LooksSolid(Instance* self, const OnOff_Looks& looks) {
    return looks.solidSprite < 0 ? Kit_Eq(KV(image_index), 0) : Kit_Eq(KV(sprite_index), looks.solidSprite);
}

} // namespace

void OnOff_PieceCreate(Instance* self, [[maybe_unused]] Instance* other, int32_t entry, const OnOff_Looks& looks) {
    KV(image_speed) = looks.imageSpeed;
    const bool solid = Kit_Eq(Entry(entry), 0);
    if (solid) KS(ID) = KB(instance_create, KV(x), KV(y), KR(obj_solid));
    Look(self, looks, solid);
}

void OnOff_PieceTold(Instance* self, [[maybe_unused]] Instance* other, int32_t entry, const OnOff_Looks& looks) {
    // A piece told what it already shows changes nothing: no second solid
    // piece, and no removal of one it never made (an unset ID would name
    // the hero's object).
    const bool solid = Kit_Eq(Entry(entry), 0);
    if (solid == LooksSolid(self, looks)) return;
    if (solid) KS(ID) = KB(instance_create, KV(x), KV(y), KR(obj_solid));
    else KIT_WITH(KS(ID)) KB(instance_destroy);
    Look(self, looks, solid);
}
