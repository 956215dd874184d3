// One container background for drawing tests: "bg_tile", 16 x 16, the top
// left of the texture page given.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FormKit.h"
#include "FormKit_Backgrounds.h"
#include "FormKit_Sprites.h"
#include "background/Background_Main.h"
#include "runner/Runner_Wad.h"
#include "sprite/Sprite_TPE.h"

// The container's bytes stay in *bytes: the loaded tables point into them.
// Call under ASSERT_NO_FATAL_FAILURE.
inline void LoadTileBackground(int32_t page, std::vector<uint8_t>* bytes) {
    CFormBuilder builder;
    std::vector<FormLabel> pages = FormKit_WriteTPAG(builder, {{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, 0}});
    FormBackground b;
    b.name = "bg_tile";
    b.entry = pages[0];
    FormKit_WriteBGND(builder, {b});
    *bytes = builder.Build();
    ContainerView view{bytes->data(), uint32_t(bytes->size())};
    for (const char* tag : {"TPAG", "BGND"}) {
        uint32_t payload = builder.PayloadOffset(tag);
        uint32_t size = Wad_Get32(bytes->data() + payload - 4);
        ASSERT_TRUE(tag[0] == 'T' ? TPE_Load(view, payload, size) : Background_Load(view, payload, size));
    }
    TPE_SetPageTextures(1, &page);
}
