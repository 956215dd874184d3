// Small helpers the game's tests share: reading and writing an instance's
// builtin variables and slots, the game's globals, and the quads drawn on the
// screen by the recording device.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "graphics/Graphics_DeviceTexture.h"
#include "graphics/Graphics_Texture.h"
#include "platform/d3d9/D3D9_Recording.h"
#include "sprite/CSprite.h"
#include "sprite/Sprite_Main.h"
#include "shared/TheGame.h"

// Collects what the game writes to its log while it lives.
class CLogCapture {
public:
    CLogCapture() : m_saved(OutputConsole) { OutputConsole = &m_log; }
    ~CLogCapture() { OutputConsole = m_saved; }
    std::string Text() const { return m_log.Text() != nullptr ? m_log.Text() : ""; }

private:
    TErrStreamConsole m_log;
    tagIConsole* m_saved;
};

inline void SetGlobal(int32_t k, double v) { Kit_SetReal(Kit_Global(k), v); }
inline void SetSlot(Instance* inst, int32_t slot, double v) { Kit_SetReal(*Kit_SlotValue(inst, slot), v); }

inline double Var(Instance* inst, const VariableLinkRecord& variable, int32_t index = -1) {
    CLocal out;
    Kit_Get(inst, variable, out, index);
    return out.Real();
}
inline void SetVar(Instance* inst, const VariableLinkRecord& variable, double v, int32_t index = -1) {
    Kit_Set(inst, variable, CLocal(v), index);
}
// View 0's builtins belong to no instance.
inline double View(const VariableLinkRecord& variable) { return Var(nullptr, variable, 0); }
inline void SetView(const VariableLinkRecord& variable, double v) { SetVar(nullptr, variable, v, 0); }

// The room the game is in.
inline int32_t CurrentRoom() { return int32_t(View(kv_room)); }

// A text file's lines as the game writes them, broken at "\r\n".
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Each start of the sound since the game began, and how many there were.
inline std::vector<const HarnessSoundPlay*> PlaysOf(const CTheGame& game, const std::string& sound) {
    std::vector<const HarnessSoundPlay*> found;
    for (const HarnessSoundPlay& p : game.harness.SoundsPlayed())
        if (p.name == sound) found.push_back(&p);
    return found;
}
inline int64_t Plays(const CTheGame& game, const std::string& sound) { return int64_t(PlaysOf(game, sound).size()); }

// The controller's new-game reset, as the title screen runs it.
inline void NewGame(CTheGame& game) {
    Instance* controller = game.First(kr_obj_persistent);
    kb_event_user(controller, controller, 1);
}

// Presses and releases a key over the next two steps.
inline void Tap(CTheGame& game, int32_t key) {
    const int64_t now = game.harness.StepsRun();
    game.harness.Key(now, key, true);
    game.harness.Key(now + 1, key, false);
    game.harness.Step(2);
}

// One quad drawn on the screen: its box in the GUI layer and its alpha.
struct ScreenQuad {
    float x, y, width, height;
    int32_t alpha;
    uint32_t colour; // the whole vertex colour, alpha in its top byte
};

// The quads of one kept draw, when it went to the screen, or to any target
// (the view's surface too) when not screenOnly.
inline std::vector<ScreenQuad> ScreenQuadsOf(const CRecordingDevice& device, const CRecordingDevice::Draw& d,
                                             bool screenOnly = true) {
    std::vector<ScreenQuad> quads;
    constexpr size_t kStride = 24, kQuad = 6 * kStride;
    if ((screenOnly && d.target != device.BackBuffer()) || d.stride != kStride) return quads;
    for (size_t q = 0; q + kQuad <= d.vertices.size(); q += kQuad) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (size_t v = 0; v < 6; ++v) {
            float x, y;
            std::memcpy(&x, &d.vertices[q + v * kStride], 4);
            std::memcpy(&y, &d.vertices[q + v * kStride + 4], 4);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        uint32_t colour;
        std::memcpy(&colour, &d.vertices[q + 12], 4);
        quads.push_back({x0, y0, x1 - x0, y1 - y0, int32_t(colour >> 24), colour});
    }
    return quads;
}

// Every quad of the draws kept since the last clear that went to the screen,
// or to any target when not screenOnly.
inline std::vector<ScreenQuad> ScreenQuads(const CRecordingDevice& device, bool screenOnly = true) {
    std::vector<ScreenQuad> quads;
    for (const CRecordingDevice::Draw& d : device.draws) {
        const std::vector<ScreenQuad> some = ScreenQuadsOf(device, d, screenOnly);
        quads.insert(quads.end(), some.begin(), some.end());
    }
    return quads;
}

// Where a frame of the sprite was drawn: the drawn quads' top-left corners.
struct Drawn {
    float x, y;
};
inline std::vector<Drawn> DrawnAt(const CRecordingDevice& device, int32_t sprite) {
    std::vector<Drawn> found;
    const CSprite* s = Sprite_Get(sprite);
    constexpr size_t kStride = 24, kQuad = 6 * kStride;
    for (const CRecordingDevice::Draw& d : device.draws) {
        if (d.stride != kStride) continue;
        for (size_t q = 0; q + kQuad <= d.vertices.size(); q += kQuad) {
            float x0 = 1e9f, y0 = 1e9f, u0 = 1e9f, v0 = 1e9f;
            for (size_t v = 0; v < 6; ++v) {
                float p[2], t[2];
                std::memcpy(p, &d.vertices[q + v * kStride], 8);
                std::memcpy(t, &d.vertices[q + v * kStride + 16], 8);
                x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]), u0 = std::min(u0, t[0]), v0 = std::min(v0, t[1]);
            }
            for (int32_t f = 0; f < s->GetNumber(); ++f) {
                const TexturePageEntry* e = s->GetPageEntry(f);
                const TextureEntry* page = Texture_GetEntry(e->texture);
                if (page == nullptr || d.texture != page->texture->texture) continue;
                if (std::fabs(u0 / page->texelWidth - e->sourceX) < 1 && std::fabs(v0 / page->texelHeight - e->sourceY) < 1)
                    found.push_back({x0, y0});
            }
        }
    }
    return found;
}

// Every call of one builtin while it lives, in order, with the object of the
// instance that called and the arguments as reals; the call does nothing.
template <const auto& Builtin>
class CBuiltinSpy {
public:
    struct Call {
        int32_t object;
        std::vector<double> args;
    };
    CBuiltinSpy() {
        s_seen = &seen;
        m_row = &Code_Function_Rows[Builtin.record.id];
        m_saved = m_row->handler;
        m_row->handler = &Record;
    }
    ~CBuiltinSpy() {
        m_row->handler = m_saved;
        s_seen = nullptr;
    }
    CBuiltinSpy(const CBuiltinSpy&) = delete;
    CBuiltinSpy& operator=(const CBuiltinSpy&) = delete;

    // What instances of the object called, in order.
    std::vector<Call> Of(int32_t object) const {
        std::vector<Call> found;
        for (const Call& c : seen)
            if (c.object == object) found.push_back(c);
        return found;
    }

    std::vector<Call> seen;

private:
    static void Record(Value* result, Instance* self, Instance*, int32_t argc, Value* args) {
        Kit_SetReal(*result, 0);
        if (s_seen == nullptr) return;
        Call c{self != nullptr ? self->object_index : -1, {}};
        for (int32_t i = 0; i < argc; ++i) c.args.push_back(Kit_Real(args[i]));
        s_seen->push_back(std::move(c));
    }
    static inline std::vector<Call>* s_seen = nullptr;
    BuiltinFunction* m_row = nullptr;
    BuiltinHandler m_saved = nullptr;
};
