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

// True when a script, an object event, a room or a placed instance of the
// container carries a code entry. A container that carries none runs without
// the program's compiled code: nothing of it can run, so neither the table
// nor the resources its code names are held against the container.
bool Runner_ContainerCarriesCode();
