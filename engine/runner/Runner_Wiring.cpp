#include "runner/Runner_Wiring.h"

#include <cstring>
#include <string>

#include "background/Background_Main.h"
#include "base/Common.h"
#include "base/EngineGlobals.h"
#include "base/MemoryManager.h"
#include "code/Code_Constant.h"
#include "code/Code_Compile.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/VM_Debug.h"
#include "code/VM_Exec.h"
#include "debug/Debug_NetworkInterface.h"
#include "debugform/DebugForm.h"
#include "code/Code_Function.h"
#include "extension/Extension_Main.h"
#include "function/Function_DPlay.h"
#include "function/Function_Instance.h"
#include "function/Function_Math.h"
#include "function/Function_Zuba.h"
#include "font/Font_Main.h"
#include "graphics/Draw_Primitive.h"
#include "graphics/Graphics_Bitmap.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Batch.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_ReadBack.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/Graphics_Shader.h"
#include "graphics/Graphics_Texture.h"
#include "graphics/Graphics_TextureDraw.h"
#include "graphics/Text_Draw.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_Texture.h"
#include "graphics/Graphics_Window.h"
#include "vertex/Vertex_Buffer.h"
#include "io/Gamepad_Class.h"
#include "io/IO_Main.h"
#include "io/IO_Window.h"
#include "io/LoadSave.h"
#include "io/LoadSave_Http.h"
#include "motion/Motion_Step.h"
#include "networking/Networking_Manager.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "option/Option_Main.h"
#include "particle/Particle_Draw.h"
#include "particle/Particle_Effect.h"
#include "particle/Particle_Main.h"
#include "path/Path_Main.h"
#include "physics/Physics_World.h"
#include "platform/win32/Win32Joystick.h"
#include "profiler/Profiler.h"
#include "platform/win32/Win32Window.h"
#include "room/Room_Class.h"
#include "room/Room_Draw.h"
#include "room/Room_Main.h"
#include "run/Run_Command.h"
#include "run/Run_Events.h"
#include "run/Run_Loop.h"
#include "run/Run_Room.h"
#include "run/Run_Score.h"
#include "run/Run_State.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Prepare.h"
#include "save/SaveGame.h"
#include "script/Script_Main.h"
#include "sound/Sound_Platform.h"
#include "sprite/CSprite.h"
#include "steam/Steam_Main.h"
#include "sprite/Sprite_Main.h"
#include "support/InputQueryForm.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_FileM.h"
#include "timeline/TimeLine_Main.h"
#include "timeline/TimeLine_Run.h"
#include "variable/Variable_BuiltIn.h"

namespace {

// ---------------------------------------------------------------- services
// Small adapters where a service's shape differs from the module's own call.

void BeginFrame() { Graphics::BeginFrame(); }
// An asynchronous dialog open in the game window lies over every picture
// shown. After a shown frame a page decoded meanwhile becomes a texture, so
// no later frame waits for many at once.
void EndFrame(bool present) {
    if (present) InputQueryForm_DrawOpen();
    Graphics::EndFrame(present);
    if (present) Texture_SettleOneDecoded();
}

// The freeze option holds the game while another window has the focus;
// without a window of its own (headless) nothing can take the focus away.
bool Frozen() {
    HWND window = Window_GetHandle();
    return g_GameOptions.freeze && window != nullptr && !Win32_IsHeadless() && Win32_GetForegroundWindow() != window;
}

bool WindowVisible() {
    HWND window = Window_GetHandle();
    return window == nullptr || Win32_IsHeadless() || Win32_IsWindowVisible(window);
}

void MouseRoomPosition(float* x, float* y) {
    double rx = 0, ry = 0;
    g_BuiltInVariableHooks.mouseRoom(&rx, &ry);
    *x = static_cast<float>(rx);
    *y = static_cast<float>(ry);
}

bool ReadJoystick(int32_t joystick, RunJoystickReading* out) {
    JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    if (Win32_JoyGetPosEx(static_cast<uint32_t>(joystick - 1), &info) != JOYERR_NOERROR) return false;
    out->x = info.dwXpos;
    out->y = info.dwYpos;
    out->buttons = info.dwButtons;
    return true;
}

void SetCursor(int32_t cursor) {
    // 0 is the arrow; -1 hides the cursor over the client area.
    Window_SetClientCursor(cursor < 0 ? nullptr : Window_GetSystemCursor(0));
}

bool ShowCursorOption() { return g_GameOptions.showCursor; }

void DrawTriangles(const IOVertex* vertices, int32_t count) {
    void* out = Graphics::AllocVertices(D3DPT_TRIANGLELIST, nullptr, sizeof(IOVertex), count);
    if (out == nullptr) return;
    std::memcpy(out, vertices, sizeof(IOVertex) * static_cast<size_t>(count));
}

void ScreenImageSize(int32_t* width, int32_t* height) {
    GraphicsSize size = Graphics_GetScreenTextureSize();
    *width = size.width;
    *height = size.height;
}

const char* WindowCaption() {
    static std::string caption;
    HWND window = Window_GetHandle();
    caption = window != nullptr ? Win32_GetWindowText(window) : std::string();
    if (caption.empty() && g_GameHeader.displayName != nullptr) caption = g_GameHeader.displayName;
    return caption.c_str();
}

const char* TimeLineName(int32_t index) {
    const char* name = TimeLine_GetName(index);
    return name != nullptr ? name : "<undefined>";
}

void PerformOne(Instance* self, Instance* other, int32_t type, int32_t number) {
    if (self != nullptr) PerformEvent(self, other, self->object_index, type, number);
}

// The deferred script calls run first, then ended HTTP workers are collected.
void BeforeAsyncDelivery() {
    Zuba_RunQueuedScriptCalls();
    HTTP_PollThreads();
}

void DumpToConsole(const char* line) { DebugConsole->Output("%s", line); }

// ---------------------------------------------------------------- the check

struct RequiredService {
    const char* name;
    bool filled;
};

} // namespace

void Runner_WireModules() {
    // The globals and the allocator's sink first: every later start logs or allocates.
    g_RunnerOptions = RunnerOptions{};
    EngineGlobals_Init();
    MemoryManager_SetDumpSink(DumpToConsole);
    Timing_Init();
    Code_Error_Init();
    Code_Exec_Init();
    Code_Compile_Init();
    VM_Init();
    Math_Init();
    DS_Init();
    Zuba_Reset();
    SaveGame_Reset();
    DPlay_Reset();
    File_Init();
    LoadSave_Init();
    Sprite_Init();
    Background_Init();
    Object_Init();
    Room_Init();
    Particle_Init();
    Path_Init();
    Highscore_Init();
    InputQueryForm_Init();
    TimeLine_Init();
    Event_Init();
    Extension_Init();
    Texture_Init();
    Batch_Init();
    Vertex_Init();
    Graphics3D_Reset();
    Draw_Init();
    Text_Init();
    Font_Init();
    RoomDraw_Init();
    Surface_Init();
    Shader_Init();
    Profiler_Reset();
    Window_ResetSettings();
    Run_Loop_Reset();

    // Code reaches scripts by name, and events and room changes through the run loop.
    Code_Function_SetScriptLookup(Script_Find);
    Code_Function_SetExtensionLookup(Extension_FindFunction, Extension_GetArgCount);
    g_CommandEventHooks.performEvent = PerformOne;
    g_CommandEventHooks.performEventAll = PerformEventAll;
    Event_SetRoomRequestSource(nullptr); // the run state's request, read in place
    g_ErrorHooks.setRoomRequest = [](int32_t request) { g_RunState.roomRequest = request; };
    g_ErrorHooks.ioClear = IO_Clear;
    g_ErrorHooks.postQuit = Platform_PostQuit;
    g_ErrorHooks.timeLineName = TimeLineName;
    g_ErrorHooks.windowCaption = WindowCaption;
    g_GraphicsHooks.gameName = WindowCaption;
    g_TextureDrawHooks.drawAlpha = Draw_GetAlpha;
    g_TextureDrawHooks.cornerIds = Draw_GetCornerIds;
    g_ErrorHooks.leaveFullscreen = Display_LeaveFullscreen;

    // The profiler times every scene and draws its overlay over it.
    g_GraphicsHooks.profilerStart = Profiler_Init;
    g_GraphicsHooks.profilerFrameBegin = Profiler_FrameStart;
    g_GraphicsHooks.profilerFrameEnd = Profiler_FrameEnd;
    g_GraphicsHooks.overlayBegin = Profiler_BeginOverlay;
    g_GraphicsHooks.overlayEnd = Profiler_EndOverlay;
    g_GraphicsHooks.printFrameStatistics = Profiler_PrintFPSStats;
    g_GraphicsHooks.releaseDebugFont = Profiler_ReleaseFont;
    // The step's parts and every text drawing call are marked in the frame.
    g_GraphicsHooks.profilerBeginMarker = [](uint32_t colour, const char* name) { Profiler_BeginMarker(colour, name); };
    g_GraphicsHooks.profilerEndMarker = Profiler_EndMarker;
    g_RunLoopHooks.beginMarker = g_GraphicsHooks.profilerBeginMarker;
    g_RunLoopHooks.endMarker = Profiler_EndMarker;

    // Debug mode's form: made at game start, refreshed every step and when an
    // error is shown, told every console line, closed at game end.
    g_RunRoomHooks.createDebugForm = DebugForm_CreateHook;
    g_RunRoomHooks.closeDebugForm = DebugForm_CloseHook;
    g_RunLoopHooks.debugFormUpdate = DebugForm_UpdateHook;
    g_ErrorHooks.debugFormUpdate = DebugForm_UpdateHook;
    g_ErrorHooks.debugFormAddMessage = DebugForm_AddMessage;

    // The frame: graphics around the step, the virtual keys on top.
    g_RunLoopHooks.beginFrame = BeginFrame;
    g_RunLoopHooks.endFrame = EndFrame;
    g_RunLoopHooks.drawVirtualKeys = IO_DrawVirtualButtons;
    g_RunLoopHooks.drawScreen = Screen_Redraw;
    g_RunLoopHooks.processMessages = ProcessMessages;
    g_RunLoopHooks.frozen = Frozen;
    g_RunLoopHooks.timelinePhase = Run_TimeLines;
    g_RunLoopHooks.frictionGravity = Instance_ApplyFrictionGravity;
    g_RunLoopHooks.advancePath = Instance_StepPath;
    g_RunLoopHooks.particleUpdate = ParticleSystem_UpdateAll;
    g_RoomDrawHooks.nextParticleDepth = ParticleSystem_NextDepth;
    g_RoomDrawHooks.drawParticles = ParticleSystem_DrawAtDepth;

    // The event phases' input and window.
    g_RunEventHooks.windowVisible = WindowVisible;
    g_RunEventHooks.mouseRoomPosition = MouseRoomPosition;
    g_RunEventHooks.readJoystick = ReadJoystick;

    // Sprites and backgrounds made at run time hold their frames as 32-bit bitmaps.
    g_SpriteGraphics.bitmapPixels = Bitmap_Pixels;
    g_SpriteGraphics.deleteBitmap = Bitmap_Delete;
    g_BackgroundBitmaps.copyBitmap = Bitmap_Copy;
    g_BackgroundBitmaps.bitmapFromEntry = Bitmap_FromPageEntry;

    // The window settings: caption, cursor and colour, and mouse positions mapped through the views.
    g_WindowHooks.setCaption = Window_SetCaption;
    g_WindowHooks.setCursorConstant = Window_SetCursor;
    g_GraphicsHooks.windowColour = Window_GetClearColour;
    g_RoomDrawHooks.setViewMouseRegion = Window_SetViewMouseRegion;
    g_RoomDrawHooks.removeViewMouseRegion = Window_ClearViewMouseRegion;
    g_BuiltInVariableHooks.mouseRoom = Window_MouseRoom;

    // Rooms with physics get their worlds and bodies from the physics layer, which steps them.
    g_RoomHooks.createWorld = Physics_CreateWorld;
    g_RoomHooks.copyWorld = Physics_CopyWorld;
    g_RoomHooks.deleteWorld = Physics_DeleteWorld;
    g_RoomHooks.createBody = Physics_CreateBody;
    g_RunLoopHooks.physicsStep = Physics_Step;
    Instance_SetBodyDestroyer(Physics_DestroyObject);

    // Game and room start.
    g_RunRoomHooks.setupScreen = [](Room*) { Room_SetupScreen(); };
    g_RunRoomHooks.deleteVirtualKeys = IO_DeleteAllVirtualButtons;
    g_RunRoomHooks.setCursor = SetCursor;
    g_RunRoomHooks.showCursorOption = ShowCursorOption;
    g_RunRoomHooks.initExtensions = Extension_RunInitFunctions;
    g_RunRoomHooks.finalExtensions = Extension_RunFinalFunctions;
    g_RunRoomHooks.clearEffects = Effect_Clear;

    // Saving and loading the game; a queued load is applied at the start of the next frame.
    g_GameFunctionHooks.saveFile = SaveGame_ToFile;
    g_GameFunctionHooks.loadFile = GameLoad_QueueFile;
    g_GameFunctionHooks.saveBuffer = [](int32_t buffer) { SaveGame_ToBuffer(buffer); };
    g_GameFunctionHooks.loadBuffer = [](int32_t buffer) { SaveGame_QueueBuffer(buffer); };
    g_RunLoopHooks.applyQueuedSave = [] { SaveGame_ApplyQueued(); };

    // Input draws its virtual keys through the batch.
    g_IOHooks.drawTriangles = DrawTriangles;
    g_IOHooks.screenImageSize = ScreenImageSize;
    g_IOHooks.pollGamepads = Gamepad_Poll;
    g_IOHooks.shutdownGamepads = Gamepad_Shutdown;

    // Loading the game.
    g_RunnerLoadHooks.initFunctions = InitKLSFunctions;
    g_RunnerLoadHooks.setWorkingDirectory = File_SetWorkingDirectory;
    g_RunnerLoadHooks.askGameFile = Runner_AskGameFile;
    g_RunnerLoadHooks.steamMode = Runner_SetSteamMode;
    g_RunnerLoadHooks.readOptionsIni = Runner_ReadOptionsIni;

    // The platform services: constants, OS variables, the per-frame step, the
    // deferred calls, the pause event and the GUI size.
    g_AddPlatformConstants = InitZubaConstants;
    g_BuiltInVariableHooks.registerOSVariables = InitOSVariables;
    g_RunLoopHooks.serviceTick = Zuba_Tick;
    g_RunLoopHooks.steamTick = Steam_Tick;
    g_RunLoopHooks.networkPoll = Networking_Poll;
    g_RunLoopHooks.debugPoll = Debug_PollServer;
    g_VMDebugHooks.serverRunning = Debug_ServerRunning;
    g_VMDebugHooks.waitWhilePaused = [] { Debug_WaitWhilePaused(); };
    g_VMDebugHooks.writeConsoleText = Debug_WriteConsoleText;
    g_RunEventHooks.async.beforeDelivery = BeforeAsyncDelivery;
    g_RunEventHooks.async.deliverNext = HTTP_DeliverNext;
    g_RunEventHooks.async.afterDelivery = HTTP_AfterDelivery;
    g_WindowHooks.raisePauseEvent = Zuba_RaisePauseEvent;
    g_RoomDrawHooks.guiSize = Zuba_GuiSize;

    // Sound starts in its prepare step and is ticked every frame, paused or not.
    Runner_SetPrepareHook(PREPARE_SOUNDS, SoundPlatform_PrepareStep);
    g_RunLoopHooks.soundTick = SoundPlatform_Tick;

    // The pump's WM_QUIT ends the main loop.
    g_WindowHooks.quit = [] { g_RunState.running = false; };
}

const char* Runner_MissingService() {
    const ErrorHooks& standIn = Code_Error_StandIns();
    const RequiredService services[] = {
        {"code: script lookup", Code_Function_ScriptLookup() != nullptr},
        {"command events: perform event", g_CommandEventHooks.performEvent != nullptr},
        {"command events: perform event for all", g_CommandEventHooks.performEventAll != nullptr},
        {"errors: room request", g_ErrorHooks.setRoomRequest != standIn.setRoomRequest},
        {"errors: input clear", g_ErrorHooks.ioClear != standIn.ioClear},
        {"errors: quit", g_ErrorHooks.postQuit != standIn.postQuit},
        {"errors: object name", g_ErrorHooks.objectName != standIn.objectName},
        {"errors: time line name", g_ErrorHooks.timeLineName != standIn.timeLineName},
        {"errors: message caption", g_ErrorHooks.windowCaption != standIn.windowCaption},
        {"graphics: error box caption", g_GraphicsHooks.gameName != nullptr},
        {"run loop: begin frame", g_RunLoopHooks.beginFrame != nullptr},
        {"run loop: end frame", g_RunLoopHooks.endFrame != nullptr},
        {"run loop: virtual keys drawing", g_RunLoopHooks.drawVirtualKeys != nullptr},
        {"run loop: screen drawing", g_RunLoopHooks.drawScreen != nullptr},
        {"run loop: message pump", g_RunLoopHooks.processMessages != nullptr},
        {"run loop: freeze test", g_RunLoopHooks.frozen != nullptr},
        {"run loop: time lines", g_RunLoopHooks.timelinePhase != nullptr},
        {"run loop: friction and gravity", g_RunLoopHooks.frictionGravity != nullptr},
        {"run loop: path advance", g_RunLoopHooks.advancePath != nullptr},
        {"event phases: window visibility", g_RunEventHooks.windowVisible != nullptr},
        {"event phases: mouse position", g_RunEventHooks.mouseRoomPosition != nullptr},
        {"event phases: joystick", g_RunEventHooks.readJoystick != nullptr},
        {"room start: screen set-up", g_RunRoomHooks.setupScreen != nullptr},
        {"room start: virtual keys deletion", g_RunRoomHooks.deleteVirtualKeys != nullptr},
        {"room start: cursor", g_RunRoomHooks.setCursor != nullptr},
        {"room start: cursor option", g_RunRoomHooks.showCursorOption != nullptr},
        {"input: triangle drawing", g_IOHooks.drawTriangles != nullptr},
        {"input: screen image size", g_IOHooks.screenImageSize != nullptr},
        {"loading: builtin registration", g_RunnerLoadHooks.initFunctions != nullptr},
        {"loading: working folder", g_RunnerLoadHooks.setWorkingDirectory != nullptr},
        {"loading: game file dialog", g_RunnerLoadHooks.askGameFile != nullptr},
        {"loading: Steam mode", g_RunnerLoadHooks.steamMode != nullptr},
        {"loading: options file", g_RunnerLoadHooks.readOptionsIni != nullptr},
        {"window: quit", g_WindowHooks.quit != nullptr},
        {"graphics: batch flush", g_GraphicsHooks.flushBatch != nullptr},
        {"graphics: texture table", g_GraphicsHooks.clearTextureTable != nullptr},
        {"sprites: textures", g_SpriteGraphics.createTexture != nullptr},
        {"rooms: background size", g_RoomHooks.backgroundSize != nullptr},
    };
    for (const RequiredService& s : services)
        if (!s.filled) return s.name;
    return nullptr;
}
