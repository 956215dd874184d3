// The lines of a villager's talk, one message box each.
#include "Game.h"

void Villager_Create(Instance* self, [[maybe_unused]] Instance* other) {
    KV(image_speed) = 0;
    KS(direct) = -1;
    KS(ready) = 0;
    KS(gift) = 0;
}

bool Villager_SayNextLine(Instance* self, Instance* other) {
    const double k = KB(array_length_1d, KS(varmsg)) - KS(ready);
    const int32_t line = int32_t(KB(round, k));
    KS(ID) = Message_Show(self, other, KR(spr_pelkomug), KB(string, KS_AT(varmsg, line)));
    KS(ready) -= 1;
    // Frozen with the room, the alarm runs again once the box has closed.
    KV_AT(alarm, 0) = 1;
    // Uses the index taken before ready was lowered, so the answer concerns the line just shown.
    return Kit_Eq(KS_AT(varwho, line), 0);
}

namespace {

// Fills both arrays under the same index, so each text stays paired with its who value; entries
// beyond the new list are not touched.
void Write(Instance* self, int32_t textSlot, int32_t whoSlot, std::initializer_list<TalkLine> lines) {
    int32_t i = 0;
    for (const TalkLine& line : lines) {
        CKitElement(Kit_SlotValue(self, textSlot), i) = line.text;
        CKitElement(Kit_SlotValue(self, whoSlot), i) = line.who;
        ++i;
    }
}

} // namespace

void Talk_Lines(Instance* self, std::initializer_list<TalkLine> lines) {
    Write(self, KSLOT(varmsg), KSLOT(varwho), lines);
}

void Talk_AfterGift(Instance* self, std::initializer_list<TalkLine> lines) {
    Write(self, KSLOT(gvarmsg), KSLOT(gvarwho), lines);
}

bool Talk_PlaceKnown(Instance* self, Instance* other, const char* place) {
    return Kit_True(KB(ds_map_exists, KG(worldmap), place));
}
