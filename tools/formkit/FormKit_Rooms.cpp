/*
 * Writes the ROOM chunk: the list of rooms, then for each present room a fixed record followed by
 * its background, view, instance and tile lists. The record points to those four lists through
 * labels that are placed only once the record is complete. Each list in turn holds labels to its
 * entries, which follow it in order.
 */
#include "FormKit_Rooms.h"

#include "FormKit.h"

namespace {

// Text and index both take one word, so the choice changes neither the room record's size nor an
// instance entry's.
void WriteCode(CFormChunk& c, const FormRoomCode& code) {
    if (code.hasText) c.String(code.text);
    else c.I32(code.codeIndex);
}

} // namespace

void FormKit_WriteROOM(CFormBuilder& builder, const std::vector<FormRoom>& rooms, uint8_t version) {
    CFormChunk& c = builder.Chunk("ROOM");
    if (c.Here() != 0) throw FormKitError("ROOM is written twice");
    std::vector<FormLabel> records(rooms.size());
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (rooms[i].present) records[i] = builder.NewLabel();
    }
    c.List(records);
    for (size_t i = 0; i < rooms.size(); ++i) {
        const FormRoom& r = rooms[i];
        if (!r.present) continue;
        // By this point the list and any earlier rooms are already in the chunk, so the throw
        // leaves ROOM half written.
        if (r.physics && version < ROOM_PHYSICS_VERSION)
            throw FormKitError("room " + r.name + ": physics needs format version 6 or above");
        // Made ahead of the record, which stores their offsets before the lists exist. Each one
        // must be placed further down.
        FormLabel bgList = builder.NewLabel(), viewList = builder.NewLabel();
        FormLabel instList = builder.NewLabel(), tileList = builder.NewLabel();

        c.Place(records[i]);
        uint32_t start = c.Here();
        c.String(r.name);
        c.String(r.caption);
        c.I32(r.width);
        c.I32(r.height);
        c.I32(r.speed);
        c.U32(r.persistent ? 1 : 0);
        c.U32(r.colour);
        c.U32(r.showColour ? 1 : 0);
        WriteCode(c, r.code);
        c.U32(r.viewsEnabled ? 1 : 0);
        c.Offset(bgList);
        c.Offset(viewList);
        c.Offset(instList);
        c.Offset(tileList);
        if (version >= ROOM_PHYSICS_VERSION) {
            c.U32(r.physics ? 1 : 0);
            // The bounds go in the order top, left, right, bottom.
            c.I32(r.worldTop);
            c.I32(r.worldLeft);
            c.I32(r.worldRight);
            c.I32(r.worldBottom);
            c.F32(r.gravityX);
            c.F32(r.gravityY);
            c.F32(r.pixelsToMetres);
        }
        // Measures from the name to the last field, so a field added or dropped above without a
        // matching change in Room_RecordBytes throws here.
        if (c.Here() - start != Room_RecordBytes(version)) throw FormKitError("room record of the wrong size");

        std::vector<FormLabel> bgs = builder.NewLabels(ROOM_LAYER_COUNT);
        c.Place(bgList);
        c.List(bgs);
        // Every layer gets an entry, visible or not; the same holds for the views below.
        for (int32_t k = 0; k < ROOM_LAYER_COUNT; ++k) {
            const FormRoomBackground& b = r.backgrounds[k];
            c.Place(bgs[size_t(k)]);
            c.U32(b.visible ? 1 : 0);
            c.U32(b.foreground ? 1 : 0);
            c.I32(b.index);
            c.I32(b.x);
            c.I32(b.y);
            c.U32(b.htiled ? 1 : 0);
            c.U32(b.vtiled ? 1 : 0);
            c.I32(b.hspeed);
            c.I32(b.vspeed);
            c.U32(b.stretch ? 1 : 0);
        }

        std::vector<FormLabel> views = builder.NewLabels(ROOM_LAYER_COUNT);
        c.Place(viewList);
        c.List(views);
        for (int32_t k = 0; k < ROOM_LAYER_COUNT; ++k) {
            const FormRoomView& v = r.views[k];
            c.Place(views[size_t(k)]);
            c.U32(v.visible ? 1 : 0);
            // Thirteen words in file order; with visible before them they make the 56 bytes of a
            // view entry.
            for (int32_t n : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport, v.hborder,
                              v.vborder, v.hspeed, v.vspeed, v.object})
                c.I32(n);
        }

        std::vector<FormLabel> insts = builder.NewLabels(r.instances.size());
        c.Place(instList);
        c.List(insts);
        for (size_t k = 0; k < r.instances.size(); ++k) {
            const FormRoomInstance& p = r.instances[k];
            c.Place(insts[k]);
            c.I32(p.x);
            c.I32(p.y);
            c.I32(p.objectIndex);
            c.I32(p.id);
            // The code is the fifth of nine words, 36 bytes in all.
            WriteCode(c, p.code);
            c.F32(p.xscale);
            c.F32(p.yscale);
            c.U32(p.colour);
            c.F32(p.rotation);
        }

        std::vector<FormLabel> tiles = builder.NewLabels(r.tiles.size());
        c.Place(tileList);
        c.List(tiles);
        for (size_t k = 0; k < r.tiles.size(); ++k) {
            const FormRoomTile& t = r.tiles[k];
            c.Place(tiles[k]);
            // These nine words and the three below make the 48 bytes of a tile entry.
            for (int32_t n : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id}) c.I32(n);
            c.F32(t.xscale);
            c.F32(t.yscale);
            c.U32(t.colour);
        }
    }
    // This compares the layout's constants with fixed numbers and does not measure what the loops
    // write, so a change to an entry must be made in both places.
    static_assert(ROOM_BG_ENTRY_BYTES == 40 && ROOM_VIEW_ENTRY_BYTES == 56 && ROOM_INST_ENTRY_BYTES == 36 &&
                      ROOM_TILE_ENTRY_BYTES == 48,
                  "entries as the layout gives them");
}
