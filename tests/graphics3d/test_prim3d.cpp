// The 3D primitive builder and the shapes over the recording device: what
// reaches the batcher, how full arrays go on, and the shapes' vertex lists.
#include <cmath>
#include <string>
#include <utility>

#include "Graphics3DTestSupport.h"
#include "graphics/Draw_Primitive.h"

using namespace d3dtest;

namespace {

using Prim3D = D3DFixture;

// Strings the vertices of several draws together in drawing order, for tests that care about which
// vertices went out and not about how they were split into draws.
std::vector<Vertex3D> Joined(const std::vector<Draw3D>& draws) {
    std::vector<Vertex3D> all;
    for (const Draw3D& d : draws) all.insert(all.end(), d.v.begin(), d.v.end());
    return all;
}

// Sends 1001 vertices, one more than an array of 1000 takes, so each kind has to go on in a second
// array. Every vertex carries its own number as x, which shows which ones were carried over.
TEST_F(Prim3D, FullArraysGoOnWithWhatTheirKindNeeds) {
    struct Case {
        int32_t kind;
        std::vector<float> second; // x of the second draw's vertices
    } cases[] = {
        {PR_TRIANGLESTRIP, {998, 999, 1000}}, // even count: the last two, winding kept
        {PR_LINESTRIP, {999, 1000}},
        {PR_TRIANGLEFAN, {0, 999, 1000}},
        {PR_POINTLIST, {1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Call("d3d_primitive_begin", {double(c.kind)});
        for (int i = 0; i <= 1000; ++i) Call("d3d_vertex", {double(i), 0, 0});
        Call("d3d_primitive_end", {});
        auto draws = Drawn3D();
        if (c.kind == PR_POINTLIST) {
            // Lists of one kind share a batch.
            ASSERT_EQ(draws.size(), 1u);
            ASSERT_EQ(draws[0].v.size(), 1001u);
            continue;
        }
        // Strips and fans cannot be joined end to end as lists can, so the two arrays stay
        // separate draws.
        ASSERT_EQ(draws.size(), 2u);
        ASSERT_EQ(draws[0].v.size(), 1000u);
        // The primitive kinds have the same numbers as the device's own types, so they compare
        // directly.
        EXPECT_EQ(draws[0].type, uint32_t(c.kind));
        EXPECT_EQ(draws[0].v[999].x, 999.0f);
        ASSERT_EQ(draws[1].v.size(), c.second.size());
        for (size_t i = 0; i < c.second.size(); ++i) EXPECT_EQ(draws[1].v[i].x, c.second[i]) << i;
    }
}

// In a strip every second triangle is wound the other way. After five vertices the next triangle,
// 3 4 5, is the fourth and so a reversed one. Restarting with 3 4 would make it the first and turn
// it round. Restarting with 3 3 4 puts an empty triangle in front and keeps its place.
TEST_F(Prim3D, AnOddStripDoublesItsNextToLastVertex) {
    Prim3D_Begin(PR_TRIANGLESTRIP, -1);
    for (int i = 0; i < 5; ++i) Prim3D_Vertex(float(i), 0, 0);
    // Called directly, because the array fills at 1000, an even number, and the odd case would not
    // come up by itself.
    Prim3D_FlushFull();
    ASSERT_EQ(Prim3D_Count(), 3);
    EXPECT_EQ(Prim3D_Vertices()[0].x, 3.0f);
    EXPECT_EQ(Prim3D_Vertices()[1].x, 3.0f);
    EXPECT_EQ(Prim3D_Vertices()[2].x, 4.0f);
    // All five vertices were drawn. The doubled one belongs to the next array only.
    EXPECT_EQ(Drawn3D()[0].v.size(), 5u);
}

// Lists are sent at 999 and not 1000, since 1000 is not divisible by three and would cut a
// triangle apart.
TEST_F(Prim3D, TriangleListsSubmitWholeTrianglesAt999) {
    Prim3D_Begin(PR_TRIANGLELIST, -1);
    for (int i = 0; i < 1000; ++i) Prim3D_Vertex(float(i), 0, 0);
    EXPECT_EQ(Prim3D_Count(), 1); // 333 triangles went, the next one starts afresh
    EXPECT_EQ(Prim3D_Vertices()[0].x, 999.0f);
    auto first = Joined(Drawn3D());
    ASSERT_EQ(first.size(), 999u);
    // Two more vertices complete the triangle that 999 began, so Prim3D_End has a whole one to
    // send.
    Prim3D_Vertex(1000, 0, 0);
    Prim3D_Vertex(1001, 0, 0);
    Prim3D_End();
    auto second = Joined(Drawn3D());
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].x, 999.0f);
    // A kind outside 1 to 6 submits nothing.
    Prim3D_Begin(7, -1);
    Prim3D_Vertex(0, 0, 0);
    Prim3D_End();
    EXPECT_TRUE(Drawn3D().empty());
}

// Checks the mark each vertex carries in its colour. A vertex using the drawing colour has the
// lowest bit of blue cleared, and one with its own colour has the lowest bit of red set. A
// recorded model relies on these marks when it is recoloured.
TEST_F(Prim3D, VerticesMarkTheDrawingColourAndTheirOwn) {
    Draw_SetColour(0xFFFFFF);
    Call("d3d_primitive_begin", {PR_POINTLIST});
    Call("d3d_vertex_normal_texture", {1, 2, 3, 0, 0, -1, 0.25, 0.5});
    Call("d3d_vertex_colour", {0, 0, 0, 0x000000, 0.5});
    Call("d3d_vertex_normal_texture_colour", {0, 0, 0, 0, 1, 0, 1, 1, 0x00FF80, 2.0});
    Call("d3d_primitive_end", {});
    auto v = Joined(Drawn3D());
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFEu); // lowest bit of blue cleared
    EXPECT_EQ(v[0].z, 3.0f);
    EXPECT_EQ(v[0].nz, -1.0f);
    EXPECT_EQ(v[0].u, 0.25f);
    EXPECT_EQ(v[0].v, 0.5f);
    // Black gains the red mark, and alpha 0.5 times 255 is 127.5, cut to 0x7F.
    EXPECT_EQ(v[1].colour, 0x7F010000u); // lowest bit of red set, alpha truncated
    // In 0x00FF80 red is the low byte, 0x80, which the mark turns into 0x81. Alpha 2.0 is limited
    // to 0xFF.
    EXPECT_EQ(v[2].colour, 0xFF81FF00u); // alpha clamped
    EXPECT_EQ(v[2].ny, 1.0f);
}

// Position and texture coordinates of one vertex of a shape.
struct Corner {
    float x, y, z, u, v;
};

// Pins down the order of the faces, their corners and their winding. Each face is two triangles
// sharing a diagonal, so its third and fourth vertices are equal, as are its first and last. The
// first two edges of each face turn so that their cross product points along its outward normal.
TEST_F(Prim3D, BlockIsThirtySixVerticesFaceByFace) {
    Draw_SetColour(0x0000FF);
    Call("d3d_draw_block", {1, 2, 3, 4, 5, 6, -1, 2, 3});
    auto draws = Drawn3D();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, uint32_t{D3DPT_TRIANGLELIST});
    const auto& v = draws[0].v;
    ASSERT_EQ(v.size(), 36u);
    // The texture repeats of the call. Coordinates run from 0 to 2 across a face and from 0 to 3
    // along it, not from 0 to 1.
    const float h = 2, r = 3;
    const Corner want[36] = {
        // z = z1
        {1, 2, 3, 0, 0}, {1, 5, 3, 0, r}, {4, 5, 3, h, r}, {4, 5, 3, h, r}, {4, 2, 3, h, 0}, {1, 2, 3, 0, 0},
        // z = z2
        {1, 2, 6, 0, 0}, {4, 2, 6, h, 0}, {4, 5, 6, h, r}, {4, 5, 6, h, r}, {1, 5, 6, 0, r}, {1, 2, 6, 0, 0},
        // y = y2
        {1, 5, 3, 0, 0}, {1, 5, 6, 0, r}, {4, 5, 6, h, r}, {4, 5, 6, h, r}, {4, 5, 3, h, 0}, {1, 5, 3, 0, 0},
        // x = x2
        {4, 5, 3, 0, 0}, {4, 5, 6, 0, r}, {4, 2, 6, h, r}, {4, 2, 6, h, r}, {4, 2, 3, h, 0}, {4, 5, 3, 0, 0},
        // y = y1
        {4, 2, 3, 0, 0}, {4, 2, 6, 0, r}, {1, 2, 6, h, r}, {1, 2, 6, h, r}, {1, 2, 3, h, 0}, {4, 2, 3, 0, 0},
        // x = x1
        {1, 2, 3, 0, 0}, {1, 2, 6, 0, r}, {1, 5, 6, h, r}, {1, 5, 6, h, r}, {1, 5, 3, h, 0}, {1, 2, 3, 0, 0},
    };
    // One normal per face in the order above, found by i / 6, so vertices 6 to 11 use the second
    // row.
    const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}};
    for (int i = 0; i < 36; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].x, want[i].x);
        EXPECT_EQ(v[i].y, want[i].y);
        EXPECT_EQ(v[i].z, want[i].z);
        EXPECT_EQ(v[i].u, want[i].u);
        EXPECT_EQ(v[i].v, want[i].v);
        EXPECT_EQ(v[i].nx, normals[i / 6][0]);
        EXPECT_EQ(v[i].ny, normals[i / 6][1]);
        EXPECT_EQ(v[i].nz, normals[i / 6][2]);
        EXPECT_EQ(v[i].colour, 0xFFFF0000u);
    }
}

TEST_F(Prim3D, CylinderStepsAreClampedAndItsPartsOrdered) {
    // Below, within and above the accepted range: 1 step becomes 3, 24 stays as it is, and 500
    // becomes 128.
    for (auto [steps, used] : {std::pair{1, 3}, std::pair{24, 24}, std::pair{500, 128}}) {
        SCOPED_TRACE(steps);
        Call("d3d_draw_cylinder", {0, 0, 0, 20, 10, 8, -1, 2, 3, 1, double(steps)});
        auto d = Drawn3D();
        ASSERT_EQ(d.size(), 3u);
        // One point more than there are steps, because the ring returns to its starting angle to
        // close. With 24 steps the ring has 25 points, each fan 26 vertices and the side 50.
        const size_t ring = size_t(used) + 1;
        EXPECT_EQ(d[0].type, uint32_t{D3DPT_TRIANGLEFAN});
        ASSERT_EQ(d[0].v.size(), ring + 1);
        EXPECT_EQ(d[1].type, uint32_t{D3DPT_TRIANGLESTRIP});
        ASSERT_EQ(d[1].v.size(), 2 * ring);
        EXPECT_EQ(d[2].type, uint32_t{D3DPT_TRIANGLEFAN});
        ASSERT_EQ(d[2].v.size(), ring + 1);
        // Top: the centre, then the ring from angle 0, facing up, uv (0, v).
        EXPECT_EQ(d[0].v[0].x, 10.0f);
        EXPECT_EQ(d[0].v[0].y, 5.0f);
        EXPECT_EQ(d[0].v[1].x, 20.0f);
        EXPECT_EQ(d[0].v[1].z, 8.0f);
        EXPECT_EQ(d[0].v[1].nz, 1.0f);
        EXPECT_EQ(d[0].v[1].v, 3.0f);
        // Side: top then bottom of each step, the normal outwards.
        EXPECT_EQ(d[1].v[0].z, 8.0f);
        EXPECT_EQ(d[1].v[0].v, 3.0f);
        EXPECT_EQ(d[1].v[1].z, 0.0f);
        EXPECT_EQ(d[1].v[1].v, 0.0f);
        EXPECT_EQ(d[1].v[0].nx, 1.0f);
        // Vertex 2 is the top of step 1. The 2 repeats are spread over all steps, so with 24 of
        // them u is 2 / 24 here and reaches 2 at the closing step.
        EXPECT_FLOAT_EQ(d[1].v[2].u, 2.0f / float(used));
        EXPECT_FLOAT_EQ(d[1].v[2 * ring - 1].u, 2.0f);
        // Bottom: the ring the other way round, facing down.
        EXPECT_EQ(d[2].v[1].nz, -1.0f);
        // The second ring point lies one step back from angle 0, so y falls below the centre. With
        // 24 steps the angle is 15 degrees and y is about 3.71.
        EXPECT_NEAR(d[2].v[2].y, 5.0f - 5.0f * std::sin(6.2831853f / float(used)), 1e-4);
    }
    // Open: the side alone.
    Call("d3d_draw_cylinder", {0, 0, 0, 20, 10, 8, -1, 1, 1, 0, 4});
    EXPECT_EQ(Drawn3D().size(), 1u);
}

TEST_F(Prim3D, ConeAndEllipsoidStrips) {
    Call("d3d_draw_cone", {0, 0, 0, 20, 10, 8, -1, 1, 1, 0, 4});
    auto cone = Drawn3D();
    ASSERT_EQ(cone.size(), 1u);
    // Four steps give five pairs of apex and rim, the last pair closing the cone. The closed
    // argument is 0, so no base is drawn.
    ASSERT_EQ(cone[0].v.size(), 10u);
    EXPECT_EQ(cone[0].v[0].z, 8.0f); // apex
    EXPECT_EQ(cone[0].v[0].x, 10.0f);
    EXPECT_EQ(cone[0].v[0].nz, 1.0f);
    EXPECT_EQ(cone[0].v[1].z, 0.0f); // rim
    EXPECT_EQ(cone[0].v[1].x, 20.0f);
    EXPECT_EQ(cone[0].v[1].nx, 1.0f);

    Call("d3d_draw_ellipsoid", {0, 0, 0, 20, 10, 8, -1, 1, 2, 4});
    auto bands = Drawn3D();
    // Half the steps, rounded up, become bands from pole to pole. Each is a strip of five pairs,
    // as on the cone.
    ASSERT_EQ(bands.size(), 2u); // (4 + 1) / 2
    for (const Draw3D& b : bands) {
        EXPECT_EQ(b.type, uint32_t{D3DPT_TRIANGLESTRIP});
        EXPECT_EQ(b.v.size(), 10u);
    }
    EXPECT_EQ(bands[0].v[0].z, 8.0f); // the top pole
    EXPECT_EQ(bands[0].v[0].nz, 1.0f);
    // The z range 0 to 8 has its middle at 4, where the first of the two bands ends. Half of the 2
    // vertical repeats is used up there.
    EXPECT_NEAR(bands[0].v[1].z, 4.0f, 1e-5); // the equator
    EXPECT_FLOAT_EQ(bands[0].v[1].v, 1.0f);
    EXPECT_NEAR(bands[1].v[1].z, 0.0f, 1e-5); // the bottom pole
    EXPECT_FLOAT_EQ(bands[1].v[1].v, 2.0f);
}

TEST_F(Prim3D, WallsAndFloorsAreFans) {
    Call("d3d_draw_wall", {0, 0, 0, 3, 4, 10, -1, 1, 2});
    auto wall = Drawn3D();
    ASSERT_EQ(wall.size(), 1u);
    ASSERT_EQ(wall[0].v.size(), 4u);
    const Corner w[4] = {{0, 0, 0, 0, 0}, {3, 4, 0, 1, 0}, {3, 4, 10, 1, 2}, {0, 0, 10, 0, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(wall[0].v[i].x, w[i].x);
        EXPECT_EQ(wall[0].v[i].y, w[i].y);
        EXPECT_EQ(wall[0].v[i].z, w[i].z);
        EXPECT_EQ(wall[0].v[i].u, w[i].u);
        EXPECT_EQ(wall[0].v[i].v, w[i].v);
        // The wall runs by (3, 4), which has length 5, so the normal across it is (4 / 5, -3 / 5).
        EXPECT_FLOAT_EQ(wall[0].v[i].nx, 0.8f);
        EXPECT_FLOAT_EQ(wall[0].v[i].ny, -0.6f);
    }
    Call("d3d_draw_floor", {0, 0, 1, 3, 4, 2, -1, 1, 2});
    auto floor = Drawn3D();
    ASSERT_EQ(floor.size(), 1u);
    // The first height belongs to x1 and the second to x2, so this floor slopes along x. Its
    // normals point straight up all the same.
    const Corner f[4] = {{0, 0, 1, 0, 0}, {0, 4, 1, 0, 2}, {3, 4, 2, 1, 2}, {3, 0, 2, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(floor[0].v[i].x, f[i].x);
        EXPECT_EQ(floor[0].v[i].y, f[i].y);
        EXPECT_EQ(floor[0].v[i].z, f[i].z);
        EXPECT_EQ(floor[0].v[i].u, f[i].u);
        EXPECT_EQ(floor[0].v[i].v, f[i].v);
        EXPECT_EQ(floor[0].v[i].nz, 1.0f);
    }
}

// A shape turns texture repeat on for its own draw and then restores the setting. As drawing is
// batched, the test looks at the sampler state at the moment the batch goes out.
TEST_F(Prim3D, ShapesRepeatTheirTextureAndPutTheSettingBack) {
    Graphics::SetRepeat(false);
    // Sends whatever is pending first, so that the calls counted from here on belong to the block.
    Graphics_FlushBatch();
    const size_t from = Device()->Calls().size();
    Call("d3d_draw_block", {0, 0, 0, 1, 1, 1, -1, 1, 1});
    Graphics_FlushBatch();
    EXPECT_FALSE(Graphics::GetRepeat());
    // The block drew repeating: stage 0 wrapped when its draw went out.
    uint32_t address = 0;
    bool drawn = false;
    // Remembers the latest horizontal address mode of stage 0 and stops at the first draw. If none
    // was set, address stays 0 and does not match the wrap mode.
    for (size_t i = from; i < Device()->Calls().size() && !drawn; ++i) {
        const D3D9Call& call = Device()->Calls()[i];
        if (call.name == "SetSamplerState" && call.args[0] == 0 && call.args[1] == D3DSAMP_ADDRESSU) address = uint32_t(call.args[2]);
        drawn = call.name == "DrawPrimitive";
    }
    EXPECT_TRUE(drawn);
    EXPECT_EQ(address, uint32_t{D3DTADDRESS_WRAP});
    // With the block gone out, the sampler itself is back to clamping, and not just the setting.
    EXPECT_EQ(SamplerState(0, D3DSAMP_ADDRESSU), uint32_t{D3DTADDRESS_CLAMP});
    // A wall without length draws nothing and changes nothing.
    Call("d3d_draw_wall", {5, 5, 0, 5, 5, 10, -1, 1, 1});
    EXPECT_TRUE(Drawn3D().size() == 1u); // the block alone
    EXPECT_FALSE(Graphics::GetRepeat());
}

TEST_F(Prim3D, TexturedPrimitivesDrawWithTheirTexture) {
    int32_t page = Page();
    Call("d3d_primitive_begin_texture", {PR_TRIANGLELIST, double(page)});
    for (int i = 0; i < 3; ++i) Call("d3d_vertex_texture", {double(i), 0, 0, 0.5, 0.5});
    Call("d3d_primitive_end", {});
    // Primitive end leaves the texture in place, so it can still be read here.
    EXPECT_EQ(Prim3D_DeviceTexture(), Texture_GetDeviceTexture(page));
    auto v = Joined(Drawn3D());
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].u, 0.5f); // an index leaves coordinates alone
    // A value that names no texture draws untextured.
    Prim3D_Begin(PR_POINTLIST, 77);
    EXPECT_EQ(Prim3D_DeviceTexture(), nullptr);
    Prim3D_Begin(PR_POINTLIST, 123456789.0);
    EXPECT_EQ(Prim3D_DeviceTexture(), nullptr);
}

TEST_F(Prim3D, TheGroupRegistersItsRowsInOrder) {
    // Empties the function table, so the search below finds only what Init3DFunctions registers.
    Code_Function_Free();
    Init3DFunctions();
    // Names and argument counts in order of registration. The order matters because each id must
    // be the first one plus the row's index, so a row put in the middle shifts all those after it.
    const std::vector<std::pair<std::string, int32_t>> rows = {
        {"d3d_start", 0}, {"d3d_end", 0}, {"d3d_set_perspective", 1}, {"d3d_set_hidden", 1}, {"d3d_set_depth", 1},
        {"d3d_set_lighting", 1}, {"d3d_set_shading", 1}, {"d3d_set_fog", 4}, {"d3d_set_culling", 1},
        {"d3d_set_zwriteenable", 1}, {"d3d_primitive_begin", 1}, {"d3d_primitive_begin_texture", 2},
        {"d3d_primitive_end", 0}, {"d3d_vertex", 3}, {"d3d_vertex_color", 5}, {"d3d_vertex_colour", 5},
        {"d3d_vertex_texture", 5}, {"d3d_vertex_texture_color", 7}, {"d3d_vertex_texture_colour", 7},
        {"d3d_vertex_normal", 6}, {"d3d_vertex_normal_color", 8}, {"d3d_vertex_normal_colour", 8},
        {"d3d_vertex_normal_texture", 8}, {"d3d_vertex_normal_texture_color", 10},
        {"d3d_vertex_normal_texture_colour", 10}, {"d3d_draw_block", 9}, {"d3d_draw_cylinder", 11},
        {"d3d_draw_cone", 11}, {"d3d_draw_ellipsoid", 10}, {"d3d_draw_wall", 9}, {"d3d_draw_floor", 9},
        {"d3d_set_projection", 9}, {"d3d_set_projection_ext", 13}, {"d3d_set_projection_ortho", 5},
        {"d3d_set_projection_perspective", 5}, {"d3d_transform_set_identity", 0},
        {"d3d_transform_set_translation", 3}, {"d3d_transform_set_scaling", 3}, {"d3d_transform_set_rotation_x", 1},
        {"d3d_transform_set_rotation_y", 1}, {"d3d_transform_set_rotation_z", 1},
        {"d3d_transform_set_rotation_axis", 4}, {"d3d_transform_add_translation", 3},
        {"d3d_transform_add_scaling", 3}, {"d3d_transform_add_rotation_x", 1}, {"d3d_transform_add_rotation_y", 1},
        {"d3d_transform_add_rotation_z", 1}, {"d3d_transform_add_rotation_axis", 4}, {"d3d_transform_stack_clear", 0},
        {"d3d_transform_stack_empty", 0}, {"d3d_transform_stack_push", 0}, {"d3d_transform_stack_pop", 0},
        {"d3d_transform_stack_top", 0}, {"d3d_transform_stack_discard", 0}, {"d3d_transform_vertex", 3},
        {"matrix_get", 1}, {"matrix_set", 2}, {"matrix_build", 9}, {"matrix_multiply", 2}, {"frustum_build", 0},
        {"frustum_test_sphere", 4}, {"d3d_light_define_ambient", 1}, {"d3d_light_define_direction", 5},
        {"d3d_light_define_point", 6}, {"d3d_light_enable", 2}, {"d3d_model_create", 0}, {"d3d_model_destroy", 1},
        {"d3d_model_clear", 1}, {"d3d_model_load", 2}, {"d3d_model_save", 2}, {"d3d_model_draw", 5},
        {"d3d_model_primitive_begin", 2}, {"d3d_model_primitive_end", 1}, {"d3d_model_vertex", 4},
        {"d3d_model_vertex_color", 6}, {"d3d_model_vertex_colour", 6}, {"d3d_model_vertex_texture", 6},
        {"d3d_model_vertex_texture_color", 8}, {"d3d_model_vertex_texture_colour", 8},
        {"d3d_model_vertex_normal", 7}, {"d3d_model_vertex_normal_color", 9}, {"d3d_model_vertex_normal_texture", 9},
        {"d3d_model_vertex_normal_texture_color", 11}, {"d3d_model_vertex_normal_texture_colour", 11},
        {"d3d_model_block", 9}, {"d3d_model_cylinder", 11}, {"d3d_model_cone", 11}, {"d3d_model_ellipsoid", 10},
        {"d3d_model_wall", 9}, {"d3d_model_floor", 9}, {"Zuba_EnableAlphaBlend", 1}, {"draw_enable_alphablend", 1},
        {"draw_texture_flush", 0},
    };
    ASSERT_EQ(rows.size(), 93u);
    int32_t first = -1;
    // The ids are checked relative to d3d_start, so the test does not depend on where the group
    // begins.
    ASSERT_TRUE(Code_Function_Find("d3d_start", &first));
    for (size_t i = 0; i < rows.size(); ++i) {
        int32_t id = -1;
        ASSERT_TRUE(Code_Function_Find(rows[i].first.c_str(), &id)) << rows[i].first;
        EXPECT_EQ(id, first + int32_t(i)) << rows[i].first;
        EXPECT_EQ(Code_Function_GetArgCount(id), rows[i].second) << rows[i].first;
    }
    EXPECT_EQ(Call("draw_texture_flush", {}), 0);
    EXPECT_EQ(Call("d3d_start", {}), 1);
    // The return value alone would not show that the mode changed, so the draw state is checked
    // after both calls.
    EXPECT_TRUE(g_DrawState.mode3D);
    EXPECT_EQ(Call("d3d_end", {}), 1);
    EXPECT_FALSE(g_DrawState.mode3D);
}

} // namespace
