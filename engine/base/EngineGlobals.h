// The engine's globals, built in one fixed order and torn down in reverse.
//
// Each row of the table below belongs to one module, which plugs in a set-up
// and (when it has one) a tear-down for its row. EngineGlobals_Init runs the
// set-ups in row order; every row that has a tear-down registers it as its
// set-up runs, and EngineGlobals_Shutdown runs the registered tear-downs in
// reverse order of registration. Rows nobody has plugged in are skipped.
//
//  row  set up                                         torn down
//   1   global-variable existence bytes (empty)        freed
//   2   stored room states (cARRAY_CLASS)              length 0 (deletes them)
//   3   room table (cARRAY_CLASS)                      length 0
//   4   room names (cARRAY_MEMORY)                     length 0
//   5   room order (cARRAY_STRUCTURE)                  freed
//   6   render-state cache with its defaults           -
//   7   general console                                destroyed
//   8   error console                                  destroyed
//   9   audio voices (cARRAY_CLASS)                    length 0
//  10   audio emitters (cARRAY_CLASS)                  length 0
//  11   audio sounds (cARRAY_CLASS)                    length 0
//  12   unused audio array                             freed
//  13   next sound-instance id = 200,001               -
//  14   Ogg streaming manager                          -
//  15   first sound-instance id = 200,000              -
//  16   legacy sounds (cARRAY_CLASS)                   length 0
//  17   legacy sound names (cARRAY_MEMORY)             length 0
//  18   legacy sound platform table                    freed
//  19   random generator seeded with 0                 -
//  20   instances by id (Hash, 512 buckets)            Clear mode 1, buckets freed
//  21   object-change queue (List)                     freed
//  22   depth-change queue (List)                      freed
//  23   instances activated during the step (List)     freed
//  24   persistent instances for the next room         entries cleared, freed
//       (cARRAY_CLASS_NO_DELETE)
//  25   physics joints by id (Hash, 512 buckets)       Clear mode 1, buckets freed
//  26   physics fixtures by id (Hash, 1,024 buckets)   Clear mode 1, buckets freed
//  27   render-target stack: 8 entries cleared         -
//  28   in-memory registry                             freed
//  29   external functions (cARRAY_CLASS)              length 0
//  30   3D frustum planes: every coordinate -99,999    -
//  31   physics library: default contact filter        destroyed
//  32   physics library: default contact listener      destroyed
//  33   physics library: constant values               -
//  34   second multiplayer id table                    destroyed
//  35   multiplayer player table                       destroyed
//
// The allocator comes first and last: EngineGlobals_Init starts it (with the
// out-of-memory handler) before row 1, and EngineGlobals_Shutdown ends it
// after the last tear-down. The program calls EngineGlobals_Init before any
// other initialisation and EngineGlobals_Shutdown as its last step.
#pragma once

enum EngineGlobalsRow : int {
    ENGINE_GLOBALS_GLOBAL_EXISTENCE = 1,
    ENGINE_GLOBALS_ROOM_STATES = 2,
    ENGINE_GLOBALS_ROOM_TABLE = 3,
    ENGINE_GLOBALS_ROOM_NAMES = 4,
    ENGINE_GLOBALS_ROOM_ORDER = 5,
    ENGINE_GLOBALS_RENDER_STATE_CACHE = 6,
    ENGINE_GLOBALS_GENERAL_CONSOLE = 7,
    ENGINE_GLOBALS_ERROR_CONSOLE = 8,
    ENGINE_GLOBALS_AUDIO_VOICES = 9,
    ENGINE_GLOBALS_AUDIO_EMITTERS = 10,
    ENGINE_GLOBALS_AUDIO_SOUNDS = 11,
    ENGINE_GLOBALS_AUDIO_UNUSED_ARRAY = 12,
    ENGINE_GLOBALS_AUDIO_NEXT_INSTANCE_ID = 13,
    ENGINE_GLOBALS_OGG_STREAMING = 14,
    ENGINE_GLOBALS_AUDIO_FIRST_INSTANCE_ID = 15,
    ENGINE_GLOBALS_LEGACY_SOUNDS = 16,
    ENGINE_GLOBALS_LEGACY_SOUND_NAMES = 17,
    ENGINE_GLOBALS_LEGACY_SOUND_PLATFORM = 18,
    ENGINE_GLOBALS_RANDOM_SEED = 19,
    ENGINE_GLOBALS_INSTANCES_BY_ID = 20,
    ENGINE_GLOBALS_OBJECT_CHANGE_QUEUE = 21,
    ENGINE_GLOBALS_DEPTH_CHANGE_QUEUE = 22,
    ENGINE_GLOBALS_ACTIVATED_INSTANCES = 23,
    ENGINE_GLOBALS_PERSISTENT_INSTANCES = 24,
    ENGINE_GLOBALS_PHYSICS_JOINTS = 25,
    ENGINE_GLOBALS_PHYSICS_FIXTURES = 26,
    ENGINE_GLOBALS_RENDER_TARGET_STACK = 27,
    ENGINE_GLOBALS_REGISTRY = 28,
    ENGINE_GLOBALS_EXTERNAL_FUNCTIONS = 29,
    ENGINE_GLOBALS_FRUSTUM_PLANES = 30,
    ENGINE_GLOBALS_PHYSICS_CONTACT_FILTER = 31,
    ENGINE_GLOBALS_PHYSICS_CONTACT_LISTENER = 32,
    ENGINE_GLOBALS_PHYSICS_CONSTANTS = 33,
    ENGINE_GLOBALS_MULTIPLAYER_IDS = 34,
    ENGINE_GLOBALS_MULTIPLAYER_PLAYERS = 35,
    ENGINE_GLOBALS_ROW_COUNT = 35,
};

using EngineGlobalsStep = void (*)();

struct EngineGlobalsEntry {
    EngineGlobalsStep setUp;
    EngineGlobalsStep tearDown;
};

// Puts a module's steps in its row (null for a step it lacks) and gives back
// what the row held. A row plugged while the globals are up takes effect at
// the next EngineGlobals_Init. Rows outside 1..ENGINE_GLOBALS_ROW_COUNT are
// refused and give back {null, null}.
EngineGlobalsEntry EngineGlobals_Plug(int row, EngineGlobalsStep setUp, EngineGlobalsStep tearDown);
EngineGlobalsEntry EngineGlobals_Get(int row);

// Runs the set-ups in row order; nothing happens when the globals are up.
void EngineGlobals_Init();
// Runs the registered tear-downs, last registered first; nothing happens
// when the globals are down. Init may follow again.
void EngineGlobals_Shutdown();
bool EngineGlobals_IsUp();

// For a module that plugs its row from a static object of its own:
//   static EngineGlobalsPlug s_plug(ENGINE_GLOBALS_ROOM_TABLE, SetUp, TearDown);
// Only the plugging happens during static construction; the steps still run
// in row order from EngineGlobals_Init.
struct EngineGlobalsPlug {
    EngineGlobalsPlug(int row, EngineGlobalsStep setUp, EngineGlobalsStep tearDown) {
        EngineGlobals_Plug(row, setUp, tearDown);
    }
};
