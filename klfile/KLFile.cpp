// The game's file library: text files at absolute paths, one line at a time,
// and folder tests and creation. The game binds these ten functions through
// its external calls with the C convention; reals cross as doubles, texts as
// NUL-terminated UTF-8. Paths may use "\" separators. Lines are written with
// CR LF and read back ending at CR LF, LF or CR.
//
// A file open for writing goes to a temporary file beside it, which its close
// renames over the file once everything reached the disk: a reader never
// sees half a file, and a write that fails or never closes leaves the file
// as it was.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr int kMaxFiles = 16;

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

fs::path PathOf(const char* name) {
    std::string path = name != nullptr ? name : "";
    for (char& c : path)
        if (c == '\\') c = '/';
    return fs::path(path);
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

size_t LineEnd(const OpenFile& f) {
    size_t end = f.text.find_first_of("\r\n", f.position);
    return end == std::string::npos ? f.text.size() : end;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) double file_text_open_write(const char* path) {
    if (path == nullptr || path[0] == '\0') return -1;
    OpenFile f;
    f.target = PathOf(path);
    f.temporary = f.target;
    f.temporary += ".tmp";
    f.out = std::fopen(f.temporary.c_str(), "wb");
    if (f.out == nullptr) return -1;
    const double handle = Take(std::move(f));
    if (handle < 0) {
        std::error_code ec;
        fs::remove(PathOf(path) += ".tmp", ec);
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
    if (path == nullptr || path[0] == '\0') return -1;
    std::FILE* in = std::fopen(PathOf(path).c_str(), "rb");
    if (in == nullptr) return -1;
    OpenFile f;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) f.text.append(chunk, n);
    bool failed = std::ferror(in) != 0;
    std::fclose(in);
    return failed ? -1 : Take(std::move(f));
}

// The rest of the current line without its end; the position stays.
__attribute__((visibility("default"))) const char* file_text_read_string(double handle) {
    OpenFile* f = Find(handle);
    if (f == nullptr || f->out != nullptr) return "";
    f->line = f->text.substr(f->position, LineEnd(*f) - f->position);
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

// A written file takes the place of the old one whole, or not at all.
__attribute__((visibility("default"))) double file_close(double handle) {
    OpenFile* f = Find(handle);
    if (f == nullptr) return 0;
    bool ok = true;
    if (f->out != nullptr) {
        ok = !f->failed && std::fflush(f->out) == 0 && fsync(fileno(f->out)) == 0;
        ok = std::fclose(f->out) == 0 && ok;
        std::error_code ec;
        if (ok) fs::rename(f->temporary, f->target, ec);
        ok = ok && !ec;
        if (!ok) fs::remove(f->temporary, ec);
    }
    *f = OpenFile{};
    return ok ? 1 : 0;
}

__attribute__((visibility("default"))) double file_exists(const char* path) {
    std::error_code ec;
    return path != nullptr && path[0] != '\0' && fs::is_regular_file(PathOf(path), ec) ? 1 : 0;
}

__attribute__((visibility("default"))) double directory_exists(const char* path) {
    std::error_code ec;
    return path != nullptr && path[0] != '\0' && fs::is_directory(PathOf(path), ec) ? 1 : 0;
}

// Every missing folder along the path is made.
__attribute__((visibility("default"))) double directory_create(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    std::error_code ec;
    fs::create_directories(PathOf(path), ec);
    return fs::is_directory(PathOf(path), ec) ? 1 : 0;
}

} // extern "C"
