// The resource builtins called through the registry by name: a fresh engine
// of asset tables for each case, the group registered for a generation, and
// both consoles captured, a save area and program folder of the case's own,
// and frame bitmaps of the graphics module behind textures that are counted.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "background/Background_Main.h"
#include "base/EngineGlobals.h"
#include "code/Code_Function.h"
#include "files/FilesTestSupport.h"
#include "images/ImageFixtures.h"
#include "graphics/Graphics_Bitmap.h"
#include "function/Function_Resource.h"
#include "object/Object_Main.h"
#include "path/Path_Main.h"
#include "room/Room_Main.h"
#include "sprite/CSprite.h"
#include "runner/Runner_Form.h"
#include "shared/CallHandler.h"
#include "sprite/Sprite_Main.h"
#include "support/Support_Data_Structures.h"
#include "timeline/TimeLine_Main.h"

namespace restest {

// An argument of a call by name: a text, or a real.
struct Arg {
    Arg(double r) : real(r) {}
    Arg(int r) : real(r) {}
    Arg(const char* t) : text(t) {}
    const char* text = nullptr;
    double real = 0;
};

inline int32_t g_liveTextures = 0;

class ResourceTest : public filestest::FilesFixture {
protected:
    void SetUp() override {
        filestest::FilesFixture::SetUp();
        g_ShowErrors = 0;
        g_liveTextures = 0;
        g_SpriteGraphics.createTexture = [](CBitmap32*) { return 100 + g_liveTextures++; };
        g_SpriteGraphics.freeTexture = [](int32_t) { --g_liveTextures; };
        g_SpriteGraphics.bitmapPixels = Bitmap_Pixels;
        g_SpriteGraphics.deleteBitmap = Bitmap_Delete;
        g_BackgroundBitmaps.copyBitmap = Bitmap_Copy;
        DS_Init();
        EngineGlobals_Init();
        Object_Init();
        Path_Init();
        TimeLine_Init();
        Sprite_Init();
        Background_Init();
        Room_Init();
        Register(800);
    }
    void TearDown() override {
        Value_Free(&result);
        Code_Function_Free();
        g_ContainerGeneration = 800;
        Room_Shutdown();
        Background_Shutdown();
        Sprite_Shutdown();
        TimeLine_Shutdown();
        Path_Shutdown();
        Object_End();
        EngineGlobals_Shutdown();
        DS_Shutdown();
        g_SpriteGraphics = {};
        g_BackgroundBitmaps = {};
        filestest::FilesFixture::TearDown();
    }

    void Register(int32_t generation) {
        Code_Function_Free();
        g_ContainerGeneration = generation;
        InitResourceFunctions();
    }

    // The builtin's row, or null when it is not registered.
    const BuiltinFunction* Row(const char* name) {
        int32_t id = -1;
        if (!Code_Function_Find(name, &id)) return nullptr;
        return Code_Function_Get(id);
    }

    // Calls the builtin with the registered count of arguments; result starts
    // as real -999.
    Value& Call(const char* name, const std::vector<Arg>& in = {}) {
        const BuiltinFunction* row = Row(name);
        EXPECT_NE(row, nullptr) << name;
        std::vector<HandlerArg> args;
        for (const Arg& a : in) args.push_back({a.text, a.real});
        if (row == nullptr) return result;
        return CallHandler(row->handler, result, args);
    }
    double Real(const char* name, const std::vector<Arg>& in = {}) { return Call(name, in).real; }
    std::string Text(const char* name, const std::vector<Arg>& in = {}) {
        Value& v = Call(name, in);
        EXPECT_TRUE(v.IsString()) << name;
        return v.IsString() && v.Str() != nullptr ? v.Str() : "";
    }

    // Writes bytes as a file of the save area.
    void SaveFile(const char* name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(LoadSave_WriteSaveFile(name, bytes.data(), int32_t(bytes.size())));
    }

    Value result{VALUE_REAL, nullptr, 0};
};

// A width x height RGB PNG whose pixel (x, y) has red x, green y, blue 7.
inline std::vector<uint8_t> GradientPng(int width, int height) {
    imagetest::PngSpec spec;
    spec.width = width;
    spec.height = height;
    std::vector<imagetest::Bytes> rows;
    for (int y = 0; y < height; ++y) {
        imagetest::Bytes row;
        for (int x = 0; x < width; ++x) row.insert(row.end(), {uint8_t(x), uint8_t(y), 7});
        rows.push_back(row);
    }
    return imagetest::MakePng(spec, rows);
}

// The ARGB word of frame bitmap pixel (x, y).
inline uint32_t FramePixel(const CSprite* s, int32_t frame, int32_t x, int32_t y) {
    const CBitmap32* b = s->GetBitmap(frame);
    return b->Pixels()[size_t(y) * size_t(b->GetWidth()) + size_t(x)];
}

} // namespace restest
