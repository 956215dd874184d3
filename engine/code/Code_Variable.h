// Variable ids by name. Builtin variables are rows 0..499 of the builtin
// variable table; every other name gets a user variable id from 100,000 up,
// shared by the instance variable and the global of that name.
#pragma once

#include <cstdint>

constexpr int32_t VARIABLE_ID_USER = 100000;

// The id of name, added when the name is new; -1 for a null name.
int32_t Code_Variable_Add(const char* name);
// The id of name, or -1; nothing is added.
int32_t Code_Variable_Find(const char* name);
// The builtin row of name when there is one, else Code_Variable_Add(name).
int32_t Code_Variable_GetId(const char* name);
// The name of any variable id; "<unknown variable>" or
// "<unknown built-in variable>" for ids that name nothing.
const char* Code_Variable_GetName(int32_t id);
// Number of user variable names handed out.
int32_t Code_Variable_Count();
// Frees the user variable names; ids handed out before are forgotten.
void Code_Variable_Free();
