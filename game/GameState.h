// The game's state as its code names it. The 43 globals live in the compiled
// code's global slots; every instance variable of the game's objects is a
// named slot, one list for the whole game, so a variable that several
// objects share (hitpoint, canpause) is the same slot on each of them.
// Everything reads real 0 until it is first written.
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

// Instance variables, in the order their objects arrived.
KIT_SLOT_COUNT(102);
// the controller
KIT_VAR(done, 0);
KIT_VAR(mode, 1);
KIT_VAR(goto, 2);
KIT_VAR(resethp, 3);
KIT_VAR(file, 4);
// the shader manager
KIT_VAR(move, 5);
// the shared scripts: the score text's caller, the stomp chain's scorer
KIT_VAR(str, 6);
KIT_VAR(hitpoint, 7);
// the level camera and the world-map cursor
KIT_VAR(canpause, 8);
// the title screen and the save note
KIT_VAR(menu, 9);
KIT_VAR(menu_choice, 10);
KIT_VAR(ready, 11);
KIT_VAR(autosave, 12);
KIT_VAR(text, 13);
KIT_VAR(i, 14);
KIT_VAR(loadfsave, 15);
KIT_VAR(lightmask, 16);
KIT_VAR(alpha, 17);
KIT_VAR(damaged, 18);
// the level camera, the music player and the checkpoint
KIT_VAR(docamera, 19);
KIT_VAR(pmeter, 20);
KIT_VAR(ID, 21);
KIT_VAR(switchactive, 22);
KIT_VAR(pmeterdrain, 23);
KIT_VAR(levelmusic, 24);
KIT_VAR(blink, 25);
// what the camera reads and writes of others: the carried objects' held,
// the shell's bam, the hero's holding, isrun and jumpnow
KIT_VAR(held, 26);
KIT_VAR(bam, 27);
KIT_VAR(holding, 28);
KIT_VAR(isrun, 29);
KIT_VAR(jumpnow, 30);
// the opening crawl's stars
KIT_VAR(trig, 31);
// the pause menu, with what it reads and writes of the trade markers
// (active, trade) and of the used item it leaves behind (myobject)
KIT_VAR(back, 32);
KIT_VAR(menu_offset, 33);
KIT_VAR(max_menu_choice, 34);
KIT_VAR(pelko_image, 35);
KIT_VAR(label, 36);
KIT_VAR(desc, 37);
KIT_VAR(sigma, 38);
KIT_VAR(blursize, 39);
KIT_VAR(trader, 40);
KIT_VAR(j, 41);
KIT_VAR(active, 42);
KIT_VAR(trade, 43);
KIT_VAR(myobject, 44);
// the world map: the balloon's place name, the panels' place, room and cut-scene
KIT_VAR(words, 45);
KIT_VAR(name, 46);
KIT_VAR(myroom, 47);
KIT_VAR(scene, 48);
// the hero's poses (obj_pelko): what its end step and form poses read and write
KIT_VAR(direct, 49);
KIT_VAR(isswim, 50);
KIT_VAR(stompstyle, 51);
KIT_VAR(isfloating, 52);
KIT_VAR(tavik, 53);
KIT_VAR(swimtype, 54);
KIT_VAR(iamkicking, 55);
KIT_VAR(firing, 56);
KIT_VAR(skidnow, 57);
KIT_VAR(isjump, 58);
KIT_VAR(isduck, 59);
KIT_VAR(football, 60);
// the hero's frame and movement (obj_pelko), the ground pieces and the
// slopes; the star power's newstar, which the hero reads
KIT_VAR(word, 61);
KIT_VAR(invincible, 62);
KIT_VAR(kk, 63);
KIT_VAR(canturn, 64);
KIT_VAR(noisy, 65);
KIT_VAR(mycolor, 66);
KIT_VAR(floatnow, 67);
KIT_VAR(beefly, 68);
KIT_VAR(isslip, 69);
KIT_VAR(varrun, 70);
KIT_VAR(hspeedmax, 71);
KIT_VAR(newstar, 72);
// the pipe traveller and the pipe mouths (obj_warppelko, obj_warptop,
// obj_warpbottom, obj_warpleft, obj_warpright): the cannon it rides and the
// item it carries
KIT_VAR(cannon, 73);
KIT_VAR(myitem, 74);
// the doors (obj_door and its kin), the room warps and arrival points
// (obj_warproom, obj_warpnextroom, obj_postchange) and the door traveller
// (obj_doorpelko); they also use myroom, ID and myitem
KIT_VAR(set, 75);
KIT_VAR(postx, 76);
KIT_VAR(posty, 77);
KIT_VAR(mine, 78);
KIT_VAR(postchange, 79);
KIT_VAR(posttype, 80);
// the enemies' parents and bodies (obj_parenemyactive, obj_parenemy2,
// obj_enemy_eaten): an enemy's body made by its death (imdead), the eaten
// body's drawing offsets, and what the kill rules read of the killers, the
// kicked shell's harmpelko and the carried round wumpet's thrown
KIT_VAR(imdead, 81);
KIT_VAR(harmpelko, 82);
KIT_VAR(thrown, 83);
KIT_VAR(bugfix, 84);
KIT_VAR(fixup, 85);
// the coins, the moving pick-ups and the level prize (obj_pcoin's ID;
// obj_endlevelitem's bobbing and its light; the light's myobj, which
// obj_lightsource_attach follows)
KIT_VAR(offset, 86);
KIT_VAR(offsetnext, 87);
KIT_VAR(mylight, 88);
KIT_VAR(myobj, 89);
// the bumpable blocks (obj_parblock and its children): the block's solid
// piece; the question blocks (obj_block_multicoin, obj_block_multicoin_shroom,
// obj_block_sprout): the coin period, the mushroom due and the power-up held;
// they also use ready and ID
KIT_VAR(mysolid, 90);
KIT_VAR(cointime, 91);
KIT_VAR(mush, 92);
KIT_VAR(sprout, 93);
// the bricks and the flip block (obj_brick, obj_flipblock, obj_bluebrick,
// obj_redbrick, obj_flipblock_flip): the turns still to spin; they also use
// ready, ID and mysolid
KIT_VAR(flips, 94);
// the balloon lift (obj_balloon): its floor and walls, whether it rises,
// and the hero's look at boarding
KIT_VAR(c1, 95);
KIT_VAR(c2, 96);
KIT_VAR(c3, 97);
KIT_VAR(moving, 98);
KIT_VAR(drawx, 99);
KIT_VAR(drawspr, 100);
KIT_VAR(drawdir, 101);
