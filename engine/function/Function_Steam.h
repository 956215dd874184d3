// The steam_* builtins: each sets its default, checks its arguments and
// calls the client layer or the leaderboards only while the layer is up.
#pragma once

// Starts the client layer, then registers the rows in their fixed order.
void InitSteamFunctions();
