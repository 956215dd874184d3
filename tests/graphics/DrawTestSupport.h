// The drawing layer over the recording device: texture table, batcher and
// the drawing group registered; every draw's vertices kept.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <utility>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "graphics/Draw_Functions.h"
#include "graphics/Draw_Primitive.h"
#include "textures/TextureTestSupport.h"
#include "shared/CallBuiltin.h"

namespace drawtest {

struct Shape {
    uint32_t type;
    std::vector<Vertex2D> v; // 16-byte vertices are widened with u = v = 0
};

// The smallest box holding every vertex of the shapes.
struct Box {
    float left, top, right, bottom;
};
inline Box Bounds(const std::vector<Shape>& shapes) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Shape& s : shapes) {
        for (const Vertex2D& v : s.v) {
            b.left = std::min(b.left, v.x);
            b.top = std::min(b.top, v.y);
            b.right = std::max(b.right, v.x);
            b.bottom = std::max(b.bottom, v.y);
        }
    }
    return b;
}
inline Box Bounds(const Shape& s) { return Bounds(std::vector<Shape>{s}); }

class DrawFixture : public texturetest::TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        Code_Error_Init();
        g_ShowErrors = 0;
        savedOutput = OutputConsole;
        OutputConsole = &errors;
        Draw_Init();
        InitGraphicFunctions();
        ASSERT_TRUE(Init());
        ASSERT_TRUE(Graphics::BeginFrame());
        Device()->keepDraws = true;
        Device()->draws.clear();
    }
    void TearDown() override {
        Code_Function_Free();
        OutputConsole = savedOutput;
        Code_Error_End();
        TextureFixture::TearDown();
    }

    // The draws since the last call, after flushing the open batch.
    std::vector<Shape> Drawn() {
        Graphics_FlushBatch();
        std::vector<Shape> out;
        for (const auto& d : Device()->draws) {
            Shape s{d.type, {}};
            for (size_t at = 0; at + d.stride <= d.vertices.size(); at += d.stride) {
                Vertex2D v{};
                std::memcpy(&v, d.vertices.data() + at, d.stride == 16 ? 16 : sizeof v);
                s.v.push_back(v);
            }
            out.push_back(s);
        }
        Device()->draws.clear();
        return out;
    }

    double Call(const char* name, std::vector<double> reals) {
        return CallBuiltinReal(name, std::move(reals), nullptr, nullptr);
    }

    TestConsoleCapture errors;
    tagIConsole* savedOutput = nullptr;
};

} // namespace drawtest
