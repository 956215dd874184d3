/*
 * Writes each time line as a record of name, moment count and step/offset pairs, with the action
 * lists those offsets lead to right behind it. An offset is written before its target exists, so
 * each goes out as a label that Place settles later.
 */
#include "FormKit_TimeLines.h"

#include "FormKit.h"

void FormKit_WriteTMLN(CFormBuilder& builder, const std::vector<FormTimeLine>& timeLines) {
    CFormChunk& c = builder.Chunk("TMLN");
    if (c.Here() != 0) throw FormKitError("TMLN is written twice");
    std::vector<FormLabel> records(timeLines.size());
    for (size_t i = 0; i < timeLines.size(); ++i) {
        // An absent time line keeps a default label, which the loop below skips and never places.
        if (timeLines[i].present) records[i] = builder.NewLabel();
    }
    c.List(records);
    for (size_t i = 0; i < timeLines.size(); ++i) {
        const FormTimeLine& t = timeLines[i];
        if (!t.present) continue;
        c.Place(records[i]);
        c.String(t.name);
        c.I32(static_cast<int32_t>(t.moments.size()));
        std::vector<FormLabel> lists = builder.NewLabels(t.moments.size());
        for (size_t m = 0; m < t.moments.size(); ++m) {
            c.I32(t.moments[m].step);
            c.Offset(lists[m]);
        }
        for (size_t m = 0; m < t.moments.size(); ++m) {
            c.Place(lists[m]);
            c.U32(static_cast<uint32_t>(t.moments[m].actions.size()));
            for (const FormAction& a : t.moments[m].actions) {
                if (a.hasText) c.String(a.text);
                else c.I32(a.codeIndex);
            }
        }
    }
}
