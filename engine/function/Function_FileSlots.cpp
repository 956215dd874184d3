// Binary and text file slots, and the single file of the older builtins.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "function/Function_File.h"
#include "function/Function_Math_Internal.h"
#include "io/LoadSave.h"
#include "io/LoadSaveFOpen.h"
#include "io/LoadSave_Internal.h"
#include "platform/kernel32/Kernel32_Path.h"
#include "support/Support_FileM.h"

#define HANDLER(name) void name(Value* result, Instance*, Instance*, int32_t argc, Value* args)

using math_detail::Arg;
using math_detail::RoundArg;
using math_detail::SetReal;
using math_detail::SetText;
using math_detail::TextOf;

namespace {

// Game numbers run from 1 to 31. Entry 0 is not handed out by the open builtins: in the text table
// it is the single file, in the binary table it stays empty.
constexpr int32_t kSlots = 32;
// A longer line comes out in pieces: 1500 characters and an LF give 1024 characters on the first
// F_FileTextReadln and 476 plus the LF on the second.
constexpr int32_t kReadLineLimit = 1024;
constexpr const char* kTooManyFiles = "Cannot open another file (maximum exceeded).";

// ---------------------------------------------------------------- binary slots

struct BinSlot {
    // Kept after opening because F_FileBinRewrite derives the save area path of a read slot from
    // it.
    std::string path;
    int32_t mode = 0; // 0 read (image), 1 write, 2 read and write (stream)
    // A used slot holds either an image or a stream, not both, and the builtins choose their calls
    // by which one is set.
    MemFile* image = nullptr;
    std::FILE* stream = nullptr;
    // Mode 0 is a valid open mode here, so a free slot needs a flag of its own.
    bool used = false;
};

BinSlot g_bin[kSlots];

// Also runs on slots that are free or half opened, so each handle may be null. The mode is left
// alone, as it means nothing until the slot is used again.
void ReleaseBin(BinSlot& slot) {
    MemFile_Close(slot.image);
    if (slot.stream != nullptr) std::fclose(slot.stream);
    slot.image = nullptr;
    slot.stream = nullptr;
    slot.path.clear();
    slot.used = false;
}

// The open slot a game number names, or null after reporting message.
BinSlot* OpenBin(int32_t argc, const Value* args, const char* message) {
    int32_t n = RoundArg(Arg(argc, args, 0).real);
    // The range is tested before the table is indexed, and a number whose slot has been closed is
    // refused like one out of range.
    if (n >= 1 && n < kSlots && g_bin[n].used) return &g_bin[n];
    Code_Error_Report(message, false);
    return nullptr;
}

// ---------------------------------------------------------------- text slots

struct TextSlot {
    std::string path;
    // This is also the free marker, so an open must set it last, once the image or stream is
    // there.
    int32_t mode = 0; // 0 free, 1 reading, 2 writing
    MemFile* image = nullptr;
    std::FILE* stream = nullptr; // writing; the single file also reads through one
};

TextSlot g_text[kSlots];

void ReleaseText(TextSlot& slot) {
    MemFile_Close(slot.image);
    if (slot.stream != nullptr) std::fclose(slot.stream);
    slot.image = nullptr;
    slot.stream = nullptr;
    slot.path.clear();
    slot.mode = 0;
}

int32_t FreeTextSlot() {
    // The slot found is not reserved: it stays free until the caller sets its mode, so an open
    // that fails has nothing to undo.
    for (int32_t i = 1; i < kSlots; ++i) {
        if (g_text[i].mode == 0) return i;
    }
    Code_Error_Report(kTooManyFiles, false);
    return -1;
}

TextSlot* TextSlotIn(int32_t argc, const Value* args, int32_t mode, const char* message) {
    int32_t n = RoundArg(Arg(argc, args, 0).real);
    // Callers ask for mode 1 or 2, so a free slot does not match. A match in these slots means
    // that the image (1) or the stream (2) is set, which is why the builtins use it without a null
    // test.
    if (n >= 1 && n < kSlots && g_text[n].mode == mode) return &g_text[n];
    Code_Error_Report(message, false);
    return nullptr;
}

TextSlot* ReadSlot(int32_t argc, const Value* args) {
    return TextSlotIn(argc, args, 1, "File is not opened for reading.");
}
TextSlot* WriteSlot(int32_t argc, const Value* args) {
    return TextSlotIn(argc, args, 2, "File not opened for writing.");
}

// Opens a stream in the save area at path, making its folders; a file that
// is only in the program folder is copied there first, so the stream goes
// on from the shipped file and the shipped file is never written.
std::FILE* OpenInSaveArea(const char* name, const std::string& path, const char* mode, bool continueShipped) {
    if (path.empty()) return nullptr;
    // The folders must exist before either the copy or the open below can create a file in them.
    File_MakeParentDirectories(path.c_str());
    // The copy is made only while the save area has no readable file of its own; otherwise it
    // would overwrite what the game wrote there earlier.
    if (continueShipped && !LoadSave_PathReadable(path) && LoadSave_ProgramFileExists(name)) {
        int32_t size = 0;
        uint8_t* shipped = LoadSave_ReadProgramFile(name, &size);
        bool copied = shipped != nullptr && LoadSave_WriteSaveFile(name, shipped, size);
        MEM_FREE(shipped);
        // Giving up here keeps an append mode from creating an empty file where the shipped
        // content was expected.
        if (!copied) return nullptr;
    }
    return Kernel32_FOpen(path.c_str(), mode);
}

// ---------------------------------------------------------------- text on disk

// Writes as a C text-mode stream: every LF reaches the disk as CR LF.
void WriteText(std::FILE* f, const char* text) {
    // A null text writes nothing, so callers pass on what TextOf gives them without a test.
    if (f == nullptr || text == nullptr) return;
    for (const char* p = text; *p != '\0';) {
        // The text goes out in runs between LFs: "a\nb" is written as "a", CR LF, "b". A CR
        // already in the text is written as it stands.
        const char* lf = std::strchr(p, '\n');
        size_t n = lf != nullptr ? static_cast<size_t>(lf - p) : std::strlen(p);
        std::fwrite(p, 1, n, f);
        if (lf == nullptr) break;
        std::fputs("\r\n", f);
        p = lf + 1;
    }
}

// "%g" with the exponent in at least three digits (1.23457e+006).
std::string FormatG(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", x);
    std::string out = text;
    // Exponents carry at least three digits.
    size_t e = out.find_first_of("eE");
    if (e != std::string::npos && e + 1 < out.size()) {
        // Skips the letter and the sign. In "1.5e+20" the e is at 3, so the digits start at 5, two
        // of them, and one zero is inserted to give "1.5e+020".
        size_t digits = e + 2;
        size_t count = out.size() - digits;
        if (count < 3) out.insert(digits, 3 - count, '0');
    }
    return out;
}

// ---------------------------------------------------------------- the single file

TextSlot& Single() { return g_text[0]; }

bool SingleIn(int32_t mode, const char* message) {
    if (Single().mode == mode) return true;
    Code_Error_Report(message, false);
    return false;
}

// Reads as a C text-mode stream: CR LF comes out as LF.
int TextGetChar(std::FILE* f) {
    // A CR needs one character of lookahead. If that is not an LF it is pushed back and the CR is
    // returned by itself; the end of the file cannot be pushed back and is met again by the next
    // read.
    int c = std::fgetc(f);
    if (c != '\r') return c;
    int next = std::fgetc(f);
    if (next == '\n') return '\n';
    if (next != EOF) std::ungetc(next, f);
    return c;
}

// Up to kReadLineLimit characters until a line end or the end; the LF is
// kept when asked, else consumed.
std::string SingleReadLine(bool keepLineEnd) {
    std::string line;
    std::FILE* f = Single().stream;
    // At the limit the rest of the line stays in the stream for the next call.
    while (static_cast<int32_t>(line.size()) < kReadLineLimit) {
        int c = TextGetChar(f);
        if (c == EOF) break;
        // A lone CR ends the line only when the line end is dropped: "a\rb" is read as "a" and
        // then "b" by F_FileReadString, but as one piece by F_FileReadln.
        if (c == '\n' || (!keepLineEnd && c == '\r')) {
            if (keepLineEnd) line += '\n';
            break;
        }
        line += static_cast<char>(c);
    }
    return line;
}

void OpenSingle(const char* name, const char* mode) {
    // The file before is closed first, so an empty name or a failed open leaves no single file
    // open.
    ReleaseText(Single());
    if (name == nullptr || name[0] == '\0') return;
    Single().stream = Kernel32_FOpen(name, mode);
    if (Single().stream == nullptr) return;
    Single().path = name;
    // Only the first letter counts: "rt" gives reading, "w+" and "a+" give writing. The single
    // file therefore refuses reads after a write or append open, although its stream would allow
    // them.
    Single().mode = mode[0] == 'r' ? 1 : 2;
}

} // namespace

// ---------------------------------------------------------------- binary builtins

HANDLER(F_FileBinOpen) {
    // Every early return below leaves -1 as the answer; the slot number replaces it only at the
    // end.
    SetReal(result, -1);
    int32_t n = 1;
    while (n < kSlots && g_bin[n].used) ++n;
    if (n == kSlots) {
        Code_Error_Report(kTooManyFiles, false);
        return;
    }
    BinSlot& slot = g_bin[n];
    // A failed open leaves its path in a slot that still counts as free, so leftovers are cleared
    // before the slot is filled.
    ReleaseBin(slot);

    const char* name = TextOf(Arg(argc, args, 0));
    // 0 reads and 1 writes from scratch; any other number opens for both and keeps the content.
    int32_t mode = RoundArg(Arg(argc, args, 1).real);
    if (mode == 0) {
        slot.path = LoadSave_ReadPath(name);
        slot.image = slot.path.empty() ? nullptr : MemFile_Open(slot.path.c_str(), "rb");
    } else {
        // Writing stays in the save area.
        slot.path = LoadSave_SavePath(name);
        bool keep = mode != 1;
        // "wb" empties the file, while "r+b" keeps its bytes but fails when there is no file yet.
        const char* cmode = !keep ? "wb" : "r+b";
        slot.stream = OpenInSaveArea(name, slot.path, cmode, keep);
        // That failure ends here: a file that could not be opened for update is created empty. An
        // empty path is left out, as it names no place to write.
        if (slot.stream == nullptr && keep && !slot.path.empty()) slot.stream = Kernel32_FOpen(slot.path.c_str(), "w+b");
    }
    if (slot.image == nullptr && slot.stream == nullptr) {
        DebugConsole->Output("Error opening binary file %s\n", name != nullptr ? name : "");
        return;
    }
    slot.mode = mode;
    slot.used = true;
    SetReal(result, n);
}

HANDLER(F_FileBinRewrite) {
    (void)result;
    BinSlot* slot = OpenBin(argc, args, "Trying to rewrite unopened file.");
    if (slot == nullptr) return;
    // A read slot holds an image, not a stream: it goes on as a new, empty
    // file in the save area, and a shipped file stays as it is.
    std::FILE* f = nullptr;
    if (slot->stream != nullptr) {
        // Without a name, freopen opens the same file again in the new mode, which empties it. It
        // closes the old stream even when it fails, so the old pointer must not be used or closed
        // again.
        f = std::freopen(nullptr, "wb+", slot->stream);
    } else {
        std::string path = LoadSave_SavePath(slot->path.c_str());
        f = OpenInSaveArea(slot->path.c_str(), path, "wb+", false);
        // The slot now names the file in the save area, and a later rewrite works on the stream
        // instead of the path.
        if (f != nullptr) slot->path = path;
    }
    MemFile_Close(slot->image);
    slot->image = nullptr;
    // Stored before the null test, so that ReleaseBin on the failure path does not close a stream
    // freopen has already closed.
    slot->stream = f;
    if (f == nullptr) {
        ReleaseBin(*slot);
        return;
    }
    // From here the slot counts as write only, so F_FileBinReadByte reports an error even if it
    // was opened for both.
    slot->mode = 1;
    std::fseek(f, 0, SEEK_SET);
}

HANDLER(F_FileBinClose) {
    (void)result;
    BinSlot* slot = OpenBin(argc, args, "Trying to close unopened file.");
    if (slot != nullptr) ReleaseBin(*slot);
}

HANDLER(F_FileBinPosition) {
    SetReal(result, 0);
    BinSlot* slot = OpenBin(argc, args, "File is not opened.");
    if (slot == nullptr) return;
    SetReal(result, slot->image != nullptr ? MemFile_Tell(slot->image) : static_cast<double>(std::ftell(slot->stream)));
}

HANDLER(F_FileBinSize) {
    SetReal(result, 0);
    BinSlot* slot = OpenBin(argc, args, "File is not opened.");
    if (slot == nullptr) return;
    if (slot->image != nullptr) {
        SetReal(result, slot->image->size);
        return;
    }
    // A stream's size is found by seeking to its end, and the old position is put back so that the
    // next read or write carries on where it was.
    long at = std::ftell(slot->stream);
    std::fseek(slot->stream, 0, SEEK_END);
    SetReal(result, static_cast<double>(std::ftell(slot->stream)));
    std::fseek(slot->stream, at, SEEK_SET);
}

HANDLER(F_FileBinSeek) {
    (void)result;
    BinSlot* slot = OpenBin(argc, args, "File is not opened.");
    if (slot == nullptr) return;
    int32_t pos = RoundArg(Arg(argc, args, 1).real);
    if (slot->image != nullptr) {
        MemFile_Seek(slot->image, pos, 0);
    } else {
        std::fseek(slot->stream, pos, SEEK_SET);
    }
}

HANDLER(F_FileBinReadByte) {
    SetReal(result, 0);
    BinSlot* slot = OpenBin(argc, args, "File is not opened.");
    if (slot == nullptr) return;
    uint8_t byte = 0;
    bool read = false;
    // A write-only slot is not read at all. It ends in the same error and the same 0 as a read
    // past the end.
    if (slot->mode != 1) {
        if (slot->image != nullptr) {
            read = MemFile_Read(slot->image, &byte, 1, 1) == 1;
        } else {
            read = std::fread(&byte, 1, 1, slot->stream) == 1;
        }
    }
    if (!read) {
        Code_Error_Report("Error reading byte.", false);
        return;
    }
    SetReal(result, byte);
}

HANDLER(F_FileBinWriteByte) {
    (void)result;
    BinSlot* slot = OpenBin(argc, args, "File is not opened.");
    // Writing to a slot opened for reading does nothing and reports nothing.
    if (slot == nullptr || slot->stream == nullptr || slot->mode == 0) return;
    // Only the low eight bits are written: 256 gives 0, 300 gives 44 and -1 gives 255.
    uint8_t byte = static_cast<uint8_t>(RoundArg(Arg(argc, args, 1).real) & 0xFF);
    std::fwrite(&byte, 1, 1, slot->stream);
}

void FileBin_CloseAll() {
    for (BinSlot& slot : g_bin) ReleaseBin(slot);
}

// ---------------------------------------------------------------- text builtins

HANDLER(F_FileTextOpenFromString) {
    SetReal(result, -1);
    int32_t n = FreeTextSlot();
    if (n < 0) return;
    const Value& text = Arg(argc, args, 0);
    if (!text.IsString()) {
        DebugConsole->Output("ERROR!!! :: wrong type for filename\n");
        return;
    }
    TextSlot& slot = g_text[n];
    ReleaseText(slot);
    // The text is read like a file's image.
    slot.image = MemFile_FromText(text.Str());
    if (slot.image == nullptr) return;
    slot.mode = 1;
    SetReal(result, n);
}

HANDLER(F_FileTextOpenRead) {
    SetReal(result, -1);
    int32_t n = FreeTextSlot();
    if (n < 0) return;
    const Value& arg = Arg(argc, args, 0);
    if (!arg.IsString()) {
        DebugConsole->Output("ERROR!!! :: wrong type for filename\n");
        return;
    }
    // A string value can have a null text; the empty name stands in for it in the path lookup and
    // the message.
    const char* name = arg.Str() != nullptr ? arg.Str() : "";
    TextSlot& slot = g_text[n];
    ReleaseText(slot);
    std::string path = LoadSave_ReadPath(name);
    if (!LoadSave_PathReadable(path)) {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    slot.image = MemFile_Open(path.c_str(), "rt");
    if (slot.image == nullptr) {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return;
    }
    slot.path = path;
    // Set only now that the image is there, since the mode is what makes the slot count as taken.
    slot.mode = 1;
    SetReal(result, n);
}

namespace {

void OpenTextForWriting(Value* result, int32_t argc, Value* args, bool append) {
    SetReal(result, -1);
    int32_t n = FreeTextSlot();
    if (n < 0) return;
    TextSlot& slot = g_text[n];
    ReleaseText(slot);
    const char* name = TextOf(Arg(argc, args, 0));
    std::string path = LoadSave_SavePath(name);
    if (!append) DebugConsole->Output("Output file is %s\n", path.c_str());
    // Only appending needs the shipped file copied first; "w" would empty the copy at once.
    slot.stream = OpenInSaveArea(name, path, append ? "a+" : "w", append);
    if (slot.stream == nullptr) return;
    slot.path = path;
    slot.mode = 2;
    SetReal(result, n);
}

} // namespace

HANDLER(F_FileTextOpenWrite) { OpenTextForWriting(result, argc, args, false); }

HANDLER(F_FileTextOpenAppend) { OpenTextForWriting(result, argc, args, true); }

HANDLER(F_FileTextClose) {
    (void)result;
    int32_t n = RoundArg(Arg(argc, args, 0).real);
    // Only the range is checked: closing a free slot from 1 to 31 does nothing, and 0 is refused,
    // so the single file cannot be closed from here.
    if (n < 1 || n >= kSlots) {
        Code_Error_Report("Trying to close unexisting text file.", false);
        return;
    }
    ReleaseText(g_text[n]);
}

HANDLER(F_FileTextReadString) {
    SetText(result, "");
    TextSlot* slot = ReadSlot(argc, args);
    if (slot == nullptr) return;
    MemFile* f = slot->image;
    // Reading stops in front of the line end and leaves it there, so further calls give "" until
    // F_FileTextReadln moves on. The loop has no length limit and relies on MemFile_AtLineEnd
    // being true at the end of the file too.
    std::string text;
    while (!MemFile_AtLineEnd(f)) text += static_cast<char>(MemFile_GetChar(f));
    SetText(result, text.data(), text.size());
}

HANDLER(F_FileTextReadReal) {
    SetReal(result, 0);
    TextSlot* slot = ReadSlot(argc, args);
    if (slot == nullptr) return;
    // Stays 0 when the read stores no number.
    double x = 0;
    MemFile_ReadReal(slot->image, &x);
    SetReal(result, x);
}

HANDLER(F_FileTextReadln) {
    SetText(result, "");
    TextSlot* slot = ReadSlot(argc, args);
    if (slot == nullptr) return;
    MemFile* f = slot->image;
    std::string line;
    // Returns what is left of the line with its LF: after F_FileTextReadString has taken "abc"
    // from "abc\n", this gives "\n".
    while (!MemFile_AtEnd(f) && static_cast<int32_t>(line.size()) < kReadLineLimit) {
        int32_t c = MemFile_GetChar(f);
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    SetText(result, line.data(), line.size());
}

HANDLER(F_FileTextEof) {
    SetReal(result, 0);
    TextSlot* slot = ReadSlot(argc, args);
    if (slot != nullptr) SetReal(result, MemFile_AtEnd(slot->image) ? 1 : 0);
}

HANDLER(F_FileTextEoln) {
    SetReal(result, 0);
    TextSlot* slot = ReadSlot(argc, args);
    if (slot != nullptr) SetReal(result, MemFile_AtLineEnd(slot->image) ? 1 : 0);
}

HANDLER(F_FileTextWriteString) {
    (void)result;
    TextSlot* slot = WriteSlot(argc, args);
    if (slot != nullptr) WriteText(slot->stream, TextOf(Arg(argc, args, 1)));
}

HANDLER(F_FileTextWriteReal) {
    (void)result;
    TextSlot* slot = WriteSlot(argc, args);
    if (slot == nullptr) return;
    // The blank keeps numbers written in a row apart: 1.5 and then 2 give "1.5 2 ".
    std::string text = FormatG(Arg(argc, args, 1).real) + " ";
    std::fputs(text.c_str(), slot->stream);
}

HANDLER(F_FileTextWriteln) {
    (void)result;
    TextSlot* slot = WriteSlot(argc, args);
    // Goes through WriteText so that the line end becomes CR LF.
    if (slot != nullptr) WriteText(slot->stream, "\n");
}

void FileText_CloseAll() {
    // Starts at entry 0, so the single file is closed along with the numbered slots.
    for (TextSlot& slot : g_text) ReleaseText(slot);
}

// ---------------------------------------------------------------- single-file builtins

HANDLER(F_FileOpenRead) {
    (void)result;
    // Closed before the name is looked at, so asking for a file that does not exist still ends the
    // one before.
    ReleaseText(Single());
    const char* name = TextOf(Arg(argc, args, 0));
    if (name == nullptr || File_Exists(name) == 0) return;
    OpenSingle(name, "rt");
}

HANDLER(F_FileOpenWrite) {
    (void)result;
    OpenSingle(TextOf(Arg(argc, args, 0)), "w+");
}

HANDLER(F_FileOpenAppend) {
    (void)result;
    OpenSingle(TextOf(Arg(argc, args, 0)), "a+");
}

HANDLER(F_FileClose) {
    (void)result;
    (void)argc;
    (void)args;
    ReleaseText(Single());
}

HANDLER(F_FileReadString) {
    (void)argc;
    (void)args;
    SetText(result, "");
    if (!SingleIn(1, "File not opened for reading.")) return;
    // The line end is consumed but not returned, so the next call starts on the next line, unlike
    // F_FileTextReadString, which stays in front of it.
    std::string line = SingleReadLine(false);
    SetText(result, line.data(), line.size());
}

HANDLER(F_FileReadReal) {
    (void)argc;
    (void)args;
    SetReal(result, 0);
    if (!SingleIn(1, "File not opened for reading.")) return;
    double x = 0;
    // "%lf" skips blanks and line ends before the number. Text that is no number leaves the 0
    // stored above.
    if (std::fscanf(Single().stream, "%lf", &x) == 1) SetReal(result, x);
}

HANDLER(F_FileReadln) {
    (void)argc;
    (void)args;
    SetText(result, "");
    if (!SingleIn(1, "File not opened for reading.")) return;
    std::string line = SingleReadLine(true);
    SetText(result, line.data(), line.size());
}

HANDLER(F_FileEof) {
    (void)argc;
    (void)args;
    SetReal(result, 0);
    if (!SingleIn(1, "File is not opened for reading.")) return;
    // feof turns true only after a read has run into the end. When the last line ends in an LF,
    // the answer is still 0 after reading that line, and becomes 1 after one more read, which
    // gives "".
    SetReal(result, std::feof(Single().stream) ? 1 : 0);
}

HANDLER(F_FileWriteString) {
    (void)result;
    if (SingleIn(2, "File not opened for writing.")) WriteText(Single().stream, TextOf(Arg(argc, args, 0)));
}

HANDLER(F_FileWriteReal) {
    (void)result;
    // Padded on the left to ten characters with four decimals: 3.14159 is written as four blanks
    // and "3.1416". Longer numbers take the room they need.
    if (SingleIn(2, "File not opened for writing.")) std::fprintf(Single().stream, "%10.4f", Arg(argc, args, 0).real);
}

HANDLER(F_FileWriteln) {
    (void)result;
    (void)argc;
    (void)args;
    if (SingleIn(2, "File not opened for writing.")) WriteText(Single().stream, "\n");
}
