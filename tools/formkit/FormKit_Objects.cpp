/*
 * Writes a record for each present object: fixed fields, the physics fields its format version
 * holds, then the events. The events nest as lists of labels, from object to event type to event,
 * and each label is placed when its data is reached. Every event ends in an action list from
 * WriteActions.
 */
#include "FormKit_Objects.h"

#include "FormKit.h"
#include "code/Code_ActionList.h"

namespace {

// Either kind of action takes one word, so the count alone gives the list's length.
void WriteActions(CFormChunk& c, const std::vector<FormAction>& actions) {
    c.U32(static_cast<uint32_t>(actions.size()));
    for (const FormAction& a : actions) {
        if (a.hasText) c.String(a.text);
        else c.I32(a.codeIndex);
    }
}

} // namespace

void FormKit_WriteOBJT(CFormBuilder& builder, const std::vector<FormObject>& objects, uint8_t version) {
    CFormChunk& c = builder.Chunk("OBJT");
    if (c.Here() != 0) throw FormKitError("OBJT is written twice");
    std::vector<FormLabel> records(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].present) records[i] = builder.NewLabel();
    }
    c.List(records);
    for (size_t i = 0; i < objects.size(); ++i) {
        const FormObject& o = objects[i];
        if (!o.present) continue;
        c.Place(records[i]);
        c.String(o.name);
        c.U32(o.spriteWord);
        c.U32(o.visible ? 1 : 0);
        c.U32(o.solid ? 1 : 0);
        c.I32(o.depth);
        c.U32(o.persistent ? 1 : 0);
        c.I32(o.parent);
        c.I32(o.mask);
        if (version > 5) {
            c.U32(o.usesPhysics ? 1 : 0);
            c.U32(o.sensor ? 1 : 0);
            c.I32(o.shape);
            c.F32(o.density);
            c.F32(o.restitution);
            c.I32(o.collisionGroup);
            c.F32(o.linearDamping);
            c.F32(o.angularDamping);
            // The count stands before friction, awake and kinematic but the points come after
            // them, so from version 9 three words lie between the two.
            c.I32(static_cast<int32_t>(o.vertices.size()));
            if (version >= 9) {
                c.F32(o.friction);
                c.U32(o.awake ? 1 : 0);
                c.U32(o.kinematic ? 1 : 0);
            }
            for (const auto& [px, py] : o.vertices) {
                c.F32(px);
                c.F32(py);
            }
        } else if (!o.vertices.empty()) {
            // Older records have no place for points, so an object that has some is refused; its
            // other physics fields are left out.
            throw FormKitError("object " + o.name + ": shape points need format version 6 or above");
        }

        // All twelve types get a list, even an empty one, because a type is known by its position
        // here.
        std::vector<FormLabel> types = builder.NewLabels(12);
        c.List(types);
        for (int type = 0; type < 12; ++type) {
            const std::vector<FormObjectEvent>& events = o.events[type];
            c.Place(types[static_cast<size_t>(type)]);
            std::vector<FormLabel> eventLabels = builder.NewLabels(events.size());
            c.List(eventLabels);
            for (size_t e = 0; e < events.size(); ++e) {
                if (events[e].subType < 0) throw FormKitError("object " + o.name + ": negative event sub-type");
                c.Place(eventLabels[e]);
                c.I32(events[e].subType);
                WriteActions(c, events[e].actions);
            }
        }
    }
    // WriteActions relies on these sizes: 3 actions take 4 + 3 * 4 = 16 bytes.
    static_assert(ACTION_LIST_HEADER_BYTES == 4 && ACTION_LIST_ENTRY_BYTES == 4, "action lists are count and words");
}
