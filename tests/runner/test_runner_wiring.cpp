// The wiring step: it leaves no required service empty, start-up refuses to
// run with one missing and names it, and what it connects works across
// modules (scripts found by name ahead of builtins).
#include <gtest/gtest.h>

#include <functional>

#include "code/CCode.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Constant.h"
#include "code/ContainerTestSupport.h"
#include "background/CBackground.h"
#include "extension/Extension_Main.h"
#include "function/Function_Zuba.h"
#include "graphics/Graphics_Bitmap.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/Graphics_ReadBack.h"
#include "graphics/Graphics_Shader.h"
#include "graphics/Graphics_Surface.h"
#include "io/IO_Main.h"
#include "io/IO_Window.h"
#include "io/LoadSaveFOpen.h"
#include "platform/win32/Win32Types.h"
#include "room/Room_Draw.h"
#include "variable/Variable_BuiltIn.h"
#include "object/Object_Instance.h"
#include "room/Room_Class.h"
#include "run/Run_Command.h"
#include "run/Run_Events.h"
#include "run/Run_Loop.h"
#include "run/Run_Room.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Wiring.h"
#include "script/Script_Main.h"
#include "shared/ConsoleCapture.h"
#include "support/Support_DS_Stack.h"
#include "support/Support_Data_Structures.h"

namespace {

void Builtin(Value*, Instance*, Instance*, int32_t, Value*) {}

class Wiring : public ::testing::Test {
protected:
    void SetUp() override { Runner_WireModules(); }
    void TearDown() override { Runner_FreeAll(); }
};

TEST_F(Wiring, LeavesNoRequiredServiceEmptyAndTheCheckNamesEachGap) {
    EXPECT_EQ(Runner_MissingService(), nullptr);
    struct Gap {
        std::function<void()> remove;
        const char* name;
    } gaps[] = {
        {[] { g_RunLoopHooks.beginFrame = nullptr; }, "run loop: begin frame"},
        {[] { g_RunLoopHooks.endFrame = nullptr; }, "run loop: end frame"},
        {[] { g_RunLoopHooks.drawVirtualKeys = nullptr; }, "run loop: virtual keys drawing"},
        {[] { g_RunEventHooks.mouseRoomPosition = nullptr; }, "event phases: mouse position"},
        {[] { g_RunEventHooks.readJoystick = nullptr; }, "event phases: joystick"},
        {[] { Code_Function_SetScriptLookup(nullptr); }, "code: script lookup"},
        {[] { g_ErrorHooks.windowCaption = Code_Error_StandIns().windowCaption; }, "errors: message caption"},
        {[] { g_IOHooks.drawTriangles = nullptr; }, "input: triangle drawing"},
        {[] { g_RunRoomHooks.setupScreen = nullptr; }, "room start: screen set-up"},
    };
    for (const Gap& g : gaps) {
        Runner_WireModules();
        g.remove();
        EXPECT_STREQ(Runner_MissingService(), g.name);
    }
}

TEST_F(Wiring, ConnectsSurfacesAndShaders) {
    EXPECT_EQ(g_GraphicsHooks.freeAllSurfaces, &Surface_FreeAll);
    EXPECT_NE(g_RoomDrawHooks.surfaceTexture, nullptr);
    EXPECT_EQ(Runner_GetChunkReader(WAD_PASS_WALK, "SHDR"), &Shader_Load);
    EXPECT_NE(g_GraphicsHooks.currentShader, nullptr);
    EXPECT_NE(g_GraphicsHooks.setShader, nullptr);
    EXPECT_NE(g_GraphicsHooks.matricesChanged, nullptr);
}

TEST_F(Wiring, BackgroundsReadTheirPagesBackThroughTheGraphics) {
    EXPECT_EQ(g_BackgroundBitmaps.copyBitmap, &Bitmap_Copy);
    EXPECT_EQ(g_BackgroundBitmaps.bitmapFromEntry, &Bitmap_FromPageEntry);
}

TEST_F(Wiring, ConnectsThePlatformServices) {
    EXPECT_EQ(g_AddPlatformConstants, &InitZubaConstants);
    EXPECT_EQ(g_BuiltInVariableHooks.registerOSVariables, &InitOSVariables);
    // The deferred script calls drain before the requests are delivered.
    ASSERT_NE(g_RunEventHooks.async.beforeDelivery, nullptr);
    auto* queue = new CDS_Queue();
    g_ScriptCallbackQueue = DS_Queues.Store(queue);
    Value junk{VALUE_REAL, nullptr, -1};
    queue->Enqueue(&junk);
    g_RunEventHooks.async.beforeDelivery();
    EXPECT_TRUE(queue->Empty());
    g_ScriptCallbackQueue = -1;
    EXPECT_EQ(g_RunEventHooks.async.deliverNext, &HTTP_DeliverNext);
    EXPECT_EQ(g_RunEventHooks.async.afterDelivery, &HTTP_AfterDelivery);
    EXPECT_EQ(g_RoomDrawHooks.guiSize, &Zuba_GuiSize);
    // A focus lost to another program reads as paused for one frame.
    TestConsoleCapture log;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &log;
    Window_Proc(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
    ASSERT_NE(g_RunLoopHooks.serviceTick, nullptr);
    g_RunLoopHooks.serviceTick();
    EXPECT_TRUE(Zuba_IsPaused());
    g_RunLoopHooks.serviceTick();
    EXPECT_FALSE(Zuba_IsPaused());
    DebugConsole = saved;
    EXPECT_TRUE(log.Has("OS has raised a pause event\n"));
}

TEST_F(Wiring, StartUpWithAServiceMissingRefusesAndNamesIt) {
    TestConsoleCapture log;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &log;
    g_RunLoopHooks.endFrame = nullptr;
    KestrelonRunControl control{1, nullptr, nullptr};
    int code = Kestrelon_Run("vortane", &control);
    DebugConsole = saved;
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(log.Has("Start-up failed: the engine has no run loop: end frame.")) << log.text;
    EXPECT_FALSE(log.Has("RunnerLoadGame")) << "nothing starts once a service is missing";
    Runner_WireModules(); // the run freed everything; the fixture frees once more
}

TEST_F(Wiring, ScriptsAreFoundByNameAheadOfBuiltinsOfTheSameName) {
    errtest::ContainerBuilder c;
    uint32_t shadow = c.U32(c.String("draw_text"));
    c.U32(0);
    uint32_t own = c.U32(c.String("scr_own"));
    c.U32(0);
    uint32_t payload = c.U32(2);
    c.U32(shadow);
    c.U32(own);
    ASSERT_TRUE(Script_Load(c.View(), payload, c.Here() - payload));
    Code_Function_Add("draw_text", Builtin, 3);
    Code_Function_Add("draw_rectangle", Builtin, 5);

    int32_t id = -1;
    EXPECT_TRUE(Code_Function_Find("draw_text", &id));
    EXPECT_EQ(id, FUNCTION_ID_SCRIPT + 0);
    EXPECT_TRUE(Code_Function_Find("scr_own", &id));
    EXPECT_EQ(id, FUNCTION_ID_SCRIPT + 1);
    EXPECT_TRUE(Code_Function_Find("draw_rectangle", &id));
    EXPECT_EQ(id, 1);
}

// "-oldexec": text compiles and its tree runs through the engine's executor.
TEST_F(Wiring, CompiledTextRunsInTheTreeInterpreter) {
    g_CodeUseVM = false;
    RoomInstances room;
    Instance_SetCurrentRoom(&room);
    Instance* self = Room_AddInstance(&room, 0, 0, -1);
    CCode code("var a; a = 6; return a * 7;", false);
    ASSERT_TRUE(code.Compile("Wired")) << (g_LastCompileError != nullptr ? g_LastCompileError : "");
    Value result{};
    EXPECT_TRUE(g_CodeExecutor.executeForValue(self, self, &code, &result));
    EXPECT_TRUE(result.IsReal());
    EXPECT_EQ(result.real, 42);
    Room_ClearActiveInstances(&room);
    Instance_SetCurrentRoom(nullptr);
    g_CodeUseVM = true;
}

// A package's library function is found by name and called from compiled text.
TEST_F(Wiring, CompiledTextCallsExtensionFunctions) {
    errtest::ContainerBuilder c;
    uint32_t name = c.String("ext_sqrt"), external = c.String("sqrt"), library = c.String("libm.so.6");
    uint32_t tag = c.String("tag"), packageName = c.String("Maths");
    uint32_t function = c.U32(name);
    for (uint32_t word : {0u, 12u, 0u, external, 1u, 0u}) c.U32(word);
    uint32_t file = c.U32(library);
    for (uint32_t word : {0u, 0u, 1u, 1u, function}) c.U32(word);
    uint32_t package = c.U32(tag);
    for (uint32_t word : {packageName, 1u, file}) c.U32(word);
    uint32_t payload = c.U32(1);
    c.U32(package);
    ASSERT_TRUE(Runner_GetChunkReader(WAD_PASS_WALK, "EXTN")(c.View(), payload, c.Here() - payload));
    ASSERT_TRUE(Extension_Prepare());

    RoomInstances room;
    Instance_SetCurrentRoom(&room);
    Instance* self = Room_AddInstance(&room, 0, 0, -1);
    for (bool bytecode : {false, true}) {
        SCOPED_TRACE(bytecode ? "bytecode" : "tree");
        g_CodeUseVM = bytecode;
        CCode code("return ext_sqrt(16);", false);
        ASSERT_TRUE(code.Compile("Wired")) << (g_LastCompileError != nullptr ? g_LastCompileError : "");
        Value result{};
        EXPECT_TRUE(g_CodeExecutor.executeForValue(self, self, &code, &result));
        EXPECT_EQ(result.real, 4);
    }
    EXPECT_EQ(g_RunRoomHooks.initExtensions, &Extension_RunInitFunctions);
    EXPECT_EQ(g_RunRoomHooks.finalExtensions, &Extension_RunFinalFunctions);
    Room_ClearActiveInstances(&room);
    Instance_SetCurrentRoom(nullptr);
    g_CodeUseVM = true;
}

} // namespace
