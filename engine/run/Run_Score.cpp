/*
 * Keeps the best scores in a fixed array, highest first, and moves them to and from a small binary
 * file. Each place owns its name as a separate engine block, so names are copied on the way in and
 * freed when replaced. Highscore_Load and Highscore_Save find the path and leave the format to
 * Highscore_ReadFile and Highscore_WriteFile. Two flags link them: one says there is something new
 * to write, the other blocks saving after a failed load.
 */
#include "run/Run_Score.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "base/MemoryManager.h"
#include "io/LoadSave.h"
#include "io/LoadSave_Internal.h"
#include "support/Support_FileM.h"

namespace {

struct HighscoreEntry {
    char* name = nullptr; // engine block; null: no name
    int32_t score = 0;
};

constexpr const char kHighscoreFile[] = "hiscore.dat";
constexpr const char kNobody[] = "<nobody>";

HighscoreEntry g_places[HIGHSCORE_PLACES];
char* g_placeholder = nullptr;
bool g_changed = false;
bool g_loadFailed = false; // the last load found no save area or could not read the file

char* Copy(const char* text, size_t n) {
    char* block = static_cast<char*>(MEM_ALLOC(n + 1, false));
    if (n > 0) std::memcpy(block, text, n);
    block[n] = '\0';
    return block;
}

char* Copy(const char* text) { return text != nullptr ? Copy(text, std::strlen(text)) : nullptr; }

// Takes ownership of name, which must be null or a block from Copy, and frees the old one.
void SetName(HighscoreEntry& entry, char* name) {
    MEM_FREE(entry.name);
    entry.name = name;
}

// Each place gets its own copy, because the names are freed one by one.
void FillWith(const char* name) {
    for (HighscoreEntry& entry : g_places) {
        SetName(entry, Copy(name));
        entry.score = 0;
    }
}

// Built byte by byte, so neither the machine's byte order nor the alignment of p matters.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Lowest byte first: 300 is written as 2C 01 00 00.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

void Highscore_Init() {
    Highscore_SetPlaceholder(kNobody);
    FillWith(kNobody);
    g_changed = false;
    g_loadFailed = false;
}

void Highscore_Clear() { FillWith(g_placeholder); }

void Highscore_Add(const char* name, int32_t score) {
    // Equal scores keep the older entry ahead: adding 80 to 100, 80, 80, 50 gives k = 3, just
    // above the 50.
    int32_t k = 0;
    while (k < HIGHSCORE_PLACES && g_places[k].score >= score) ++k;
    if (k == HIGHSCORE_PLACES) return;
    // Only the last name drops out. The others move down by pointer, so place k must not be freed
    // before it is overwritten: place k + 1 now owns that block.
    MEM_FREE(g_places[HIGHSCORE_PLACES - 1].name);
    for (int32_t i = HIGHSCORE_PLACES - 1; i > k; --i) g_places[i] = g_places[i - 1];
    g_places[k].name = Copy(name);
    g_places[k].score = score;
    g_changed = true;
}

void Highscore_SetPlaceholder(const char* name) {
    MEM_FREE(g_placeholder);
    g_placeholder = Copy(name);
}

int32_t Highscore_Value(int32_t place) {
    return place >= 1 && place <= HIGHSCORE_PLACES ? g_places[place - 1].score : 0;
}

const char* Highscore_Name(int32_t place) {
    return place >= 1 && place <= HIGHSCORE_PLACES ? g_places[place - 1].name : nullptr;
}

bool Highscore_Changed() { return g_changed; }

bool Highscore_ReadFile(const char* path) {
    g_changed = false;
    if (path == nullptr || path[0] == '\0') return true;
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadWholeFile(path, &size);
    if (bytes == nullptr) {
        std::error_code ec;
        // A file that does not exist counts as a good read; one that exists, or a failed check,
        // does not.
        return !std::filesystem::exists(path, ec) && !ec;
    }
    // Every read stays inside the length the file states, which lies inside
    // what was read and covers at least the header.
    uint32_t length = size >= 8 ? ReadU32(bytes + 4) : 0;
    if (size >= 8 && ReadU32(bytes) == HIGHSCORE_TAG && length >= 8 &&
        length <= static_cast<uint32_t>(size)) {
        uint32_t at = 8;
        for (HighscoreEntry& entry : g_places) {
            // at never passes length, so the subtraction cannot wrap. With length 168, at 8 and n
            // 8, 156 bytes remain after the length field and 12 are needed; at then becomes 24.
            // Places read before a break keep their new values.
            if (length - at < 4) break;
            uint32_t n = ReadU32(bytes + at);
            if (n > HIGHSCORE_MAX_NAME || length - at - 4 < n + 4) break;
            at += 4;
            SetName(entry, n == 0 ? nullptr : Copy(reinterpret_cast<const char*>(bytes + at), n));
            at += n;
            entry.score = static_cast<int32_t>(ReadU32(bytes + at));
            at += 4;
        }
    }
    MEM_FREE(bytes);
    return true;
}

void Highscore_WriteFile(const char* path) {
    g_changed = false;
    std::string out("HISC");
    // Holds the place of the file length, which is known only once the entries are written.
    PutU32(out, 0);
    for (const HighscoreEntry& entry : g_places) {
        uint32_t n = entry.name != nullptr ? static_cast<uint32_t>(std::strlen(entry.name)) : 0;
        PutU32(out, n);
        out.append(entry.name != nullptr ? entry.name : "", n);
        PutU32(out, static_cast<uint32_t>(entry.score));
    }
    // Ten names of 8 bytes give 8 + 10 * 16 = 168, stored in bytes 4 to 7.
    uint32_t length = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);

    if (path == nullptr || path[0] == '\0') return;
    LoadSave_WriteWholeFile(path, out.data(), static_cast<int32_t>(out.size()));
}

// Without a save area there is no file, and nothing is reported.
std::string SavePath() { return LoadSave_Map(LoadSaveMapping::Save, kHighscoreFile, false); }

void Highscore_Load() {
    const std::string path = SavePath();
    // Reading an empty path reports success, so the missing save area is tested separately. The
    // read comes first and clears the changed flag in either case.
    g_loadFailed = !Highscore_ReadFile(path.c_str()) || path.empty();
}

void Highscore_Save() {
    if (!g_changed || g_loadFailed) return;
    std::string path = SavePath();
    if (!path.empty()) File_MakeParentDirectories(path.c_str());
    Highscore_WriteFile(path.c_str());
}

// The load-failed flag is left as it is; Highscore_Init resets it.
void Highscore_Free() {
    for (HighscoreEntry& entry : g_places) SetName(entry, nullptr);
    for (HighscoreEntry& entry : g_places) entry.score = 0;
    MEM_FREE(g_placeholder);
    g_placeholder = nullptr;
    g_changed = false;
}
