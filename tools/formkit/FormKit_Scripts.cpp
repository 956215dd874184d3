/*
 * Writes the SCPT chunk: a list of labels, then a record of two words for each present script.
 */
#include "FormKit_Scripts.h"

#include "FormKit.h"

void FormKit_WriteSCPT(CFormBuilder& builder, const std::vector<FormScript>& scripts) {
    CFormChunk& c = builder.Chunk("SCPT");
    if (c.Here() != 0) throw FormKitError("SCPT is written twice");
    std::vector<FormLabel> records(scripts.size());
    for (size_t i = 0; i < scripts.size(); ++i) {
        if (scripts[i].present) records[i] = builder.NewLabel();
    }
    c.List(records);
    for (size_t i = 0; i < scripts.size(); ++i) {
        const FormScript& s = scripts[i];
        if (!s.present) continue;
        c.Place(records[i]);
        c.String(s.name);
        // With hasText set, codeIndex is ignored; otherwise text is.
        if (s.hasText) {
            c.String(s.text);
        } else {
            c.I32(s.codeIndex);
        }
    }
}
