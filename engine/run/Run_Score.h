// The table of the ten best scores: placeholders at start-up, the file
// "hiscore.dat" in the save area read when the builtins are registered and
// written back at shutdown when an entry was added.
//
// The file, little-endian: "HISC", u32 length of the whole file, then ten
// entries best first, each a u32 name length, the name's bytes (no end) and
// an i32 score.
#pragma once

#include <cstdint>

constexpr int32_t HIGHSCORE_PLACES = 10;
constexpr uint32_t HIGHSCORE_TAG = 0x43534948; // "HISC"
// A longer name stops reading at its place.
constexpr uint32_t HIGHSCORE_MAX_NAME = 256;

// Ten places of (copy of "<nobody>", 0); the placeholder is "<nobody>".
void Highscore_Init();
// Every place becomes (copy of the placeholder, 0); the changed flag stays.
void Highscore_Clear();
// Puts the entry below every score at least as high; a score below all ten
// changes nothing. name null: the place has no name.
void Highscore_Add(const char* name, int32_t score);
// The placeholder clearing uses; null gives empty names.
void Highscore_SetPlaceholder(const char* name);
// Place 1 .. 10; outside it 0 and null.
int32_t Highscore_Value(int32_t place);
const char* Highscore_Name(int32_t place);
bool Highscore_Changed();

// At an already mapped path. Reading leaves the table alone when the file is
// missing, not tagged or shorter than its stored length, and stops at the
// first entry whose name length is above 256 or that runs past the stored
// length; both clear the changed flag, also when they fail. Reading gives
// false when a file is there that could not be read.
bool Highscore_ReadFile(const char* path);
void Highscore_WriteFile(const char* path);
// "hiscore.dat" through the save mapping; saving only when changed, and
// never over a file that the last load could not read (or when that load
// had no save area), so scores it holds are not lost.
void Highscore_Load();
void Highscore_Save();
// The names freed; the table is empty until the next Highscore_Init.
void Highscore_Free();
