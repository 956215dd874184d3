/*
 * Writes the PATH chunk: the list of labels first, then for each present path its name, settings
 * and points.
 */
#include "FormKit_Paths.h"

#include "FormKit.h"

void FormKit_WritePATH(CFormBuilder& builder, const std::vector<FormPath>& paths) {
    CFormChunk& c = builder.Chunk("PATH");
    if (c.Here() != 0) throw FormKitError("PATH is written twice");
    std::vector<FormLabel> records(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].present) records[i] = builder.NewLabel();
    }
    c.List(records);
    for (size_t i = 0; i < paths.size(); ++i) {
        const FormPath& p = paths[i];
        if (!p.present) continue;
        c.Place(records[i]);
        c.String(p.name);
        c.I32(p.kind);
        c.U32(p.closed ? 1 : 0);
        c.I32(p.precision);
        // The points follow their count directly, without labels, three floats each: 2 points take
        // 4 + 2 * 12 = 28 bytes with the count.
        c.I32(static_cast<int32_t>(p.points.size()));
        for (const FormPathPoint& pt : p.points) {
            c.F32(pt.x);
            c.F32(pt.y);
            c.F32(pt.speed);
        }
    }
}
