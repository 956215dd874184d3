/*
 * Writes the texture-page entries and the sprites that draw from them. The entries go first: their
 * writer returns one label for each, and the caller puts those labels into a sprite's frames
 * before the sprite writer turns them into offsets. Masks come in as one byte a pixel and are
 * packed to bits on the way out.
 */
#include "FormKit_Sprites.h"

#include <algorithm>

#include "FormKit.h"

std::vector<FormLabel> FormKit_WriteTPAG(CFormBuilder& builder, const std::vector<TexturePageEntry>& entries) {
    CFormChunk& c = builder.Chunk("TPAG");
    if (c.Here() != 0) throw FormKitError("TPAG is written twice");
    std::vector<FormLabel> labels = builder.NewLabels(entries.size());
    c.List(labels);
    for (size_t i = 0; i < entries.size(); ++i) {
        c.Place(labels[i]);
        // Reads the entry as a run of TPAG_ENTRY_FIELDS 16-bit values from sourceX on, so the
        // order and type of the struct's fields are the stored layout.
        const int16_t* f = &entries[i].sourceX;
        for (int32_t k = 0; k < TPAG_ENTRY_FIELDS; ++k) c.U16(static_cast<uint16_t>(f[k]));
    }
    return labels;
}

void FormKit_WriteSPRT(CFormBuilder& builder, const std::vector<FormSprite>& sprites) {
    CFormChunk& c = builder.Chunk("SPRT");
    if (c.Here() != 0) throw FormKitError("SPRT is written twice");
    std::vector<FormLabel> records(sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (sprites[i].present) records[i] = builder.NewLabel();
    }
    c.List(records);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const FormSprite& s = sprites[i];
        if (!s.present) continue;
        c.Place(records[i]);
        c.String(s.name);
        // The box goes out as left, right, bottom, top, which is not the struct's order.
        for (int32_t v : {s.width, s.height, s.bboxLeft, s.bboxRight, s.bboxBottom, s.bboxTop}) c.I32(v);
        for (bool v : {s.transparent, s.smooth, s.preload}) c.U32(v ? 1 : 0);
        c.I32(s.bboxMode);
        c.U32(s.precise ? 1 : 0);
        c.I32(s.xorigin);
        c.I32(s.yorigin);
        c.U32(static_cast<uint32_t>(s.frames.size()));
        for (FormLabel f : s.frames) c.Offset(f);
        c.U32(static_cast<uint32_t>(s.masks.size()));
        if (s.masks.empty()) continue;
        if (s.width <= 0 || s.height <= 0) throw FormKitError("sprite \"" + s.name + "\" has masks but no pixels");
        size_t pixels = size_t(s.width) * size_t(s.height);
        uint32_t rowBytes = Sprt_MaskRowBytes(s.width);
        for (const std::vector<uint8_t>& mask : s.masks) {
            if (mask.size() != pixels) {
                throw FormKitError("a mask of sprite \"" + s.name + "\" has " + std::to_string(mask.size()) +
                                   " bytes, not " + std::to_string(pixels));
            }
            std::vector<uint8_t> row(rowBytes);
            for (int32_t y = 0; y < s.height; ++y) {
                // The buffer is reused, so the bits of the row above must go first.
                std::fill(row.begin(), row.end(), 0);
                for (int32_t x = 0; x < s.width; ++x) {
                    // The leftmost pixel takes the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in
                    // byte 1.
                    if (mask[size_t(y) * size_t(s.width) + size_t(x)] != 0) row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
                }
                c.Bytes(row.data(), row.size());
            }
        }
    }
}
