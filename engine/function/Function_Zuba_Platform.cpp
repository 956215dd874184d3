/*
 * Answers the builtins' questions about the system: kernel version, drawing size, language,
 * network state and opening addresses. It keeps no changing state of its own, but reads the
 * display layer, the environment or the system afresh on each such call. The language goes from an
 * environment variable through the locale parser to a fixed table, which the lookup by number
 * shares. An address must pass the scheme check before the display or the opener is touched. The
 * achievement and cloud functions at the end are inert, apart from marking the service as not
 * available.
 */
#include "function/Function_Zuba_Platform.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <strings.h>
#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "function/Function_Zuba_Achievement.h"
#include "graphics/Graphics_Display.h"
#include "platform/shell32/Shell32_Open.h"

namespace {

// The code points at a string literal, so the pointers the lookups return stay valid for the whole
// run.
struct LanguageRow {
    uint16_t number;
    const char* code;
};

// Searched in order: the later of two rows with one number is never reached.
constexpr LanguageRow kLanguageCodeTable[] = {
    {0x36, "af"},  {0x1C, "sq"},  {0x84, "gsw"}, {0x5E, "am"},  {0x01, "ar"},  {0x2B, "hy"},  {0x4D, "as"},
    {0x2C, "az"},  {0x6D, "ba"},  {0x2D, "eu"},  {0x23, "be"},  {0x45, "bn"},  {0x7E, "br"},  {0x02, "bg"},
    {0x92, "ku"},  {0x5C, "chr"}, {0x03, "ca"},  {0x04, "zh"},  {0x83, "co"},  {0x1A, "hr"},  {0x05, "cs"},
    {0x06, "da"},  {0x8C, "prs"}, {0x65, "dv"},  {0x13, "nl"},  {0x09, "en"},  {0x25, "et"},  {0x38, "fo"},
    {0x64, "fil"}, {0x0B, "fi"},  {0x0C, "fr"},  {0x62, "fy"},  {0x56, "gl"},  {0x37, "ka"},  {0x07, "de"},
    {0x08, "el"},  {0x6F, "kl"},  {0x47, "gu"},  {0x68, "ha"},  {0x75, "haw"}, {0x0D, "he"},  {0x39, "hi"},
    {0x0E, "hu"},  {0x0F, "is"},  {0x70, "ig"},  {0x21, "id"},  {0x5D, "iu"},  {0x3C, "ga"},  {0x34, "xh"},
    {0x35, "zu"},  {0x10, "it"},  {0x11, "ja"},  {0x4B, "kn"},  {0x3F, "kk"},  {0x53, "kh"},  {0x86, "qut"},
    {0x87, "rw"},  {0x57, "kok"}, {0x12, "ko"},  {0x40, "ky"},  {0x54, "lo"},  {0x26, "lv"},  {0x27, "lt"},
    {0x2E, "dsb"}, {0x6E, "lb"},  {0x2F, "mk"},  {0x3E, "ms"},  {0x4C, "ml"},  {0x3A, "mt"},  {0x81, "mi"},
    {0x7A, "arn"}, {0x4E, "mr"},  {0x7C, "moh"}, {0x50, "mn"},  {0x61, "ne"},  {0x14, "no"},  {0x82, "oc"},
    {0x48, "or"},  {0x63, "ps"},  {0x15, "pl"},  {0x16, "pt"},  {0x67, "ff"},  {0x46, "pa"},  {0x6B, "quz"},
    {0x18, "ro"},  {0x17, "rm"},  {0x19, "ru"},  {0x85, "sah"}, {0x3B, "smn"}, {0x4F, "sa"},  {0x6C, "nso"},
    {0x32, "tn"},  {0x5B, "si"},  {0x1B, "sk"},  {0x24, "sl"},  {0x0A, "es"},  {0x41, "sw"},  {0x1D, "sv"},
    {0x5A, "syr"}, {0x28, "tg"},  {0x5F, "tzm"}, {0x49, "ta"},  {0x44, "tt"},  {0x4A, "te"},  {0x1E, "th"},
    {0x51, "bo"},  {0x73, "ti"},  {0x1F, "tr"},  {0x42, "tk"},  {0x22, "uk"},  {0x2E, "hsb"}, {0x20, "ur"},
    {0x80, "ug"},  {0x43, "uz"},  {0x03, "ca"},  {0x2A, "vi"},  {0x52, "cy"},  {0x88, "wo"},  {0x78, "ii"},
    {0x6A, "yo"},
};
// Ties the table to 120 rows; adding or removing one means changing this number too.
static_assert(sizeof kLanguageCodeTable / sizeof kLanguageCodeTable[0] == 120);

constexpr const char* kNoLanguage = "--";

bool HasScheme(const char* url, const char* scheme) {
    size_t n = std::strlen(scheme);
    // The colon test makes the match exact: "https:" agrees with "http" for four characters, but
    // url[4] is 's', so it fails. Reading url[n] stays within the text because n characters have
    // matched.
    return strncasecmp(url, scheme, n) == 0 && url[n] == ':';
}

} // namespace

double Platform_GetOSVersion() {
    utsname name{};
    if (uname(&name) != 0) return -1;
    char* end = nullptr;
    // "6.5.0-generic" gives major 6 and, after the dot, minor 5: 6 * 65536 + 5 = 393221. A release
    // without a leading number gives -1, and one without a dot gets minor 0.
    long major = std::strtol(name.release, &end, 10);
    if (end == name.release) return -1;
    long minor = *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
    return static_cast<double>(major) * 65536.0 + static_cast<double>(minor);
}

int32_t Platform_GetRenderWidth() { return g_Graphics.backBuffer.width; }
int32_t Platform_GetRenderHeight() { return g_Graphics.backBuffer.height; }
int32_t Platform_GetDeviceType() { return -1; }
int32_t Platform_GetDpiX() { return 96; }
int32_t Platform_GetDpiY() { return 96; }
const char* Platform_GetPlayerName() { return "player"; }

const char* Platform_LanguageCodeOf(uint32_t languageId) {
    // Drops the bits above the language number: 0x0406 becomes 0x06, which is "da".
    uint32_t number = languageId & 0x3FFu;
    for (const LanguageRow& row : kLanguageCodeTable)
        if (row.number == number) return row.code;
    return kNoLanguage;
}

const char* Platform_LanguageCodeOfLocale(const char* locale) {
    if (locale == nullptr || locale[0] == '\0') return kNoLanguage;
    std::string language;
    // Stops at the first non-letter, so "da_DK.UTF-8" gives "da" and "C.UTF-8" gives "c". The
    // casts matter, since isalpha and tolower are undefined for negative char values.
    for (const char* p = locale; std::isalpha(static_cast<unsigned char>(*p)); ++p)
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    if (language == "c" || language == "posix") language = "en";
    // Here the search is by code, so "hsb" is found although its number, 0x2E, belongs first to
    // "dsb". The table's own pointer is returned, as the local string ends with the call.
    for (const LanguageRow& row : kLanguageCodeTable)
        if (language == row.code) return row.code;
    return kNoLanguage;
}

const char* Platform_GetLanguageCode() {
    // The first variable that is not empty decides, even when its language is not in the table;
    // the later ones are then not tried.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* locale = std::getenv(variable);
        if (locale != nullptr && locale[0] != '\0') return Platform_LanguageCodeOfLocale(locale);
    }
    return Platform_LanguageCodeOfLocale("C");
}

bool Platform_IsNetworkConnected() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool connected = false;
    for (ifaddrs* a = list; a != nullptr && !connected; a = a->ifa_next) {
        // An interface may be listed without an address, so the pointer is tested before its
        // family is read.
        bool addressed = a->ifa_addr != nullptr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6);
        connected = addressed && (a->ifa_flags & IFF_UP) != 0 && (a->ifa_flags & IFF_RUNNING) != 0 &&
                    (a->ifa_flags & IFF_LOOPBACK) == 0;
    }
    freeifaddrs(list);
    return connected;
}

bool Platform_IsOpenableURL(const char* url) {
    return url != nullptr && (HasScheme(url, "http") || HasScheme(url, "https") || HasScheme(url, "mailto"));
}

int32_t Platform_OpenURL(const char* url) {
    if (!Platform_IsOpenableURL(url)) return 0;
    // Reached only for an accepted address, so a refused text leaves fullscreen alone. Both cases
    // return 0; Platform_IsOpenableURL tells them apart.
    Display_LeaveFullscreen();
    Shell32_Open(url);
    return 0;
}

void Platform_InitAchievements() { AchievementCache_SetAvailable(false); }
void Platform_PostAchievement(const char*, const float*) {}
void Platform_IncrementAchievement(const char*, const float*) {}
void Platform_PostScore(const char*, const int32_t*) {}
bool Platform_PostCachedInt(int32_t, const char*, int32_t) { return false; }
bool Platform_PostCachedReal(int32_t, const char*, float) { return false; }
// The completion is dropped without being called, so no caller may wait for it.
void Platform_CloudSave(const char*, const char*, CloudCompletion) {}
void Platform_CloudSynchronise(CloudCompletion) {}
