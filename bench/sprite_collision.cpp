// Precise sprite-against-sprite tests: the whole overlap walked (a miss) and
// an early hit, unscaled, scaled and rotated.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "FormKit.h"
#include "FormKit_Sprites.h"
#include "runner/Runner_Wad.h"
#include "sprite/Sprite_Main.h"

namespace {

// Two 64 x 64 sprites: a ring of solid border pixels (its inside empty) and a
// solid dot in the middle, loaded through the container reader.
struct Pair {
    std::vector<uint8_t> bytes;
    CSprite* ring = nullptr;
    CSprite* dot = nullptr;

    Pair() {
        constexpr int32_t N = 64;
        FormSprite ring;
        ring.name = "ring";
        ring.width = ring.height = N;
        ring.xorigin = ring.yorigin = N / 2;
        ring.frames = {FormLabel{}};
        std::vector<uint8_t> mask(N * N, 0);
        for (int32_t i = 0; i < N; ++i) mask[i] = mask[(N - 1) * N + i] = mask[i * N] = mask[i * N + N - 1] = 1;
        ring.masks = {mask};
        FormSprite dot = ring;
        dot.name = "dot";
        std::vector<uint8_t> middle(N * N, 0);
        for (int32_t y = 28; y < 36; ++y) {
            for (int32_t x = 28; x < 36; ++x) middle[y * N + x] = 1;
        }
        dot.masks = {middle};
        CFormBuilder builder;
        FormKit_WriteSPRT(builder, {ring, dot});
        bytes = builder.Build();
        uint32_t payload = builder.PayloadOffset("SPRT");
        Sprite_Load(ContainerView{bytes.data(), uint32_t(bytes.size())}, payload, Wad_Get32(bytes.data() + payload - 4));
        this->ring = Sprite_Get(0);
        this->dot = Sprite_Get(1);
    }
    ~Pair() { Sprite_DeleteAll(); }
};

// args: scale x 100, angle in degrees, offset of the dot sprite.
void Collide(benchmark::State& state) {
    Pair pair;
    double scale = double(state.range(0)) / 100.0;
    double angle = double(state.range(1));
    int32_t offset = int32_t(state.range(2));
    SpriteBox box = {68, 68, 132, 132};
    bool hit = false;
    for (auto _ : state) {
        hit = pair.ring->CollisionSprite(0, box, 100, 100, scale, scale, angle, pair.dot, 0, box, 100 + offset, 100,
                                         1, 1, 0);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit"] = hit;
    state.counters["pixels"] = benchmark::Counter(65.0 * 65.0, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// A miss walks every pixel of the overlap; offset 28 puts the dot on the ring.
BENCHMARK(Collide)
    ->ArgNames({"scale", "angle", "offset"})
    ->Args({100, 0, 0})
    ->Args({150, 0, 0})
    ->Args({100, 30, 0})
    ->Args({100, 0, 28});
