// An environment variable as it was when the holder was made (set or not),
// put back when the holder goes: tests point variables into their folders.
#pragma once

#include <cstdlib>
#include <string>

class SavedVariable {
public:
    explicit SavedVariable(const char* name) : m_name(name) {
        const char* value = std::getenv(name);
        m_set = value != nullptr;
        if (m_set) m_value = value;
    }
    ~SavedVariable() {
        if (m_set) {
            setenv(m_name.c_str(), m_value.c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    std::string m_name;
    std::string m_value;
    bool m_set = false;
};
