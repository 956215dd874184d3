// The game's file library: text files at absolute paths, one line at a time,
// and folder tests and creation. The game binds these ten functions through
// its external calls with the C convention; reals cross as doubles, texts as
// NUL-terminated UTF-8. Paths may use "\" separators. Lines are written with
// CR LF and read back ending at CR LF, LF or CR.
//
// A file open for writing goes to a temporary file beside it, made new (never
// through a link someone left under its name), which its close renames over
// the file once every line was written: a reader never sees half a file, and
// a write that fails or never closes leaves the file as it was. Only the
// game's two folders under the maker's folder are written; files are read
// from the application-data folder and the program's folder, and only up to
// a size that the game's small files never reach.
// The close does not wait for the disk, which can take a good part of a
// second: a thread of the library's own makes the file and its name durable,
// and the library waits for it before it goes (at the program's end).
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/kernel32/Kernel32_NewFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxFiles = 16;
// The settings, save slots and exchange tokens are a few kilobytes at most.
constexpr off_t kLargestRead = 1 << 20;
// The folders the game writes, below the application-data folder.
const char* const kWrittenFolders[] = {"Quill Brasswork/Vortane", "Quill Brasswork/Exchange"};

struct OpenFile {
    bool used = false;
    std::FILE* out = nullptr; // open for writing, into temporary
    fs::path target, temporary;
    bool failed = false;      // a write did not reach the file
    std::string text;         // the whole file, open for reading
    size_t position = 0;
    std::string line;         // the last text handed out
};

OpenFile g_files[kMaxFiles];

// Written files in their places, each to be made durable with its folder's
// entry for it, in the order they were closed.
class CDiskSync {
public:
    ~CDiskSync() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable()) m_thread.join();
    }
    void Add(int fd, const fs::path& folder) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back({fd, folder});
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
        m_wake.notify_one();
    }

private:
    struct Entry {
        int fd;
        fs::path folder;
    };
    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty()) return; // stopping with nothing left
            Entry e = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            fsync(e.fd);
            close(e.fd);
            int folder = open(e.folder.c_str(), O_RDONLY | O_DIRECTORY);
            if (folder >= 0) {
                fsync(folder);
                close(folder);
            }
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Entry> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};

CDiskSync g_diskSync;

// The application-data folder as the engine finds it: $XDG_DATA_HOME when
// absolute, else the home folder's ".local/share".
fs::path AppDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') return data;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const struct passwd* entry = getpwuid(geteuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    return home != nullptr && home[0] == '/' ? fs::path(home) / ".local/share" : fs::path();
}

fs::path ProgramFolder() {
    std::error_code ec;
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : program.parent_path();
}

// Whether resolved lies in the folder (both with links resolved, unless the
// folder is to be taken as named).
bool Inside(const fs::path& resolved, const fs::path& folder, bool resolveFolder = true) {
    if (folder.empty()) return false;
    std::error_code ec;
    fs::path root = resolveFolder ? fs::weakly_canonical(folder, ec) : folder;
    if (ec) return false;
    auto r = resolved.begin();
    for (auto f = root.begin(); f != root.end(); ++f, ++r) {
        if (f->empty()) continue; // a final separator
        if (r == resolved.end() || *r != *f) return false;
    }
    return true;
}

// The file a name stands for, or the empty path when it lies outside the
// folders the library may reach: for writing, the game's own folders.
fs::path PathOf(const char* name, bool writing = false) {
    std::string path = name != nullptr ? name : "";
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty()) return fs::path();
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return fs::path();
    const fs::path appData = AppDataFolder();
    bool allowed = false;
    if (writing) {
        // The game's folders as named: one that is a link leading elsewhere
        // (another program may make one in the exchange folder's place) is
        // not written into.
        std::error_code named;
        const fs::path root = appData.empty() ? fs::path() : fs::weakly_canonical(appData, named);
        for (const char* folder : kWrittenFolders)
            allowed = allowed || (!root.empty() && !named && Inside(resolved, root / folder, false));
    } else {
        allowed = Inside(resolved, appData) || Inside(resolved, ProgramFolder());
    }
    if (!allowed) return fs::path();
    // A trailing separator names a folder; keep it for the folder calls.
    return path.back() == '/' ? resolved / "" : resolved;
}

// Handles are 1 to kMaxFiles; -1 when no file could be opened.
double Take(OpenFile&& file) {
    for (int i = 0; i < kMaxFiles; ++i) {
        if (g_files[i].used) continue;
        g_files[i] = std::move(file);
        g_files[i].used = true;
        return i + 1;
    }
    if (file.out != nullptr) std::fclose(file.out);
    return -1;
}

OpenFile* Find(double handle) {
    if (!(handle >= 1 && handle <= kMaxFiles)) return nullptr;
    OpenFile& f = g_files[static_cast<int>(handle) - 1];
    return f.used ? &f : nullptr;
}

// A new temporary file beside the target, never one already there.
std::FILE* CreateTemporary(const fs::path& target, fs::path* temporary) {
    std::string name;
    int fd = Kernel32_CreateTemporary(target.string(), &name);
    if (fd < 0) return nullptr;
    *temporary = name;
    std::FILE* out = fdopen(fd, "wb");
    if (out == nullptr) {
        close(fd);
        unlink(name.c_str());
    }
    return out;
}

// The whole of a plain file no larger than the game's files are; a device, a
// pipe or a larger file is refused with a line on standard error.
bool ReadSmallFile(const fs::path& file, std::string* text) {
    int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok && info.st_size > kLargestRead) {
        std::fprintf(stderr, "KLFile: %s is larger than %lld bytes and is not read\n", file.c_str(),
                     static_cast<long long>(kLargestRead));
        ok = false;
    }
    char chunk[4096];
    ssize_t n = 0;
    // A file that grows while read is cut at the limit, never read without end.
    while (ok && text->size() <= size_t(kLargestRead) && (n = read(fd, chunk, sizeof chunk)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        else text->append(chunk, size_t(n));
    }
    close(fd);
    return ok && text->size() <= size_t(kLargestRead);
}

size_t LineEnd(const OpenFile& f) {
    size_t end = f.text.find_first_of("\r\n", f.position);
    return end == std::string::npos ? f.text.size() : end;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) double file_text_open_write(const char* path) {
    if (path == nullptr || path[0] == '\0') return -1;
    OpenFile f;
    f.target = PathOf(path, true);
    if (f.target.empty()) return -1;
    f.out = CreateTemporary(f.target, &f.temporary);
    if (f.out == nullptr) return -1;
    const fs::path temporary = f.temporary;
    const double handle = Take(std::move(f));
    if (handle < 0) {
        std::error_code ec;
        fs::remove(temporary, ec);
    }
    return handle;
}

__attribute__((visibility("default"))) double file_text_write_string(double handle, const char* text) {
    OpenFile* f = Find(handle);
    if (f == nullptr || f->out == nullptr || text == nullptr) return 0;
    if (std::fputs(text, f->out) >= 0) return 1;
    f->failed = true;
    return 0;
}

__attribute__((visibility("default"))) double file_text_writeln(double handle) {
    OpenFile* f = Find(handle);
    if (f == nullptr || f->out == nullptr) return 0;
    if (std::fputs("\r\n", f->out) >= 0) return 1;
    f->failed = true;
    return 0;
}

__attribute__((visibility("default"))) double file_text_open_read(const char* path) {
    const fs::path file = PathOf(path);
    if (file.empty()) return -1;
    OpenFile f;
    return ReadSmallFile(file, &f.text) ? Take(std::move(f)) : -1;
}

// The rest of the current line without its end; the position stays. The
// line goes out as a C text, where a NUL byte would end it early and pass
// its start off as the whole line; each NUL stands there as U+FFFD instead.
__attribute__((visibility("default"))) const char* file_text_read_string(double handle) {
    OpenFile* f = Find(handle);
    if (f == nullptr || f->out != nullptr) return "";
    f->line.clear();
    for (size_t i = f->position, end = LineEnd(*f); i < end; ++i)
        f->line += f->text[i] == '\0' ? std::string("\xEF\xBF\xBD") : std::string(1, f->text[i]);
    return f->line.c_str();
}

__attribute__((visibility("default"))) double file_text_readln(double handle) {
    OpenFile* f = Find(handle);
    if (f == nullptr || f->out != nullptr) return 0;
    size_t end = LineEnd(*f);
    if (end < f->text.size() && f->text[end] == '\r') ++end;
    if (end < f->text.size() && f->text[end] == '\n') ++end;
    f->position = end;
    return 1;
}

// A written file takes the place of the old one whole, or not at all; the
// disk hears of it afterwards.
__attribute__((visibility("default"))) double file_close(double handle) {
    OpenFile* f = Find(handle);
    if (f == nullptr) return 0;
    bool ok = true;
    if (f->out != nullptr) {
        ok = !f->failed && std::fflush(f->out) == 0;
        const int durable = ok ? dup(fileno(f->out)) : -1;
        ok = std::fclose(f->out) == 0 && ok && durable >= 0;
        std::error_code ec;
        if (ok) fs::rename(f->temporary, f->target, ec);
        ok = ok && !ec;
        if (!ok) fs::remove(f->temporary, ec);
        if (ok) g_diskSync.Add(durable, f->target.parent_path());
        else if (durable >= 0) close(durable);
    }
    *f = OpenFile{};
    return ok ? 1 : 0;
}

__attribute__((visibility("default"))) double file_exists(const char* path) {
    std::error_code ec;
    const fs::path file = PathOf(path);
    return !file.empty() && fs::is_regular_file(file, ec) ? 1 : 0;
}

__attribute__((visibility("default"))) double directory_exists(const char* path) {
    std::error_code ec;
    const fs::path folder = PathOf(path);
    return !folder.empty() && fs::is_directory(folder, ec) ? 1 : 0;
}

// Every missing folder along the path is made.
__attribute__((visibility("default"))) double directory_create(const char* path) {
    const fs::path folder = PathOf(path, true);
    if (folder.empty()) return 0;
    std::error_code ec;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec) ? 1 : 0;
}

} // extern "C"
