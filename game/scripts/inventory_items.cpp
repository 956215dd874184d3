// The inventory's fifteen items: the name, description and price of each
// item number the inventory list holds. "#" breaks a line when drawn.
#include "Game.h"

namespace {

struct Item {
    const char* name;
    const char* description;
    double price;
};

const Item kItems[] = {
    {"Mushroom", "A DELICIOUS RIPE RED MUSHROOM.###restores some health", 20},
    {"Golden Mushroom", "A MUSHROOM DECKED OUT IN PURE GOLD.###restores all health", 50},
    {"Star", "A SHINY FIVE POINT STAR.###grants invincibility", 250},
    {"Bunny", "CUTE AND FLUFFY!###quest item", 20},
    {"Stopwatch", "IT'S TIME...###quest item", 40},
    {"Feather", "I'M NOT TICKLISH! HONEST!###quest item", 40},
    {"Music Box", "PLAY SOME OF THE LATEST TUNES!###quest item", 30},
    {"Wand", "IT'S MAGICAL!###quest item", 150},
    {"Anchor", "THOSE PESKY SHIPS BETTER NOT GET AWAY!###quest item", 40},
    {"Flute", "A FINE MUSICAL INSTRUMENT.###quest item", 50},
    {"Saddle", "NEEDED TO RIDE A TAVIK... I THINK...###quest item", 60},
    {"Rocket", "A QUICK AND EASY WAY TO REACH THE MOON.###quest item", 30},
    {"Plum", "IT'S PURPLE. AND IT'S DELICIOUS!###quest item", 30},
    {"Rock", "IT IS EXACTLY WHAT YOU THINK IT IS.###quest item", 10},
    {"Lightning Bolt", "SHOCKING!###quest item", 50},
};

// The item the number names, truncated toward zero; none outside 0 to 14,
// and the caller's result is then left unset.
const Item* Lookup(int32_t argc, Value** args) {
    const double number = Kit_Real(Kit_Arg(argc, args, 0));
    if (!(number > -1 && number < 15)) return nullptr;
    return &kItems[int32_t(number)];
}

} // namespace

KIT_SCRIPT(scr_get_inv_name) {
    if (const Item* item = Lookup(argc, args)) Kit_SetString(*result, item->name);
    return result;
}

KIT_SCRIPT(scr_get_inv_desc) {
    if (const Item* item = Lookup(argc, args)) Kit_SetString(*result, item->description);
    return result;
}

KIT_SCRIPT(scr_get_inv_price) {
    if (const Item* item = Lookup(argc, args)) Kit_SetReal(*result, item->price);
    return result;
}
