// Encodings, digests, the pause event, and the queries registered beside them.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/MemoryManager.h"
#include "code/Code_Base64.h"
#include "code/Code_Error.h"
#include "code/Code_MD5.h"
#include "code/Code_Main.h"
#include "code/Code_SHA1.h"
#include "function/Function_Args.h"
#include "function/Function_Math_Internal.h"
#include "function/Function_UTF8.h"
#include "function/Function_Zuba.h"
#include "function/Function_Zuba_Internal.h"
#include "function/Function_Zuba_Platform.h"
#include "io/IO_Main.h"
#include "io/LoadSave.h"

using namespace math_detail;

namespace {

constexpr int32_t kFileChunk = 2048;

// Two flags keep a raise and its effect apart: Zuba_RaisePauseEvent sets pending, and
// Zuba_PauseEventStep turns that into paused, the flag that Zuba_IsPaused and F_OSIsPaused read.
struct PauseEvent {
    bool pending = false;
    bool paused = false;
};
PauseEvent s_pause;

// -1: follow the window.
int32_t s_guiWidth = -1;
// The two getters judge width and height separately, taking the render size for a negative one;
// Zuba_GuiSize needs both to be set.
int32_t s_guiHeight = -1;

// A count check that reports, as the social-service rows and the pause and
// compiled queries do.
bool CountIs(int32_t argc, int32_t expected) {
    if (argc == expected) return true;
    Code_Error_Report("Illegal argument count", false);
    return false;
}

// The one string argument of the encoding, digest and analytics rows; null
// (nothing reported) for a wrong count or kind and for a missing text.
const char* OnlyText(int32_t argc, const Value* args) {
    // The count is tested first, so args[0] is not touched when there are no arguments.
    if (argc != 1 || args[0].kind != VALUE_STRING) return nullptr;
    return args[0].Str();
}

// MD5 or SHA-1 over bytes fed in pieces, and its lowercase hexadecimal text.
class Digest {
public:
    // The choice made here holds for the object's life: only the matching context is started, and
    // Add and Text go by the same flag.
    explicit Digest(bool sha1) : m_sha1(sha1) {
        if (m_sha1) SHA1_Reset(&m_sha1Context);
        else MD5_Init(&m_md5Context);
    }
    void Add(const uint8_t* bytes, uint32_t length) {
        if (m_sha1) SHA1_Input(&m_sha1Context, bytes, length);
        else MD5_Update(&m_md5Context, bytes, length);
    }
    // Finishes the running digest, so it is called once, after the last Add.
    std::string Text() {
        // Room for the 40 digits of SHA-1 and a terminator; MD5 fills 32 of them.
        char hex[41] = {};
        if (m_sha1) {
            if (!SHA1_Result(&m_sha1Context)) return std::string();
            // Each of the five words writes 8 digits and a terminator that the next word
            // overwrites: word 4 starts at hex[32] and leaves the last terminator at hex[40]. The
            // zero padding keeps the places fixed, so 0x1A2B gives 00001a2b.
            for (int i = 0; i < 5; ++i)
                std::snprintf(hex + 8 * i, 9, "%08x", static_cast<unsigned>(m_sha1Context.intermediateHash[i]));
        } else {
            MD5_Final(&m_md5Context);
            // Byte 15 lands at hex[30], with its terminator at hex[32]. Without the padding, 0x0A
            // would print one digit and its terminator would cut the text short.
            for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", m_md5Context.digest[i]);
        }
        return hex;
    }

private:
    bool m_sha1;
    MD5Context m_md5Context{};
    SHA1Context m_sha1Context{};
};

void DigestUTF8(Value* result, int32_t argc, const Value* args, bool sha1) {
    // The empty text is set first, so each early return below still leaves an answer in the
    // result.
    SetText(result, "");
    const char* text = OnlyText(argc, args);
    if (text == nullptr) return;
    Digest digest(sha1);
    digest.Add(reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(std::strlen(text)));
    SetText(result, digest.Text().c_str());
}

// Each character as one 16-bit unit, low byte first, no terminator.
void DigestUnicode(Value* result, int32_t argc, const Value* args, bool sha1) {
    SetText(result, "");
    const char* text = OnlyText(argc, args);
    if (text == nullptr) return;
    std::vector<uint8_t> units;
    // The loop ends because UTF8_DecodeChar moves the cursor on through the pointer it is given.
    // "A" adds the bytes 41 00 and "€" (U+20AC) adds AC 20, so even plain ASCII text is hashed
    // over other bytes than in DigestUTF8.
    for (const char* cursor = text; *cursor != '\0';) {
        uint16_t code = UTF8_DecodeChar(&cursor);
        units.push_back(static_cast<uint8_t>(code & 0xFF));
        units.push_back(static_cast<uint8_t>(code >> 8));
    }
    Digest digest(sha1);
    digest.Add(units.data(), static_cast<uint32_t>(units.size()));
    SetText(result, digest.Text().c_str());
}

// The save area's copy first, read in pieces; else the file that came with
// the game.
void DigestFile(Value* result, int32_t argc, const Value* args, bool sha1) {
    SetText(result, "");
    const char* name = OnlyText(argc, args);
    if (name == nullptr) return;
    Digest digest(sha1);
    // The save area wins even if its copy then fails to open: the answer is the empty text, with
    // no fallback to the program file.
    if (LoadSave_SaveFileExists(name)) {
        FILE* f = std::fopen(LoadSave_SavePath(name).c_str(), "rb");
        if (f == nullptr) return;
        // The piece size has no effect on the digest, which runs on across Add calls; a file of
        // 5000 bytes goes in as 2048, 2048 and 904.
        uint8_t piece[kFileChunk];
        size_t got = 0;
        while ((got = std::fread(piece, 1, sizeof piece, f)) > 0) digest.Add(piece, static_cast<uint32_t>(got));
        std::fclose(f);
    } else if (LoadSave_ProgramFileExists(name)) {
        int32_t size = 0;
        uint8_t* bytes = LoadSave_ReadProgramFile(name, &size);
        if (bytes == nullptr) return;
        digest.Add(bytes, static_cast<uint32_t>(size));
        // The buffer is owned here once it has been read. The digest has already taken in the
        // bytes, so it can go before Text is called.
        MEM_FREE(bytes);
    } else {
        return;
    }
    SetText(result, digest.Text().c_str());
}

int32_t RawMouse(int32_t argc, const Value* args, bool y) {
    int32_t device = TruncArg(Arg(argc, args, 0).real);
    if (device != 0) return 0; // the desktop has one mouse; devices 1 to 4 stay at 0
    return y ? IO_GetMouseY() : IO_GetMouseX();
}

} // namespace

void Zuba_RaisePauseEvent() {
    DebugConsole->Output("OS has raised a pause event\n");
    // Nothing is paused until the next Zuba_PauseEventStep, and several raises before that step
    // count as one.
    s_pause.pending = true;
}

bool Zuba_IsPaused() { return s_pause.paused; }

// Called by Zuba_Tick: a pause event is seen for exactly one frame.
void Zuba_PauseEventStep() {
    // Pending is looked at before paused. After one raise, the first step sets paused and the
    // second clears it; a raise in between makes the second step keep paused set, and the third
    // clears it.
    if (s_pause.pending) {
        DebugConsole->Output("Pause event has been registered for this frame\n");
        s_pause.paused = true;
        s_pause.pending = false;
    } else if (s_pause.paused) {
        DebugConsole->Output("Pause event has been unregistered\n");
        s_pause.paused = false;
    }
}

bool Zuba_GuiSize(int32_t* width, int32_t* height) {
    // One negative size is enough for false, and then neither output is written. Zero counts as a
    // set size.
    if (s_guiWidth < 0 || s_guiHeight < 0) return false;
    *width = s_guiWidth;
    *height = s_guiHeight;
    return true;
}

void Zuba_ResetEncodingState() {
    s_pause = PauseEvent{};
    s_guiWidth = -1;
    s_guiHeight = -1;
}

namespace zuba_detail {

ZUBA_BUILTIN(F_FacebookInit) { SetReal(result, 0); }
ZUBA_BUILTIN(F_FacebookLogin) {
    // The answer is stored before the count check, whose return value is dropped: a wrong count is
    // reported, but the result stays the same. The other rows of this group that check their count
    // work likewise.
    SetReal(result, 0);
    CountIs(argc, 1);
}
ZUBA_BUILTIN(F_FacebookStatus) { SetText(result, "IDLE"); }
ZUBA_BUILTIN(F_FacebookGraphRequest) {
    SetReal(result, 0);
    CountIs(argc, 4);
}
ZUBA_BUILTIN(F_FacebookDialog) {
    SetReal(result, 0);
    CountIs(argc, 3);
}
ZUBA_BUILTIN(F_FacebookLogout) {
    SetReal(result, 0);
    CountIs(argc, 0);
}
ZUBA_BUILTIN(F_FacebookUserId) {
    SetText(result, "");
    CountIs(argc, 0);
}
ZUBA_BUILTIN(F_FacebookAccessToken) {
    SetText(result, "");
    CountIs(argc, 0);
}
ZUBA_BUILTIN(F_FacebookLaunchOfferwall) { SetReal(result, 0); }
ZUBA_BUILTIN(F_FacebookPostMessage) {
    SetReal(result, 0);
    CountIs(argc, 7);
}
ZUBA_BUILTIN(F_FacebookSendInvite) {
    SetReal(result, 0);
    CountIs(argc, 5);
}

ZUBA_BUILTIN(F_OSIsPaused) {
    SetReal(result, 0);
    // The flag is given out only for a correct count; otherwise the error is reported and the
    // answer stays 0.
    if (CountIs(argc, 0)) SetReal(result, s_pause.paused ? 1 : 0);
}

ZUBA_BUILTIN(F_WindowHasFocus) { SetReal(result, 1); }

ZUBA_BUILTIN(F_CodeIsCompiled) {
    SetReal(result, 0);
    if (CountIs(argc, 0)) SetReal(result, 1);
}

ZUBA_BUILTIN(F_DeviceMouseRawX) { SetReal(result, RawMouse(argc, args, false)); }
ZUBA_BUILTIN(F_DeviceMouseRawY) { SetReal(result, RawMouse(argc, args, true)); }

ZUBA_BUILTIN(F_OSGetLanguage) { SetText(result, Platform_GetLanguageCode()); }
ZUBA_BUILTIN(F_DisplayGetDpiX) { SetReal(result, Platform_GetDpiX()); }
ZUBA_BUILTIN(F_DisplayGetDpiY) { SetReal(result, Platform_GetDpiY()); }

ZUBA_BUILTIN(F_DisplaySetGuiSize) {
    SetReal(result, 0);
    // Values are stored without a range check, so a negative one puts that dimension back to
    // following the render size. With -1 and 480, the width getter follows the window, the height
    // getter gives 480 and Zuba_GuiSize gives false.
    s_guiWidth = TruncArg(Arg(argc, args, 0).real);
    s_guiHeight = TruncArg(Arg(argc, args, 1).real);
}

ZUBA_BUILTIN(F_DisplayGetGuiWidth) { SetReal(result, s_guiWidth < 0 ? Platform_GetRenderWidth() : s_guiWidth); }
ZUBA_BUILTIN(F_DisplayGetGuiHeight) { SetReal(result, s_guiHeight < 0 ? Platform_GetRenderHeight() : s_guiHeight); }

ZUBA_BUILTIN(F_Base64Encode) {
    SetText(result, "");
    const char* text = OnlyText(argc, args);
    if (text == nullptr) return;
    size_t length = std::strlen(text);
    // An empty text returns here with the empty answer. The upper limit, 1610612735, keeps the
    // cast of the length to int in range.
    if (length == 0 || length > 0x5FFFFFFFu) return;
    std::vector<char> encoded(static_cast<size_t>(Base64_EncodedSize(static_cast<int64_t>(length))));
    Base64_Encode(reinterpret_cast<const uint8_t*>(text), static_cast<int>(length), encoded.data());
    SetText(result, encoded.data());
}

ZUBA_BUILTIN(F_Base64Decode) {
    SetText(result, "");
    const char* text = OnlyText(argc, args);
    if (text == nullptr) return;
    size_t length = std::strlen(text);
    // Below this limit the buffer size computed next also fits the int it is cast to: at most
    // 1610612728.
    if (length == 0 || length > 0x7FFFFFF0u) return;
    // Every four characters carry three bytes; room for the text end too.
    std::vector<uint8_t> decoded(length / 4 * 3 + 4);
    // Eight characters give a buffer of 8 / 4 * 3 + 4 = 10 bytes for at most 6 decoded ones. The
    // vector starts zeroed, so the spare bytes end the text that SetText reads; a zero byte among
    // the decoded ones ends it earlier.
    Base64_Decode(text, static_cast<int>(decoded.size()), decoded.data(), true);
    SetText(result, reinterpret_cast<const char*>(decoded.data()));
}

// The last argument picks the digest in these six rows: false for MD5, true for SHA-1.
ZUBA_BUILTIN(F_MD5StringUnicode) { DigestUnicode(result, argc, args, false); }
ZUBA_BUILTIN(F_MD5StringUTF8) { DigestUTF8(result, argc, args, false); }
ZUBA_BUILTIN(F_MD5File) { DigestFile(result, argc, args, false); }
ZUBA_BUILTIN(F_SHA1StringUnicode) { DigestUnicode(result, argc, args, true); }
ZUBA_BUILTIN(F_SHA1StringUTF8) { DigestUTF8(result, argc, args, true); }
ZUBA_BUILTIN(F_SHA1File) { DigestFile(result, argc, args, true); }

ZUBA_BUILTIN(F_OSIsNetworkConnected) { SetReal(result, Platform_IsNetworkConnected() ? 1 : 0); }

// The power-save and orientation switches do nothing on this platform.
ZUBA_BUILTIN(F_OSPowersaveEnable) { SetReal(result, 0); }
ZUBA_BUILTIN(F_OSLockOrientation) { SetReal(result, 0); }

// The analytics hooks do nothing on this platform; only the checks remain.
ZUBA_BUILTIN(F_AnalyticsEvent) { SetText(result, ""); }

ZUBA_BUILTIN(F_AnalyticsEventExt) {
    SetText(result, "");
    if (argc < 1 || args[0].kind != VALUE_STRING) return;
    // The first argument is the event text, the rest are pairs: five arguments give (5 - 1) / 2 =
    // 2 pairs, at args[1], args[2] and args[3], args[4].
    int32_t pairs = (argc - 1) / 2;
    for (int32_t i = 0; i < pairs; ++i) {
        if (args[1 + 2 * i].kind != VALUE_STRING || args[2 + 2 * i].kind != VALUE_REAL) {
            // The first bad pair ends the check, so one call shows at most one message.
            Code_Error_Show("malformed analytics parameter must be string, number pair", false);
            return;
        }
    }
}

} // namespace zuba_detail
