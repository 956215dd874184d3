// What stays the same from one harness start to the next in a test process,
// kept rather than made again: a game's case pays for what it plays, not
// for writing and decoding the same container once more.
//  - CKeptPages decodes a container's PNG page once for as long as the
//    process lives; a start decodes each page again only when its bytes are
//    new. Each start still gets pixels of its own.
//  - CKeptContainer writes a container's bytes to a file once; a start on the
//    same bytes links that file in place of writing them again.
// The engine itself still starts from nothing each time.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/d3dx9/D3DX9_Texture.h"

class CKeptPages {
public:
    // As D3DX_DecodePNG; several threads at once.
    static bool Decode(const void* data, uint32_t size, uint32_t* width, uint32_t* height, uint32_t** pixels) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The game's pages are megabytes each: found by a hash of their bytes, then compared whole.
        const size_t key = std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), size));
        {
            std::lock_guard<std::mutex> hold(Lock());
            auto [first, last] = Pages().equal_range(key);
            for (auto it = first; it != last; ++it)
                if (it->second.png.size() == size && std::memcmp(it->second.png.data(), bytes, size) == 0)
                    return Copy(it->second, width, height, pixels);
        }
        // A page that does not decode is not kept: the next start fails on it as this one does.
        if (!D3DX_DecodePNG(data, size, width, height, pixels)) return false;
        Page page{std::vector<uint8_t>(bytes, bytes + size), *width, *height,
                  std::vector<uint32_t>(*pixels, *pixels + size_t(*width) * size_t(*height))};
        const size_t pageBytes = page.png.size() + page.pixels.size() * 4;
        std::lock_guard<std::mutex> hold(Lock());
        // Past a bound the pages kept so far go, so a process of many
        // containers stays small.
        if (Bytes() + pageBytes > kMostBytes) {
            Pages().clear();
            Bytes() = 0;
        }
        Bytes() += pageBytes;
        Pages().insert({key, std::move(page)});
        return true;
    }

private:
    struct Page {
        std::vector<uint8_t> png;
        uint32_t width, height;
        std::vector<uint32_t> pixels;
    };
    static constexpr size_t kMostBytes = size_t(512) << 20;

    static bool Copy(const Page& page, uint32_t* width, uint32_t* height, uint32_t** pixels) {
        auto* out = static_cast<uint32_t*>(std::malloc(page.pixels.size() * 4));
        if (out == nullptr) return false;
        std::memcpy(out, page.pixels.data(), page.pixels.size() * 4);
        *width = page.width;
        *height = page.height;
        *pixels = out;
        return true;
    }
    // Never destroyed: a page's decoding thread outlives its start, and may
    // still run as the process exits.
    static std::mutex& Lock() {
        static auto* lock = new std::mutex;
        return *lock;
    }
    static std::unordered_multimap<size_t, Page>& Pages() {
        static auto* pages = new std::unordered_multimap<size_t, Page>;
        return *pages;
    }
    static size_t& Bytes() {
        static size_t bytes = 0;
        return bytes;
    }
};

class CKeptContainer {
public:
    // The bytes at path: the kept file linked there when it holds them, else
    // written there and kept in folder. False with error said when they
    // cannot be written.
    static bool Place(const std::vector<uint8_t>& bytes, const std::string& path, const std::string& folder,
                      std::string& error) {
        namespace fs = std::filesystem;
        CKeptContainer& kept = Instance();
        std::error_code ec;
        fs::remove(path, ec);
        if (!kept.m_path.empty() && bytes == kept.m_bytes && fs::exists(kept.m_path, ec)) {
            fs::create_hard_link(kept.m_path, path, ec);
            if (!ec) return true;
        }
        if (!Write(bytes, path)) {
            error = "cannot write " + path;
            return false;
        }
        // The next start on the same bytes links a copy of its own, which a
        // case's removal of its folder leaves in place.
        kept.Forget();
        const std::string file = folder + "/kept_" + std::to_string(getpid()) + ".win";
        fs::create_hard_link(path, file, ec);
        if (!ec) {
            kept.m_path = file;
            kept.m_bytes = bytes;
        }
        return true;
    }

private:
    CKeptContainer() = default;
    ~CKeptContainer() { Forget(); }
    static CKeptContainer& Instance() {
        static CKeptContainer kept;
        return kept;
    }
    void Forget() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove(m_path, ec);
        m_path.clear();
        m_bytes.clear();
    }
    static bool Write(const std::vector<uint8_t>& bytes, const std::string& path) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return bool(out.flush());
    }

    std::string m_path;
    std::vector<uint8_t> m_bytes;
};
