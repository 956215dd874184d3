#pragma once

// Registers the game's compiled functions with the runner's compiled-code
// table. The table fills as the game's objects, scripts and rooms land.
void VortaneGame_Register();
