/*
 * Writes the BGND chunk in two passes: the first makes a label for each present background, the
 * second places those labels as it writes the records.
 */
#include "FormKit_Backgrounds.h"

void FormKit_WriteBGND(CFormBuilder& builder, const std::vector<FormBackground>& backgrounds) {
    CFormChunk& c = builder.Chunk("BGND");
    if (c.Here() != 0) throw FormKitError("BGND is written twice");
    std::vector<FormLabel> records(backgrounds.size());
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        // An absent background keeps a null label, so later backgrounds keep their index.
        if (backgrounds[i].present) records[i] = builder.NewLabel();
    }
    c.List(records);
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        const FormBackground& b = backgrounds[i];
        if (!b.present) continue;
        c.Place(records[i]);
        c.String(b.name);
        for (bool v : {b.transparent, b.smooth, b.preload}) c.U32(v ? 1 : 0);
        c.Offset(b.entry);
    }
}
