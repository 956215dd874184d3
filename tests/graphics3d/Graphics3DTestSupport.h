// The 3D group over the recording device: the drawing layer, the "3D.."
// builtins registered, every draw's 36-byte vertices kept.
#pragma once

#include <cstring>
#include <string>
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
        g_ErrorAbort = 0;
        g_ErrorOccurred = 0;
        DrawFixture::TearDown();
    }

    // Whether the text was reported, fatal or not, since the last look; a
    // fatal error is let go of.
    bool Reported(const std::string& text, bool fatal = false) {
        bool found = errors.Has(text) && errors.Has("FATAL ERROR") == fatal;
        errors.text.clear();
        g_ErrorAbort = 0;
        return found;
    }

    // A one-row array of reals.
    static Value Array(const std::vector<double>& reals) {
        Value v{VALUE_REAL, nullptr, 0};
        for (size_t i = reals.size(); i-- > 0;) *Value_ArrayElementForWrite(&v, int32_t(i)) = Value{VALUE_REAL, nullptr, reals[i]};
        return v;
    }
    static Value Real(double r) { return Value{VALUE_REAL, nullptr, r}; }
    // Calls a builtin with these values (freed afterwards); the caller frees the result.
    Value CallValues(const char* name, std::vector<Value> args) {
        int32_t id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        Value result{VALUE_REAL, nullptr, -999};
        if (BuiltinFunction* row = Code_Function_Get(id)) row->handler(&result, nullptr, nullptr, int32_t(args.size()), args.data());
        for (Value& a : args) Value_Free(&a);
        return result;
    }
    // The reals of the first row of an array result (freed); empty for any other value.
    static std::vector<double> Reals(Value v) {
        std::vector<double> out;
        if (v.IsArray() && v.Array()->rowCount > 0) {
            const ValueArrayRow& row = v.Array()->rows[0];
            for (int32_t i = 0; i < row.length; ++i) out.push_back(row.items[i].real);
        }
        Value_Free(&v);
        return out;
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
