// The drawing builtins: colours, blending, clearing, primitives, the user
// primitive, paths, and the text builtins.
#pragma once

// Registers the group's builtins in their fixed order.
void InitDrawFunctions();
