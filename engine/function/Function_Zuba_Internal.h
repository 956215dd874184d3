// The handlers of the platform-services group that live in its second
// source file (encodings, digests, the pause event and the queries beside
// them), for the registration table.
#pragma once

#include <cstdint>

struct Value;
struct Instance;

#define ZUBA_BUILTIN(name)                                                                                   \
    void name([[maybe_unused]] Value* result, [[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, \
              [[maybe_unused]] int32_t argc, [[maybe_unused]] Value* args)

// The pause-event step of Zuba_Tick, and the start state of the pause flags
// and the GUI size.
void Zuba_PauseEventStep();
void Zuba_ResetEncodingState();

namespace zuba_detail {

ZUBA_BUILTIN(F_FacebookInit);
ZUBA_BUILTIN(F_FacebookLogin);
ZUBA_BUILTIN(F_FacebookStatus);
ZUBA_BUILTIN(F_FacebookGraphRequest);
ZUBA_BUILTIN(F_FacebookDialog);
ZUBA_BUILTIN(F_FacebookLogout);
ZUBA_BUILTIN(F_FacebookUserId);
ZUBA_BUILTIN(F_FacebookAccessToken);
ZUBA_BUILTIN(F_FacebookLaunchOfferwall);
ZUBA_BUILTIN(F_FacebookPostMessage);
ZUBA_BUILTIN(F_FacebookSendInvite);
ZUBA_BUILTIN(F_OSIsPaused);
ZUBA_BUILTIN(F_WindowHasFocus);
ZUBA_BUILTIN(F_CodeIsCompiled);
ZUBA_BUILTIN(F_DeviceMouseRawX);
ZUBA_BUILTIN(F_DeviceMouseRawY);
ZUBA_BUILTIN(F_OSGetLanguage);
ZUBA_BUILTIN(F_DisplayGetDpiX);
ZUBA_BUILTIN(F_DisplayGetDpiY);
ZUBA_BUILTIN(F_DisplaySetGuiSize);
ZUBA_BUILTIN(F_DisplayGetGuiWidth);
ZUBA_BUILTIN(F_DisplayGetGuiHeight);
ZUBA_BUILTIN(F_Base64Encode);
ZUBA_BUILTIN(F_Base64Decode);
ZUBA_BUILTIN(F_MD5StringUnicode);
ZUBA_BUILTIN(F_MD5StringUTF8);
ZUBA_BUILTIN(F_MD5File);
ZUBA_BUILTIN(F_SHA1StringUnicode);
ZUBA_BUILTIN(F_SHA1StringUTF8);
ZUBA_BUILTIN(F_SHA1File);
ZUBA_BUILTIN(F_OSIsNetworkConnected);
ZUBA_BUILTIN(F_OSPowersaveEnable);
ZUBA_BUILTIN(F_OSLockOrientation);
ZUBA_BUILTIN(F_AnalyticsEvent);
ZUBA_BUILTIN(F_AnalyticsEventExt);

} // namespace zuba_detail
