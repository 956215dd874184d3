/*
 * Writes the sound records and the embedded sound files of the container, and loads a sound file's
 * bytes from disk. Both writers lay down a list of labels first and place each label when its
 * record or blob is reached. A record points at its blob by audoIndex, which is written as given
 * and not compared with the AUDO list.
 */
#include "FormKit_Sounds.h"

#include <fstream>
#include <iterator>

#include "FormKit.h"

namespace {

void OptionalString(CFormChunk& c, const std::string& text) {
    if (text.empty()) c.U32(0);
    else c.String(text);
}

} // namespace

void FormKit_WriteSOND(CFormBuilder& builder, const std::vector<FormSound>& sounds) {
    CFormChunk& c = builder.Chunk("SOND");
    if (c.Here() != 0) throw FormKitError("SOND is written twice");
    // The label of an absent sound stays null and is listed as 0, so the indexes of the sounds
    // after it do not shift.
    std::vector<FormLabel> records(sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i) {
        if (sounds[i].present) records[i] = builder.NewLabel();
    }
    c.List(records);
    for (size_t i = 0; i < sounds.size(); ++i) {
        const FormSound& s = sounds[i];
        if (!s.present) continue;
        c.Place(records[i]);
        c.String(s.name);
        c.I32(s.kind);
        OptionalString(c, s.extension);
        OptionalString(c, s.fileName);
        c.U32(s.effects);
        c.F32(s.volume);
        c.F32(s.pan);
        c.U32(s.preload);
        c.I32(s.audoIndex);
    }
}

void FormKit_WriteAUDO(CFormBuilder& builder, const std::vector<std::vector<uint8_t>>& blobs) {
    CFormChunk& c = builder.Chunk("AUDO");
    if (c.Here() != 0) throw FormKitError("AUDO is written twice");
    std::vector<FormLabel> labels = builder.NewLabels(blobs.size());
    c.List(labels);
    for (size_t i = 0; i < blobs.size(); ++i) {
        // Blobs lie on 4-byte boundaries of the container.
        while (c.Here() % 4 != 0) c.U8(0);
        // Placed after the padding, so that the label marks the size word and not the filler.
        c.Place(labels[i]);
        c.U32(static_cast<uint32_t>(blobs[i].size()));
        c.Bytes(blobs[i].data(), blobs[i].size());
    }
}

std::vector<uint8_t> FormKit_ReadSoundFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FormKitError("cannot open the sound file " + path);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw FormKitError("cannot read the sound file " + path);
    return bytes;
}
