/*
 * Brings a game container into memory and hands its chunks to the modules that read them.
 * RunnerLoadGame or Runner_SetContainer supplies the bytes, Runner_HeaderPass reads the settings,
 * strings and code ahead of the rest, and LoadGameData then resets the modules and walks the
 * chunks. Each pass checks the FORM framing first, then looks up every non-empty chunk by tag in
 * its own table, where other modules may have registered readers. Chunks and strings point
 * straight into the bytes held by s_game or s_debug, so they are valid only until those are freed
 * or replaced.
 */
#include "runner/Runner_Form.h"

#include <climits>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/MemoryManager.h"
#include "code/Code_Error.h"
#include "option/Option_Main.h"
#include "runner/Runner_CodeCheck.h"
#include "runner/Runner_Link.h"
#include "runner/Runner_RoomOrder.h"
#include "runner/Runner_Wad.h"
#include "script/Script_Main.h"
#include "variable/Variable_BuiltIn.h"

// An owned memory-manager block. SetGameName replaces it and Runner_Form_Free releases it.
char* g_GameName = nullptr;
// 800 unless the walk meets a GEN7 or GENL chunk, which makes it 700. The header pass sets it back
// to 800.
int32_t g_ContainerGeneration = 800;
RunnerLoadHooks g_RunnerLoadHooks = {};

namespace {

// The starting point of each header read: a field that the header's version does not have keeps
// the value given here.
GameHeader DefaultHeader() {
    GameHeader h = {};
    h.width = GEN8_DEFAULT_WIDTH;
    h.height = GEN8_DEFAULT_HEIGHT;
    h.flags = GEN8_DEFAULT_FLAGS;
    h.featureBits = GEN8_ALL_FEATURES;
    return h;
}

// ---------------------------------------------------------------- state

// A file read whole into a memory-manager block, or borrowed bytes.
// Readers on other threads (the texture pages' decoders) may hold the game
// file's bytes; they are freed only once no reader holds them.
std::mutex s_holdMutex;
// Signalled when the last hold ends; LoadedFile::Free waits on it.
std::condition_variable s_holdEnded;
// Guarded by s_holdMutex.
int32_t s_holders = 0;
uint32_t s_freed = 0; // game files freed so far

// The view points either into the owned block or at bytes that belong to someone else. With owned
// null, Free drops the view and leaves the bytes alone.
struct LoadedFile {
    uint8_t* owned = nullptr;
    ContainerView view;
    bool lasting = false; // read or carried by the program, not borrowed

    void Free() {
        if (owned != nullptr) {
            // Blocks until every hold has ended, because a decoder may still be reading the block
            // about to be freed. A thread that keeps a hold itself must not get here, or it waits
            // for ever.
            std::unique_lock<std::mutex> lock(s_holdMutex);
            s_holdEnded.wait(lock, [] { return s_holders == 0; });
        }
        // Carried bytes count too, although there is no block to free. Plain borrowed bytes leave
        // the count as it is.
        if (lasting) ++s_freed;
        MEM_FREE(owned);
        owned = nullptr;
        lasting = false;
        view = ContainerView();
    }
    void Borrow(const uint8_t* data, uint32_t size) {
        Free();
        // Set after Free, which clears the view. Null data gets size 0, so Form_Check refuses it
        // as too short before reading through the pointer.
        view.base = data;
        view.size = data != nullptr ? size : 0;
    }
};

LoadedFile s_game;
LoadedFile s_debug;
// Bytes the program brings along. When set, RunnerLoadGame uses them instead of a file.
const uint8_t* s_carried = nullptr;
uint32_t s_carriedSize = 0;
std::string s_gameFileName;
bool s_gameFileKnown = false;
bool s_noGameFile = false;
bool s_hasBytecode = false;
std::vector<uint32_t> s_strings;      // STRG: offsets of the length words
std::vector<uint32_t> s_debugStrings; // the debug file's STRG

// ---------------------------------------------------------------- dispatch

enum ReaderKind : uint8_t {
    READER_SLOT,    // filled by the module that reads the chunk
    READER_NOTHING, // nothing to do in this pass
    READER_OWN,     // read by this module
};

// The fifth tag byte holds the terminator, so a tag prints as a string; lookups compare four
// bytes. A slot with no reader is legal: its chunk is skipped with a warning.
struct ChunkEntry {
    char tag[5];
    bool list; // the payload starts with a list of records
    ReaderKind kind;
    ChunkReader reader;
    ChunkReset reset;
};

// The table order does not set the reading order, which is the container's. It does set the order
// in which LoadGameData calls the resets. STRG and VARI have nothing to do here because the header
// pass deals with them.
ChunkEntry s_walk[] = {
    {"GEN7", false, READER_OWN, nullptr, nullptr}, {"GENL", false, READER_OWN, nullptr, nullptr},
    {"GEN8", false, READER_OWN, nullptr, nullptr}, {"OPTN", false, READER_OWN, nullptr, nullptr},
    {"EXTN", true, READER_SLOT, nullptr, nullptr}, {"SOND", true, READER_SLOT, nullptr, nullptr},
    {"AUDO", true, READER_SLOT, nullptr, nullptr}, {"SPRT", true, READER_SLOT, nullptr, nullptr},
    {"BGND", true, READER_SLOT, nullptr, nullptr}, {"PATH", true, READER_SLOT, nullptr, nullptr},
    {"SCPT", true, READER_SLOT, Script_Load, Script_DeleteAll},
    {"SHDR", true, READER_SLOT, nullptr, nullptr}, {"FONT", true, READER_SLOT, nullptr, nullptr},
    {"TMLN", true, READER_SLOT, nullptr, nullptr}, {"OBJT", true, READER_SLOT, nullptr, nullptr},
    {"ROOM", true, READER_SLOT, nullptr, nullptr}, {"DAFL", true, READER_NOTHING, nullptr, nullptr},
    {"TPAG", true, READER_SLOT, nullptr, nullptr}, {"TXTR", true, READER_SLOT, nullptr, nullptr},
    {"CODE", false, READER_SLOT, nullptr, nullptr}, {"FUNC", false, READER_SLOT, nullptr, nullptr},
    {"STRG", false, READER_NOTHING, nullptr, nullptr}, {"VARI", false, READER_NOTHING, nullptr, nullptr},
    {"HELP", false, READER_NOTHING, nullptr, nullptr},
};

// TXTR is not marked as a list here, so its list is not checked in this pass.
ChunkEntry s_header[] = {
    {"GEN7", false, READER_OWN, nullptr, nullptr}, {"GENL", false, READER_OWN, nullptr, nullptr},
    {"GEN8", false, READER_OWN, nullptr, nullptr}, {"STRG", false, READER_OWN, nullptr, nullptr},
    {"CODE", false, READER_SLOT, nullptr, nullptr}, {"VARI", false, READER_SLOT, nullptr, nullptr},
    // A look ahead at the texture pages, whose images may be decoded from here
    // on; the walk reads and checks the chunk.
    {"TXTR", false, READER_SLOT, nullptr, nullptr},
};

ChunkEntry s_debugTable[] = {
    {"STRG", false, READER_OWN, nullptr, nullptr},
    {"DBGI", true, READER_SLOT, nullptr, nullptr},
    {"SCPT", true, READER_SLOT, nullptr, nullptr},
};

// Taking the array by reference gives the loop its length. Four bytes are compared because a tag
// in the container has no terminator.
template <size_t N>
ChunkEntry* FindIn(ChunkEntry (&table)[N], const uint8_t* tag) {
    for (ChunkEntry& e : table) {
        if (std::memcmp(e.tag, tag, 4) == 0) return &e;
    }
    return nullptr;
}

// Null means that the pass does not know the tag. The header and debug passes skip such a chunk,
// while the walk reports it and returns false in the end.
ChunkEntry* FindEntry(WadPass pass, const uint8_t* tag) {
    switch (pass) {
    case WAD_PASS_HEADER: return FindIn(s_header, tag);
    case WAD_PASS_WALK: return FindIn(s_walk, tag);
    case WAD_PASS_DEBUG: return FindIn(s_debugTable, tag);
    }
    return nullptr;
}

bool TagIs(const uint8_t* tag, const char* name) { return std::memcmp(tag, name, 4) == 0; }

// ---------------------------------------------------------------- framing

struct Chunk {
    const uint8_t* tag;
    uint32_t payload; // offset of the first payload byte
    uint32_t size;
};

// Checks the FORM header and that the chunks fill the container exactly.
bool Form_Check(const ContainerView& v, std::vector<Chunk>* chunks) {
    chunks->clear();
    Wad_SetChunk("FORM");
    if (v.size < FORM_HEADER_BYTES) {
        return Wad_Refuse(0, "the file is %u bytes long, too short for a container", v.size);
    }
    if (std::memcmp(v.base, "FORM", 4) != 0) return Wad_Refuse(0, "the file does not start with \"FORM\"");
    uint32_t formSize = Wad_Get32(v.base + 4);
    // The FORM size counts everything after the FORM header, so both a truncated file and one with
    // trailing bytes are refused. The length test above keeps the subtraction from wrapping.
    if (formSize != v.size - FORM_HEADER_BYTES) {
        return Wad_Refuse(4, "the FORM size %u does not match the file length %u (it should be %u)", formSize,
                          v.size, v.size - FORM_HEADER_BYTES);
    }
    uint32_t at = FORM_HEADER_BYTES;
    while (at < v.size) {
        if (v.size - at < CHUNK_HEADER_BYTES) {
            return Wad_Refuse(at, "a chunk header runs past the end of the file (%u bytes left)", v.size - at);
        }
        // A chunk header is the four tag bytes followed by the payload size at offset 4. The test
        // above makes sure that both can be read.
        Chunk c = {v.base + at, at + CHUNK_HEADER_BYTES, Wad_Get32(v.base + at + 4)};
        // Compares with the bytes left instead of adding. A size of 0xFFFFFFFF added to the
        // payload offset would wrap round in 32 bits and pass as small.
        if (c.size > v.size - c.payload) {
            Wad_SetChunk(reinterpret_cast<const char*>(c.tag));
            return Wad_Refuse(at + 4, "the chunk size %u runs past the end of the file (%u bytes left)", c.size,
                              v.size - c.payload);
        }
        chunks->push_back(c);
        // The next header starts right after the payload, with no padding. Each step moves past at
        // least one header, so empty chunks cannot stall the loop.
        at = c.payload + c.size;
    }
    return true;
}

void LogRefusal() {
    if (Wad_Failed()) Runner_Log("%s\n", Wad_Error());
}

// A chunk nobody reads yet is skipped, never silently.
void WarnNoReader(const Chunk& c) {
    Runner_Log("WARNING: no reader for chunk %s (%u bytes); skipped\n", Wad_Chunk(), c.size);
}

// Calls a registered reader; a false without a reason gets one.
bool CallReader(const ChunkEntry& e, const ContainerView& v, const Chunk& c) {
    // The list is checked before the reader question, so a malformed list is refused even in a
    // chunk that has no reader, such as DAFL.
    if (e.list) {
        std::vector<uint32_t> list;
        if (!CWadReader(v, c.payload, c.size).List(c.payload, &list)) return false;
    }
    if (e.reader == nullptr) {
        // Only an unfilled slot earns the warning. READER_NOTHING chunks are left alone on
        // purpose.
        if (e.kind == READER_SLOT) WarnNoReader(c);
        return true;
    }
    if (e.reader(v, c.payload, c.size)) return true;
    return Wad_Refuse(c.payload, "the chunk's records do not lie inside the file");
}

// STRG: a list of offsets to the strings' length words.
bool StringTable_Load(const ContainerView& v, const Chunk& c, std::vector<uint32_t>* out) {
    CWadReader r(v, c.payload, c.size);
    if (!r.List(c.payload, out)) return false;
    for (size_t i = 0; i < out->size(); ++i) {
        uint32_t entry = (*out)[i];
        const char* text;
        // A zero offset is a slot without a string. It is accepted here, and StringAt answers null
        // for it.
        if (entry == 0) continue;
        // An offset points at the length word and the text follows it: entry 1000 has its text at
        // 1004. The check is made here once, so StringAt can hand out pointers without repeating
        // it.
        if (!r.Whole().Text(entry + 4, &text)) {
            // Leaves no partly checked table behind, since StringAt trusts each non-zero offset in
            // it.
            out->clear();
            return false;
        }
    }
    return true;
}

const char* StringAt(const ContainerView& v, const std::vector<uint32_t>& table, int32_t index) {
    if (index < 0 || size_t(index) >= table.size() || table[size_t(index)] == 0) return nullptr;
    return reinterpret_cast<const char*>(v.base + table[size_t(index)] + 4);
}

void SetGameName(const char* name) {
    // The old block goes before the copy is made, so the argument must not be g_GameName itself.
    MEM_FREE(g_GameName);
    // A missing name becomes an empty string, so g_GameName is non-null once a header has been
    // read.
    if (name == nullptr) name = "";
    size_t n = std::strlen(name) + 1;
    g_GameName = static_cast<char*>(MEM_ALLOC(n, false));
    std::memcpy(g_GameName, name, n);
}

// The header pass's look at GEN7, GEN8 or GENL.
bool Header_Pass(const ContainerView& v, const Chunk& c) {
    Runner_Log("Get Header Information\n");
    // Read into a local so that a refused header leaves g_GameHeader as it was.
    GameHeader h;
    if (!GameHeader_Read(v, c.payload, c.size, &h)) return false;
    g_GameHeader = h;
    SetGameName(h.gameName);
    if ((h.flags & GEN8_FLAG_STEAM) != 0 && g_RunnerLoadHooks.steamMode != nullptr) g_RunnerLoadHooks.steamMode();
    g_ContainerGeneration = 800;
    Runner_Log("InitKLSFunctions\n");
    if (g_RunnerLoadHooks.initFunctions != nullptr) g_RunnerLoadHooks.initFunctions();
    return true;
}

// The walk's GEN7, GEN8 or GENL: the header again, and the room order.
bool Walk_Header(const ContainerView& v, const Chunk& c) {
    // GEN7 and GENL mark the older generation. This is decided in the walk alone; the header pass
    // sets 800 whichever tag it sees.
    if (!TagIs(c.tag, "GEN8")) g_ContainerGeneration = 700;
    GameHeader h;
    if (!GameHeader_Read(v, c.payload, c.size, &h)) return false;
    g_GameHeader = h;
    // Normally the header pass has set the name already; this covers a walk made without it.
    if (g_GameName == nullptr) SetGameName(h.gameName);
    return RoomOrder_Load(v, c.payload, c.size);
}

// ---------------------------------------------------------------- files

// A whole file in a memory-manager block; false when it cannot be read or is
// no plain file (a pipe would be waited on for ever, a device never end).
bool ReadWholeFile(const char* path, LoadedFile* out) {
    // Frees first, so after a failed read the file is empty instead of still showing the earlier
    // content.
    out->Free();
    // O_NONBLOCK lets the open of a pipe return at once instead of waiting for a writer. The
    // S_ISREG test below then turns it away.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    FILE* f = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? fdopen(fd, "rb") : nullptr;
    if (f == nullptr) {
        // fdopen did not take the descriptor over, so it is closed by hand. Once it has, fclose
        // closes both.
        close(fd);
        return false;
    }
    bool ok = false;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long length = std::ftell(f);
        // Container offsets are 32-bit, and engine blocks hold at most 2 GiB.
        if (length >= 0 && length <= INT32_MAX && std::fseek(f, 0, SEEK_SET) == 0) {
            // The extra byte keeps the request above zero for an empty file. It lies outside the
            // view, whose size is the file's own length.
            uint8_t* data = static_cast<uint8_t*>(MEM_ALLOC(size_t(length) + 1, false));
            // An empty file passes, as 0 bytes read equals length 0; Form_Check refuses it later.
            // A short read gives the block back and fails.
            if (std::fread(data, 1, size_t(length), f) == size_t(length)) {
                out->owned = data;
                out->lasting = true;
                out->view.base = data;
                out->view.size = static_cast<uint32_t>(length);
                ok = true;
            } else {
                MEM_FREE(data);
            }
        }
    }
    std::fclose(f);
    return ok;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw: a path that cannot be examined counts as no file,
    // and so does a folder.
    return std::filesystem::is_regular_file(path, ec);
}

std::string ExePath() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    // readlink writes no terminator, so the string is built from the returned length. A failure
    // gives an empty path.
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

// The game file's folder with its last separator, once: the builtin
// variable's record is its one home, and the file layer is told of it.
void DeriveWorkingDirectory(const std::string& name) {
    Variable_InitWorkingDirectory(name.c_str());
    if (g_RunnerLoadHooks.setWorkingDirectory != nullptr) {
        g_RunnerLoadHooks.setWorkingDirectory(Variable_WorkingDirectory());
    }
}

std::string FullPath(const std::string& name) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(name, ec);
    // If the absolute path cannot be formed, the name is used as given.
    return ec ? name : full.string();
}

void ReadOptionsIni(const std::string& path) {
    size_t cut = path.find_last_of('/');
    // A backslash is tried only when the path has no '/'. With neither there is no folder to look
    // in, and the options are left unread.
    if (cut == std::string::npos) cut = path.find_last_of('\\');
    if (cut == std::string::npos) return;
    // "/games/demo/game.bin" gives "/games/demo/options.ini".
    std::string ini = path.substr(0, cut) + "/options.ini";
    Runner_Log("Checking if INIFile %s Exists\n", ini.c_str());
    if (!FileExists(ini)) {
        Runner_Log("!!!!No INI File %s\n", ini.c_str());
        return;
    }
    if (g_RunnerLoadHooks.readOptionsIni != nullptr) {
        g_RunnerLoadHooks.readOptionsIni(ini.c_str());
    } else {
        Runner_Log("WARNING: %s not read: no INI reader\n", ini.c_str());
    }
}

} // namespace

GameHeader g_GameHeader = DefaultHeader();

// ---------------------------------------------------------------- public

void Runner_Log(const char* format, ...) {
    // Messages sent before the console exists are dropped.
    if (DebugConsole == nullptr) return;
    // Longer messages are cut at 2047 characters.
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    // Passed as an argument to "%s", so a percent sign in a file or resource name is not taken for
    // a format.
    DebugConsole->Output("%s", line);
}

bool GameHeader_Read(const ContainerView& container, uint32_t payloadOffset, uint32_t payloadSize,
                     GameHeader* out) {
    CWadReader r(container, payloadOffset, payloadSize);
    const uint32_t at = payloadOffset;
    // Filled locally and copied to the caller at the very end, so out stays untouched on failure.
    GameHeader h = DefaultHeader();
    // The version comes first because it decides which of the later fields exist and where the
    // room order starts.
    if (!r.U8(at + GEN8_DEBUGGER_DISABLED, &h.debuggerDisabled) || !r.U8(at + GEN8_VERSION, &h.version)) {
        return false;
    }
    const uint8_t version = h.version;
    auto has = [version](uint32_t offset, uint32_t width) { return Gen8_HasField(version, offset, width); };
    // The payload must reach the room order's count.
    if (!r.Check(at, Gen8_RoomOrderOffset(version) + uint64_t(4), "the general settings")) return false;

    bool ok = r.String(at + GEN8_FILE_NAME, &h.fileName) && r.String(at + GEN8_CONFIG_NAME, &h.configName) &&
              r.I32(at + GEN8_LAST_INSTANCE_ID, &h.lastInstanceId) && r.I32(at + GEN8_LAST_TILE_ID, &h.lastTileId) &&
              r.I32(at + GEN8_GAME_ID, &h.gameId);
    for (int32_t i = 0; ok && i < GEN8_KEPT_WORD_COUNT; ++i) {
        // The kept words are consecutive 32-bit values: word 3 lies 12 bytes after the first.
        // Words that this version lacks keep their default.
        uint32_t offset = GEN8_KEPT_WORDS + 4 * uint32_t(i);
        if (has(offset, 4)) ok = r.U32(at + offset, &h.keptWords[i]);
    }
    if (ok && has(GEN8_GAME_NAME, 4)) ok = r.String(at + GEN8_GAME_NAME, &h.gameName);
    if (ok && has(GEN8_WIDTH, 4)) ok = r.I32(at + GEN8_WIDTH, &h.width);
    if (ok && has(GEN8_HEIGHT, 4)) ok = r.I32(at + GEN8_HEIGHT, &h.height);
    // Runs after both sizes are read, so a default for a missing field is tested as well. Zero,
    // negative and too large sides are refused.
    if (ok && (h.width <= 0 || h.height <= 0 || h.width > GEN8_SIZE_LIMIT || h.height > GEN8_SIZE_LIMIT)) {
        // Points the refusal at the field to blame; when both sides are out of range, the width is
        // named.
        bool wide = h.width <= 0 || h.width > GEN8_SIZE_LIMIT;
        return Wad_Refuse(at + (wide ? GEN8_WIDTH : GEN8_HEIGHT), "a game of %d x %d pixels (each side 1 to %d)", h.width, h.height,
                          GEN8_SIZE_LIMIT);
    }
    if (ok && has(GEN8_FLAGS, 4)) ok = r.U32(at + GEN8_FLAGS, &h.flags);
    if (ok && has(GEN8_DISPLAY_NAME, 4)) ok = r.String(at + GEN8_DISPLAY_NAME, &h.displayName);
    if (ok && has(GEN8_KEPT_104, 8)) ok = r.U64(at + GEN8_KEPT_104, &h.kept104);
    if (ok && has(GEN8_FEATURE_BITS, 8)) ok = r.U64(at + GEN8_FEATURE_BITS, &h.featureBits);
    if (ok && has(GEN8_STEAM_APP_ID, 4)) ok = r.I32(at + GEN8_STEAM_APP_ID, &h.steamAppId);
    if (!ok) return false;
    *out = h;
    return true;
}

bool Runner_SetChunkReader(WadPass pass, const char* tag, ChunkReader reader, ChunkReset reset) {
    // Lookups compare exactly four bytes, so a shorter tag would be read past its end.
    if (tag == nullptr || std::strlen(tag) != 4) return false;
    ChunkEntry* e = FindEntry(pass, reinterpret_cast<const uint8_t*>(tag));
    // Chunks read by this module, or left alone in this pass, cannot be taken over. For a slot,
    // the new pair replaces the old one, and null empties it.
    if (e == nullptr || e->kind != READER_SLOT) return false;
    e->reader = reader;
    e->reset = reset;
    return true;
}

ChunkReader Runner_GetChunkReader(WadPass pass, const char* tag) {
    if (tag == nullptr || std::strlen(tag) != 4) return nullptr;
    ChunkEntry* e = FindEntry(pass, reinterpret_cast<const uint8_t*>(tag));
    // Null stands both for an unknown tag and for a slot that nobody has filled.
    return e != nullptr ? e->reader : nullptr;
}

ChunkReset Runner_GetChunkReset(WadPass pass, const char* tag) {
    if (tag == nullptr || std::strlen(tag) != 4) return nullptr;
    ChunkEntry* e = FindEntry(pass, reinterpret_cast<const uint8_t*>(tag));
    return e != nullptr ? e->reset : nullptr;
}

void Runner_SetGameFileName(const char* name) {
    // Null and empty differ: after null, Runner_GetGameFileName returns null, while an empty name
    // is known. RunnerLoadGame asks for a file in both cases.
    s_gameFileKnown = name != nullptr;
    s_gameFileName = name != nullptr ? name : "";
}

const char* Runner_GetGameFileName() { return s_gameFileKnown ? s_gameFileName.c_str() : nullptr; }

void Runner_SetCarriedContainer(const uint8_t* data, uint32_t size) {
    // The bytes are not copied and must stay valid while the container is in use. They take effect
    // at the next RunnerLoadGame.
    s_carried = data;
    s_carriedSize = data != nullptr ? size : 0;
}

const char* Runner_WorkingDirectory() { return Variable_WorkingDirectory(); }

bool Runner_NoGameFile() { return s_noGameFile; }

bool RunnerLoadGame() {
    s_noGameFile = false;
    Runner_Log("RunnerLoadGame: %s\n", s_gameFileKnown ? s_gameFileName.c_str() : "");
    std::string path;
    if (s_carried != nullptr) {
        // A carried container has no file of its own, so the program's path stands in for it. The
        // working folder, options.ini and the debug file are then looked for beside the program.
        path = ExePath();
        DeriveWorkingDirectory(path);
    } else {
        std::string name;
        if (s_gameFileKnown && !s_gameFileName.empty()) {
            name = s_gameFileName;
        } else {
            // The dialog says what it looked for when nothing was chosen.
            const char* chosen = g_RunnerLoadHooks.askGameFile != nullptr ? g_RunnerLoadHooks.askGameFile() : nullptr;
            if (chosen == nullptr) {
                // Tells the caller that nothing was chosen, as opposed to a file that could not be
                // read; both return false.
                s_noGameFile = true;
                if (g_RunnerLoadHooks.askGameFile == nullptr) Runner_Log("No game file was named\n");
                return false;
            }
            name = chosen;
        }
        DeriveWorkingDirectory(name);
        path = FullPath(name);
        Runner_Log("RunnerLoadGame() - %s\n", path.c_str());
    }
    // From here on the known name is the full path, which a later load uses again.
    Runner_SetGameFileName(path.c_str());

    ReadOptionsIni(path);

    // Only a '.' in the file's own name starts its extension.
    size_t dot = path.find_last_of('.');
    size_t separator = path.find_last_of("/\\");
    // "/games/demo.bin" leads to "/games/demo.zbdebug". In "/games/v1.2/demo" the last dot belongs
    // to a folder, so no debug file is looked for.
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) {
        std::string debugPath = path.substr(0, dot) + ".zbdebug";
        // The result is not used: a refused debug file does not stop the game from loading.
        if (FileExists(debugPath)) Runner_ReadDebugFile(debugPath.c_str());
    }

    Runner_Log("Reading File %s\n", path.c_str());
    if (s_carried != nullptr) {
        s_game.Borrow(s_carried, s_carriedSize);
        // Must follow Borrow, which clears the flag. With it set, readers on other threads may
        // hold the carried bytes.
        s_game.lasting = true;
    } else if (ReadWholeFile(path.c_str(), &s_game)) {
        Runner_Log("Loaded File %s\n", path.c_str());
    } else {
        Runner_Log("FAILED to load File %s\n", path.c_str());
        return false;
    }
    const ContainerView& v = s_game.view;
    // This only logs. A container that does not begin with "FORM" still returns true here and is
    // refused by Runner_HeaderPass.
    if (v.size >= 4 && (std::memcmp(v.base, "FORM", 4) == 0 || std::memcmp(v.base, "MROF", 4) == 0)) {
        Runner_Log("IFF wad found\n");
    }
    return true;
}

// These bytes are not marked lasting, so Runner_HoldContainer refuses them: nothing here could
// make their owner wait.
void Runner_SetContainer(const uint8_t* data, uint32_t size) { s_game.Borrow(data, size); }

const ContainerView& Runner_Container() { return s_game.view; }

bool Runner_HoldContainer(const uint8_t* data) {
    // The pointer must lie inside the container; one just past its end is refused. On false no
    // hold was taken, so Runner_LetContainerGo must not follow.
    if (!s_game.lasting || data == nullptr || data < s_game.view.base || data >= s_game.view.base + s_game.view.size) return false;
    std::lock_guard<std::mutex> lock(s_holdMutex);
    ++s_holders;
    return true;
}

// While the number stays the same, no lasting file has been let go. Replacing bytes given to
// Runner_SetContainer does not change it.
uint32_t Runner_ContainerSerial() { return s_freed; }

void Runner_LetContainerGo() {
    std::lock_guard<std::mutex> lock(s_holdMutex);
    // Must be paired with a successful Runner_HoldContainer, or the count no longer matches the
    // readers. Only the last one out wakes a waiting Free.
    if (--s_holders == 0) s_holdEnded.notify_all();
}

bool Runner_HeaderPass() {
    Wad_ClearError();
    const ContainerView& v = s_game.view;
    std::vector<Chunk> chunks;
    if (!Form_Check(v, &chunks)) {
        LogRefusal();
        return false;
    }
    for (const Chunk& c : chunks) {
        // An empty chunk counts as absent, so an empty CODE chunk does not mark the container as
        // having bytecode.
        if (c.size == 0) continue;
        Wad_SetChunk(reinterpret_cast<const char*>(c.tag));
        ChunkEntry* e = FindEntry(WAD_PASS_HEADER, c.tag);
        if (e == nullptr) continue;
        bool ok = true;
        if (TagIs(c.tag, "STRG")) {
            Runner_Log("ID_STRG\n");
            ok = StringTable_Load(v, c, &s_strings);
        } else if (TagIs(c.tag, "CODE")) {
            Runner_Log("Code_Load()\n");
            // Set by the chunk's presence, before and regardless of its reader.
            // Runner_ChooseGameCode relies on it.
            s_hasBytecode = true;
            ok = CallReader(*e, v, c);
        } else if (TagIs(c.tag, "VARI")) {
            Runner_Log("VARI_Load()\n");
            ok = CallReader(*e, v, c);
        } else if (TagIs(c.tag, "TXTR")) {
            // The result is ignored because this is only a head start; a bad chunk is refused when
            // the walk reads it.
            if (e->reader != nullptr) e->reader(v, c.payload, c.size);
        } else {
            // The tags left in the header table are GEN7, GENL and GEN8.
            ok = Header_Pass(v, c);
        }
        if (!ok) {
            LogRefusal();
            return false;
        }
    }
    // A container can pass the loop without any general settings, which would leave the default
    // header in force, so their presence is tested separately.
    bool settings = false;
    for (const Chunk& c : chunks)
        settings = settings || (c.size != 0 && (TagIs(c.tag, "GEN8") || TagIs(c.tag, "GEN7") || TagIs(c.tag, "GENL")));
    if (!settings) {
        Wad_SetChunk("FORM");
        Wad_Refuse(0, "the container has no general settings (GEN8)");
        LogRefusal();
        return false;
    }
    return true;
}

bool LoadGameData() {
    Runner_Log("LoadGameData()\n");
    Runner_Log("initialise everything!\n");
    // Every reset runs before the first chunk is read, so a second load does not add to what the
    // first one left.
    for (const ChunkEntry& e : s_walk) {
        if (e.reset != nullptr) e.reset();
    }
    RoomOrder_Free();
    Option_SetDefaults();
    Runner_CreateCompiledGlobals();

    Wad_ClearError();
    const ContainerView& v = s_game.view;
    std::vector<Chunk> chunks;
    if (!Form_Check(v, &chunks)) {
        LogRefusal();
        return false;
    }
    bool result = true;
    for (const Chunk& c : chunks) {
        Wad_SetChunk(reinterpret_cast<const char*>(c.tag));
        Runner_Log("Process Chunk: %s   %d\n", Wad_Chunk(), static_cast<int>(c.size));
        if (c.size == 0) continue;
        ChunkEntry* e = FindEntry(WAD_PASS_WALK, c.tag);
        if (e == nullptr) {
            Runner_Log("unknown Chunk %s:%d\n", Wad_Chunk(), static_cast<int>(c.size));
            // An unknown chunk does not end the walk: the rest is still loaded and linked, but the
            // function returns false.
            result = false;
            continue;
        }
        bool ok;
        if (e->kind == READER_OWN) {
            // OPTN aside, the chunks this module reads in the walk are GEN7, GENL and GEN8.
            ok = TagIs(c.tag, "OPTN") ? Option_Load(v, c.payload, c.size) : Walk_Header(v, c);
        } else {
            ok = CallReader(*e, v, c);
        }
        if (!ok) {
            LogRefusal();
            return false;
        }
    }
    // Linking waits until the walk has passed every chunk, because the chunks may come in any
    // order.
    Runner_BindLinks();
    // Without code entries neither test is made. With them, resources are bound first, and a
    // failure there skips the entry check, so its reason is the one logged.
    if (Runner_ContainerCarriesCode() && (!Runner_BindResources() || !Runner_CheckCodeEntries())) {
        LogRefusal();
        return false;
    }
    return result;
}

bool Runner_HasBytecode() { return s_hasBytecode; }

int32_t Runner_StringCount() { return static_cast<int32_t>(s_strings.size()); }

// Null for an index out of range or a slot without a string. The text is not copied; it lies in
// the container's bytes.
const char* Runner_GetString(int32_t index) { return StringAt(s_game.view, s_strings, index); }

bool Runner_ReadDebugFile(const char* path) {
    // Cleared before the read, so a missing file does not leave strings that point into the old
    // debug file.
    s_debugStrings.clear();
    if (path == nullptr || !ReadWholeFile(path, &s_debug)) return false;
    const ContainerView& v = s_debug.view;

    // The debug file's refusal must not stand as the game's.
    Wad_ClearError();
    std::vector<Chunk> chunks;
    bool ok = Form_Check(v, &chunks);
    for (size_t i = 0; ok && i < chunks.size(); ++i) {
        const Chunk& c = chunks[i];
        Wad_SetChunk(reinterpret_cast<const char*>(c.tag));
        Runner_Log("Process Chunk: %s   %d\n", Wad_Chunk(), static_cast<int>(c.size));
        if (c.size == 0) continue;
        ChunkEntry* e = FindEntry(WAD_PASS_DEBUG, c.tag);
        if (e == nullptr) continue;
        // STRG is the one chunk of the debug table that this module reads itself.
        ok = e->kind == READER_OWN ? StringTable_Load(v, c, &s_debugStrings) : CallReader(*e, v, c);
    }
    if (!ok) {
        Runner_Log("WARNING: debug information file %s not used: %s\n", path, Wad_Error());
        // The offsets go together with the file they point into.
        s_debugStrings.clear();
        s_debug.Free();
    }
    // Cleared only after the warning has printed the reason.
    Wad_ClearError();
    return ok;
}

const ContainerView& Runner_DebugContainer() { return s_debug.view; }

int32_t Runner_DebugStringCount() { return static_cast<int32_t>(s_debugStrings.size()); }

const char* Runner_GetDebugString(int32_t index) { return StringAt(s_debug.view, s_debugStrings, index); }

void Runner_Form_Free() {
    // May wait here for decoders that still hold the bytes. The carried bytes, the file name, the
    // hooks and the registered readers are kept, so another load can follow.
    s_game.Free();
    s_debug.Free();
    s_strings.clear();
    s_debugStrings.clear();
    s_hasBytecode = false;
    s_noGameFile = false;
    Variable_FreeWorkingDirectory();
    MEM_FREE(g_GameName);
    // Without this the next SetGameName would free the same block again.
    g_GameName = nullptr;
    g_GameHeader = DefaultHeader();
    g_ContainerGeneration = 800;
    RoomOrder_Free();
    Option_Free();
    Runner_FreeCompiledGlobals();
    Wad_ClearError();
}
