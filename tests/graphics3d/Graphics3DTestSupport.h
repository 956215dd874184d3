// The 3D group over the recording device: the drawing layer, the "3D.."
// builtins registered, every draw's 36-byte vertices kept.
#pragma once

#include <cstring>
#include <vector>

#include "graphics/DrawTestSupport.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_3D_Model.h"

namespace d3dtest {

struct Draw3D {
    uint32_t type;
    std::vector<Vertex3D> v;
};

class D3DFixture : public drawtest::DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        Graphics3D_Reset();
        Init3DFunctions();
    }
    void TearDown() override {
        Graphics3D_Reset();
        DrawFixture::TearDown();
    }

    // The 36-byte draws since the last call, after flushing the open batch.
    std::vector<Draw3D> Drawn3D() {
        Graphics_FlushBatch();
        std::vector<Draw3D> out;
        for (const auto& d : Device()->draws) {
            EXPECT_EQ(d.stride, sizeof(Vertex3D));
            Draw3D s{d.type, std::vector<Vertex3D>(d.vertices.size() / sizeof(Vertex3D))};
            std::memcpy(s.v.data(), d.vertices.data(), s.v.size() * sizeof(Vertex3D));
            out.push_back(std::move(s));
        }
        Device()->draws.clear();
        return out;
    }
};

} // namespace d3dtest
