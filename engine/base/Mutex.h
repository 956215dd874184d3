// The engine's named lock. The name only identifies it ("OggMutex", ...).
#pragma once

#include <mutex>
#include <string>

class CMutex {
public:
    explicit CMutex(const char* name) : name(name != nullptr ? name : "") {}
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    // Waits as long as needed; true once the calling thread holds the lock.
    bool Lock() {
        lock.lock();
        return true;
    }
    void Unlock() { lock.unlock(); }

    const char* Name() const { return name.c_str(); }

private:
    std::string name;
    std::mutex lock;
};
