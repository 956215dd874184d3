// Names of keys and events for error reports ("Keyboard Event for <Left> Key")
// and for the names of code compiled from text ("Object.%s.%s.%d").
// Formatted results live in shared static buffers: each is valid until the
// next call of the same function family (key names; long names; short names).
#pragma once

#include <cstdint>

// Collision events are named after the other object. The object table
// installs its name lookup here; until then (or for a null answer) every
// object is "<undefined>".
using EventObjectNameLookup = const char* (*)(int32_t objectIndex);
// Installs a lookup (null: the default) and gives back the old one.
EventObjectNameLookup Event_SetObjectNameLookup(EventObjectNameLookup lookup);

const char* Event_GetKeyName(int32_t key);
const char* Event_GetMouseEventName(int32_t number);
const char* Event_GetOtherEventName(int32_t number);
const char* Event_GetAsyncEventName(int32_t number);
const char* Event_GetStepPrefix(int32_t stepType);
const char* Event_GetLongName(int32_t eventType, int32_t number);
const char* Event_GetShortName(int32_t eventType, int32_t number);
