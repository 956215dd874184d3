// The game's scripts, called directly by the code that uses them, and the
// helpers that several objects share.
#pragma once

#include <initializer_list>
#include <string>

#include "gamekit/GameKit.h"

KIT_SCRIPT_DECL(FS_init);
KIT_SCRIPT_DECL(FS_file_text_open_write);
KIT_SCRIPT_DECL(FS_file_text_write_string);
KIT_SCRIPT_DECL(FS_file_text_writeln);
KIT_SCRIPT_DECL(FS_file_text_open_read);
KIT_SCRIPT_DECL(FS_file_text_read_string);
KIT_SCRIPT_DECL(FS_file_text_readln);
KIT_SCRIPT_DECL(FS_file_text_close);
KIT_SCRIPT_DECL(FS_file_exists);
KIT_SCRIPT_DECL(FS_directory_exists);
KIT_SCRIPT_DECL(FS_directory_create);
KIT_SCRIPT_DECL(scr_score);
KIT_SCRIPT_DECL(scr_pointscale);
KIT_SCRIPT_DECL(string_reverse);
KIT_SCRIPT_DECL(string_make_width);
KIT_SCRIPT_DECL(turn_towards_direction);
KIT_SCRIPT_DECL(scr_get_inv_name);
KIT_SCRIPT_DECL(scr_get_inv_desc);
KIT_SCRIPT_DECL(scr_get_inv_price);
// the hero's poses for its companions
KIT_SCRIPT_DECL(scr_pelkowalk);
KIT_SCRIPT_DECL(scr_pelkorun);
KIT_SCRIPT_DECL(scr_pelkorunjump);
KIT_SCRIPT_DECL(scr_pelkohold);
KIT_SCRIPT_DECL(scr_pelkowarp);
KIT_SCRIPT_DECL(scr_pelkoslide);

// A point pop-up of the given value: awards it at creation, then floats up
// until its speed has run out (game/shared/PointPopup.cpp).
void PointPopup_Create(Instance* self, Instance* other, double points);
void PointPopup_Step(Instance* self, Instance* other);

// The save-slot file (game/shared/SaveSlot.cpp): a slot's path, the slot
// named by the global file written from the game's state (the empty text,
// or why the file could not be written), a slot file
// checked whole, and the slot named by file read into the state when it is
// whole (false, and nothing changed, when it is not).
std::string SaveSlot_Path(Instance* self, Instance* other, double slot);
std::string SaveSlot_Write(Instance* self, Instance* other);
bool SaveSlot_Intact(Instance* self, Instance* other, const std::string& path);
bool SaveSlot_Read(Instance* self, Instance* other);

// Health, score and coins in the screen's corners, in the current font
// (game/shared/Hud.cpp).
void Hud_DrawCounters(Instance* self, Instance* other, double alpha);
// White text at (x, y) with a dark outline a pixel wide, in the current font
// and alignment, so it reads over any ground.
void Hud_DrawOutlinedText(Instance* self, Instance* other, double x, double y, const std::string& text, double alpha);

// The hero's forms and the sprites of their poses (game/shared/HeroForms.cpp),
// for the hero's own poses and for the companions that show it.
struct HeroFormSprites {
    // -1 where the form has no such pose. The frog has no run: its run and
    // run-jump sprites are its walk, as the companions show it.
    int32_t walk, skid, run, jump, runjump, warp, swim, hold, climb, kick;
    int32_t shoot, airshoot; // the throw, standing and in the air
    int32_t duck, slide;
};
// The sprites of the form the value of the global state names; false for a
// value that is none of the six forms.
bool HeroForm_Sprites(double state, HeroFormSprites& out);
// Self shows the pose of the hero's current form; under no form its sprite stays.
void HeroForm_ShowPose(Instance* self, Instance* other, int32_t HeroFormSprites::*pose);

// A puff of skid smoke made at (x, y), in front of sliding or skidding feet:
// an obj_smoke showing spr_skidsmoke just above the hero; its id
// (game/shared/SkidPuff.cpp).
double Smoke_SkidPuff(Instance* self, Instance* other, double x, double y);

// Ground met from above (game/shared/Ground.cpp): self, height pixels tall,
// falling onto the piece other with its top more than 11 pixels above the
// piece's stands on it and stops; any other touch passes. Lifting: self goes
// up a pixel at a time until its box is clear of every slope.
bool Ground_Land(Instance* self, Instance* other, double height); // true: it landed
void Ground_LiftOutOfSlopes(Instance* self, Instance* other);

// A slope's pull on a hero who walks toward its low side (downhill: 1 right,
// -1 left), by its gradient times his horizontal speed
// (game/shared/SlopePull.cpp).
void Slope_Pull(Instance* self, Instance* other, double gradient, double downhill);

// A pipe mouth's entry (game/shared/PipeMouth.cpp): while the hero's mask
// meets the mouth's entry band, the hero becomes the pipe traveller, set off
// into the pipe from the mouth's start point. Band and start point are
// relative to the mouth's top-left corner; direction in degrees.
struct PipeMouth {
    double bandLeft, bandTop, bandRight, bandBottom;
    double startX, startY;
    double direction;
};
void PipeMouth_Enter(Instance* self, Instance* other, const PipeMouth& mouth);

// The star power's colours, blue, red, green, yellow, magenta and orange, one
// for each step of its cycle, 0 to 5 (game/shared/StarColours.cpp); a step
// outside the cycle gives the first.
double Star_Colour(double step);
// The colour of the caller's step (noisy), which moves on to the next, back
// to 0 after 5.
double Star_NextColour(Instance* self, Instance* other);
// A line said with a portrait (game/shared/Message.cpp): a message box that
// freezes the room until the player has read it; its id. Whoever says it
// goes on through an alarm of its own, which waits while the box is open.
double Message_Show(Instance* self, Instance* other, double mug, const std::string& text);
// Puts the room to sleep behind a still of view 0, kept in `back`, with the
// controller, the darkness and the full-screen shader left running; whoever
// freezes it wakes what it needs (game/shared/Message.cpp).
void Room_FreezeBehindStill(Instance* self, Instance* other);

// Room changes through the controller's fade (game/shared/RoomWarp.cpp): to
// the room; and to the room through the warp instance, whose arrival point,
// when it carries one, is stored for the next room with offset added to its x.
void RoomWarp_ChangeRoom(Instance* self, Instance* other, double room);
void RoomWarp_Send(Instance* self, Instance* other, int32_t warp, double offset, double room);

// The doors (game/shared/Doors.cpp). Door_Enter opens the door for a hero
// who stands at it when the door leads somewhere (false: nothing happened);
// it takes the hidden doors' extra condition as shown. Door_SendOn is the
// end of the entry, Door_BringBack the hero's return inside the room.
bool Door_HeroStandsAt(Instance* self, Instance* other);
bool Door_Enter(Instance* self, Instance* other, bool shown = true);
void Door_Create(Instance* self, Instance* other);
void Door_MeetExit(Instance* self, Instance* other);
void Door_Closed(Instance* self, Instance* other);
void Door_SendOn(Instance* self, Instance* other);
void Door_BringBack(Instance* self, Instance* other);
void Door_Draw(Instance* self, Instance* other, int32_t sprite);
void Door_DrawLocked(Instance* self, Instance* other, int32_t sprite);
// The dark and gold doors: open when the special item of the entry is owned,
// else the hero says why he cannot get in.
void Door_EnterWithItem(Instance* self, Instance* other, int32_t item);
// What the enemies share (game/shared/EnemyRules.cpp). The hero touching a
// walking enemy (self; other the hero) is the hazards' contact below with
// the walkers' choices: a spin stomp kills it in smoke where it stands, a
// plain one squashes it into the body remains makes.
void Enemy_HeroContact(Instance* self, Instance* other, void (*remains)(Instance* self, Instance* other));
// Remains for a squash: a copy of self's picture at (x, y + 16) that turns
// over and falls out of the level, its id in imdead.
void Enemy_StompedCopy(Instance* self, Instance* other);
// The hazards' side of meeting the hero and a bumped block
// (game/shared/HazardContact.cpp). The hero contact, other the touching
// hero: with star power about nothing happens, nor while the hazard hides;
// a hero whose top is more than 27 pixels above the hazard's (less its own
// vspeed when lineTakesFall) comes down on it: spin-jumping he meets the
// spin outcome (a kill in smoke at (x + smokeX, y + smokeY), or his bounce
// with a thump at his feet), else a hazard with a squashed body is squashed
// (the body, points on his chain, his bounce); any other touch hurts him
// unless he cannot be just now. The bumped block, other the block: while it
// rises, snd_kick, a flat 100 at (x + pointsX, y), the death effect.
enum class HazardSpin { kKill, kKillInShoe, kBounce };
struct HazardChoices {
    bool (*hidden)(Instance* self) = nullptr; // none: never hidden
    bool lineTakesFall = false;
    HazardSpin spin = HazardSpin::kKill;
    double smokeX = 0, smokeY = 0;
    void (*squashed)(Instance* self, Instance* other) = nullptr; // none: a plain stomp hurts
};
void Hazard_HeroContact(Instance* self, Instance* other, const HazardChoices& choices);
void Hazard_BumpedBlock(Instance* self, Instance* other, double pointsX = 0);
// The biting plants in pipe mouths (game/shared/PipePlant.cpp): hidden at
// their start, they come out at speed `out` along their axis unless the
// hero's x lies strictly between x + closeFrom and x + closeTo, stay out,
// go back and are snapped to their start again. A hidden plant neither
// hurts nor can be stomped; spin-jumping the hero bounces off one, and
// kills it in smoke at (x + smokeX, y + smokeY) only riding the shoe.
struct PipePlant {
    bool sideways; // moves along x, else along y
    double out;
    double closeFrom, closeTo;
    double smokeX, smokeY;
};
void PipePlant_Create(Instance* self, Instance* other);
// Whether the hero (or no hero) keeps the plant in just now; if so its
// alarm 1 looks again in the next step.
bool PipePlant_KeptIn(Instance* self, Instance* other, const PipePlant& plant);
void PipePlant_Waiting(Instance* self, Instance* other, const PipePlant& plant);  // alarm 1
void PipePlant_Outside(Instance* self, Instance* other, const PipePlant& plant);  // alarm 2
void PipePlant_GoingBack(Instance* self, Instance* other, const PipePlant& plant); // alarm 3
void PipePlant_Inside(Instance* self, Instance* other, const PipePlant& plant);   // alarm 0
void PipePlant_HeroContact(Instance* self, Instance* other, const PipePlant& plant);
// The fire-spitting pipe plants (game/shared/FirePlant.cpp), coming out at
// speed `out` along y unless the hero's x lies within 32 pixels of theirs.
// Out of the pipe they spit a fire ball from (x, y + spitY), 0.5 a step
// sideways towards the way their frame faces and `upward` up or down as it
// looks; their frame is frames[quarter][spitting] by where the hero is
// (0 right and below, 1 right and above, 2 left and below, 3 left and
// above), spitting while a fire ball is over them.
struct FirePlant {
    double out;
    double spitY;
    double upward; // the fire ball's vspeed for the frames that look up
    double frames[4][2];
};
void FirePlant_Create(Instance* self, Instance* other);
void FirePlant_Waiting(Instance* self, Instance* other, const FirePlant& plant);   // alarm 1
void FirePlant_Outside(Instance* self, Instance* other);                          // alarm 2
void FirePlant_Spit(Instance* self, Instance* other, const FirePlant& plant, bool again); // alarms 4, 5
void FirePlant_GoingBack(Instance* self, Instance* other, const FirePlant& plant); // alarm 3
void FirePlant_Inside(Instance* self, Instance* other);                           // alarm 0
void FirePlant_Face(Instance* self, Instance* other, const FirePlant& plant);      // step
void FirePlant_HeroContact(Instance* self, Instance* other, const FirePlant& plant);
// The throwing enemies (game/shared/Thrower.cpp), whose events are the same
// but for their throws: the create, its first throw due in firstThrow steps;
// alarm 0's turn about; alarm 1's hop; the step (ground, falling, slopes,
// facing the hero, passing through ground, ceilings); the landing on
// ground (other); the hero's touch; the drawing mirrored by direct.
void Thrower_Create(Instance* self, Instance* other, double firstThrow);
void Thrower_Pace(Instance* self, Instance* other);
void Thrower_Hop(Instance* self, Instance* other);
void Thrower_Step(Instance* self, Instance* other);
void Thrower_Land(Instance* self, Instance* other);
void Thrower_HeroContact(Instance* self, Instance* other);
void Thrower_Draw(Instance* self, Instance* other);
// A body's fall out of the level: held at 4 a step once its speed has passed
// 4, gone below the room.
void EnemyBody_Fall(Instance* self, Instance* other);


// The carry protocol (game/shared/Carry.cpp): the standard forms of the
// carryables' handlers, each run by the carryable itself. The parent's
// step, user event 0 and user event 1 are the fall-out below the room, the
// ground physics of a free item and the follow of a held one. The landing
// takes the ground as other; the pick-up, the throw and the room end's
// hand-off tell whether they happened, for an item's own additions; the
// pick-up's from-above guard is for the items the hero may land on.
enum class Carry_Facing {
    None,   // the item keeps its look
    Frame,  // frame 0 with the hero facing right, 1 facing left
    Direct, // its own direct: the hero's, 1 or -1
};
void Carry_FallOut(Instance* self, Instance* other);
void Carry_GroundPhysics(Instance* self, Instance* other);
void Carry_Follow(Instance* self, Instance* other);
void Carry_Land(Instance* self, Instance* other);
bool Carry_PickUp(Instance* self, Instance* other, bool fromAbove);
void Carry_EndStep(Instance* self, Instance* other, Carry_Facing facing);
bool Carry_Throw(Instance* self, Instance* other);
bool Carry_HandOff(Instance* self, Instance* other);
// The pieces of those that the carryables with their own ways use. Into the
// hero's hands (his holding 2, held 1, its motion stopped). The end step's
// hold: held, it follows him (its user event 1) facing as given, and his
// lost grip is taken again while Ctrl is down; true when Ctrl is up and it
// has come loose, which the standard end step answers with the drop (snd_kick,
// tossed his way at his speed and 1.5 more, up at 1), and it is back in sight
// once he is. The throw's kick: his kick pose, snd_kick, out of his hands;
// false when he was not holding it.
void Carry_TakeUp(Instance* self, Instance* other);
bool Carry_Hold(Instance* self, Instance* other, Carry_Facing facing);
void Carry_Dropped(Instance* self, Instance* other);
void Carry_BackInSight(Instance* self, Instance* other);
bool Carry_Kick(Instance* self, Instance* other);
// A loose item's ground: the row under it (left to right at below; the box's
// by default) meeting ground stops its fall, else it falls under 0.25, and it
// is lifted out of slopes; its block bumped from below (the block in its box
// under the top 4 rows, no solid in them); never falling faster than 4. The
// standard loose step on a row of the item's choosing: stand or fall, popped
// out of a bumped block at 4, off a ceiling at 1 a step, no faster than 4,
// friction of 0.075 to a stop below 0.125 (its walls are the caller's). A
// solid in the strip this step's speed reaches ahead of its box, on the side
// of way (1 right, -1 left) while it moves that way.
void Carry_StandOrFall(Instance* self, Instance* other, double left, double right, double below);
void Carry_StandOrFall(Instance* self, Instance* other);
bool Carry_Bumped(Instance* self, Instance* other);
void Carry_CapFall(Instance* self, Instance* other);
void Carry_Loose(Instance* self, Instance* other, double left, double right, double below);
bool Carry_WallAhead(Instance* self, Instance* other, double way);

// The light sphere's end step (game/shared/LightBall.cpp), which its children
// share: the carryable's end step without facing, then its lights (mylight,
// and mylight2 while mylight is there) move onto it.
void LightBall_EndStep(Instance* self, Instance* other);

// The coins (game/shared/Coins.cpp). Collected by the hero: the coin counted
// with its sound, its points where it was placed and a sparkle, then gone.
// Knocked out by a block (other) rising under it: a popping coin takes its
// place at its start, in the look given (-1: the plain coin's), and the coin
// is gone; the popping coin's id, or noone and nothing done while the block
// is not rising. Launched: a popping coin counted with its sound, thrown up.
void Coin_Collect(Instance* self, Instance* other);
double Coin_KnockOut(Instance* self, Instance* other, double look);
void Coin_Launch(Instance* self, Instance* other);

// The health pick-ups' touch (game/shared/PickUps.cpp): 100 points, the
// health given, the power-up sounds, the touching hero (other) blinking and
// unhurtable for a while, and the pick-up gone.
void PickUp_Heal(Instance* self, Instance* other, double health);

// The bumpable blocks (game/shared/BlockBump.cpp). A block is not solid
// itself: Block_MakeSolid puts a new obj_solid on its cell at (x, y) and keeps
// it in mysolid. Block_HeroBumps: a hero's box (obj_pelko, bounding boxes)
// meets the strip (x, y + 15)-(x + 15, y + 16) under the block while the
// block is ready (ready 0).
void Block_MakeSolid(Instance* self, Instance* other);
bool Block_HeroBumps(Instance* self, Instance* other);
// The bump's rhythm: the create (its frame speed, ready, its solid piece);
// the start (ready 1, rising, alarm 0 in 4 steps); alarm 0 turns it down for
// another 4 steps (alarm 1); alarm 1 settles it back at its start.
void Block_Create(Instance* self, Instance* other, double imageSpeed);
void Block_StartBump(Instance* self, Instance* other);
void Block_TurnDown(Instance* self, Instance* other);
void Block_Settle(Instance* self, Instance* other);
// A bump from outside (an explosion, a bumper, a pipe signal) on self, the
// block: when it is ready, the same rise with its alarm 10 (the coin blocks'
// coin) due at the top as well; true when the bump started.
bool Block_BumpFromOutside(Instance* self, Instance* other);

// The bricks and the flip block (game/shared/Bricks.cpp). Shattered: snd_break,
// four shards flung upward (from below all from the block's corner, from
// above the right pair from its middle), each given the sprite unless it is
// -1, and the block gone. Spin landing: the hero's box meets the strip
// (x, y - 4)-(x + 15, y) on the block while he comes down from a spin jump,
// not riding the shoe. Taken: the hero, Ctrl held and free to carry, touches
// a throwable brick from beside or above it; the carried brick of the object
// given takes its place in his hands and every throwable brick is locked for
// a step, so one step takes one brick.
void Brick_Shatter(Instance* self, Instance* other, bool fromAbove, double sprite);
bool Brick_SpinLanding(Instance* self, Instance* other);
void Brick_HeroTakes(Instance* self, Instance* other, int32_t carried);

// The wall-run ramps (game/shared/WallRun.cpp): true when the hero, facing
// side (1 right, -1 left), runs that way faster than 2.9 on foot, not ducking,
// carrying, swimming or riding the shoe, and no wall run is under way.
bool WallRun_Starts(Instance* self, Instance* other, double side);

// The hero's projectiles (game/shared/Projectile.cpp): out of the view when
// further than 16 pixels left of it, past its right edge at 448, or below it.
bool Projectile_OutOfView(Instance* self, Instance* other);
// The enemies' projectiles (the same file): out of the view on those sides or
// further than 16 pixels above it; the touching hero (other) hurt unless he
// cannot be just now.
bool Projectile_OutOfViewAnySide(Instance* self, Instance* other);
void Projectile_HurtHero(Instance* self, Instance* other);

// The walkers (game/shared/Walkers.cpp). The create of a walker that sets
// off by its alarm 10 two steps in: gravity 0.25, frames at 0.15, facing
// nowhere yet (direct 0).
void Walker_Create(Instance* self, Instance* other);
// The turns at what lies ahead, in this order, each seeing the one before:
// another enemy in the strip twice the speed wide ahead of the box, right
// then left; a wall in the column one step ahead, from bbox_top + wallTop to
// bbox_bottom + wallBottom, right then left. A turn sets the speed to `speed` the other way, or reverses it.
struct WalkerTurns {
    double speed = 0.5;
    bool reverses = false;
    double wallTop = 0, wallBottom = -1;
};
void Walker_Turn(Instance* self, Instance* other, const WalkerTurns& turns);
// The row under the box meets ground (bounding boxes) or a slope (precisely).
bool Walker_OnGround(Instance* self, Instance* other);
// Held up (no gravity, no vertical speed) or falling under gravity; never
// falling faster than fastest (the motion phase still adds gravity to it).
void Walker_HeldOrFalling(Instance* self, Instance* other, bool held, double gravity, double fastest);
// direct follows the sign of the horizontal speed; standing still keeps it.
void Walker_FaceMotion(Instance* self, Instance* other);
// Rising with its head in a ceiling (the row just under the box's top, inset
// from either side; a line test or a rectangle one, as each walker's own
// rules have it): pushed down clear of it a pixel at a time, it falls at 1.
void Walker_OffCeiling(Instance* self, Instance* other, double inset, bool line);
// Sets off towards the hero at speed: left of the hero's x goes left, level
// or right of it right; with no hero, left.
void Walker_SetOff(Instance* self, Instance* other, double speed);
// Drawn at its rounded x facing direct (0: not seen).
void Walker_DrawFacing(Instance* self, Instance* other);
// The walkers' hero contact with their own stomp line and smoke: the choices
// of Hazard_HeroContact for a walker that a spin stomp kills in smoke at
// (x + smokeX, y), squashed into what remains makes.
HazardChoices Walker_Contact(void (*remains)(Instance* self, Instance* other), double smokeX, bool lineTakesFall);
// Knocked by a block (other) while it rises: snd_kick, a flat 100 at
// (x - 8, y), its own user event 1 (what it leaves), and gone.
void Walker_KnockedFromBelow(Instance* self, Instance* other);

// The skorvs (game/shared/Skorvs.cpp). The walking skorv's step: the
// walker's turns at the turning speed, its ground and fall limit, facing its
// way unless it chases, the slope lift, the red one's turn at ledges, the
// hyper one's chase of the hero and its frame speed.
struct SkorvWalk {
    double turn;
    bool ledges, chases;
};
void Skorv_Step(Instance* self, Instance* other, const SkorvWalk& walk);
// Knocked off from below: a shell of the look given pops up at (x - 8, y - 2).
// Killed: a body of the shell's look at (x - 8, y + 16).
void Skorv_KnockedOff(Instance* self, Instance* other, int32_t shellDown);
void Skorv_DeadShell(Instance* self, Instance* other, int32_t shell);
// The winged skorvs drifting on the markers: facing the hero while still,
// else their way, flapping with their speed.
void Skorv_WingedStep(Instance* self, Instance* other);

// The missiles the hero carries and throws (game/shared/Missiles.cpp): near
// the view, that is within 16 pixels of view 0's 432 x 240.
bool Missile_NearView(Instance* self, Instance* other);

// The rectangle tests (game/shared/HeroRect.cpp): the first instance of the
// object or of its children that the rectangle meets (noone if none), by
// masks when precise, else by bounding boxes, the caller included; whether
// there is one; whether the hero's bounding box touches the rectangle.
double Rect_Find(Instance* self, Instance* other, double x1, double y1, double x2, double y2, int32_t object,
                 bool precise = false);
bool Rect_Meets(Instance* self, Instance* other, double x1, double y1, double x2, double y2, int32_t object,
                bool precise = false);
bool Hero_InRect(Instance* self, Instance* other, double x1, double y1, double x2, double y2);
// The hero thrown up off what he came down on (game/shared/Bounce.cpp): at
// high with the jump key down, else at 5, his jump over (word 2) so the key
// lifts him no further; true when the jump key was down.
bool Bounce_Hero(Instance* self, Instance* other, double high);
// The note blocks (game/shared/NoteBlock.cpp): the step's bump from below and
// launch from above (the yellow one's high launch higher), the bottom of a
// press (alarm 2) and the rest at the end of either motion (alarm 1).
void NoteBlock_Step(Instance* self, Instance* other, bool yellow);
void NoteBlock_Pressed(Instance* self, Instance* other);
void NoteBlock_Rest(Instance* self, Instance* other);
// The on/off switches (game/shared/OnOff.cpp), entry the colour's place in
// onoffblock. A switch block: its create, its bump from below, the top of
// the bump (the entry flipped) and the rest, which shows the entry on every
// instance of blocks and tells every instance of pieces. A switched piece
// (area or platform): solid with entry 0, passable with 1, shown by its
// sprites, or by frames 0 and 1 where the sprites are -1; told the entry,
// a piece that shows it already changes nothing.
struct OnOff_Looks {
    double imageSpeed;
    int32_t solidSprite, openSprite;
};
void OnOff_BlockCreate(Instance* self, Instance* other, int32_t entry);
void OnOff_BlockStep(Instance* self, Instance* other);
void OnOff_BlockTop(Instance* self, Instance* other, int32_t entry);
void OnOff_BlockRest(Instance* self, Instance* other, int32_t entry, int32_t blocks, int32_t pieces);
void OnOff_PieceCreate(Instance* self, Instance* other, int32_t entry, const OnOff_Looks& looks);
void OnOff_PieceTold(Instance* self, Instance* other, int32_t entry, const OnOff_Looks& looks);
// The platforms and the moving pipe (game/shared/Platforms.cpp): a marker's
// push (right and down each -1, 0 or 1); whether the hero stands on self's
// top, width pixels wide; the hero snapped onto it; and the ride: moved
// sideways with it unless a wall stops him, and snapped.
void Platform_Steer(Instance* self, Instance* other, double right, double down);
bool Platform_HeroStands(Instance* self, Instance* other, double width);
void Platform_SnapHero(Instance* self, Instance* other);
void Platform_Carry(Instance* self, Instance* other, double width);
// The springs (game/shared/Springs.cpp), on top of the carry protocol: the
// create; the hero's touch, a pick-up from beside or below or a bounce from
// above (the super spring's high bounce higher), true when it was picked
// up; the rest at the end of the bounce's frames.
void Spring_Create(Instance* self, Instance* other);
bool Spring_HeroContact(Instance* self, Instance* other, bool super);
void Spring_Rest(Instance* self, Instance* other);

// A villager's talk (game/shared/Villager.cpp), which the card dealer shares:
// its defaults at creation (still, facing left, no talk, no gift); the next of the lines still to say (ready) in a message box kept in ID,
// with the hero's portrait, the talk going on a step after the box closes;
// true when the line is the villager's own, whose portrait the caller gives.
void Villager_Create(Instance* self, Instance* other);
bool Villager_SayNextLine(Instance* self, Instance* other);

// The frozen room behind a modal screen drawn blurred at the view's corner,
// from the still kept in back with the blur's uniforms in sigma and
// blursize (game/shared/BlurredStill.cpp).
void Still_DrawBlurred(Instance* self, Instance* other);

// Whether entry index of a flags global (the picture coins, the key items,
// the exchange flags) holds 1; flags never written read as not held
// (game/shared/Flags.cpp).
bool Global_Flag(int32_t global, int32_t index);

// What the villagers' and trade markers' creation codes write
// (game/shared/Villager.cpp): the lines of a talk with their speakers (0 the
// villager, 1 the hero) into varmsg and varwho, the after-gift lines into
// gvarmsg and gvarwho, and whether a place is known in the progress map.
struct TalkLine {
    double who;
    const char* text;
};
void Talk_Lines(Instance* self, std::initializer_list<TalkLine> lines);
void Talk_AfterGift(Instance* self, std::initializer_list<TalkLine> lines);
bool Talk_PlaceKnown(Instance* self, Instance* other, const char* place);

// A light that follows self (game/shared/AttachedLight.cpp): an
// obj_lightsource_attach of the colour and light sprite given, which goes
// once self is gone; its id.
double Light_Attach(Instance* self, Instance* other, double colour, int32_t lightmask);
// The red light of the fire balls and the fire bars.
double Light_AttachRed(Instance* self, Instance* other);
// In self's step: its light (ID) made again when it went while self slept
// outside the active region.
void Light_Keep(Instance* self, Instance* other, double colour, int32_t lightmask);

// The enemies' parents' kill rules, for a child that runs them only when a
// condition of its own holds.
void kls_Object_obj_parenemyactive_Collision_143(Instance* self, Instance* other);
void kls_Object_obj_parenemyactive_Collision_162(Instance* self, Instance* other);
void kls_Object_obj_parenemyactive_Collision_167(Instance* self, Instance* other);
void kls_Object_obj_parenemyactive_Collision_168(Instance* self, Instance* other);
void kls_Object_obj_parenemyactive_Collision_179(Instance* self, Instance* other);
void kls_Object_obj_parenemyactive_Collision_180(Instance* self, Instance* other);

// The crawlers on fences, the fence climber and the fence spark
// (game/shared/FenceCrawler.cpp). Each goes 0.75 a step along the axis its
// placement gives (ready: 0 down on the 32 x 32 grid, 1 right on the 32 x 16
// one, 2 up on the 16 x 32 one, 3 left elsewhere); where its box leaves every
// fence it stops, 10 steps later it changes side (depth 0 near, 10 far) and
// goes back, and 10 steps after that it looks for the fence's end again.
// Fence_Leaves is true in the step it stopped.
void Fence_Create(Instance* self, Instance* other);
void Fence_SetOff(Instance* self, Instance* other); // room start
bool Fence_Leaves(Instance* self, Instance* other); // step
void Fence_Turn(Instance* self, Instance* other);   // alarm 0: the side changed, the way reversed
void Fence_LookAgain(Instance* self, Instance* other); // alarm 1
bool Fence_OnFarSide(Instance* self);
// A spark's touch of the hero (game/shared/HazardContact.cpp; the fence spark
// on its near side, the little spark, the lava ball): the hazard contact with
// no squash and the spin bounce, so only a spin jump is not hurt; while
// hidden says so, nothing happens.
void Spark_HeroContact(Instance* self, Instance* other, bool (*hidden)(Instance* self) = nullptr);
// The fire bars (game/shared/FireBar.cpp): the create (frame speed, ready 1
// on the 32 x 16 grid and -1 elsewhere, a red light) and, at room start, the
// chain of that many obj_firebarball, the k-th 8 k above the pivot with speed
// 0.25 k signed by ready, and the bar's ready.
void FireBar_Create(Instance* self, Instance* other);
void FireBar_MakeChain(Instance* self, Instance* other, int32_t balls);

// A rectangle of a gadget's, as corner offsets from its (x, y).
struct GadgetRect {
    double x1, y1, x2, y2;
};

// The flipper gates and lock flippers (game/shared/Flippers.cpp). A gate
// lets the hero through from its entry face only: it tests him (obj_pelko,
// bounding boxes) in the band beyond its far face, the band across its entry
// face and the band across the whole passage, and blocks through an
// obj_solid piece (ID) stretched 4 times along it (alongX, else along y),
// which it destroys while open and makes again whenever it wants it and it
// is gone. The alarms show it half open (0) and open (1) and shut it (2).
struct FlipperGate {
    GadgetRect exit, entry, passage;
    bool bumpOnPress; // snd_bump when first pressed from the far side
    bool alongX;
};
double Flipper_MakePiece(Instance* self, Instance* other, bool alongX);
void Flipper_Create(Instance* self, Instance* other, const FlipperGate& gate);
void Flipper_Step(Instance* self, Instance* other, const FlipperGate& gate);
void Flipper_HalfOpen(Instance* self, Instance* other);
void Flipper_Open(Instance* self, Instance* other);
void Flipper_Shut(Instance* self, Instance* other);
void Flipper_Destroy(Instance* self, Instance* other);
// A lock flipper stands as a solid bar (its piece in ID, visible); a signal
// while it is not resting from the last one (ready) puts the gate object in
// its place (ID, itself hidden), or takes the gate away for a new bar.
void LockFlipper_Create(Instance* self, Instance* other, bool alongX);
void LockFlipper_Toggle(Instance* self, Instance* other, int32_t gate, bool alongX);

// The blow pipes (game/shared/BlowPipe.cpp), one 32-pixel opening each. Its
// two spouts blow a bubble every 5 to 10 steps while the pipe lies within
// the view window (strictly between vx + viewLeft and vx + viewRight, vy +
// viewTop and vy + viewBottom0 for spout 0, viewBottom1 for spout 1), from
// the mouth (mouthX, mouthY) and along it, sweeping; blow is the direction
// (-1 up or left, 1 down or right, along y, or along x when sideways). The
// push: a hero in the zone is sped up by 0.25 a step that way until he goes
// faster than 4; a sideways pipe not while a wall is 9 pixels ahead of him.
struct BlowPipe {
    double viewLeft, viewRight, viewTop, viewBottom0, viewBottom1;
    double mouthX, mouthY;
    bool sideways;
    double blow;
    GadgetRect zone;
};
void BlowPipe_Create(Instance* self, Instance* other);
void BlowPipe_Spout(Instance* self, Instance* other, const BlowPipe& pipe, int32_t spout);
void BlowPipe_Push(Instance* self, Instance* other, const BlowPipe& pipe);
