// A line a character says, with its portrait. Until the game has its message
// box the line goes to the game's log.
#include "Game.h"

void Message_Show(Instance* self, Instance* other, [[maybe_unused]] double mug, const std::string& text) {
    KB(show_debug_message, text);
}
