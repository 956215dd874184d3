// The records the debugger reads of a paused program.
#include <cstdint>
#include <iterator>

#include "buffer/IBuffer.h"
#include "code/Code_Main.h"
#include "code/VM_Debug.h"
#include "code/VM_Exec.h"
#include "object/Object_Instance.h"
#include "support/Support_DS_Grid.h"
#include "support/Support_DS_List.h"
#include "support/Support_DS_Map.h"
#include "support/Support_DS_Priority.h"
#include "support/Support_DS_Stack.h"
#include "support/Support_Data_Structures.h"
#include "variable/Variable_List.h"
#include "variable/Variable_Main.h"

namespace {

// Takes the place of a count for a freed slot, of an id when self or other is null, and of the
// code location when no bytecode runs.
constexpr uint32_t kFreeSlot = 0xFFFFFFFFu;

// Goes through the buffer's scratch value, which is freed first because an earlier write may have
// left it owning something. A double holds every 32-bit unsigned number exactly, so ids and counts
// survive the trip.
void WriteNumber(IBuffer* buffer, int type, double x) {
    Value_Free(&buffer->scratch);
    buffer->scratch = Value{VALUE_REAL, nullptr, x};
    buffer->Write(type, &buffer->scratch);
}

void WriteF32(IBuffer* buffer, double x) { WriteNumber(buffer, eBuffer_F32, x); }
void WriteF64(IBuffer* buffer, double x) { WriteNumber(buffer, eBuffer_F64, x); }


// Both widths take four bytes, so the choice changes how a field is read but not where the next
// one starts.
enum FieldWidth { U32, F32 };

// One entry of an instance record. The tables below are the record's layout: moving or dropping an
// entry shifts what a reader finds after it.
struct Field {
    const char* name;
    FieldWidth width;
    int32_t index; // -1: the whole variable
};

// The instance fields in record order, read as their builtin variables read them.
const Field kInstanceFields[] = {
    {"x", F32, -1}, {"y", F32, -1}, {"direction", F32, -1}, {"friction", F32, -1}, {"gravity", F32, -1},
    {"gravity_direction", F32, -1}, {"hspeed", F32, -1}, {"vspeed", F32, -1}, {"speed", F32, -1},
    {"xprevious", F32, -1}, {"yprevious", F32, -1}, {"sprite_index", U32, -1}, {"image_alpha", F32, -1},
    {"image_angle", F32, -1}, {"image_blend", U32, -1}, {"image_index", F32, -1}, {"image_number", U32, -1},
    {"image_speed", F32, -1}, {"image_xscale", F32, -1}, {"image_yscale", F32, -1},
    {"alarm", U32, 0}, {"alarm", U32, 1}, {"alarm", U32, 2}, {"alarm", U32, 3}, {"alarm", U32, 4},
    {"alarm", U32, 5}, {"alarm", U32, 6}, {"alarm", U32, 7}, {"alarm", U32, 8}, {"alarm", U32, 9},
    {"alarm", U32, 10}, {"alarm", U32, 11}, {"path_index", U32, -1}, {"path_position", F32, -1},
    {"path_positionprevious", F32, -1}, {"path_endaction", U32, -1}, {"path_scale", F32, -1},
    {"path_speed", F32, -1}, {"path_orientation", F32, -1},
};

const Field kPhysicsFields[] = {
    {"phy_active", U32, -1}, {"phy_fixed_rotation", U32, -1}, {"phy_rotation", F32, -1},
    {"phy_linear_velocity_x", F32, -1}, {"phy_linear_velocity_y", F32, -1}, {"phy_speed_x", F32, -1},
    {"phy_speed_y", F32, -1}, {"phy_position_x", F32, -1}, {"phy_position_y", F32, -1},
    {"phy_angular_velocity", F32, -1}, {"phy_bullet", U32, -1}, {"phy_com_x", F32, -1}, {"phy_com_y", F32, -1},
    {"phy_dynamic", U32, -1}, {"phy_kinematic", U32, -1}, {"phy_inertia", F32, -1}, {"phy_mass", F32, -1},
    {"phy_sleeping", U32, -1},
};

const Field kTimeLineFields[] = {
    {"timeline_index", U32, -1}, {"timeline_running", U32, -1}, {"timeline_speed", F32, -1},
    {"timeline_position", F32, -1}, {"timeline_loop", U32, -1},
};

// Gives 0 for an unknown name, a failed read or a value that is not a number, so the field still
// fills its place in the record.
double ReadField(Instance* instance, const Field& f) {
    int32_t id = Variable_FindBuiltIn(f.name);
    if (id < 0) return 0;
    Value v{VALUE_REAL, nullptr, 0.0};
    bool ok = Variable_GetValue(instance, id, f.index, &v);
    double x = ok && v.IsReal() ? v.real : 0.0;
    // The number is already in x; this releases whatever else the getter may have put in v.
    Value_Free(&v);
    return x;
}

void WriteFields(IBuffer* buffer, Instance* instance, const Field* fields, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        double x = ReadField(instance, fields[i]);
        if (fields[i].width == U32) WriteNumber(buffer, eBuffer_U32, x);
        else WriteF32(buffer, x);
    }
}

// Writes the count last into the place kept for it.
template <typename Body> void Counted(IBuffer* buffer, Body body) {
    // Used where the number of entries is known only after walking them. A 0 holds the place at
    // the start, the body writes and counts, then the count overwrites the 0 and the position
    // returns to the end, so that later records are appended. Calls may nest, since each keeps its
    // own positions.
    int32_t at = buffer->GetPosition();
    VMDebug_WriteUInt32(buffer, 0);
    uint32_t count = body();
    int32_t end = buffer->GetPosition();
    buffer->Seek(eBuffer_SeekStart, at);
    VMDebug_WriteUInt32(buffer, count);
    buffer->Seek(eBuffer_SeekStart, end);
}

// Freed slots are written as kFreeSlot rather than skipped, so the position of an entry in the
// record is its slot index. With slots {A, null, B} the record is 3, A, kFreeSlot, B.
template <typename T, typename Each> void WriteTable(IBuffer* buffer, const DS_Table<T>& table, Each each) {
    VMDebug_WriteUInt32(buffer, uint32_t(table.count));
    for (int32_t i = 0; i < table.count; ++i) {
        if (table.slots[i] == nullptr) VMDebug_WriteUInt32(buffer, kFreeSlot);
        else each(table.slots[i]);
    }
}

} // namespace

void VMDebug_WriteUInt32(IBuffer* buffer, uint32_t number) { WriteNumber(buffer, eBuffer_U32, double(number)); }

// The kind goes first and tells the reader what follows: a string, an f64, or for the rest a
// handle by which the debugger can ask for the array.
void VMDebug_WriteValue(IBuffer* buffer, const Value* value) {
    VMDebug_WriteUInt32(buffer, value->Kind());
    if (value->IsString()) VMDebug_WriteString(buffer, value->Str());
    else if (value->IsReal()) WriteF64(buffer, value->real);
    else VMDebug_WriteUInt32(buffer, VM_ArrayHandle(value->Array()));
}

void VMDebug_WriteVariableList(IBuffer* buffer, const CVariableList* list) {
    // A null list looks to the reader just like an empty one: a count of 0 and no entries.
    if (list == nullptr) {
        VMDebug_WriteUInt32(buffer, 0);
        return;
    }
    Counted(buffer, [&]() {
        uint32_t count = 0;
        for (int32_t b = 0; b < VARIABLE_LIST_BUCKETS; ++b) {
            // Entries come out bucket by bucket as pairs of id and value, not in the order the
            // variables were created.
            for (const CVariableNode* node = list->Bucket(b); node != nullptr; node = node->next, ++count) {
                VMDebug_WriteUInt32(buffer, uint32_t(node->id));
                VMDebug_WriteValue(buffer, &node->value);
            }
        }
        return count;
    });
}

void VMDebug_WriteInstance(IBuffer* buffer, Instance* instance) {
    VMDebug_WriteUInt32(buffer, uint32_t(instance->id));
    VMDebug_WriteUInt32(buffer, uint32_t(instance->object_index));
    WriteFields(buffer, instance, kInstanceFields, std::size(kInstanceFields));
    if (instance->cold->physics_object != nullptr) {
        WriteFields(buffer, instance, kPhysicsFields, std::size(kPhysicsFields));
    } else {
        // Without a physics object the fields are written as zeros, keeping the time line fields
        // and the variables at the same place in the record.
        for (const Field& f : kPhysicsFields) {
            if (f.width == U32 && &f != &kPhysicsFields[std::size(kPhysicsFields) - 1]) VMDebug_WriteUInt32(buffer, 0);
            else WriteF32(buffer, 0);
        }
    }
    WriteFields(buffer, instance, kTimeLineFields, std::size(kTimeLineFields));
    VMDebug_WriteVariableList(buffer, instance->cold->variables);
}

void VMDebug_WriteLists(IBuffer* buffer) {
    WriteTable(buffer, DS_Lists, [&](CDS_List* list) {
        VMDebug_WriteUInt32(buffer, uint32_t(list->Size()));
        for (int32_t i = 0; i < list->Size(); ++i) VMDebug_WriteValue(buffer, list->Get(i));
    });
}

void VMDebug_WriteStacks(IBuffer* buffer) {
    WriteTable(buffer, DS_Stacks, [&](CDS_Stack* stack) {
        VMDebug_WriteUInt32(buffer, uint32_t(stack->Size()));
        // Runs from the highest index down, so the top of the stack comes first.
        for (int32_t i = stack->Size() - 1; i >= 0; --i) VMDebug_WriteValue(buffer, &stack->values[i]);
    });
}

void VMDebug_WriteQueues(IBuffer* buffer) {
    WriteTable(buffer, DS_Queues, [&](CDS_Queue* queue) {
        VMDebug_WriteUInt32(buffer, uint32_t(queue->Size()));
        // Only the range from head up to but not including tail is live; it is written from the
        // head on.
        for (int32_t i = queue->head; i < queue->tail; ++i) VMDebug_WriteValue(buffer, &queue->values[i]);
    });
}

void VMDebug_WritePriorities(IBuffer* buffer) {
    WriteTable(buffer, DS_Priorities, [&](CDS_Priority* priority) {
        VMDebug_WriteUInt32(buffer, uint32_t(priority->Size()));
        for (int32_t i = 0; i < priority->count; ++i) {
            VMDebug_WriteValue(buffer, &priority->values[i]);
            // Each value is followed by its priority as a bare f64 without a kind; a priority that
            // is not a number is written as 0.
            WriteF64(buffer, priority->priorities[i].IsReal() ? priority->priorities[i].real : 0.0);
        }
    });
}

void VMDebug_WriteGrids(IBuffer* buffer) {
    WriteTable(buffer, DS_Grids, [&](CDS_Grid* grid) {
        VMDebug_WriteUInt32(buffer, uint32_t(grid->width));
        VMDebug_WriteUInt32(buffer, uint32_t(grid->height));
        // Cells go column by column: a grid 2 wide and 3 high gives (0,0), (0,1), (0,2), (1,0),
        // (1,1), (1,2).
        for (int32_t x = 0; x < grid->width; ++x) {
            for (int32_t y = 0; y < grid->height; ++y) VMDebug_WriteValue(buffer, grid->Cell(x, y));
        }
    });
}

void VMDebug_WriteMaps(IBuffer* buffer) {
    WriteTable(buffer, DS_Maps, [&](CDS_Map* map) {
        Counted(buffer, [&]() {
            uint32_t count = 0;
            // Each key is looked up again for its value, and the pairs are counted on the way for
            // Counted to fill in.
            for (const Value* key = map->FindFirst(); key != nullptr; key = map->FindNext(key), ++count) {
                VMDebug_WriteValue(buffer, key);
                VMDebug_WriteValue(buffer, map->Find(key));
            }
            return count;
        });
    });
}

// The parts have no tags, so the reader depends on this exact order; a new part has to be added on
// both sides.
void VMDebug_WriteState(IBuffer* buffer) {
    if (VMContext* c = g_VMContext) {
        VMDebug_WriteUInt32(buffer, VM_CodeLocation(c->code));
        VMDebug_WriteUInt32(buffer, uint32_t(c->pc));
        VMDebug_WriteUInt32(buffer, c->self != nullptr ? uint32_t(c->self->id) : kFreeSlot);
        VMDebug_WriteUInt32(buffer, c->other != nullptr ? uint32_t(c->other->id) : kFreeSlot);
        VMDebug_WriteVariableList(buffer, c->locals);
        // The instance record is left out when self is null; the kFreeSlot written as its id above
        // tells the reader so.
        if (c->self != nullptr) VMDebug_WriteInstance(buffer, c->self);
    } else {
        // This cannot be mistaken for a code location, whose low 20 bits are clear because the
        // handle is shifted up by VM_LOCATION_SHIFT.
        VMDebug_WriteUInt32(buffer, kFreeSlot);
    }
    VMDebug_WriteVariableList(buffer, Variable_Globals);
    // Without the hook an empty string still fills the place of the console text.
    if (g_VMDebugHooks.writeConsoleText != nullptr) g_VMDebugHooks.writeConsoleText(buffer);
    else VMDebug_WriteString(buffer, "");
    VMDebug_WriteLists(buffer);
    VMDebug_WriteStacks(buffer);
    VMDebug_WriteMaps(buffer);
    VMDebug_WriteQueues(buffer);
    VMDebug_WritePriorities(buffer);
    VMDebug_WriteGrids(buffer);
}
