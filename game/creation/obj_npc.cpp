// The villagers: each one's look, its lines by the game's progress, and what
// its talk ends with (the shop, an item, a place on the world map or a
// costume, with the lines it says after the gift). Villagers who want an
// item say only their request and their after-trade lines; their trade
// marker brings the reward. Books and inscriptions are invisible speakers
// whose text the hero reads aloud.
#include "Game.h"

namespace {

// Marks a line as the villager's by putting 0 in front of its text, where H puts 1 for the hero.
// The talks in this file are built from these two alone, so the order of V and H in a list is the
// order of the conversation. The speakers need not take turns: two V lines in a row are one
// villager going on.
constexpr TalkLine V(const char* text) { return {0, text}; }
// Marks a line as the hero's with a 1. Books, inscriptions and thoughts use H alone, because there
// the hero is the one heard and the speaker itself is not drawn.
constexpr TalkLine H(const char* text) { return {1, text}; }

// Picks the villager's picture by frame number; the talks here pass 1 to 8. A villager whose body
// makes no such call, such as number 34 in Frost Byte Town, keeps the frame it starts with.
void Look(Instance* self, double look) { KV(image_index) = look; }
// In GameMaker a sprite of -1 means no sprite, so there is nothing to draw. The instance itself
// stays in the room and can still hold lines, which destroying it would prevent.
void Hidden(Instance* self) { KV(sprite_index) = -1; }

// True for exactly this many costumes, not for this many or more. A branch that tests 3 therefore
// closes again at 4, and a talk that uses this test needs a last branch for the other counts.
bool Costumes(double count) { return Kit_Eq(KG(costumes), count); }

// Sets what the talk ends with. The first value is the kind: 2 is an item, 3 a place and 4 a
// costume, while Shopkeeper sets kind 1 itself. The second says which one, and its type goes with
// the kind: a number for an item or a costume, a name for a place. The kind and the value must be
// changed together. The list holds what is said once the gift has been given.
void Gift(Instance* self, double gift, const CLocal& thegift, std::initializer_list<TalkLine> after) {
    KS(gift) = gift;
    KS(thegift) = thegift;
    Talk_AfterGift(self, after);
}

// A place offer: the lines, then the place shown on the world map.
void OfferPlace(Instance* self, const char* place, std::initializer_list<TalkLine> offer,
                std::initializer_list<TalkLine> after) {
    // The offer's lines and the gift go together: the lines promise the place and kind 3 delivers
    // it by name. Call this only after testing that the place is still unknown, since nothing in
    // here checks it. The braced lists may be gone once the call ends, so they must not be kept
    // for later.
    Talk_Lines(self, offer);
    Gift(self, 3, CLocal(place), after);
}

// Opens a shop as gift kind 1, with mult in the field that holds the item or place for other
// kinds. There are no lines for afterwards, which is why Gift, which asks for them, is not used.
// The shops pass 4 in Frost Byte Town, 3 in the bar and 2 in the library, and the one with 2
// boasts of the best prices.
void Shopkeeper(Instance* self, double mult, const char* greeting) {
    Talk_Lines(self, {V(greeting)});
    KS(gift) = 1;
    KS(thegift) = mult;
}

// The hero's answer to a wish: reassuring once the palace is known.
const char* Answer(Instance* self, Instance* other, const char* reassurance, const char* agreement) {
    // The choice is made while the list of lines is being built, so the talk holds one finished
    // answer and not a test. Both texts must fit the villager's line before them, because either
    // can follow it.
    return Talk_PlaceKnown(self, other, "palace of luminosity") ? reassurance : agreement;
}

} // namespace

// ---- the tutorial ----

KIT_ROOM_CREATE(rmTutorial, 102) {
    // A talk is put together when its villager is created, not when the hero speaks to him. Bodies
    // that test the game's progress see it as it stands at that moment, so a change made while the
    // hero stays in the room shows only when the villager is created anew. The # in the text is
    // GameMaker's old sign for a line break.
    Talk_Lines(self, {V("Have you seen the sky, Pelko? The vortane used to be so beautiful...#Now the lights won't "
                        "fade, and they frighten everyone."),
                      V("They say the lights are draining the colour out of the land. Somebody has to do "
                        "something!"),
                      H("Leave it to me. I'll find out what's keeping those lights up there!")});
}

KIT_ROOM_CREATE(rmTutorial, 103) {
    Look(self, 1);
    Talk_Lines(self, {V("See that glowing sphere? Hold Z while you touch it to pick it up, and take it along. Light "
                        "opens the way in this land!"),
                      H("A sphere of light... I'll carry it with me and see what it does.")});
}

KIT_ROOM_CREATE(rmTutorial, 104) {
    Look(self, 2);
    // The riddle prepares the hero for this room's own detector, number 86, which is set to 5,
    // yellow. If that detector gets another colour, these lines must change with it.
    Talk_Lines(self, {V("Here's a riddle for you! Which two colours of light make yellow?"),
                      H("Blue and yellow... no, that makes green. Hmm..."),
                      V("Red and green! Light doesn't mix like paint. Shine red and green on the same spot and "
                        "you get yellow."),
                      H("So a yellow detector wants a red and a green light on it at once. Got it!")});
}

KIT_ROOM_CREATE(rmTutorial, 109) {
    Look(self, 3);
    Talk_Lines(self, {V("Oh, a traveller! Would you look after this bunny for me? It's far too lively for my little "
                        "house."),
                      H("A bunny? Sure, I'll take care of it."),
                      V("You'll find it in your inventory. Press Enter to pause, then look at the inventory page "
                        "to see everything you carry."),
                      H("Enter for the inventory. Thanks!")});
    // Kind 2 is an item, and 3 is the bunny's number, the same one the prize of Seeking Switches C
    // carries as its frame. The later line points to the gate's keeper, who asks for something
    // cute and fluffy, so the first gift and the first trade belong together.
    Gift(self, 2, CLocal(3.0), {V("Please find my bunny a kind new owner. I hear someone up ahead adores cute and "
                                  "fluffy things...")});
}

KIT_ROOM_CREATE(rmTutorial, 118) {
    Look(self, 4);
    Talk_Lines(self, {V("Halt! Nobody passes this gate. Well... unless they bring me something cute and fluffy."),
                      H("Cute and fluffy? Where am I supposed to find that?"),
                      V("That's your problem! If you find something, stand right next to me and press Enter to "
                        "open your inventory."),
                      H("And then?"),
                      V("Choose the thing I want and press X to hand it over. That's how trading works all over "
                        "this land!"),
                      H("Stand close, pause, pick the item. Easy enough.")});
    // A villager who trades sets the lines for afterwards directly and leaves gift and thegift
    // alone. The reward comes from the trade marker, so calling Gift here would put an offer of
    // the villager's own beside the trade.
    Talk_AfterGift(self, {V("It's so soft! Go on through, you've earned it.")});
}

KIT_ROOM_CREATE(rmTutorial, 120) {
    Look(self, 5);
    Talk_Lines(self, {V("You gave my sister that bunny? She hasn't stopped smiling! Take the pipe down to Frost Byte "
                        "Town: our hot-air balloon waits at the end of the street, and it's yours now."),
                      H("A balloon of my own? Thanks! I'll fly it all over the land.")});
}

// ---- Frost Byte Town and its shop ----

KIT_ROOM_CREATE(rmFrostByteTown, 30) {
    Look(self, 1);
    // Once the place is known, only a greeting is left. The return matters: without it the body
    // would run on and set up the offer again for a place the hero already has.
    if (Talk_PlaceKnown(self, other, "SEEKING SWITCHES")) {
        Talk_Lines(self, {V("Welcome to Frost Byte Town! Stay warm, and mind your step on the ice.")});
        return;
    }
    // The name must be spelled as in the test above, capitals included. If the two differ, the
    // test asks about a name that is never offered, and the villager makes the same offer at each
    // new creation. Some places here are written in capitals and others in small letters, so copy
    // the name as it stands.
    OfferPlace(self, "SEEKING SWITCHES",
               {V("Welcome to Frost Byte Town! You look like the adventurous type."),
                H("I'm trying to find out why the vortane won't fade."),
                V("Then start with the caves near town. Here, I'll mark them on your map."),
                H("Thanks, I'll check them out!")},
               {V("Those caves are full of switches. Hit one and watch what changes around you!")});
}

KIT_ROOM_CREATE(rmFrostByteTown, 31) {
    Look(self, 4);
    if (Talk_PlaceKnown(self, other, "CELESTIAL PLAINS")) {
        Talk_Lines(self, {V("I just hope I get to see the real sun again someday, without those lights in the way."),
                          H(Answer(self, other, "Don't worry. I'm almost at the palace, and the sun will be back before "
                                                "you know it!",
                                   "Me too. It's been far too long."))});
        return;
    }
    OfferPlace(self, "CELESTIAL PLAINS",
               {V("I hope I get to see the sun again someday..."), H("Is there anything I can do?"),
                V("Maybe. Out on the plains nearby the lights act strangely. Here, I'll show you where."),
                H("I'll go and take a look!")},
               {V("On the plains you'll find red, green and blue light. Put all three together and you get "
                  "white!"),
                H("Red, green and blue make white. I'll remember that.")});
}

KIT_ROOM_CREATE(rmFrostByteTown, 32) {
    Look(self, 5);
    // The trade is open only at a count of 1, after the first costume and before the second. At 0
    // the villager merely hints at a love of fluffy things. The last branch takes 2 and more and
    // speaks of the frog suit's use, so no request is left once the trade is done.
    if (Costumes(1)) {
        Talk_Lines(self, {V("I'd give you something cute to wear for something cute and fluffy. Got anything like "
                            "that?"),
                          H("Something cute to wear? Maybe I can find something fluffy...")});
        Talk_AfterGift(self, {V("You look adorable in that frog suit! Wear it to swim much better.")});
    } else if (Costumes(0)) {
        Talk_Lines(self, {V("I just adore cute things, the fluffier the better!")});
    } else {
        Talk_Lines(self, {V("The frog suit swims much better than plain clothes. It can even push past a strong "
                            "current!")});
    }
}

KIT_ROOM_CREATE(rmFrostByteTown, 34) {
    // This place is earned by a trade, so the body sets no gift of kind 3 as OfferPlace would. The
    // test still keeps the request from coming back: with the place known, the villager makes
    // small talk and the body ends before the trade's lines.
    if (Talk_PlaceKnown(self, other, "AURORA HEIGHTS")) {
        Talk_Lines(self, {V("I know everyone's scared, but I still like the vortane. Look at those colours!"),
                          H("They are pretty, I'll give you that.")});
        return;
    }
    Talk_Lines(self, {V("I know the best place in the whole land, high up where the lights shine brightest."),
                      H("Could you tell me where it is?"),
                      V("Only for something that really rocks. Bring me that and it's a deal."),
                      H("Something that rocks... I'll keep my eyes open.")});
    Talk_AfterGift(self, {V("Up on the heights the pipes carry signals. Bump a block and follow where the pulse "
                            "goes!"),
                          H("Follow the pipes. Got it!")});
}

KIT_ROOM_CREATE(rmFrostByteShop, 20) {
    Look(self, 1);
    Shopkeeper(self, 4, "Welcome to the Frost Byte shop! Mushrooms, golden mushrooms, stars... have a look around!");
}

KIT_ROOM_CREATE(rmFrostByteShop, 21) {
    Look(self, 7);
    // Any count but 0 means the first costume has been given, so the villager only explains it.
    // That keeps the gift below from being made twice.
    if (!Costumes(0)) {
        Talk_Lines(self, {V("In the barno costume, duck and hold Z: a football waits at your feet. Let go to kick "
                            "it, and hold an arrow to steer it."),
                          H("Duck, hold, let go. Goal!")});
        return;
    }
    Talk_Lines(self, {V("Off on an adventure? Then you need a proper outfit. Take this costume!"),
                      H("A costume? What does it do?"),
                      V("It's the barno costume. Wear it and you can kick footballs at anything in your way!"),
                      H("How do I put it on?"),
                      V("Press Enter and choose it on the costume page. You can only change while you fly your "
                        "balloon over the world map, though."),
                      H("Only on the world map. Got it!")});
    // Kind 4 is a costume and 1.0 its number. This is the start of a chain: the villager with the
    // frog suit asks for a trade at a count of 1, the one in the bar at 2, and the pair in Under
    // Byte Village and its library change their talk at 3 and 4.
    Gift(self, 4, CLocal(1.0), {V("Duck and hold Z in the barno costume, then let go to kick the football!")});
}

KIT_ROOM_CREATE(rmFrostByteShop, 22) {
    Look(self, 2);
    // The villager wants an item in return, so the shrine is not offered as a gift here. Both
    // talks fit the same person: before the trade comes the wish to fly, afterwards a chat whose
    // answer depends on whether the palace is known as well.
    if (Talk_PlaceKnown(self, other, "sapphire shrine")) {
        Talk_Lines(self, {V("I wish I knew more about the shrines out there in the cold."),
                          H(Answer(self, other, "You'll hear all about them soon, I promise.",
                                   "So do I. There's a lot I still don't know."))});
        return;
    }
    Talk_Lines(self, {V("I've always dreamed of flying sky high. Ever seen anything that could take me up there?"),
                      H("Maybe... what's in it for me?"),
                      V("Bring me something that goes sky high, and I'll tell you about a secret place I once "
                        "saw from above.")});
    Talk_AfterGift(self, {V("In the shrine, lights and pipes work together. Use both and the star is yours!"),
                          H("I'm on my way!")});
}

// ---- Seeking Switches, Celestial Plains, Aurora Heights, the Sapphire Shrine ----

KIT_ROOM_CREATE(rmSeekingSwitches, 24) {
    Look(self, 5);
    Talk_Lines(self, {V("Careful in there! A bunny hopped into the cave ahead and never came out."),
                      H("A bunny? In a cave full of switches?"),
                      V("It must be hiding at the very end. If you catch it, I'm sure somebody in town would want "
                        "it!")});
}

KIT_ROOM_CREATE(rmSeekingSwitchesB, 189) {
    Look(self, 1);
    Talk_Lines(self, {V("Wheee! This ice is extra smooth!#Once you get going, you just keep on sliding."),
                      H("How do you stop?"), V("You don't, really! Let go of the arrows early and glide the rest.")});
}

KIT_ROOM_CREATE(rmSeekingSwitchesB, 190) {
    Look(self, 6);
    // The number seven stands only in this text and is not read from the game. Adding or removing
    // a vcoin means changing the line by hand.
    Talk_Lines(self, {V("Have you seen those big coins with pictures on them? They call them vcoins."),
                      H("What are they for?"),
                      V("Nobody knows! Seven are hidden around the land, off the beaten path. Collect them all and "
                        "who knows what might happen...")});
}

KIT_ROOM_CREATE(rmCelestialPlains, 139) {
    Look(self, 3);
    Talk_Lines(self, {V("The gates ahead only open when their detectors get the right colour of light."),
                      H("Where do I get the light?"),
                      V("Carry the light spheres over to them. Mix the colours right and the detector lights "
                        "up!")});
}

KIT_ROOM_CREATE(rmCelestialPlains, 140) {
    Look(self, 4);
    Talk_Lines(self, {V("Aren't the flowers lovely out here?"), H("Do they give you powers if you touch them?"),
                      V("Ha! Not that kind of flower. Just stop and smell them for a moment.")});
}

KIT_ROOM_CREATE(rmAuroraHeights, 234) {
    Look(self, 5);
    Talk_Lines(self, {V("This block puzzle has me stumped. It seems impossible!"),
                      H("Maybe you're hitting the blocks in the wrong order?"),
                      V("That's the thing: the order doesn't matter at all! Only which blocks you hit."),
                      H("Then I just need the right blocks, in any order. Thanks!")});
}

KIT_ROOM_CREATE(rmSapphireShrine, 110) {
    Look(self, 1);
    Talk_Lines(self, {V("This is the Sapphire Shrine. Its trials have turned back everyone who tried them."),
                      H("What waits at the end?"),
                      V("A vortane star, they say. One of the stars that keep the lights burning."),
                      H("Then I'll pass the trials and take it!")});
}

KIT_ROOM_CREATE(rmSapphireShrineB, 90) {
    Look(self, 6);
    Talk_Lines(self, {V("See that checkpoint? It brings you back here when you fall, but only so many times."),
                      H("And when it runs out?"),
                      V("Then the shrine starts over, all the way back at its entrance."),
                      H("So I'd better not waste it.")});
}

KIT_ROOM_CREATE(rmSapphireShrineB, 120) {
    // This speaker is neither a book nor a person but a thought of the hero's, a hint tied to a
    // spot in the room. It has no picture and a single H line.
    Hidden(self);
    Talk_Lines(self, {H("Huh? The light up here looks different... Is something hiding just out of sight?")});
}

KIT_ROOM_CREATE(rmSapphireShrineB, 128) {
    Look(self, 2);
    Talk_Lines(self, {V("Grab a star if you find one! Star power makes you glow and lights up the darkest places."),
                      H("A walking lamp! I like it.")});
}

// ---- Kilo Byte Burg, its bar and the card room ----

KIT_ROOM_CREATE(rmKiloByteBurg, 66) {
    Look(self, 3);
    if (Talk_PlaceKnown(self, other, "SPECTRAL ANALYSIS")) {
        Talk_Lines(self, {V("Welcome to Kilo Byte Burg! Everyone here wants something, so keep your inventory "
                            "handy.")});
        return;
    }
    OfferPlace(self, "SPECTRAL ANALYSIS",
               {V("Welcome to Kilo Byte Burg!"), H("Thanks! Anything interesting around here?"),
                V("There are caves nearby with a real light show inside. I'll mark them for you."),
                H("A light show? I'm in!")},
               {V("Very colourful in there! The disco balls sweep their beams around, so watch where each one "
                  "points.")});
}

KIT_ROOM_CREATE(rmKiloByteBurg, 67) {
    Talk_Lines(self, {V("Don't you just love music? I'd give anything for a little device that plays it."),
                      H("A device that plays music? Like what?"),
                      V("Something small I can wind up and listen to. Bring me one and I'll make it worth your "
                        "while.")});
    Talk_AfterGift(self, {V("I love this music box! If you ever find another one, bring it to me!"),
                          H("I'll keep an ear out.")});
}

KIT_ROOM_CREATE(rmKiloByteBurg, 69) {
    Look(self, 7);
    Talk_Lines(self, {V("Oh no, oh no! I lost my instrument, and the show starts soon!"),
                      H("What kind of instrument?"), V("Anything I can blow into would do. Please, find me another!")});
    Talk_AfterGift(self, {V("Flutes are the best! Light, sweet, and they fit in your pocket."),
                          H("Break a leg at the show!")});
}

KIT_ROOM_CREATE(rmKiloByteBurg, 71) {
    Look(self, 5);
    // This tests the state global, not the count of costumes: the villager reacts to what the hero
    // looks like now, not to how many outfits he has. With state 3 he is taken for a tavik and the
    // saddle trade opens; in any other state the villager only dreams of meeting one.
    if (Kit_Eq(KG(state), 3)) {
        Talk_Lines(self, {V("Whoa, a real tavik! I've always wanted to ride one!"), H("Uh, I'm not really..."),
                          V("If only I had a saddle! Bring me one and give me a ride, tavik!")});
        Talk_AfterGift(self, {V("I'll never forget my ride on a tavik. Well, sort of a tavik."),
                              H("Glad I could help... I think.")});
        // Without this return the plain talk below would be set as well, right after the request
        // for the saddle.
        return;
    }
    Talk_Lines(self, {V("I've always wanted to meet a tavik. They say the tavik costume makes you look just like "
                        "one."),
                      H("A tavik, huh? Maybe I'll run into one someday.")});
}

KIT_ROOM_CREATE(rmKiloByteBurg, 73) {
    Look(self, 2);
    if (Talk_PlaceKnown(self, other, "KALEIDOSCOPE NETWORK")) {
        Talk_Lines(self, {V("Welcome back! Come to watch me practise?"), H("Maybe later. Keep at it!")});
        return;
    }
    // This magic wand trade stands only while KALEIDOSCOPE NETWORK is unknown. The younger
    // would-be magician, number 79, wants a wand too but tests nothing, so his request comes back
    // whenever he is created.
    Talk_Lines(self, {V("I'm studying to be a great wizard, but I can't practise without a magic wand."),
                      H("A wand? I'll see what I can find.")});
    Talk_AfterGift(self, {V("Abracadabra! ...Nothing happened. I need more practice with my spells.")});
}

KIT_ROOM_CREATE(rmKiloByteBurg, 75) {
    Look(self, 4);
    Talk_Lines(self, {V("I want something cute and fluffy to cuddle! Do you have anything like that?"),
                      H("Cute and fluffy... I think I know just the thing.")});
    Talk_AfterGift(self, {V("Look at its little nose! I'll love it forever.")});
}

KIT_ROOM_CREATE(rmKiloByteBurg, 77) {
    Look(self, 7);
    // The trades in this town feed one another. A wand brings a flute from number 79, the flute
    // brings a music box here, and the music box is what number 67 asks for. The lines name the
    // reward, so they must agree with what each trade marker hands over.
    Talk_Lines(self, {V("I love wind instruments. Bring me one and I'll swap my music box for it!"),
                      H("A music box for a flute? Sounds fair.")});
    Talk_AfterGift(self, {V("Ha! You traded a flute for a music box. Now you have to wind it up yourself!"),
                          H("Hey, it still plays music.")});
}

KIT_ROOM_CREATE(rmKiloByteBurg, 79) {
    Look(self, 6);
    Talk_Lines(self, {V("When I grow up, I'm going to be a magician!"), H("A magician? What do you need for that?"),
                      V("A magic wand, of course! Bring me one and I'll give you the flute I found on the ground.")});
    Talk_AfterGift(self, {V("I have a wand now! So... how do you actually cast magic with it?"),
                          H("You're asking the wrong guy.")});
}

KIT_ROOM_CREATE(rmKiloByteBar, 27) {
    Look(self, 4);
    Shopkeeper(self, 3, "Welcome to the bar! I sell a few things on the side, too. Take a look.");
}

KIT_ROOM_CREATE(rmKiloByteBar, 28) {
    Look(self, 5);
    // The trade for the tavik costume is open at a count of 2 only. At 0 and 1 the hero is too
    // early, and from 3 on the trade is behind him; both cases share the talk below, which
    // therefore speaks of the costume without saying whether he has it.
    if (Costumes(2)) {
        Talk_Lines(self, {V("You look like someone who'd like to be a bit more like a tavik."), H("Do I?"),
                          V("Bring me something a tavik would love to eat, and I'll give you what makes you one.")});
        Talk_AfterGift(self, {V("That plum was delicious! Now go and try eating something in your new costume.")});
        return;
    }
    Talk_Lines(self, {V("Did you know the tavik costume lets you eat things?"), H("Eat things? Like what?"),
                      V("Press Z and out comes your tongue. Enemies, items, whatever is in reach!")});
}

KIT_ROOM_CREATE(rmKiloByteBar, 30) {
    // With the emerald shrine known, the request for something heavy is over and party talk is
    // left. The advice to bring the frog suit is among the lines after the trade, so it is heard
    // only by a hero who brought the anchor.
    if (Talk_PlaceKnown(self, other, "emerald shrine")) {
        Talk_Lines(self, {V("Party all night! Well, it's always night with those lights up there."),
                          H("Sounds like fun.")});
        return;
    }
    Talk_Lines(self, {V("Whoa... I feel so light-headed. Like I could float away any second."),
                      H("Are you alright?"),
                      V("I need something heavy to keep me down. Bring me that and I'll tell you where a shrine "
                        "is."),
                      H("Something heavy. I'll see what I can do.")});
    Talk_AfterGift(self, {V("With this anchor I'm not going anywhere! That shrine is full of water, so bring the "
                            "frog suit."),
                          H("Good tip, thanks!")});
}

KIT_ROOM_CREATE(rmKiloByteBar, 32) {
    Look(self, 2);
    if (Talk_PlaceKnown(self, other, "CHROMATIC WAVES")) {
        Talk_Lines(self, {V("Ugh... I don't feel so good. Too much dancing, I think.")});
        return;
    }
    // The water caves are a free gift, unlike the shrine that number 30 in this same bar gives up
    // only for a trade. That is why this body ends in OfferPlace and the other in Talk_AfterGift.
    OfferPlace(self, "CHROMATIC WAVES",
               {V("Ugh... I feel ill. I swam too long in the water caves nearby. Here, see for yourself."),
                H("Water caves? Thanks, I'll take a look!")},
               {V("Some blocks in those caves raise and lower the water. Change the level to reach new "
                  "places!")});
}

KIT_ROOM_CREATE(rmKiloByteBar, 33) {
    Look(self, 3);
    // Another way to a flute, this time for a stopwatch. The talk has no test, so the villager
    // asks again at each creation, whether or not a trade took place before.
    Talk_Lines(self, {V("What time is it? I can't tell anymore in this endless dark."), H("No idea, sorry."),
                      V("If only I had something to keep time with. I'd give you a flute for it!")});
    Talk_AfterGift(self, {V("A stopwatch! Now I'll always know what time it is."), H("Time for me to go, then.")});
}

KIT_ROOM_CREATE(rmBlackjack, 19) {
    Look(self, 2);
    // These lines tell the player the dealer's rules: he draws until he wins and does not accept a
    // tie. They are plain text, so a change to how the card game is played has to be made here
    // too.
    Talk_Lines(self, {V("Playing cards with Salvotte? Careful, he'll take every coin you have."),
                      H("It's just a game of luck, isn't it?"),
                      V("Not quite: he keeps drawing until he beats you, and he never settles for a tie. Only a "
                        "strong hand wins, so don't bet what you can't lose!")});
}

// ---- Kaleidoscope Network and the Emerald Shrine ----

KIT_ROOM_CREATE(rmKaleidoscopeNetworkB, 229) {
    Look(self, 3);
    Talk_Lines(self, {V("The vcoin around here is the best kind there is. It has a picture of me on it!"),
                      H("Really? I'll have to go and find it.")});
}

KIT_ROOM_CREATE(rmEmeraldShrine, 92) {
    Look(self, 3);
    Talk_Lines(self, {V("The Emerald Shrine's trials are the hardest yet: water, light and pipes, all at once."),
                      H("I've made it this far."), V("Then go! A green vortane star waits at the very end.")});
}

KIT_ROOM_CREATE(rmEmeraldShrineB, 208) {
    Look(self, 7);
    Talk_Lines(self, {V("The vcoin up here shows my hero, the bravest man in the land!"),
                      H("Let me see... Wait, that's me!"), V("No way! Can I have your autograph?")});
}

// ---- Under Byte Village, the libraries and the last lands ----

KIT_ROOM_CREATE(rmUnderByteVillage, 16) {
    // The usual order for a free place: test, short greeting, return, and only then the offer. A
    // body that set the offer first would have to take it back for a hero who already knows the
    // ruins.
    if (Talk_PlaceKnown(self, other, "RUINS OF HUE")) {
        Talk_Lines(self, {V("Welcome to Under Byte Village. Mind the old stones, they're older than any of us.")});
        return;
    }
    OfferPlace(self, "RUINS OF HUE",
               {V("Welcome to Under Byte Village, traveller."), H("I'm looking for another vortane star."),
                V("There are old ruins nearby. If a star is anywhere around here, it's in there. I'll mark them."),
                H("Thanks, I'll head over!")},
               {V("The ruins are full of fire. Time your jumps, and watch out for things thrown your way.")});
}

KIT_ROOM_CREATE(rmUnderByteVillage, 17) {
    Look(self, 7);
    // Two villagers share this turn of the story, this one and number 24 in the library. At a
    // count of 3 this one asks for the neighbour to be cheered up while the neighbour plays
    // grumpy; at 4 he gives thanks and asks for a favour himself. Changing a count in one body
    // means changing it in the other.
    if (Costumes(3)) {
        Talk_Lines(self, {V("My green neighbour in the library has been grumpy for ages."), H("Grumpy about what?"),
                          V("Who knows! Please cheer him up. I hear he's terribly ticklish...")});
    } else if (Costumes(4)) {
        Talk_Lines(self, {V("You cheered my neighbour up! Thank you so much."), H("It was nothing, really."),
                          V("Now I feel so sleepy myself... Could you give me a little jolt of energy?"),
                          H("A jolt? I'll see what I can find.")});
        Talk_AfterGift(self, {V("Wear the bee costume and you can fly for a while. Use it to reach high places!")});
    } else {
        // This covers both ends, counts 0 to 2 and 5 or more, so the lines must suit a hero who
        // has neither the ninja suit nor the bee costume as well as one who has both.
        Talk_Lines(self, {V("The ninja suit lets you climb up walls and throw shurikens."), H("Really?"),
                          V("And the bee costume flies! Well, for a little while."),
                          H("I'd love to try them both.")});
    }
}

KIT_ROOM_CREATE(rmUnderByteVillage, 19) {
    Look(self, 2);
    Talk_Lines(self, {V("I collect magic wands. Bring me one and I'll pay you with something shiny!"),
                      H("Something shiny, huh? Deal.")});
    // The trade can be made more than once, as the line says, and nothing in this body closes it:
    // there is no test of the game's progress.
    Talk_AfterGift(self, {V("Come back with another wand and I'll have another star ready for you.")});
}

KIT_ROOM_CREATE(rmUnderByteLibrary, 23) {
    Hidden(self);
    // The book's words are kept once because three places use them: the known case, the offer and
    // the lines afterwards. The hero then reads the same text whenever he opens the book. The
    // inner quotes show that he is reading and not speaking for himself.
    constexpr const char* kBook = "\"In the east stands a high place where the people of old watched the solar "
                                  "vortane.\"";
    if (Talk_PlaceKnown(self, other, "VORTANE HORIZON")) {
        Talk_Lines(self, {H(kBook)});
        return;
    }
    // A book can give a place just as a villager does. The second H line is the hero's own remark
    // on finding the map, and it is missing from the later lines because the map has then been
    // found.
    OfferPlace(self, "VORTANE HORIZON", {H(kBook), H("A place in the east? There's a map in this book, too!")},
               {H(kBook)});
}

KIT_ROOM_CREATE(rmUnderByteLibrary, 24) {
    Look(self, 3);
    // At a count of 3 he plays the grump whom number 17 in the village talks about. The return
    // keeps the friendly welcome below out of this mood. Tickling is the answer, which is why the
    // line after the trade begs for no more feathers.
    if (Costumes(3)) {
        Talk_Lines(self, {V("Go away. I'm in no mood for visitors."), H("Come on, cheer up a little!"),
                          V("Hmph. Nothing you do will make me laugh. Nothing!")});
        Talk_AfterGift(self, {V("Hee hee! Stop, please! No more feathers, I beg you!")});
        return;
    }
    Talk_Lines(self, {V("Welcome to the library! Read as many books as you like."), H("Anything worth reading?"),
                      V("The old books tell of the vortane stars. Start with the ones along the walls.")});
    // Outside the count of 3 he asks for nothing, yet lines for afterwards are still set, because
    // a hero may hand him a feather all the same. The text then speaks of a mushroom as the
    // reward.
    Talk_AfterGift(self, {V("No more, please! Take your mushroom and leave my ticklish feet alone!")});
}

KIT_ROOM_CREATE(rmUnderByteLibrary, 26) {
    Hidden(self);
    Talk_Lines(self, {H("\"Long ago the vortane stars were misused,#and the sky burned with false colour for a "
                        "hundred years.\"")});
}

KIT_ROOM_CREATE(rmUnderByteLibrary, 27) {
    Hidden(self);
    // This book gives nothing, unlike the ones about the horizon and the exchange. The branches
    // differ only in the hero's last remark: he wonders where the palace is as long as it is
    // unknown, and would sound foolish doing so afterwards.
    constexpr const char* kBook = "\"The hero of old carried the three stars to the Palace of Luminosity.\"";
    if (Talk_PlaceKnown(self, other, "palace of luminosity")) {
        Talk_Lines(self, {H(kBook)});
        return;
    }
    Talk_Lines(self, {H(kBook), H("The Palace of Luminosity... I wonder where it is?")});
}

KIT_ROOM_CREATE(rmUnderByteLibrary, 28) {
    Hidden(self);
    constexpr const char* kBook = "\"What one world sends, another receives. Travellers from parallel worlds trade "
                                  "their goods at the exchange.\"";
    // A book with a known place is simply read aloud. The name must match the one in the offer,
    // and the world map's light rocks look it up in the same small letters, so a new spelling has
    // to reach them too.
    if (Talk_PlaceKnown(self, other, "the exchange")) {
        Talk_Lines(self, {H(kBook)});
        return;
    }
    OfferPlace(self, "the exchange", {H(kBook), H("The exchange... This book even shows the way there!")},
               {H(kBook)});
}

KIT_ROOM_CREATE(rmUnderByteLibrary, 29) {
    Hidden(self);
    Talk_Lines(self, {H("\"When the sapphire, emerald and ruby stars rest together, the veil of light shall "
                        "lift.\"")});
}

KIT_ROOM_CREATE(rmUnderByteLibrary, 30) {
    Hidden(self);
    Talk_Lines(self, {H("\"The dark key was never made in this world. It waits in a parallel one.\"")});
}

KIT_ROOM_CREATE(rmUnderByteLibrary, 31) {
    Look(self, 8);
    // The shrine is looked up before any branch is chosen, so the first test can join both facts.
    // Only a hero with 5 costumes who does not know the shrine yet gets it from his brother.
    const bool ruby = Talk_PlaceKnown(self, other, "ruby shrine");
    if (Costumes(5) && !ruby) {
        Talk_Lines(self, {V("Pelko! My research paid off: the last star lies in the Ruby Shrine, far to the north. "
                            "Here, I'll mark it for you."),
                          H("You actually found it? Thanks, Rasko!")});
        // Made with Gift directly, but the outcome is that of OfferPlace, which does the same two
        // steps: the lines first, then kind 3 with the place's name.
        Gift(self, 3, CLocal("ruby shrine"), {V("Go on, bro! I'll keep reading in case there's more to learn.")});
    } else if (Kit_Lt(KG(costumes), 5)) {
        // Every count below 5 lands here, even if the shrine should already be known. With 4
        // costumes, say, the first test fails on the count and this one holds, so the hero is sent
        // off to collect the rest.
        Talk_Lines(self, {V("Pelko? What are you doing here? I'm researching the vortane stars."),
                          H("So am I. Found anything?"),
                          V("The books say the stars belong together in the Palace of Luminosity."),
                          H("Where is that?"), V("I'm not sure yet. Keep gathering stars and I'll keep reading."),
                          V("Come back once you've collected every costume. I might know more by then!")});
    } else {
        // What is left is a count of 5 with the shrine known, or a count above 5. The line takes
        // for granted that the hero knows where the last star is.
        Talk_Lines(self, {V("You know where the last star is now. Bring all three to the Palace of Luminosity, "
                            "bro!")});
    }
}

KIT_ROOM_CREATE(rmUnderByteLibrary, 32) {
    Hidden(self);
    Talk_Lines(self, {H("\"The power of the stars is not to be trifled with. Those who misuse it lose "
                        "everything.\"")});
}

KIT_ROOM_CREATE(rmUnderByteLibrary, 33) {
    // The lowest mult of the shops goes with the claim about better prices. Raising it to 3 or
    // more would make the greeting untrue.
    Shopkeeper(self, 2, "Reading is free, but my goods aren't! Still, you won't find better prices anywhere.");
}

KIT_ROOM_CREATE(rmVrexLibrary, 15) {
    Look(self, 6);
    // The tests stand in the order of the story: first the place, then the key found in it, then a
    // reminder. A hero who does not know the breach gets the offer, whatever else he carries.
    if (!Talk_PlaceKnown(self, other, "VIBRANT BREACH")) {
        OfferPlace(self, "VIBRANT BREACH",
                   {V("You! You've been meddling with the vrexs, haven't you?"), H("Me? I only looked at them..."),
                    V("Then go and see what you've done. There, it's on your map now.")},
                   {V("Go and see the breach for yourself. And keep away from the vrexs!")});
    } else if (Global_Flag(gvar_specialitems, 4)) { // the icy key
        // Flag 4 of the special items is the ice key. The prize in the breach shows the same key
        // as frame 1 of its sprite, so the flag's number and the frame's number are two separate
        // counts and must not be mixed up.
        Talk_Lines(self, {V("You found the icy key... It doesn't belong in this world."),
                          H("Then where does it belong?"),
                          V("Send it through the exchange. Someone in a parallel world is waiting for it.")});
    } else {
        // Here the breach is on the map but the key has not been found, so the line sends the hero
        // there without naming the key.
        Talk_Lines(self, {V("Have you looked at the breach yet? Something in there doesn't belong to this world.")});
    }
}

KIT_ROOM_CREATE(rmVrexLibrary, 16) {
    // The inscriptions numbered 16 to 22 in this library are built alike: no picture, one line in
    // the hero's voice and no test. They read the same at any point of the game, so they must not
    // speak of things as done or still to do.
    Hidden(self);
    Talk_Lines(self, {H("\"Here rest the vrexs, the keepers of colour.\"")});
}

KIT_ROOM_CREATE(rmVrexLibrary, 17) {
    Hidden(self);
    // This is a clue about play and not just a story: a vrex counts as blue, which is 2 in the
    // detectors' numbering. The words must stay true to how a vrex lights a detector.
    Talk_Lines(self, {H("\"A vrex held high shines violet, yet the detectors see it as blue.\"")});
}

KIT_ROOM_CREATE(rmVrexLibrary, 18) {
    Hidden(self);
    Talk_Lines(self, {H("\"Stone they seem when carried, yet stone they are not.\"")});
}

KIT_ROOM_CREATE(rmVrexLibrary, 19) {
    Hidden(self);
    Talk_Lines(self, {H("\"Whoever moves a vrex from its rest must bear what follows.\"")});
}

KIT_ROOM_CREATE(rmVrexLibrary, 20) {
    Hidden(self);
    Talk_Lines(self, {H("\"The breach was torn open where the vrexs once stood guard.\"")});
}

KIT_ROOM_CREATE(rmVrexLibrary, 21) {
    Hidden(self);
    Talk_Lines(self, {H("\"In the breach lies a key of ice, colder than any winter.\"")});
}

KIT_ROOM_CREATE(rmVrexLibrary, 22) {
    Hidden(self);
    // Together with the line about the key of ice above and the librarian's advice to use the
    // exchange, this completes the clue. The three should tell the same story if one of them is
    // reworded.
    Talk_Lines(self, {H("\"Only in another world can the key of ice open what it was made for.\"")});
}

KIT_ROOM_CREATE(rmRuinsOfHue, 71) {
    Look(self, 5);
    Talk_Lines(self, {V("See the pink triangles on the walls? Run at them fast and you'll run right up the wall!"),
                      H("Up the wall? I'll give it a go!")});
}

KIT_ROOM_CREATE(rmVortaneHorizon, 154) {
    Look(self, 4);
    Talk_Lines(self, {V("Long ago, people came here to watch the solar vortane."),
                      H("Why doesn't anyone come anymore?"),
                      V("The ruins block the view now. You'd have to run a long way to see the open sky.")});
}

KIT_ROOM_CREATE(rmVibrantBreach, 14) {
    Look(self, 6);
    Talk_Lines(self, {V("That red light over there is stuck. Whatever you try, it won't turn."),
                      H("Then I'll have to work around it."), V("Good. And keep away from the vrexs!")});
}

KIT_ROOM_CREATE(rmRubyShrine, 127) {
    // No Look call is made, so this guardian keeps the frame he starts with. His last line carries
    // the one useful hint, how to let a signal past a blocker, and comes after the joke so that it
    // is what the player hears last.
    Talk_Lines(self, {V("Beware, traveller! The Ruby Shrine has swallowed many who sought its star. Its signals are "
                        "blocked, its paths..."),
                      H("Yeah, yeah, I've heard that one before."),
                      V("...Fine! Then just remember: bump a blocker from below to let the signal through.")});
}

KIT_ROOM_CREATE(rmRubyShrineB, 97) {
    Look(self, 4);
    Talk_Lines(self, {V("The vcoin hidden up here shows a boy with his nose in a book."),
                      H("That's my brother Rasko!"), V("Your brother is on a coin? Your family must be famous!")});
}

KIT_ROOM_CREATE(rmPalaceOfLuminosity, 171) {
    Look(self, 6);
    // The question about the three stars is only talk. The body does not look at what the hero
    // holds, so the lines are the same with or without the stars and must not claim that he has
    // them.
    Talk_Lines(self, {V("Welcome to the Palace of Luminosity."), H("I've come to end the vortane."),
                      V("Do you hold all three vortane stars? Only together can they lift the veil.")});
}

KIT_ROOM_CREATE(rmPalaceOfLuminosityB, 153) {
    Look(self, 2);
    // One of several villagers who point to a vcoin by saying whose picture it bears. The name is
    // written out here, so it has to agree with the picture on the coin.
    Talk_Lines(self, {V("The vcoin nearby shows Princess Lirra."), H("Who's she?"),
                      V("The princess of this palace, long ago. They say she loved the solar vortane more than "
                        "anyone."),
                      H("Then I'll bring back a real vortane, for her too.")});
}
