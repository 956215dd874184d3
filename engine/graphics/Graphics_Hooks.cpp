/*
 * Holds the shared hook table; a reset replaces every pointer with null.
 */
#include "graphics/Graphics_Hooks.h"

GraphicsHooks g_GraphicsHooks{};

void Graphics_ResetHooks() { g_GraphicsHooks = GraphicsHooks{}; }
