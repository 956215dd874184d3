// The compiled form of a with-statement: Begin, the body when it returns more
// than 0, the body again while Next is true, and End in every case (also on
// break), which restores self and other.
#pragma once

#include <cstdint>
#include <vector>

struct Instance;

// Targets other than an object index or an instance id.
constexpr int32_t WITH_SELF = -1;
constexpr int32_t WITH_OTHER = -2;
constexpr int32_t WITH_ALL = -3;
constexpr int32_t WITH_NOONE = -4;
constexpr int32_t WITH_GLOBAL = -5;
constexpr int32_t WITH_SELF_ALT = -6;
constexpr int32_t WITH_LOCAL = -7;

struct WithIterator {
    Instance* savedSelf;
    Instance* savedOther;
    Instance** list;   // engine block, null when none was built
    Instance** cursor; // one past the entry visited next; walks backwards
};

// Starts the walk and makes its first instance self: the count of instances
// the body will visit, 0 when none, -1 for noone, global and local.
int32_t WithIterator_Begin(WithIterator* it, Instance** self, Instance** other, int32_t target);
// The live instances a walk over all (-3) or an object index visits, in the
// order they are found: the room's active list, or the object's own and
// descendants' instances followed by those changing into it this step.
void WithIterator_Collect(int32_t target, std::vector<Instance*>* found);
// Makes the next instance self; false when the walk is over.
bool WithIterator_Next(WithIterator* it, Instance** self);
// Frees the walk's list and puts self and other back.
void WithIterator_End(WithIterator* it, Instance** self, Instance** other);
