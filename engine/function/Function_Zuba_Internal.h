// The handlers of the platform-services group that live in its other
// source files (encodings, digests, the pause event and the queries beside
// them; the maker-service stubs), for the registration table.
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

// Achievements and cloud saves (Function_Zuba_Achievement.cpp).
ZUBA_BUILTIN(F_AchievementAvailable);
ZUBA_BUILTIN(F_AchievementPost);
ZUBA_BUILTIN(F_AchievementIncrement);
ZUBA_BUILTIN(F_AchievementPostScore);
ZUBA_BUILTIN(F_AchievementEvent);
ZUBA_BUILTIN(F_CloudFileSave);
ZUBA_BUILTIN(F_CloudStringSave);
ZUBA_BUILTIN(F_CloudSynchronise);

// The maker-service stubs (Function_Zuba_Services.cpp).
ZUBA_BUILTIN(F_EnableAds);
ZUBA_BUILTIN(F_AdsDisable);
ZUBA_BUILTIN(F_LeaveRating);
ZUBA_BUILTIN(F_AdsEnable);
ZUBA_BUILTIN(F_AdsEvent);
ZUBA_BUILTIN(F_AdsDisplaySize);
ZUBA_BUILTIN(F_AdsMove);
ZUBA_BUILTIN(F_OFNoArgs);
ZUBA_BUILTIN(F_OFTwoArgs);
ZUBA_BUILTIN(F_OFAddLeaderboard);
ZUBA_BUILTIN(F_OFThreeArgs);
ZUBA_BUILTIN(F_OFOneArg);
ZUBA_BUILTIN(F_OFAcceptChallenge);
ZUBA_BUILTIN(F_TileTitle);
ZUBA_BUILTIN(F_TileCount);
ZUBA_BUILTIN(F_TileBackTitle);
ZUBA_BUILTIN(F_TileBackContent);
ZUBA_BUILTIN(F_TileBackContentWide);
ZUBA_BUILTIN(F_TileFrontImage);
ZUBA_BUILTIN(F_TileFrontImageSmall);
ZUBA_BUILTIN(F_TileFrontImageWide);
ZUBA_BUILTIN(F_TileBackImage);
ZUBA_BUILTIN(F_TileBackImageWide);
ZUBA_BUILTIN(F_TileBackgroundColor);
ZUBA_BUILTIN(F_TileIconImage);
ZUBA_BUILTIN(F_TileSmallIconImage);
ZUBA_BUILTIN(F_TileWideContent);
ZUBA_BUILTIN(F_TileCycleImages);
ZUBA_BUILTIN(F_TileSmallBackgroundImage);
ZUBA_BUILTIN(F_ImmersionPlayEffect);

} // namespace zuba_detail
