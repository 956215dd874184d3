// The game's state as its code names it. The 43 globals live in the compiled
// code's global slots; the instance variables are slots bound by name,
// listed once for the whole game in GameSlots.cpp. Everything reads real 0
// until it is first written.
#pragma once

#include "gamekit/GameKit.h"

KIT_GLOBAL_COUNT(43);
KIT_GVAR(state, 0);
KIT_GVAR(dll_file_text_open_write, 1);
KIT_GVAR(dll_file_text_write_string, 2);
KIT_GVAR(dll_file_text_open_read, 3);
KIT_GVAR(dll_file_text_read_string, 4);
KIT_GVAR(dll_file_text_writeln, 5);
KIT_GVAR(dll_file_text_readln, 6);
KIT_GVAR(dll_file_text_close, 7);
KIT_GVAR(dll_file_exists, 8);
KIT_GVAR(dll_directory_exists, 9);
KIT_GVAR(dll_directory_create, 10);
KIT_GVAR(shoestate, 11);
KIT_GVAR(shallihold, 12);
KIT_GVAR(hp, 13);
KIT_GVAR(postchange, 14);
KIT_GVAR(posttype, 15);
KIT_GVAR(postx, 16);
KIT_GVAR(posty, 17);
KIT_GVAR(pelkostart, 18);
KIT_GVAR(midwaypoint, 19);
KIT_GVAR(midwaylife, 20);
KIT_GVAR(midwayroom, 21);
KIT_GVAR(onoffblock, 22);
KIT_GVAR(stelvan, 23);
KIT_GVAR(activeshader, 24);
KIT_GVAR(levelmusic, 25);
KIT_GVAR(coins, 26);
KIT_GVAR(carrieditem, 27);
KIT_GVAR(carriedsprite, 28);
// The six key-item flags; the save slots and the pause menu know them as
// the key stars.
KIT_GVAR(specialitems, 29);
KIT_GVAR(messagefont, 30);
KIT_GVAR(inventory, 31);
KIT_GVAR(costumes, 32);
KIT_GVAR(font, 33);
KIT_GVAR(vcoin, 34);
KIT_GVAR(wdigits, 35);
KIT_GVAR(worldmap, 36);
KIT_GVAR(exchange, 37);
KIT_GVAR(zswitch, 38);
KIT_GVAR(balloonx, 39);
KIT_GVAR(balloony, 40);
KIT_GVAR(autosave, 41);
KIT_GVAR(file, 42);

// The game's slot list (GameSlots.cpp), which KS(name) and KSLOT(name) bind against.
extern const CKitSlotList g_GameSlots;
KIT_SLOTS(g_GameSlots);
