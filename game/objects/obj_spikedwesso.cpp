// The spiked fish: the fish's ways, but its spikes hurt a plain stomp, and a
// spin jump only bounces off it unless the hero rides the shoe.
#include "Game.h"

KIT_EVENT(obj_spikedwesso, Collision, 0) {
    HazardChoices spiked;
    spiked.lineTakesFall = true;
    spiked.spin = HazardSpin::kKillInShoe;
    spiked.smokeX = -8;
    Hazard_HeroContact(self, other, spiked);
}
