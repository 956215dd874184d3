// Feeds arbitrary bytes to the saved-game reader, as game_load_buffer would
// queue them, over a small running game: two objects, two rooms (one kept),
// instances with variables, arrays and a deactivated one. Nothing may read
// outside the data or crash; data the check accepts must load, and a game
// loaded from it must save and load again to the same bytes.
//
// VORTANE_FUZZ_SEED=file writes the harness's own game as a saved game to
// file and exits: the seed of the corpus.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/EngineGlobals.h"
#include "buffer/Buffer_Table.h"
#include "buffer/IBuffer.h"
#include "code/CCode.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Text.h"
#include "code/Code_Variable.h"
#include "io/IO_Main.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "run/Run_Events.h"
#include "run/Run_Loop.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"
#include "runner/Runner_RoomOrder.h"
#include "save/SaveGame.h"
#include "variable/Variable_List.h"
#include "variable/Variable_Main.h"

namespace {

struct SilentConsole : tagIConsole {
    void Output(const char*, ...) override {}
};
SilentConsole s_silent;

// The buffer's position after writing is taken as the length of the saved game. The bytes go into
// a string before the buffer is deleted, since the data pointer belongs to the buffer.
std::string Save() {
    int32_t index = Buffer_Create(1024, eBuffer_Grow, 1);
    SaveGame_ToBuffer(index);
    IBuffer* b = Buffer_Get(index);
    std::string bytes(reinterpret_cast<const char*>(b->GetData()), static_cast<size_t>(b->GetPosition()));
    Buffer_Delete(index);
    return bytes;
}

// Goes through the queue and then applies at once, and deletes the buffer only after that. The
// result tells whether the data was applied, which the caller compares with the check's verdict.
bool Load(const uint8_t* data, size_t size) {
    // An empty input still gets a one-byte block, while the buffer is told its size is 0. The copy
    // is skipped then, because data may be null.
    auto* copy = static_cast<uint8_t*>(MEM_ALLOC(size > 0 ? size : 1, false));
    if (size > 0) std::memcpy(copy, data, size);
    int32_t index = Buffer_CreateFromMemory(copy, static_cast<int32_t>(size), true);
    SaveGame_QueueBuffer(index);
    bool applied = SaveGame_ApplyQueued();
    Buffer_Delete(index);
    return applied;
}

void Start() {
    EngineGlobals_Init();
    Code_Error_Init();
    Object_Init();
    Room_Init();
    Event_Init();
    Run_Events_Reset();
    Run_State_Reset();
    Run_Loop_Reset();
    Variable_Global_Init();
    IO_InitVirtualButtons();
    DebugConsole = &s_silent;
    OutputConsole = &s_silent;
    g_ShowErrors = 0;
    // Code counts as run without being executed, so starting and ending rooms below depends on no
    // compiled code.
    g_CodeExecutor.executeChecked = [](Instance*, Instance*, CCode*, Value*) { return true; };
    Instance_SetSlotCount(0);
    Instance_SetIdCounter(100000);

    int32_t hp = Code_Variable_Add("hp");
    int32_t table = Code_Variable_Add("table");
    // The second object is reached below as the walker's index plus one, so the two must be added
    // one right after the other.
    GameObject* walker = Object_GetByIndex(Object_Add());
    Object_Add();
    for (int i = 0; i < 2; ++i) {
        int32_t room = Room_Add();
        // Room 0 gets 0 and room 1 gets 1, so only the second room is kept when it is left.
        Room_Get(room)->persistent = static_cast<uint8_t>(i);
        g_RoomOrder.SetLength(i + 1);
        g_RoomOrder[i] = room;
        Room_Get(room)->AddPlacedInstance(16.0f * i, 8, walker->m_index);
        Room_Get(room)->AddPlacedInstance(40, 8, walker->m_index + 1);
    }
    Room_Get(0)->AddPlacedTile(0, 0, 0, 16, 16, 32, 32, 10, 1, 1, 0xFFFFFFFFu);
    StartGame();
    // Room 1 is entered and left once so that the kept room has been played before anything is
    // saved. The game then stands in room 0, whose instances get the variables below.
    Room_End(false);
    Room_Start(1, false);
    Room_End(false);
    Room_Start(0, false);
    for (Instance* i = Run_CurrentRoom()->active.head; i != nullptr; i = i->next) {
        Value v{VALUE_STRING, Code_CopyText("text"), 0};
        i->cold->variables->Set(hp, -1, &v);
        Value_Free(&v);
        *Value_ArrayElementForWrite(&i->cold->variables->FindOrCreate(table)->value, 3) = Value{VALUE_REAL, nullptr, 2.5};
    }
    // Done after the loop, so the deactivated instance carries the variables as well.
    Instance_SetDeactivated(Run_CurrentRoom()->active.tail, true);
    Run_CurrentRoom()->UpdateActivation();
    Run_State_SetText(&g_RunState.captionScore, "Score: ");
    IO_AddVirtualButton()->flags = IO_VB_ACTIVE;

    // This runs inside the first call's set-up, so the process exits before any input is tried. A
    // file that can't be opened or is written short gives exit code 1.
    if (const char* seed = std::getenv("VORTANE_FUZZ_SEED")) {
        std::string bytes = Save();
        std::FILE* f = std::fopen(seed, "wb");
        if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::exit(1);
        std::fclose(f);
        std::exit(0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The set-up runs once for the process. The game is not rebuilt between inputs, so an input
    // that loads leaves its state to the next.
    static bool started = (Start(), true);
    (void)started;
    int32_t index = Buffer_CreateFromMemory(const_cast<uint8_t*>(data), static_cast<int32_t>(size), false);
    bool accepted = SaveGame_Check(Buffer_Get(index), nullptr);
    Buffer_Delete(index);
    bool applied = Load(data, size);
    // The check and the loader must agree both ways: a refusal by one and success by the other
    // stops the run.
    if (accepted != applied) __builtin_trap();
    if (applied) {
        std::string first = Save();
        // The comparison is between two saves, not with the input. Load has to come first in the
        // condition, so that the second Save describes the reloaded game.
        if (!Load(reinterpret_cast<const uint8_t*>(first.data()), first.size()) || Save() != first) __builtin_trap();
    }
    return 0;
}
