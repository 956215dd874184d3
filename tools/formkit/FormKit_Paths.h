// Writer of the path chunk (PATH).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFormBuilder;

struct FormPathPoint {
    float x = 0, y = 0, speed = 100;
};

struct FormPath {
    bool present = true; // false: the list entry is 0
    std::string name;
    int32_t kind = 0;    // 1 smooth
    bool closed = false;
    int32_t precision = 4;
    std::vector<FormPathPoint> points;
};

void FormKit_WritePATH(CFormBuilder& builder, const std::vector<FormPath>& paths);
