// Loading the game's data container: finding and reading the game file, the
// header pass at start-up, the full chunk walk with its dispatch to the chunk
// readers, the string table, the debug-information file and the general
// settings (GEN8).
//
// A container that is truncated, whose sizes do not add up or whose offsets
// point outside it is refused: the pass gives false and Wad_Error() names the
// chunk and the offset; the program then ends with exit code 1.
#pragma once

#include <cstdint>

#include "code/Code_ContainerView.h"
#include "runner/Runner_Layout.h"

// ---------------------------------------------------------------- GEN8
// Texts point into the loaded container, which stays loaded for the run.
struct GameHeader {
    uint8_t debuggerDisabled; // 0: built for debugging
    uint8_t version;          // format version
    const char* fileName;
    const char* configName;
    int32_t lastInstanceId;   // the instance id counter starts from it
    int32_t lastTileId;       // the tile id counter starts from it
    int32_t gameId;
    uint32_t keptWords[GEN8_KEPT_WORD_COUNT];
    const char* gameName;
    int32_t width;
    int32_t height;
    uint32_t flags;           // GEN8_FLAG_*
    const char* displayName;  // the window caption
    uint64_t kept104;
    uint64_t featureBits;     // GEN8_FEATURE_*; all set before version 12
    int32_t steamAppId;       // 0 for none
};

extern GameHeader g_GameHeader;
// A memory-manager copy of the game name ("" when the container has none).
extern char* g_GameName;
// 800, or 700 once the walk meets a GEN7 or GENL chunk.
extern int32_t g_ContainerGeneration;

// The header's fields as a container of its version holds them; refused when
// the payload is too short for them or a text lies outside the container.
bool GameHeader_Read(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize,
                     GameHeader* out);

// ---------------------------------------------------------------- readers
// A chunk reader gets the whole container and its payload's place in it. It
// gives false when the chunk does not fit; it may say why with Wad_Refuse.
using ChunkReader = bool (*)(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize);
// Empties what a reader fills, before the walk reads any chunk.
using ChunkReset = void (*)();

enum WadPass : int32_t {
    WAD_PASS_HEADER, // start-up: CODE and VARI (GEN8 and STRG are read here)
    WAD_PASS_WALK,   // LoadGameData: every chunk
    WAD_PASS_DEBUG,  // the debug-information file: DBGI and SCPT
};

// The module that reads a chunk registers here. Gives false for a tag the
// pass does not dispatch, or one it reads itself. A chunk whose reader is
// not registered is skipped with a "WARNING:" line.
bool Runner_SetChunkReader(WadPass pass, const char* tag, ChunkReader reader, ChunkReset reset = nullptr);
ChunkReader Runner_GetChunkReader(WadPass pass, const char* tag);
ChunkReset Runner_GetChunkReset(WadPass pass, const char* tag);

// What loading needs from modules built elsewhere; null hooks are skipped.
struct RunnerLoadHooks {
    void (*initFunctions)();                   // registers the builtins, at GEN8 in the header pass
    void (*steamMode)();                       // the header's flag 0x1000
    const char* (*askGameFile)();              // the open-file dialog; null when cancelled
    void (*readOptionsIni)(const char* path);  // "options.ini" beside the game file exists
    void (*setWorkingDirectory)(const char* directory); // the directory was derived
};
extern RunnerLoadHooks g_RunnerLoadHooks;

// ---------------------------------------------------------------- loading
// The game file; null when none is known.
void Runner_SetGameFileName(const char* name);
const char* Runner_GetGameFileName();
// A container carried by the program itself (not copied; it must outlive the run).
void Runner_SetCarriedContainer(const uint8_t* data, uint32_t size);
// The game file's folder as first named, with its last separator; "" before.
const char* Runner_WorkingDirectory();

// Finds and reads the game data, "options.ini" and the debug-information
// file. False when no data was read; Runner_NoGameFile() tells when that was
// because no game file was chosen (the program then ends with code 1).
bool RunnerLoadGame();
bool Runner_NoGameFile();

// Uses data as the loaded container (not copied), as RunnerLoadGame would.
void Runner_SetContainer(const uint8_t* data, uint32_t size);
const ContainerView& Runner_Container();
// For a reader on another thread: true, and the bytes at data kept until
// Runner_LetContainerGo, when they lie in the game file the program read or
// carries; false for borrowed bytes, which the reader must copy.
bool Runner_HoldContainer(const uint8_t* data);
void Runner_LetContainerGo();
// Changes whenever a read or carried game file is let go, so bytes held from
// an earlier one are not taken for the present one's at the same address.
uint32_t Runner_ContainerSerial();

// The header pass ("Get Resolution"): GEN8, STRG, CODE and VARI.
bool Runner_HeaderPass();
// The full chunk walk, then the binding of the compiled code's link records.
// False on an unknown chunk tag (every chunk is still read) or a refusal.
bool LoadGameData();

// True once the header pass met a CODE chunk with bytecode.
bool Runner_HasBytecode();

// The string table (STRG): the text of entry index, null for a missing
// entry or an index outside the table.
int32_t Runner_StringCount();
const char* Runner_GetString(int32_t index);

// ---------------------------------------------------------------- debug file
// Reads and walks the debug-information file; false when it is missing or
// cannot be used (never a reason to stop the game).
bool Runner_ReadDebugFile(const char* path);
// The debug file as loaded (empty when none).
const ContainerView& Runner_DebugContainer();
int32_t Runner_DebugStringCount();
const char* Runner_GetDebugString(int32_t index);

// Frees the loaded data and every table of this module; the chunk readers
// registered stay registered.
void Runner_Form_Free();

// Loading's lines on the general console.
void Runner_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
