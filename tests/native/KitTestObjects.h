// A few objects, a script and a room creation code written with the game-code
// kit, as the game's own code is.
#pragma once

#include <vector>

#include "gamekit/GameKit.h"

namespace kittest {

KIT_SLOT_LIST(kSlots, "hp", "hits");
KIT_SLOTS(kSlots);
KIT_GLOBAL(score, 0);
KIT_GLOBAL(last_text, 1);
constexpr int32_t kGlobalCount = 2;

// Object indices of this test's room.
inline int32_t g_coinObject = -1;
inline int32_t g_stopAtScore = 1000;
// Ids the nested walk saw: (outer self, inner self) pairs.
inline std::vector<std::pair<int32_t, int32_t>> g_pairs;

// Rows of the compiled-code table.
constexpr int32_t kRowSum = 0;
constexpr int32_t kRowCoinCreate = 1;
constexpr int32_t kRowMagnetStep = 2;
constexpr int32_t kRowMagnetOther = 3;
constexpr int32_t kRowRoomCreate = 5;

KIT_SCRIPT_DECL(scr_kit_sum);
// The rows above as a table (row 4 empty).
extern const CompiledCodeEntry kKitTable[];
extern const int32_t kKitTableSize;

} // namespace kittest

KIT_VARIABLE(kit_test_bonus);
KIT_FUNCTION(kit_test_join);
