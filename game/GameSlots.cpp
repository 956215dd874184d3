// The game's instance variables, one list for the whole game: a name's
// place is its slot. Every instance variable of the game's objects is a
// named slot, so a variable that several objects share (hitpoint, canpause)
// is the same slot on each of them; everything reads real 0 until it is
// first written. A variable the code names that this list lacks refuses the
// game when it is installed. Adding one touches only this file and its users.
#include "GameState.h"

namespace {

// In the order their objects arrived.
const char* const kNames[] = {
    // the controller
    "done",
    "mode",
    "goto",
    "resethp",
    "file",
    // the shader manager
    "move",
    // the shared scripts: the score text's caller, the stomp chain's scorer
    "str",
    "hitpoint",
    // the level camera and the world-map cursor
    "canpause",
    // the title screen and the save note
    "menu",
    "menu_choice",
    "ready",
    "autosave",
    "text",
    "i",
    "loadfsave",
    "lightmask",
    "alpha",
    "damaged",
    "failed",
    // the level camera, the music player and the checkpoint
    "docamera",
    "pmeter",
    "ID",
    "switchactive",
    "pmeterdrain",
    "levelmusic",
    "blink",
    // what the camera reads and writes of others: the carried objects' held,
    // the shell's bam, the hero's holding, isrun and jumpnow
    "held",
    "bam",
    "holding",
    "isrun",
    "jumpnow",
    // the opening crawl's stars
    "trig",
    // the pause menu, with what it reads and writes of the trade markers
    // (active, trade) and of the used item it leaves behind (myobject)
    "back",
    "menu_offset",
    "max_menu_choice",
    "pelko_image",
    "label",
    "desc",
    "sigma",
    "blursize",
    "trader",
    "j",
    "active",
    "trade",
    "myobject",
    // the world map: the balloon's place name, the panels' place, room and cut-scene
    "words",
    "name",
    "myroom",
    "scene",
    // the hero's poses (obj_pelko): what its end step and form poses read and write
    "direct",
    "isswim",
    "stompstyle",
    "isfloating",
    "tavik",
    "swimtype",
    "iamkicking",
    "firing",
    "skidnow",
    "isjump",
    "isduck",
    "football",
    // the hero's frame and movement (obj_pelko), the ground pieces and the
    // slopes; the star power's newstar, which the hero reads
    "word",
    "invincible",
    "kk",
    "canturn",
    "noisy",
    "mycolor",
    "floatnow",
    "beefly",
    "isslip",
    "varrun",
    "hspeedmax",
    "newstar",
    // the pipe traveller and the pipe mouths (obj_warppelko, obj_warptop,
    // obj_warpbottom, obj_warpleft, obj_warpright): the cannon it rides and the
    // item it carries
    "cannon",
    "myitem",
    // the doors (obj_door and its kin), the room warps and arrival points
    // (obj_warproom, obj_warpnextroom, obj_postchange) and the door traveller
    // (obj_doorpelko); they also use myroom, ID and myitem
    "set",
    "postx",
    "posty",
    "mine",
    "postchange",
    "posttype",
    // the enemies' parents and bodies (obj_parenemyactive, obj_parenemy2,
    // obj_enemy_eaten): an enemy's body made by its death (imdead), the eaten
    // body's drawing offsets, and what the kill rules read of the killers, the
    // kicked shell's harmpelko and the carried round wumpet's thrown
    "imdead",
    "harmpelko",
    "thrown",
    "bugfix",
    "fixup",
    // the coins, the moving pick-ups and the level prize (obj_pcoin's ID;
    // obj_endlevelitem's bobbing and its light; the light's myobj, which
    // obj_lightsource_attach follows)
    "offset",
    "offsetnext",
    "mylight",
    "myobj",
    // the bumpable blocks (obj_parblock and its children): the block's solid
    // piece; the question blocks (obj_block_multicoin, obj_block_multicoin_shroom,
    // obj_block_sprout): the coin period, the mushroom due and the power-up held;
    // they also use ready and ID
    "mysolid",
    "cointime",
    "mush",
    "sprout",
    // the bricks and the flip block (obj_brick, obj_flipblock, obj_bluebrick,
    // obj_redbrick, obj_flipblock_flip): the turns still to spin; they also use
    // ready, ID and mysolid
    "flips",
    // the balloon lift (obj_balloon): its floor and walls, whether it rises,
    // and the hero's look at boarding
    "c1",
    "c2",
    "c3",
    "moving",
    "drawx",
    "drawspr",
    "drawdir",
    // the slide (obj_slider): whether the hero's invulnerability is its own to clear
    "yayaya",
    // the spin smoke (obj_spinsmoke): how far its stars have flown, and
    // whether they are gone
    "starx",
    "stary",
    "starstop",
    // the message box (obj_messagebox): the line, the portrait, the page
    // shown and the rest; the cut-scenes (obj_cutscene): the backdrop, the
    // script's step and delay, the second figure; what they write of the
    // darkness (ambientlight), the background animator (anibg) and the gift
    // banner (gift, thegift)
    "varmsg",
    "mug",
    "showing",
    "a",
    "new_text",
    "backdrop",
    "cut",
    "time",
    "rasko",
    "ambientlight",
    "anibg",
    "gift",
    "thegift",
    // the darkness overlay (obj_darkness), the colour detector and the light
    // spheres (obj_colordetector, obj_lightball and its children), the
    // background animator (obj_bganimator); they also use lightmask, active,
    // ID, held, mylight and myobj
    "surf",
    "red",
    "green",
    "blue",
    "quiet",
    "mylight2",
    "respawn",
    "numb",
    // the water (obj_watershader): the line it moves to and its shader's clock
    // uniform; the wall run (obj_wallrunner): started working, and its leg
    "target",
    "fix",
    "mydir",
    // the tongue (obj_tounge): its catch, its pieces and where a caught item began
    "hunger",
    "food",
    "powerup",
    "t2",
    "t3",
    "t4",
    "tounge1x",
    "tounge2x",
    "tounge3x",
    "stx",
    "sty",
    // the shoe ride (obj_hobrinshoe): the rider's figure and lift; also offset and offsetnext
    "mypelko",
    "yoffset",
    "stateprev",
    // the moffa's small hops since its last big one; a thrower's passing through ground
    "hopcount",
    "throughsolid",
    // the winged and shoe wumpets, the hyper skorvs and the shell and brick's throw
    "jumptype",
    "amjump",
    "secanim",
    "chargenow",
    "thrownow",
    // the timed spring: its way back is under way
    "timed",
    // the picture coin (obj_vcoin): which coin; the star pedestal: which star it takes
    "picnum",
    "starnum",
    // the gift banner (obj_gotgift): its two lines
    "gifttitle",
    "giftname",
    // the villagers and trade markers (obj_npc, obj_trademarker): the speakers
    // and the after-gift lines; the shop's price multiplier and mode; the
    // card table (obj_blackjack): the deck, the stake, the choice, the
    // scores and aces, the card drawn, where the hero stood, and each card's
    // (obj_bjcard) place and face; the exchange scene's turns and step
    "varwho",
    "gvarmsg",
    "gvarwho",
    "mult",
    "menu_mode",
    "cards",
    "bet",
    "cur",
    "pscore",
    "dscore",
    "phasace",
    "dhasace",
    "val",
    "add",
    "pelx",
    "pely",
    "pelxs",
    "myx",
    "myy",
    "myv",
    "turn",
    "step",
    // the fish (obj_wessowesso): its state and the line it swims on; it also
    // uses direct, offset and offsetnext
    "hopnow",
    "swimspot",
    // the flipper gates and lock flippers (issolid), the blow pipes (their
    // two spouts' sweeps and the bubble just blown), the pipe arrows (the
    // ways they may rest and the drawn angle), the disco balls (the beam's
    // turn, the spin phase and the glow) and the vine heads (warp); they also
    // use ready, ID, active, mylight and myroom
    "issolid",
    "wii",
    "pii",
    "ready2",
    "bubble",
    "up",
    "down",
    "left",
    "right",
    "imgangle",
    "anim",
    "morelight",
    "warp",
};

} // namespace

const CKitSlotList g_GameSlots{kNames, int32_t(sizeof kNames / sizeof kNames[0])};
