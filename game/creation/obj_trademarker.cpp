// The trade markers under the villagers who want an item: the item each one
// accepts, the reward it hands the villager and the lines said at the
// exchange. A marker whose reward is no longer due removes itself: a place
// already on the world map, a costume of another stage, the saddle when
// the hero does not wear the tavik form.
#include "Game.h"

namespace {

// The number in a TalkLine is the speaker: 0 for the villager, 1 for the hero.
constexpr TalkLine V(const char* text) { return {0, text}; }
constexpr TalkLine H(const char* text) { return {1, text}; }

// Fills one marker: trade is the item asked for, gift the kind of reward, and thegift the reward
// itself, whose meaning depends on gift. With kItem it is an item number, with kPlace a place's
// name, with kCostume a costume's number. So a saddle for a wand is trade 10, gift 2, thegift 7.
void Trade(Instance* self, double item, double gift, const CLocal& thegift, std::initializer_list<TalkLine> lines) {
    KS(gift) = gift;
    KS(thegift) = thegift;
    Talk_Lines(self, lines);
    KS(trade) = item;
}

// Removing the marker does not end the caller's code: the Trade that follows still runs and fills
// in the fields. Callers need no return after this.
void GoneUnless(Instance* self, Instance* other, bool present) {
    if (!present) KB(instance_destroy);
}

// Turns the test round: a place already known makes present false, and the marker goes.
void GoneOnceKnown(Instance* self, Instance* other, const char* place) {
    GoneUnless(self, other, !Talk_PlaceKnown(self, other, place));
}

// Item numbers as the inventory knows them.
constexpr double kMushroom = 0, kGoldenMushroom = 1, kStar = 2, kBunny = 3, kStopwatch = 4, kFeather = 5,
                 kMusicBox = 6, kWand = 7, kAnchor = 8, kFlute = 9, kSaddle = 10, kRocket = 11, kPlum = 12,
                 kRock = 13, kLightningBolt = 14;
// Kinds of reward, not items: kItem is 2 just as kStar is, so the two lists must not be mixed up
// in a Trade call.
constexpr double kItem = 2, kPlace = 3, kCostume = 4;

} // namespace

// Written out by hand instead of through Trade because thegift is left alone; Trade would always
// write it.
KIT_ROOM_CREATE(rmTutorial, 119) {
    // No reward is written: the Create event's 0, a mushroom.
    KS(gift) = kItem;
    Talk_Lines(self, {V("A bunny! That's exactly what I wanted! Isn't it the cutest thing you ever saw?"),
                      H("So... may I pass now?"), V("You may! And take this mushroom for the road.")});
    KS(trade) = kBunny;
}

// Costumes are handed out in order: each is due only while the count stands one below its number.
// Here a count of 1 gives costume 2; with any other count the marker removes itself.
KIT_ROOM_CREATE(rmFrostByteTown, 33) {
    GoneUnless(self, other, Kit_Eq(KG(costumes), 1));
    Trade(self, kBunny, kCostume, CLocal(2.0),
          {V("Aww, what a fluffy bunny! Thank you! Here's something cute for you to wear: a frog costume!"),
           H("A frog suit? Ribbit!")});
}

// The check and the reward must name the same place, or the marker would vanish for one place
// while giving another.
KIT_ROOM_CREATE(rmFrostByteTown, 35) {
    GoneOnceKnown(self, other, "AURORA HEIGHTS");
    Trade(self, kRock, kPlace, CLocal("AURORA HEIGHTS"),
          {V("A rock? Something that rocks... ha ha! Good one. Fine, a deal's a deal: I'll show you the heights."),
           H("I knew you'd like it!")});
}

KIT_ROOM_CREATE(rmFrostByteShop, 23) {
    GoneOnceKnown(self, other, "sapphire shrine");
    Trade(self, kRocket, kPlace, CLocal("sapphire shrine"),
          {V("A rocket! Just what I needed to go sky high! Once, from way up, I saw a shrine glowing blue in the "
             "snow. Here's where it is."),
           H("A shrine? I'll go and find it!")});
}

KIT_ROOM_CREATE(rmKiloByteBurg, 68) {
    Trade(self, kMusicBox, kItem, CLocal(kStopwatch),
          {V("A music box! Listen to that tune... Please, take this stopwatch as a token of thanks."),
           H("Thank you!")});
}

// Two villagers in this room take a flute, this one for a saddle and marker 78 for a music box, so
// one flute serves only one of them.
KIT_ROOM_CREATE(rmKiloByteBurg, 70) {
    Trade(self, kFlute, kItem, CLocal(kSaddle),
          {V("A flute! You saved the show! Take this saddle. Just don't ask me who I used to ride."),
           H("A saddle... I'm sure somebody will want it.")});
}

// Tests the form worn now (state), not the costumes count, so the marker depends on how the hero
// enters the room.
KIT_ROOM_CREATE(rmKiloByteBurg, 72) {
    GoneUnless(self, other, Kit_Eq(KG(state), 3));
    Trade(self, kSaddle, kItem, CLocal(kWand),
          {V("A saddle! Now hold still, tavik, here I come!"), H("Hey! I'm not really a tavik, you know."),
           V("Oh. Well, that was fun anyway! Keep this wand to remember me by."), H("Er... thanks?")});
}

KIT_ROOM_CREATE(rmKiloByteBurg, 74) {
    GoneOnceKnown(self, other, "KALEIDOSCOPE NETWORK");
    Trade(self, kWand, kPlace, CLocal("KALEIDOSCOPE NETWORK"),
          {V("A real magic wand! I can feel its power! As thanks, I'll show you where colours flow through pipes."),
           H("I'll check it out!")});
}

KIT_ROOM_CREATE(rmKiloByteBurg, 76) {
    Trade(self, kBunny, kItem, CLocal(kGoldenMushroom),
          {V("It's so cute and fluffy! Here, have a golden mushroom!"), H("Wow, thanks!")});
}

// One step of a longer chain: wand to flute (80), flute to music box here, music box to stopwatch
// (68), and in the bar stopwatch to flute again.
KIT_ROOM_CREATE(rmKiloByteBurg, 78) {
    Trade(self, kFlute, kItem, CLocal(kMusicBox),
          {V("A flute! Here's my music box, as promised."), H("Enjoy the flute!")});
}

KIT_ROOM_CREATE(rmKiloByteBurg, 80) {
    Trade(self, kWand, kItem, CLocal(kFlute),
          {V("A magic wand! My dream come true!"), H("You said something about a flute?"),
           V("Right! I found this lying on the ground. It's yours.")});
}

KIT_ROOM_CREATE(rmKiloByteBar, 29) {
    GoneUnless(self, other, Kit_Eq(KG(costumes), 2));
    Trade(self, kPlum, kCostume, CLocal(3.0),
          {V("Mmm, a plum! Delicious! Here, the tavik costume. You'll be eating like one in no time."),
           H("I'll try it on!")});
}

KIT_ROOM_CREATE(rmKiloByteBar, 31) {
    GoneOnceKnown(self, other, "emerald shrine");
    Trade(self, kAnchor, kPlace, CLocal("emerald shrine"),
          {V("An anchor! I love it, now I won't float away! As promised, here's where the Emerald Shrine is."),
           H("Thanks! Hold on tight.")});
}

KIT_ROOM_CREATE(rmKiloByteBar, 34) {
    Trade(self, kStopwatch, kItem, CLocal(kFlute),
          {V("A stopwatch! Thank you! Here's the flute I promised."), H("You're welcome!")});
}

KIT_ROOM_CREATE(rmUnderByteVillage, 18) {
    GoneUnless(self, other, Kit_Eq(KG(costumes), 4));
    Trade(self, kLightningBolt, kCostume, CLocal(5.0),
          {V("Yowch! That jolt really hurt!"), H("Sorry! You did ask for one..."),
           V("Well, I'm wide awake now. Here, a bee costume for your trouble."), H("A bee costume? Buzz buzz!")});
}

KIT_ROOM_CREATE(rmUnderByteVillage, 20) {
    Trade(self, kWand, kItem, CLocal(kStar),
          {V("A magic wand for my collection! Here's something shiny for you: a star!"), H("Thanks!")});
}

// This marker stays whatever the count is; only its reward changes. With costumes at 3 the feather
// earns costume 4, and at 2 or 4 it earns a mushroom.
KIT_ROOM_CREATE(rmUnderByteLibrary, 25) {
    if (Kit_Eq(KG(costumes), 3)) {
        Trade(self, kFeather, kCostume, CLocal(4.0),
              {H("Tickle, tickle!"), V("Hey! Stop that! Hee hee hee!"), H("Not until you cheer up!"),
               V("Alright, alright! Take this ninja costume and stop!"), H("It's a deal!")});
        // Without this return the Trade below would overwrite the costume with the mushroom.
        return;
    }
    Trade(self, kFeather, kItem, CLocal(kMushroom),
          {V("Not the feather! Here, take a mushroom and leave me alone!")});
}
