// The text description's sond section: sound records and their embedded
// files, and the paths it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FormKit.h"
#include "FormKitTextErrors.h"
#include "FormKit_Sounds.h"
#include "FormKit_Text.h"
#include "shared/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// The subfolder lets a sound line name a file below the description's folder; creating it again
// does no harm.
fs::path TempFolder() {
    fs::path folder = TestFolder("formkit-sounds");
    fs::create_directories(folder / "sub");
    return folder;
}

// Returns the bytes it wrote, so a test can hand the very same content to the direct writer.
std::vector<uint8_t> WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return {bytes.begin(), bytes.end()};
}

TEST(FormKitSounds, TheTextSectionWritesTheRecordsAndEmbedsTheFiles) {
    fs::path folder = TempFolder();
    // The length is given because the literal contains zero bytes, at which a plain C string would
    // end. The 12 bytes are RIFF, a little-endian size of 4 and WAVE.
    std::vector<uint8_t> wave = WriteFile(folder / "beep.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
    std::vector<uint8_t> ogg = WriteFile(folder / "sub" / "tune.ogg", "OggS and the rest");
    CFormBuilder fromText;
    // The first sound relies on defaults, the second sets each option. Its path goes up and down
    // again but never leaves the folder, so it is accepted.
    FormKit_ReadText(fromText,
                     "sond\n"
                     "  sound \"snd_beep\" \"beep.wav\"\n"
                     "  sound \"snd_tune\" \"sub/../sub/tune.ogg\" kind 103 volume 0.5 pan -1 effects 3 preload 0"
                     " file_name \"tune.ogg\"\n",
                     (folder / "game.txt").string());

    CFormBuilder direct;
    FormSound beep;
    beep.name = "snd_beep";
    beep.extension = ".wav";
    // With no file_name in the text, the name is the sound's own plus the file's extension, not
    // the beep.wav it was read from.
    beep.fileName = "snd_beep.wav";
    beep.audoIndex = 0;
    FormSound tune;
    tune.name = "snd_tune";
    tune.kind = 103;
    tune.extension = ".ogg";
    tune.fileName = "tune.ogg";
    tune.effects = 3;
    tune.volume = 0.5f;
    tune.pan = -1.0f;
    tune.preload = 0;
    tune.audoIndex = 1;
    FormKit_WriteSOND(direct, {beep, tune});
    // The files must stand in the order of the audoIndex values above: the wave is 0 and the ogg
    // 1.
    FormKit_WriteAUDO(direct, {wave, ogg});
    EXPECT_EQ(fromText.Build(), direct.Build());
}

TEST(FormKitSounds, BadSoundLinesNameTheirLine) {
    fs::path folder = TempFolder();
    // A valid file is needed for the cases that fail later, such as kind 99 or the repeated name;
    // noise.wav exists but has neither header.
    WriteFile(folder / "beep.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
    WriteFile(folder / "noise.wav", "not a sound");
    std::string name = (folder / "d.txt").string();
    ExpectTextErrors(name, {
        {"sond\n  sound \"a\" \"/etc/passwd\"\n", ":2: \"/etc/passwd\" is not a path relative to the description's folder"},
        {"sond\n\n  sound \"a\" \"sub/../../x.wav\"\n", ":3: \"sub/../../x.wav\" leaves the description's folder"},
        {"sond\n  sound \"a\" \"none.wav\"\n", ":2: cannot open the sound file " + (folder / "none.wav").string()},
        {"sond\n  sound \"a\" \"noise.wav\"\n", ":2: \"noise.wav\" is neither a RIFF WAVE nor an Ogg stream"},
        {"sond\n  sound \"a\" beep.wav\n", ":2: a sound takes a name and its file in double quotes"},
        {"sond\n  sound \"a\" \"beep.wav\" kind 99\n", ":2: 99 is out of range"},
        {"sond\n  sound \"a\" \"beep.wav\"\n  sound \"a\" \"beep.wav\"\n", ":3: a second sound \"a\""},
        {"sond\n  music \"a\"\n", ":2: unknown sond key \"music\""},
        {"sond\nsond\n", ":2: a second sond section"},
        {"shdr\n  shader \"s\" \"../v.vsh\" \"v.fsh\"\n", ":2: \"../v.vsh\" leaves the description's folder"},
    });
}

} // namespace
