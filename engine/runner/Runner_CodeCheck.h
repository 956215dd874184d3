// The load's check of the container's code entries against the program's
// compiled-code table. With a table installed, every code entry that a
// script, an object event or a placed instance carries must name the row of
// that number by its compiled name ("kls_Script_" + script, "kls_Object_" +
// object + "_" + event word + "_" + sub-type, "kls_RoomCC_" + room + "_" + n
// + "_Create"), and every row with code must be carried by exactly one entry.
// Time-line moments and room creation codes have no compiled name: they need
// only a row with code.
#pragma once

// True when the entries and the table agree, or no table is installed.
// Otherwise false with Wad_Error() naming the first entry that disagrees.
bool Runner_CheckCodeEntries();

// The game program's own compiled code, offered rather than installed: it
// belongs to the game's own container alone, the one whose general settings
// give the game's name and which carries no bytecode. Any other container
// runs its own code (its bytecode, or its script text compiled).
struct RunnerGameCode {
    const char* gameName;
    bool (*install)(); // the table and its link records; false refuses the game
    void (*uninstall)();
};
// Null takes the offer back. Without an offer the table installed (if any)
// applies to every container, as tests install their own.
void Runner_OfferGameCode(const RunnerGameCode* code);
// After the header pass: installs the offered code for the game's own
// container, or takes it out for any other, saying so on the general
// console. False, with Wad_Error() set, when the install fails.
bool Runner_ChooseGameCode();

// True when a script, an object event, a room or a placed instance of the
// container carries a code entry. A container that carries none runs without
// the program's compiled code: nothing of it can run, so neither the table
// nor the resources its code names are held against the container.
bool Runner_ContainerCarriesCode();
