// The resources the game's code names, bound by name when the game loads;
// objects and rooms at the indices the code is written against.
#pragma once

#include "gamekit/GameKit.h"

KIT_OBJECT(obj_100pts, 186);
KIT_OBJECT(obj_200pts, 187);
KIT_OBJECT(obj_400pts, 188);
KIT_OBJECT(obj_800pts, 189);
KIT_OBJECT(obj_1000pts, 190);
KIT_OBJECT(obj_2000pts, 191);
KIT_OBJECT(obj_4000pts, 192);
KIT_OBJECT(obj_1uppts, 193);
KIT_OBJECT(obj_persistent, 218);
KIT_OBJECT(obj_shadermanager, 219);
KIT_OBJECT(obj_camera, 225);
KIT_OBJECT(obj_worldcursor, 236);

KIT_ROOM(rmLogo, 0);
KIT_ROOM(rmTitleScreen, 1);

KIT_SPRITE(spr_viewcover);
KIT_SPRITE(spr_messagefont);
KIT_SPRITE(spr_spritefont);
KIT_SPRITE(spr_numbers);

KIT_SOUND(snd_kick);
KIT_SOUND(snd_kick2);
KIT_SOUND(snd_kick3);
KIT_SOUND(snd_kick4);
KIT_SOUND(snd_kick5);
KIT_SOUND(snd_kick6);
KIT_SOUND(snd_kick7);
KIT_SOUND(snd_lucky);

KIT_SHADER(sha_film);

// the title screen, the save note and the save-slot file
KIT_OBJECT(obj_savenote, 208);
KIT_OBJECT(obj_titlescreen, 220);
KIT_ROOM(rmMapScreen, 2);
KIT_ROOM(rmIntro, 4);
KIT_SPRITE(spr_titlescreen);
KIT_SPRITE(spr_titlevignette);
KIT_SOUND(Shrine);
KIT_SOUND(snd_move);
KIT_SOUND(snd_enterstage);
KIT_SOUND(snd_onwego);
KIT_SOUND(snd_wrong);

// The level camera, the music player and the checkpoint.
KIT_OBJECT(obj_pelko, 0);
KIT_OBJECT(obj_warppelko, 1);
KIT_OBJECT(obj_checkpoint, 2);
KIT_OBJECT(obj_musicplayer, 4);
KIT_OBJECT(obj_pcoin, 90);
KIT_OBJECT(obj_spring_hidden, 92);
KIT_OBJECT(obj_pplatform, 96);
KIT_OBJECT(obj_lightball, 117);
KIT_OBJECT(obj_vrex, 121);
KIT_OBJECT(obj_door_hidden, 128);
KIT_OBJECT(obj_door_hidden_locked, 129);
KIT_OBJECT(obj_parenemy2, 138);
KIT_OBJECT(obj_deactivation, 144);
KIT_OBJECT(obj_deadpelko, 146);
KIT_OBJECT(obj_slider, 148);
KIT_OBJECT(obj_hobrinshoe, 151);
KIT_OBJECT(obj_invincibility, 162);
KIT_OBJECT(obj_shell, 167);
KIT_OBJECT(obj_spring_blue, 184);
KIT_OBJECT(obj_smoke, 194);
KIT_OBJECT(obj_pauseshade, 202);
KIT_OBJECT(obj_pelkostart, 226);
KIT_SPRITE(spr_healthmeter);
KIT_SPRITE(spr_coinhud);
KIT_SPRITE(spr_pmeter);
KIT_SOUND(snd_pmeter);
KIT_SOUND(snd_grunda);
KIT_SOUND(Timer);
KIT_SOUND(snd_whistle);
KIT_SHADER(sha_bloom);

// the music player's creation codes: the level tracks
KIT_SOUND(Baw);
KIT_SOUND(Crystal);
KIT_SOUND(Dance);
KIT_SOUND(Frostier);
KIT_SOUND(Frostiest);
KIT_SOUND(Frosty);
KIT_SOUND(Jazz);

// the logo and the opening crawl
KIT_OBJECT(obj_intro, 222);
KIT_OBJECT(obj_intro_vstars, 223);
KIT_ROOM(rmCutscene, 3);
KIT_SPRITE(spr_largedark);
KIT_SOUND(snd_voskarfall);

// the pause menu
KIT_OBJECT(obj_darkness, 5);
KIT_OBJECT(obj_trademarker, 115);
KIT_OBJECT(obj_mushroom, 153);
KIT_OBJECT(obj_1up, 154);
KIT_OBJECT(obj_star, 156);
KIT_OBJECT(obj_invitemused, 158);
KIT_SPRITE(spr_pause);
KIT_SPRITE(spr_invitems);
KIT_SPRITE(spr_vcoin);
KIT_SPRITE(spr_vstars);
KIT_SPRITE(spr_spkeys);
KIT_SPRITE(spr_pelko_big_walk);
KIT_SPRITE(spr_pelko_fire_walk);
KIT_SPRITE(spr_pelko_frog_walk);
KIT_SPRITE(spr_pelko_hammer_walk);
KIT_SPRITE(spr_pelko_ninja_walk);
KIT_SPRITE(spr_pelko_bee_walk);
KIT_SPRITE(spr_mushroom);
KIT_SPRITE(spr_emberbloom);
KIT_SPRITE(spr_wadegarb);
KIT_SPRITE(spr_clubmantle);
KIT_SPRITE(spr_ninjasuit);
KIT_SPRITE(spr_waspcrown);
KIT_SOUND(snd_pause);
KIT_SOUND(snd_correct);
KIT_SHADER(sha_blur);

// the world map
KIT_OBJECT(obj_worldpanel, 237);
KIT_OBJECT(obj_worldtree, 238);
KIT_OBJECT(obj_worldwater, 239);
KIT_OBJECT(obj_lightrock, 240);
KIT_SPRITE(spr_balloon_world);
KIT_SPRITE(spr_worldbox);
KIT_SPRITE(spr_worldtreesnow);
KIT_SPRITE(spr_worldwater);
KIT_SOUND(snd_wind);

// the hero's poses and the sprite scripts of its companions
KIT_OBJECT(obj_football, 159);
KIT_SPRITE(spr_bigmask);
KIT_SPRITE(spr_smallmask);
KIT_SPRITE(spr_pelko_big_skid);
KIT_SPRITE(spr_pelko_big_run);
KIT_SPRITE(spr_pelko_big_jump);
KIT_SPRITE(spr_pelko_big_runjump);
KIT_SPRITE(spr_pelko_big_warp);
KIT_SPRITE(spr_pelko_big_swim);
KIT_SPRITE(spr_pelko_big_hold);
KIT_SPRITE(spr_pelko_big_climb);
KIT_SPRITE(spr_pelko_big_kick);
KIT_SPRITE(spr_pelko_big_duck);
KIT_SPRITE(spr_pelko_big_slide);
KIT_SPRITE(spr_pelko_fire_skid);
KIT_SPRITE(spr_pelko_fire_run);
KIT_SPRITE(spr_pelko_fire_jump);
KIT_SPRITE(spr_pelko_fire_runjump);
KIT_SPRITE(spr_pelko_fire_warp);
KIT_SPRITE(spr_pelko_fire_swim);
KIT_SPRITE(spr_pelko_fire_hold);
KIT_SPRITE(spr_pelko_fire_climb);
KIT_SPRITE(spr_pelko_fire_kick);
KIT_SPRITE(spr_pelko_fire_shoot);
KIT_SPRITE(spr_pelko_fire_slide);
KIT_SPRITE(spr_pelko_hammer_skid);
KIT_SPRITE(spr_pelko_hammer_run);
KIT_SPRITE(spr_pelko_hammer_jump);
KIT_SPRITE(spr_pelko_hammer_runjump);
KIT_SPRITE(spr_pelko_hammer_warp);
KIT_SPRITE(spr_pelko_hammer_swim);
KIT_SPRITE(spr_pelko_hammer_hold);
KIT_SPRITE(spr_pelko_hammer_climb);
KIT_SPRITE(spr_pelko_hammer_kick);
KIT_SPRITE(spr_pelko_hammer_duck);
KIT_SPRITE(spr_pelko_hammer_slide);
KIT_SPRITE(spr_pelko_frog_jump);
KIT_SPRITE(spr_pelko_frog_warp);
KIT_SPRITE(spr_pelko_frog_swim);
KIT_SPRITE(spr_pelko_frog_swim2);
KIT_SPRITE(spr_pelko_frog_swim3);
KIT_SPRITE(spr_pelko_frog_hold);
KIT_SPRITE(spr_pelko_frog_climb);
KIT_SPRITE(spr_pelko_frog_kick);
KIT_SPRITE(spr_pelko_frog_slide);
KIT_SPRITE(spr_pelko_ninja_skid);
KIT_SPRITE(spr_pelko_ninja_run);
KIT_SPRITE(spr_pelko_ninja_jump);
KIT_SPRITE(spr_pelko_ninja_runjump);
KIT_SPRITE(spr_pelko_ninja_warp);
KIT_SPRITE(spr_pelko_ninja_swim);
KIT_SPRITE(spr_pelko_ninja_hold);
KIT_SPRITE(spr_pelko_ninja_climb);
KIT_SPRITE(spr_pelko_ninja_kick);
KIT_SPRITE(spr_pelko_ninja_shoot);
KIT_SPRITE(spr_pelko_ninja_duck);
KIT_SPRITE(spr_pelko_ninja_slide);
KIT_SPRITE(spr_pelko_ninja_wallclimb);
KIT_SPRITE(spr_pelko_bee_skid);
KIT_SPRITE(spr_pelko_bee_run);
KIT_SPRITE(spr_pelko_bee_jump);
KIT_SPRITE(spr_pelko_bee_runjump);
KIT_SPRITE(spr_pelko_bee_warp);
KIT_SPRITE(spr_pelko_bee_swim);
KIT_SPRITE(spr_pelko_bee_hold);
KIT_SPRITE(spr_pelko_bee_climb);
KIT_SPRITE(spr_pelko_bee_kick);
KIT_SPRITE(spr_pelko_bee_duck);
KIT_SPRITE(spr_pelko_bee_slide);
KIT_SOUND(snd_skid);

// The hero, the ground pieces and the slopes.
KIT_OBJECT(obj_solid, 7);
KIT_OBJECT(obj_solidtop, 8);
KIT_OBJECT(obj_climb, 9);
KIT_OBJECT(obj_swim, 10);
KIT_PATH(pth_bubbles);
KIT_OBJECT(obj_slippery, 11);
KIT_OBJECT(obj_slopeparent, 140);
KIT_OBJECT(obj_licker, 149);
KIT_OBJECT(obj_wallrunner, 150);
KIT_OBJECT(obj_bubble, 198);
KIT_SPRITE(spr_skidsmoke);
KIT_SPRITE(spr_splash);
KIT_SOUND(snd_swim);
KIT_SOUND(snd_spin);
KIT_SOUND(snd_jump);
KIT_SOUND(snd_bump);

// the hero's damage and death, and the dead hero
KIT_OBJECT(obj_statuesmoke, 195);
KIT_ROOM(rmGameOver, 52);
KIT_SOUND(snd_magic);
KIT_SOUND(snd_ow);
KIT_SOUND(snd_warp);
KIT_SOUND(snd_tarampa);
KIT_SOUND(Dead);
KIT_SOUND(Star);

// the pipe mouths and the pipe traveller
KIT_SOUND(snd_explode);
// the doors, the room warps and arrival points, the door traveller
KIT_OBJECT(obj_door, 126);
KIT_OBJECT(obj_postchange, 133);
KIT_OBJECT(obj_warproom, 134);
KIT_OBJECT(obj_warpnextroom, 135);
KIT_OBJECT(obj_doorpelko, 147);
KIT_OBJECT(obj_shard, 181);
KIT_OBJECT(obj_explosion, 200);
KIT_SPRITE(spr_door);
KIT_SPRITE(spr_door_hidden);
KIT_SPRITE(spr_darkdoor);
KIT_SPRITE(spr_golddoor);
KIT_SPRITE(spr_door_lock);
KIT_SPRITE(spr_door_inside);
KIT_SPRITE(spr_pelkomug);
KIT_SOUND(snd_door);
KIT_SOUND(snd_break);
// the enemies' parents and bodies and the walking wumpet
KIT_OBJECT(obj_wumpet, 49);
KIT_OBJECT(obj_parenemyactive, 139);
KIT_OBJECT(obj_enemy_dead, 163);
KIT_OBJECT(obj_enemy_stomped, 164);
KIT_OBJECT(obj_enemy_eaten, 165);
KIT_OBJECT(obj_stomped, 166);
KIT_OBJECT(obj_spinsmoke, 196);
KIT_SPRITE(spr_wumpet);
KIT_SPRITE(spr_gorlet_dead);
// the carry protocol and the key
KIT_OBJECT(obj_key, 116);
KIT_OBJECT(obj_door_locked, 127);
KIT_OBJECT(obj_holdparent, 141);
KIT_OBJECT(obj_parblock, 142);
KIT_SOUND(snd_chest);
// the hazards' contact and the pipe plants
KIT_OBJECT(obj_spinthump, 197);
KIT_SOUND(snd_stomp);
// the coins, the moving pick-ups and the level prize
KIT_OBJECT(obj_coin, 89);
KIT_OBJECT(obj_poison, 155);
KIT_OBJECT(obj_blockcoin, 174);
KIT_OBJECT(obj_veggiecoin, 175);
KIT_OBJECT(obj_sparkletrail, 199);
KIT_OBJECT(obj_lightsource_attach, 212);
KIT_OBJECT(obj_endlevelitem, 227);
KIT_SPRITE(spr_pcoin);
KIT_SOUND(snd_coin);
KIT_SOUND(snd_powerup);
KIT_SOUND(snd_jwin);
KIT_SOUND(Winner);
// the block parent and the question blocks
KIT_OBJECT(obj_powerupsprout, 157);
KIT_OBJECT(obj_viner, 176);
KIT_OBJECT(obj_pipenet_activator, 206);
KIT_SPRITE(spr_qblock_empty);
KIT_SPRITE(spr_1up);
KIT_SPRITE(spr_poison);
KIT_SPRITE(spr_star);
KIT_SPRITE(spr_hobrinshoe);
KIT_SOUND(snd_sprout);
// the bricks, the flip block and the throwable bricks
KIT_OBJECT(obj_brick, 34);
KIT_OBJECT(obj_flipblock, 35);
KIT_OBJECT(obj_bluebrick, 36);
KIT_OBJECT(obj_redbrick, 37);
KIT_OBJECT(obj_flipblock_flip, 178);
KIT_OBJECT(obj_thrownbrick, 179);
KIT_OBJECT(obj_redbrick_th, 180);
KIT_SPRITE(spr_shard_y);

// the opening rooms: the shop's door back into the town
KIT_ROOM(rmTutorial, 5);
KIT_ROOM(rmFrostByteTown, 6);
KIT_ROOM(rmFrostByteShop, 7);
// the room warps' targets in the towns
KIT_ROOM(rmKiloByteBurg, 19);
KIT_ROOM(rmBlackjack, 21);
KIT_ROOM(rmUnderByteVillage, 35);
KIT_ROOM(rmUnderByteLibrary, 36);
// the level-start banner
KIT_SPRITE(spr_pelkostart);
// the balloon lift
KIT_OBJECT(obj_balloon, 3);
KIT_OBJECT(obj_balloon_top, 204);
KIT_SPRITE(spr_balloon);
KIT_SOUND(snd_byebye);
// the kill masks, the explosion and the slide
KIT_OBJECT(obj_slope_r, 14);
KIT_OBJECT(obj_slope_l, 15);
KIT_OBJECT(obj_slope_sr, 16);
KIT_OBJECT(obj_slope_sl, 17);
KIT_OBJECT(obj_powkiller, 183);
KIT_OBJECT(obj_stomp, 207);
KIT_SOUND(snd_stomp2);
// the effect objects, the power-up sprout and the question blocks' looks
KIT_OBJECT(obj_getshoe, 152);
KIT_SPRITE(spr_smoke);
KIT_SPRITE(spr_spinstar);
KIT_SPRITE(spr_brick);
KIT_SOUND(snd_spinstomp);
// the message box, the cut-scenes and the game-over screen
KIT_OBJECT(obj_messagebox, 201);
KIT_OBJECT(obj_gotgift, 213);
KIT_OBJECT(obj_cutscene, 229);
KIT_OBJECT(obj_actor, 217);
KIT_OBJECT(obj_gameover, -1);
KIT_OBJECT(obj_bganimator, 6);
KIT_OBJECT(obj_lightsource, 145);
KIT_ROOM(rmAuroraHeights, 13);
KIT_ROOM(rmKaleidoscopeNetwork, 28);
KIT_ROOM(rmVortaneHorizon, 40);
KIT_SPRITE(spr_messagebox);
KIT_SPRITE(spr_raskomug);
KIT_SPRITE(spr_nibomug_blue);
KIT_SPRITE(spr_nibomug_green);
KIT_SPRITE(spr_nibomug_red);
KIT_SPRITE(spr_nibo);
KIT_BACKGROUND(bg_snowhills);
KIT_BACKGROUND(bg_nightsky_0);
KIT_BACKGROUND(bg_nightsky_1);
KIT_BACKGROUND(bg_nightsky_2);
KIT_BACKGROUND(bg_mountains);
KIT_BACKGROUND(bg_whitepalace);
KIT_SOUND(GameOver);
KIT_SPRITE(spr_gameover);
// the darkness overlay and the light sources, the colour detector and the
// signal blocker, the light spheres, the background animator
KIT_OBJECT(obj_colordetector, 30);
KIT_OBJECT(obj_signalblocker, 32);
KIT_OBJECT(obj_gemstone, 82);
KIT_OBJECT(obj_light_red, 209);
KIT_OBJECT(obj_light_green, 210);
KIT_OBJECT(obj_light_blue, 211);
KIT_OBJECT(obj_vstar_carry, 216);
KIT_SPRITE(spr_megadark);
KIT_SPRITE(spr_smalldark);
KIT_BACKGROUND(bg_icecave_0);
KIT_BACKGROUND(bg_icecave_1);
KIT_BACKGROUND(bg_icecave_2);
KIT_BACKGROUND(bg_cave_0);
KIT_BACKGROUND(bg_cave_1);
KIT_BACKGROUND(bg_cave_2);
// the water, its level block and detector, the wall run and its ramps
KIT_OBJECT(obj_islope_sr, 20);
KIT_OBJECT(obj_islope_sl, 21);
KIT_OBJECT(obj_waterlevelblock, 31);
KIT_OBJECT(obj_waterdetector, 33);
KIT_OBJECT(obj_watershader, 83);
KIT_OBJECT(obj_walltriangle_r, 101);
KIT_OBJECT(obj_walltriangle_ir, 102);
KIT_OBJECT(obj_walltriangle_l, 103);
KIT_OBJECT(obj_walltriangle_il, 104);
KIT_SPRITE(spr_watertop);
KIT_SPRITE(spr_watertop_g);
KIT_SPRITE(spr_watertop_r);
KIT_SHADER(sha_water);
// the hero's attacks: the football, the shuriken and the tongue
KIT_OBJECT(obj_parprojectile, 143);
KIT_OBJECT(obj_shuriken, 161);
KIT_OBJECT(obj_tounge, 160);
KIT_OBJECT(obj_npc, 114);
KIT_OBJECT(obj_spring_timed, 93);
KIT_SPRITE(spr_football);
KIT_SPRITE(spr_shuriken);
KIT_SPRITE(spr_tounge);
KIT_SPRITE(spr_pelko_hammer_shoot);
KIT_SOUND(snd_hammer);
KIT_SOUND(snd_fireball);
KIT_SOUND(snd_lick);
KIT_SOUND(snd_eat);
// star power, the star and the shoe ride
KIT_SPRITE(spr_sparkles);
KIT_SOUND(snd_haahaa);
// the shooters: the enemies' projectiles, the pipe plants that jump and spit,
// the throwers, the flower and the walkers that climb, hop or wear shells
KIT_OBJECT(obj_plantfire, 169);
KIT_OBJECT(obj_daskhammer, 171);
KIT_OBJECT(obj_daskfire, 172);
KIT_OBJECT(obj_fennaball, 173);
KIT_SPRITE(spr_smallerdark);
KIT_SPRITE(spr_shell_pryle);
KIT_SPRITE(spr_shell_pryle_down);
KIT_SPRITE(spr_bolvaster);
KIT_SPRITE(spr_bolvaster_throw);
KIT_SPRITE(spr_skaldor);
KIT_SPRITE(spr_skaldor_spit);
// the winged, round and shoe wumpets, the skorvs, the shell, the held round
// wumpet and the thrown brick
KIT_OBJECT(obj_parawumpet, 50);
KIT_OBJECT(obj_roundwumpet, 51);
KIT_OBJECT(obj_shoewumpet, 52);
KIT_OBJECT(obj_skorv, 53);
KIT_OBJECT(obj_skorv_red, 54);
KIT_OBJECT(obj_skorv_hyper, 55);
KIT_OBJECT(obj_paraskorv, 56);
KIT_OBJECT(obj_paraskorv_red, 57);
KIT_OBJECT(obj_paraskorv_hyper, 58);
KIT_OBJECT(obj_jumpingskorv, 59);
KIT_OBJECT(obj_roundwumpet_hold, 168);
KIT_OBJECT(obj_shard_flash, 182);
KIT_OBJECT(obj_blockbumper, 205);
KIT_SPRITE(spr_parawumpet);
KIT_SPRITE(spr_parawumpet2);
KIT_SPRITE(spr_roundwumpet);
KIT_SPRITE(spr_hobrinhead);
KIT_SPRITE(spr_shell);
KIT_SPRITE(spr_shell_down);
KIT_SPRITE(spr_shell_red);
KIT_SPRITE(spr_shell_red_down);
KIT_SPRITE(spr_shell_hyper);
KIT_SPRITE(spr_shell_hyper_down);

// the puzzle blocks, platforms and springs
KIT_OBJECT(obj_block_coin, 23);
KIT_OBJECT(obj_block_sprout, 26);
KIT_OBJECT(obj_donut, 40);
KIT_OBJECT(obj_onoffblock, 41);
KIT_OBJECT(obj_onoffplatform, 42);
KIT_OBJECT(obj_onoffblock_green, 43);
KIT_OBJECT(obj_onoffblock_red, 44);
KIT_OBJECT(obj_onoffblock_blue, 45);
KIT_OBJECT(obj_area_green, 46);
KIT_OBJECT(obj_area_red, 47);
KIT_OBJECT(obj_area_blue, 48);
KIT_OBJECT(obj_up, 241);
KIT_OBJECT(obj_down, 242);
KIT_OBJECT(obj_left, 243);
KIT_OBJECT(obj_right, 244);
KIT_SPRITE(spr_donut);
KIT_SPRITE(spr_donut_shake);
KIT_SPRITE(spr_onoffplatform);
KIT_SPRITE(spr_poutline);
KIT_SPRITE(spr_pplatform);
KIT_SOUND(snd_spring);
KIT_SOUND(snd_superspring);
KIT_SOUND(snd_wuhey);
// the item-use effects, the gift banner, the picture coins, the star pedestals and the final dispel
KIT_OBJECT(obj_vcoin_fake, 214);
KIT_OBJECT(obj_vcoin, 228);
KIT_OBJECT(obj_vstar_pedestal, 234);
KIT_OBJECT(obj_vstar_dispel, 235);
KIT_SPRITE(spr_gotgift);
KIT_SPRITE(spr_worldpanel);
KIT_SPRITE(spr_vcoin_flip);
KIT_SOUND(snd_ruvelin);
// the villagers, the trade markers, the shop, the card game and the exchange folder
KIT_OBJECT(obj_shop, 203);
KIT_OBJECT(obj_salvotte_bj, 231);
KIT_OBJECT(obj_blackjack, 232);
KIT_OBJECT(obj_bjcard, 233);
KIT_OBJECT(obj_exchange, 230);
KIT_OBJECT(obj_receivedkey, 215);
KIT_SPRITE(spr_nibomug_yellow);
KIT_SPRITE(spr_sobrellemug_pink);
KIT_SPRITE(spr_sobrellemug_purple);
KIT_SPRITE(spr_sobrellemug_cyan);
KIT_SPRITE(spr_sobrellemug_orange);
KIT_SPRITE(spr_salvottemug);
KIT_SPRITE(spr_cardgame_flip);
KIT_SPRITE(spr_cardgame_cards);
KIT_SPRITE(spr_cursor_bj);
KIT_SOUND(snd_message);
// the fish, the fence crawlers, the little spark, the fire bars, the lava ball and the falling spike
KIT_OBJECT(obj_wessowesso, 71);
KIT_OBJECT(obj_spikedwesso, 72);
KIT_OBJECT(obj_netskorv, 73);
KIT_OBJECT(obj_netspark, 74);
KIT_OBJECT(obj_littlespark, 75);
KIT_OBJECT(obj_firebar, 76);
KIT_OBJECT(obj_firebar_large, 77);
KIT_OBJECT(obj_crindle_bounce, 78);
KIT_OBJECT(obj_fallingspike, 113);
KIT_OBJECT(obj_firebarball, 170);
KIT_SPRITE(spr_greenwesso);
KIT_SPRITE(spr_netskorv);
KIT_SPRITE(spr_netskorv2);
KIT_SPRITE(spr_netskorvturn);
// the pipe network, the flipper gates and lock flippers, the blow pipes and the vines
KIT_OBJECT(obj_vine, 84);
KIT_OBJECT(obj_flippers_top, 105);
KIT_OBJECT(obj_flippers_bottom, 106);
KIT_OBJECT(obj_flippers_left, 107);
KIT_OBJECT(obj_flippers_right, 108);
KIT_OBJECT(obj_pipenet, 118);
KIT_OBJECT(obj_vinewarp, 177);
KIT_OBJECT(obj_blownbubble, 185);
KIT_SPRITE(spr_pipearrow);
KIT_SPRITE(spr_discoball);
KIT_SPRITE(spr_trianglemask);
KIT_SPRITE(spr_triangledark);
