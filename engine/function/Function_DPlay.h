// The legacy session-based multiplayer builtins (mplay_*), over a back end
// that never connects: every query finds nothing and every send fails.
#pragma once

// Registers the 29 rows in their fixed order.
void InitDPlayFunctions();
// The back end's state as at start (nothing connected, no session mode).
void DPlay_Reset();
