// The game test harness: a container of the test's own objects and one room
// drawn as text, run by the whole engine headless on the recording device,
// step by step, with keys pressed and released on given steps. The test
// hands over its own code table (rows by code-entry number) and reads the
// instances' variables and positions between steps, which of its objects'
// event handlers ran on which step (EventsRun), and which of its sounds
// started and stopped on which step (SoundsPlayed). The sounds play through
// the audio system on OpenAL's loopback device, mixed a step's worth at a
// time, so they also end when their length has run.
//
//   CGameHarness h;
//   int32_t wall = h.AddObject({"obj_wall", true});
//   h.Map({"#...#", "#####"}, 16, {{'#', wall}});
//   ASSERT_TRUE(h.Start(rows, kSlots, kit_global_count)) << h.Error();
//   h.Step(10);
//
// One harness runs at a time; the engine is shut down when it ends. Tests
// using it link formkit and manifest (tools/formkit/CMakeLists.txt and
// tools/manifest/CMakeLists.txt list them).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "FormKit.h"
#include "FormKit_AsciiMap.h"
#include "FormKit_Objects.h"
#include "FormKit_Rooms.h"
#include "FormKit_Settings.h"
#include "FormKit_Sounds.h"
#include "FormKit_Sprites.h"
#include "FormKit_Textures.h"
#include "Manifest_Art.h"
#include "Manifest_Container.h"
#include "code/Code_CompiledTable.h"
#include "gamekit/GameKit.h"
#include "graphics/Graphics_Texture.h"
#include "io/IO_Window.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "platform/d3d9/D3D9.h"
#include "platform/openal/OpenAL_Device.h"
#include "room/Room_Class.h"
#include "platform/win32/Win32Window.h"
#include "run/Run_Loop.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Wiring.h"
#include "shared/KeptLoad.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Sound.h"

// An event of an object and the code-entry number that runs it.
struct HarnessEvent {
    int32_t type;
    int32_t subType;
    int32_t row;
};

// An event handler that ran: on which step (the steps run before it; the
// room's start counts as step 0), for which instance, and which event.
struct HarnessEventRun {
    int64_t step;
    int32_t instanceId;
    int32_t object; // the instance's object
    int32_t type;
    int32_t subType;
};

// A voice of one of the test's sounds that started: on which step (counted
// as for events), the sound's index and name, whether it loops or plays as
// the music, and the step it was stopped on before its end (-1: it was not).
struct HarnessSoundPlay {
    int64_t step;
    int32_t sound;
    std::string name;
    int32_t voiceId;
    bool loop;
    bool music;
    int64_t stoppedStep = -1;
    double priority = 0;
};

// An object of the test's container; with a box it has a sprite of the
// map's cell size, whose bounding box is the whole cell.
struct HarnessObject {
    HarnessObject(std::string name_, std::vector<HarnessEvent> events_ = {}, bool solid_ = false)
        : name(std::move(name_)), events(std::move(events_)), solid(solid_) {}
    std::string name;
    std::vector<HarnessEvent> events;
    bool solid = false;
    bool box = true;
    int32_t depth = 0;
};

class CGameHarness {
public:
    CGameHarness() = default;
    CGameHarness(const CGameHarness&) = delete;
    CGameHarness& operator=(const CGameHarness&) = delete;
    ~CGameHarness() { End(); }

    // The object's index.
    int32_t AddObject(const HarnessObject& object) {
        m_objects.push_back(object);
        return int32_t(m_objects.size()) - 1;
    }
    // The sound's index: a short generated tone, or a longer one as music.
    int32_t AddSound(const std::string& name, bool music = false) {
        m_sounds.push_back({name, music});
        return int32_t(m_sounds.size()) - 1;
    }
    // The room: one character a cell of size cell, each legend character an
    // instance of its object at the cell's top-left.
    void Map(const std::vector<std::string>& rows, int32_t cell, const std::map<char, int32_t>& legend) {
        m_rows = rows;
        m_cell = cell;
        m_legend = legend;
    }
    // The folder the container is written to and the game runs from (its
    // working directory); by default the suite's temporary area.
    void SetGameFolder(const std::string& folder) { m_folder = folder; }
    // The device the engine draws on: the recording one unless a test needs
    // real pictures (the headless GL device).
    void UseBackend(D3D9Backend backend) { m_backend = backend; }
    // Every step's mix (16-bit stereo at 44,100 Hz) is added to into, until
    // null is given.
    void CaptureMix(std::vector<int16_t>* into) { m_capture = into; }
    // The key (a virtual-key code) goes down or up before step (0 the first).
    void Key(int64_t step, int32_t key, bool down) { m_keys.push_back({step, key, down}); }

    // Builds the container and starts the engine on it with the test's code
    // table and slot list; false with Error() said when the container, the
    // slots or the start fails.
    bool Start(const std::vector<CompiledCodeEntry>& table, const CKitSlotList& slots, int32_t globalCount) {
        std::vector<uint8_t> bytes;
        if (!Build(bytes)) return false;
        return StartOn(bytes, table, slots, globalCount);
    }
    // The same on a container made elsewhere (the objects and map unused).
    bool StartOn(const std::vector<uint8_t>& bytes, const std::vector<CompiledCodeEntry>& table,
                 const CKitSlotList& slots, int32_t globalCount) {
        // The engine is one per process: a second game started over a live
        // one would take its device and state from under it.
        if (s_live != nullptr && s_live != this) {
            m_error = "another game still runs in this process: end it before starting one";
            return false;
        }
        if (const char* missing = GameKit_MissingSlot(slots)) {
            m_error = std::string("the code names slot ") + missing + ", which the slot list lacks or names twice";
            return false;
        }
        m_table = table;
        LogEventsOfTable();
        m_path = (m_folder.empty() ? TempFolder() : m_folder) + "/harness_" + std::to_string(getpid()) + ".win";
        if (!CKeptContainer::Place(bytes, m_path, TempFolder(), m_error)) return false;

        Win32_SetHeadless(true);
        D3D9_SetBackend(m_backend);
        OpenAL_UseDevice(OPENAL_DEVICE_LOOPBACK, kMixRate);
        Audio_SetVoiceObserver(&VoiceNoted);
        Run_SetPacing(false);
        Runner_WireModules();
        Texture_SetPageDecoder(&CKeptPages::Decode);
        m_running = true;
        s_live = this;
        if (const char* missing = Runner_MissingService()) {
            m_error = std::string("the engine has no ") + missing;
            return false;
        }
        CompiledCode_SetTable(m_table.data(), int32_t(m_table.size()));
        GameKit_InstallLinks(slots, globalCount);
        const char* args[] = {"harness", "-game", m_path.c_str()};
        Runner_SetCommandLineFromArgs(3, args);
        Runner_SetGameFileName(m_path.c_str());
        Runner_ParseCommandLine(g_CommandLine);
        Runner_Init();
        Runner_StartUp();
        if (Runner_StartUpExitCode() != 0 || !g_RunState.running) {
            m_error = "the game did not start (exit code " + std::to_string(Runner_StartUpExitCode()) + ")";
            return false;
        }
        return true;
    }

    // Runs n steps; keys of each step go in before it.
    void Step(int64_t n = 1) {
        for (int64_t i = 0; i < n && m_running && g_RunState.running; ++i, ++m_steps) {
            for (const Key_& k : m_keys) {
                if (k.step != m_steps) continue;
                if (k.down) Window_Proc(Window_GetHandle(), WM_KEYDOWN, WPARAM(k.key), LPARAM(1));
                else Window_Proc(Window_GetHandle(), WM_KEYUP, WPARAM(k.key), LPARAM(0xC0000001u));
            }
            Run_Tick();
            ProcessMessages();
            MixStep();
        }
    }
    int64_t StepsRun() const { return m_steps; }
    // Every handler of the test's objects' events that ran, in order.
    const std::vector<HarnessEventRun>& EventsRun() const { return m_eventsRun; }
    // Every voice of the test's sounds that started, in order.
    const std::vector<HarnessSoundPlay>& SoundsPlayed() const { return m_soundsPlayed; }

    // The live instances of an object (or its children), in the room's order.
    std::vector<Instance*> Instances(int32_t object) const {
        std::vector<Instance*> found;
        RoomInstances* room = Instance_CurrentRoom();
        if (room == nullptr) return found;
        for (Instance* i = room->active.head; i != nullptr; i = i->next)
            if (i->IsLive() && (i->object_index == object || object == WITH_ALL)) found.push_back(i);
        return found;
    }
    Instance* First(int32_t object) const {
        std::vector<Instance*> all = Instances(object);
        return all.empty() ? nullptr : all.front();
    }

    // Shuts the engine down, as the end of the main loop does.
    void End() {
        Audio_SetVoiceObserver(nullptr);
        if (m_running) {
            if (!Run_GameEnded()) EndGame();
            Runner_Quit();
            Platform_PostQuit();
            Runner_FreeAll();
            GameKit_Uninstall();
            Texture_SetPageDecoder(nullptr);
            OpenAL_UseDevice(OPENAL_DEVICE_DEFAULT);
            m_running = false;
        }
        if (s_live == this) s_live = nullptr;
        if (s_logging == this) s_logging = nullptr;
        if (!m_path.empty()) std::remove(m_path.c_str());
        m_path.clear();
    }
    const std::string& Error() const { return m_error; }

private:
    struct Key_ {
        int64_t step;
        int32_t key;
        bool down;
    };

    // The objects' event rows run through Logged, which notes the run and
    // calls the test's function the row had.
    void LogEventsOfTable() {
        m_logged.clear();
        for (size_t o = 0; o < m_objects.size(); ++o) {
            for (const HarnessEvent& e : m_objects[o].events) {
                if (e.row < 0 || size_t(e.row) >= m_table.size() || m_table[size_t(e.row)].function == nullptr) continue;
                void*& function = m_table[size_t(e.row)].function;
                if (function != reinterpret_cast<void*>(&Logged))
                    m_logged[{int32_t(o), e.type, e.subType}] = reinterpret_cast<CompiledEventFunction>(function);
                function = reinterpret_cast<void*>(&Logged);
            }
        }
        s_logging = this;
    }
    static void Logged(Instance* self, Instance* other) {
        CGameHarness* h = s_logging;
        const CurrentEvent& e = g_CurrentEvent;
        auto it = h->m_logged.find({e.object, e.type, e.number});
        if (it == h->m_logged.end()) return;
        h->m_eventsRun.push_back({h->m_steps, self != nullptr ? self->id : -1, self != nullptr ? self->object_index : -1,
                                  e.type, e.number});
        it->second(self, other);
    }

    static constexpr int32_t kMixRate = 44100;

    static void VoiceNoted(const AudioVoice& voice, bool started) {
        CGameHarness* h = s_logging;
        if (h == nullptr || voice.soundIndex < 0) return;
        // A container made elsewhere names its sounds itself.
        const bool own = size_t(voice.soundIndex) < h->m_sounds.size();
        if (!own && !h->m_sounds.empty()) return;
        const bool music = &voice == Audio_MusicVoice();
        if (started) {
            std::string name;
            if (own) {
                name = h->m_sounds[size_t(voice.soundIndex)].name;
            } else if (const AudioSound* sound = Audio_GetSound(voice.soundIndex); sound != nullptr && sound->fileName) {
                name = sound->fileName; // found by the name before its extension
                name = name.substr(0, name.find('.'));
            }
            h->m_soundsPlayed.push_back({h->m_steps, voice.soundIndex, name, voice.voiceId, voice.loop != 0, music});
            h->m_soundsPlayed.back().priority = voice.priority;
            return;
        }
        // Voice ids count up, but the music voice keeps its own: the latest
        // start of the id is the one stopped.
        for (auto it = h->m_soundsPlayed.rbegin(); it != h->m_soundsPlayed.rend(); ++it) {
            if (it->voiceId != voice.voiceId) continue;
            if (it->stoppedStep < 0) it->stoppedStep = h->m_steps;
            return;
        }
    }

    // Plays a step's time of the sounds, so those that end by themselves do.
    void MixStep() {
        const Room* room = Run_CurrentRoom();
        const int32_t speed = room != nullptr && room->speed > 0 ? room->speed : 60;
        std::vector<int16_t> mix(size_t(kMixRate / speed) * 2);
        OpenAL_Render(mix.data(), kMixRate / speed);
        if (m_capture != nullptr) m_capture->insert(m_capture->end(), mix.begin(), mix.end());
    }

    static std::string TempFolder() {
        const char* t = std::getenv("VORTANE_TEST_TMP");
        const std::string dir = t != nullptr ? t : "/tmp";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        return !ec ? dir : "/tmp";
    }

    bool Build(std::vector<uint8_t>& bytes) {
        FormRoom room;
        room.name = "rm_harness";
        room.width = 0;
        for (const std::string& r : m_rows)
            if (int32_t(r.size()) * m_cell > room.width) room.width = int32_t(r.size()) * m_cell;
        room.height = int32_t(m_rows.size()) * m_cell;
        room.speed = 60;
        std::vector<FormAsciiLegend> legend;
        for (const auto& [symbol, object] : m_legend) legend.push_back({symbol, object});
        int32_t lastInstance = 100000, lastTile = 10000000;
        if (!FormKit_AddAsciiMap(room, m_rows, m_cell, m_cell, legend, lastInstance, lastTile, m_error)) return false;

        std::vector<FormObject> objects;
        for (const HarnessObject& o : m_objects) {
            FormObject f;
            f.name = o.name;
            f.solid = o.solid;
            f.depth = o.depth;
            if (o.box) f.spriteWord = 0;
            for (const HarnessEvent& e : o.events) {
                if (e.type < 0 || e.type >= 12) {
                    m_error = o.name + ": no event type " + std::to_string(e.type);
                    return false;
                }
                f.events[e.type].push_back({e.subType, {FormAction{e.row, false, ""}}});
            }
            objects.push_back(f);
        }
        FormGameHeader header;
        header.lastInstanceId = lastInstance;
        header.lastTileId = lastTile;
        header.roomOrder = {0};
        header.width = room.width;
        header.height = room.height;

        CFormBuilder b;
        FormKit_WriteGEN8(b, header);
        // The game's sounds go to the audio system, as the game's do.
        FormGameOptions options;
        options.Set(OPTN_NEW_AUDIO, 1);
        FormKit_WriteOPTN(b, options);
        // One grey square of the cell's size on one page: the sprite of
        // every object with a box, its bounding box the whole cell.
        FormTexture page;
        page.width = page.height = m_cell;
        page.pixels.assign(size_t(m_cell) * size_t(m_cell), 0xFF808080u);
        FormKit_WriteTXTR(b, {page});
        int16_t c = int16_t(m_cell);
        FormSprite box;
        box.name = "spr_harness_box";
        box.width = box.height = m_cell;
        box.bboxRight = box.bboxBottom = m_cell - 1;
        box.precise = false;
        box.frames = FormKit_WriteTPAG(b, {TexturePageEntry{0, 0, c, c, 0, 0, c, c, c, c, 0}});
        box.masks = {std::vector<uint8_t>(size_t(m_cell) * size_t(m_cell), 1)};
        FormKit_WriteSPRT(b, {box});
        Manifest_WriteSounds(b, m_sounds);
        FormKit_WriteOBJT(b, objects);
        FormKit_WriteROOM(b, {room});
        bytes = b.Build();
        return true;
    }

    std::vector<HarnessObject> m_objects;
    std::vector<ManifestSound> m_sounds;
    std::vector<std::string> m_rows;
    int32_t m_cell = 16;
    D3D9Backend m_backend = D3D9_BACKEND_RECORDING;
    std::map<char, int32_t> m_legend;
    std::vector<Key_> m_keys;
    std::vector<CompiledCodeEntry> m_table;
    std::string m_path;
    std::string m_folder;
    std::string m_error;
    int64_t m_steps = 0;
    std::vector<int16_t>* m_capture = nullptr;
    bool m_running = false;
    std::map<std::tuple<int32_t, int32_t, int32_t>, CompiledEventFunction> m_logged; // by object, type, sub-type
    std::vector<HarnessEventRun> m_eventsRun;
    std::vector<HarnessSoundPlay> m_soundsPlayed;
    static inline CGameHarness* s_logging = nullptr;
    static inline CGameHarness* s_live = nullptr; // the one game started and not yet ended
};

// A row of a test's code table for a function defined with KIT_EVENT or
// KIT_SCRIPT, as the game's generated table writes it.
#define HARNESS_EVENT_ROW(object, word, sub)                        \
    CompiledCodeEntry {                                             \
        "kls_Object_" #object "_" #word "_" #sub,                   \
            reinterpret_cast<void*>(&kls_Object_##object##_##word##_##sub) \
    }
#define HARNESS_SCRIPT_ROW(name) \
    CompiledCodeEntry { "kls_Script_" #name, reinterpret_cast<void*>(&kls_Script_##name) }
