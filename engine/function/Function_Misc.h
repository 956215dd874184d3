// The miscellaneous builtin group: events run by name, variables read and
// written by name, debug messages, the window and clipboard, and the dates.
#pragma once

// Registers the group's builtins in their fixed order.
void InitMiscFunctions();
