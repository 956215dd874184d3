/*
 * Turns key codes and pairs of event type and number into readable names, in a long and a short
 * form. Fixed texts come from number-to-name tables searched row by row; names that contain a
 * number, key or object are formatted into one of three static buffers. The long-name and
 * short-name functions choose a case by event type and pass the number on to the key, mouse, other
 * or async lookup. A formatted name has to be copied before the next call that writes the same
 * buffer, and the shared buffers rule out concurrent use.
 */
#include "code/Code_EventNames.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace {

const char* const kUnknown = "<unknown>";
const char* const kUnknownEvent = "<Unknown Event>";
const char* const kUndefinedObject = "<undefined>";

const char* DefaultObjectName(int32_t) { return kUndefinedObject; }

// Starts at the default and is never set to null, so ObjectName can call it unchecked.
EventObjectNameLookup g_objectName = DefaultObjectName;

// Separate from the two buffers below because a key name is formatted first and then read as a %s
// argument while one of those is being written. With a single buffer, source and target would
// overlap.
char g_keyName[64];
char g_longName[512];
char g_shortName[512];

const char* ObjectName(int32_t index) {
    const char* name = g_objectName(index);
    // A null here would otherwise reach a %s in Format, which is undefined behaviour.
    return name != nullptr ? name : kUndefinedObject;
}

// Where a text cut to `end` bytes should end so that no half UTF-8 sequence
// is left at the cut.
size_t CutAtCharacter(const char* text, size_t end) {
    size_t start = end; // start of the last, possibly incomplete, sequence
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
    // Only continuation bytes, or nothing at all, stand before the cut, so there is no lead byte
    // to judge by and the cut stays.
    if (start == 0) return end;
    unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    // The byte is plain ASCII, so no sequence has begun that the cut could split.
    if (lead < 0xC0) return end;
    // The lead byte gives the length of its sequence. With end 511 and a three-byte lead at 509,
    // only 511 - 509 = 2 bytes fit, so the cut moves back to 509. With the lead at 508 all three
    // fit and 511 stays.
    size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return end - (start - 1) < need ? start - 1 : end;
}

// Formats into a fixed buffer, cutting long texts: object names have no limit.
template <size_t N>
const char* Format(char (&buffer)[N], const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Returns the length the whole text would have had, so a result of N or more means the text
    // was cut, with its NUL at N - 1.
    int written = std::vsnprintf(buffer, N, format, args);
    va_end(args);
    if (written < 0) buffer[0] = '\0';
    else if (static_cast<size_t>(written) >= N) buffer[CutAtCharacter(buffer, N - 1)] = '\0';
    return buffer;
}

struct NamedEvent {
    int32_t number;
    const char* name;
};

// N is deduced from the table, so rows can be added without updating a size. The search copes with
// gaps in the numbering, such as 12 to 15 in the mouse table, and a miss gives "<unknown>", not
// null.
template <size_t N>
const char* FindName(const NamedEvent (&table)[N], int32_t number) {
    for (const NamedEvent& row : table) {
        if (row.number == number) return row.name;
    }
    return kUnknown;
}

// Holds just the keys that Event_GetKeyName does not compute; digits, letters, keypad digits and
// F1 to F12 are answered before this table is searched.
const NamedEvent kKeyNames[] = {
    {0, "<no key>"},     {1, "<any key>"},    {8, "<Backspace>"}, {9, "<Tab>"},
    {13, "<Enter>"},     {16, "<Shift>"},     {17, "<Ctrl>"},     {18, "<Alt>"},
    {27, "<Escape>"},    {32, "<Space>"},     {33, "<Page Up>"},  {34, "<Page Down>"},
    {35, "<End>"},       {36, "<Home>"},      {37, "<Left>"},     {38, "<Up>"},
    {39, "<Right>"},     {40, "<Down>"},      {45, "<Insert>"},   {46, "<Delete>"},
    {106, "Keypad *"},   {107, "Keypad +"},   {109, "Keypad -"},  {110, "Keypad ."},
    {111, "Keypad /"},
};

const NamedEvent kMouseEventNames[] = {
    {0, "Left Button"},
    {1, "Right Button"},
    {2, "Middle Button"},
    {3, "No Button"},
    {4, "Left Pressed"},
    {5, "Right Pressed"},
    {6, "Middle Pressed"},
    {7, "Left Released"},
    {8, "Right Released"},
    {9, "Middle Released"},
    {10, "Mouse Enter"},
    {11, "Mouse Leave"},
    {16, "Joystick 1 Left"},
    {17, "Joystick 1 Right"},
    {18, "Joystick 1 Up"},
    {19, "Joystick 1 Down"},
    {21, "Joystick 1 Button 1"},
    {22, "Joystick 1 Button 2"},
    {23, "Joystick 1 Button 3"},
    {24, "Joystick 1 Button 4"},
    {25, "Joystick 1 Button 5"},
    {26, "Joystick 1 Button 6"},
    {27, "Joystick 1 Button 7"},
    {28, "Joystick 1 Button 8"},
    {31, "Joystick 2 Left"},
    {32, "Joystick 2 Right"},
    {33, "Joystick 2 Up"},
    {34, "Joystick 2 Down"},
    {36, "Joystick 2 Button 1"},
    {37, "Joystick 2 Button 2"},
    {38, "Joystick 2 Button 3"},
    {39, "Joystick 2 Button 4"},
    {40, "Joystick 2 Button 5"},
    {41, "Joystick 2 Button 6"},
    {42, "Joystick 2 Button 7"},
    {43, "Joystick 2 Button 8"},
    {50, "Glob Left Button"},
    {51, "Glob Right Button"},
    {52, "Glob Middle Button"},
    {53, "Glob Left Pressed"},
    {54, "Glob Right Pressed"},
    {55, "Glob Middle Pressed"},
    {56, "Glob Left Released"},
    {57, "Glob Right Released"},
    {58, "Glob Middle Released"},
    {60, "Mouse Wheel Up"},
    {61, "Mouse Wheel Down"},
};

// Numbers here stay below kFirstAsyncEvent. The long and short names look up 60 and above in the
// async table, so such a row added here would not be reached through them.
const NamedEvent kOtherEventNames[] = {
    {0, "Outside Room"},      {1, "Intersect Boundary"}, {2, "Game Start"},        {3, "Game End"},
    {4, "Room Start"},        {5, "Room End"},           {6, "No More Lives"},     {7, "Animation End"},
    {8, "End Of Path"},       {9, "No More Health"},     {10, "User Defined 0"},   {11, "User Defined 1"},
    {12, "User Defined 2"},   {13, "User Defined 3"},    {14, "User Defined 4"},   {15, "User Defined 5"},
    {16, "User Defined 6"},   {17, "User Defined 7"},    {18, "User Defined 8"},   {19, "User Defined 9"},
    {20, "User Defined 10"},  {21, "User Defined 11"},   {22, "User Defined 12"},  {23, "User Defined 13"},
    {24, "User Defined 14"},  {25, "User Defined 15"},   {30, "Close Button"},     {40, "Outside View 0"},
    {41, "Outside View 1"},   {42, "Outside View 2"},    {43, "Outside View 3"},   {44, "Outside View 4"},
    {45, "Outside View 5"},   {46, "Outside View 6"},    {47, "Outside View 7"},   {50, "Boundary View 0"},
    {51, "Boundary View 1"},  {52, "Boundary View 2"},   {53, "Boundary View 3"},  {54, "Boundary View 4"},
    {55, "Boundary View 5"},  {56, "Boundary View 6"},   {57, "Boundary View 7"},
};

const NamedEvent kAsyncEventNames[] = {
    {60, "Image Loaded"}, {61, "Sound Loaded"}, {62, "HTTP"},   {63, "Dialog"}, {67, "Cloud"},
    {68, "Networking"},   {69, "Steam"},        {70, "Social"}, {71, "Push"},
};

// Event types as the dispatcher numbers them.
enum : int32_t {
    kCreate = 0,
    kDestroy = 1,
    kAlarm = 2,
    kStep = 3,
    kCollision = 4,
    kKeyboard = 5,
    kMouse = 6,
    kOther = 7,
    kDraw = 8,
    kKeyPress = 9,
    kKeyRelease = 10,
};
// Splits the kOther type between two tables: 57 is found as "Boundary View 7", 62 as "HTTP".
constexpr int32_t kFirstAsyncEvent = 60;

} // namespace

// Hands back the old lookup so that a caller can reinstall it later; it is never null.
EventObjectNameLookup Event_SetObjectNameLookup(EventObjectNameLookup lookup) {
    EventObjectNameLookup old = g_objectName;
    g_objectName = lookup != nullptr ? lookup : DefaultObjectName;
    return old;
}

const char* Event_GetKeyName(int32_t key) {
    // These codes equal the ASCII characters, so %c prints them: 65 gives "A-key". Lowercase
    // characters do not count as letters; 'a' is 97 and falls in the keypad range below.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return Format(g_keyName, "%c-key", key);
    if (key >= 96 && key <= 105) return Format(g_keyName, "Keypad-%d", key - 96);
    // 112 - 111 = 1 gives "F1", and 123 gives "F12".
    if (key >= 112 && key <= 123) return Format(g_keyName, "F%d", key - 111);
    return FindName(kKeyNames, key);
}

const char* Event_GetMouseEventName(int32_t number) { return FindName(kMouseEventNames, number); }

const char* Event_GetOtherEventName(int32_t number) { return FindName(kOtherEventNames, number); }

const char* Event_GetAsyncEventName(int32_t number) { return FindName(kAsyncEventNames, number); }

// Any type other than 1 or 2 gets an empty prefix, so short names read "Step", "BeginStep" and
// "EndStep".
const char* Event_GetStepPrefix(int32_t stepType) {
    if (stepType == 1) return "Begin";
    if (stepType == 2) return "End";
    return "";
}

const char* Event_GetLongName(int32_t eventType, int32_t number) {
    switch (eventType) {
    case kCreate: return "Create Event";
    case kDestroy: return "Destroy Event";
    case kDraw: return "Draw Event";
    case kAlarm: return Format(g_longName, "Alarm Event for alarm %d", number);
    case kStep: return Format(g_longName, " Step Event%d", number);
    case kCollision: return Format(g_longName, " Step Event%s", ObjectName(number));
    case kKeyboard: return Format(g_longName, "Keyboard Event for %s Key", Event_GetKeyName(number));
    case kKeyPress: return Format(g_longName, "Key Press Event for %s Key", Event_GetKeyName(number));
    case kKeyRelease: return Format(g_longName, "Key Release Event for %s Key", Event_GetKeyName(number));
    case kMouse: return Format(g_longName, "Mouse Event for %s", Event_GetMouseEventName(number));
    case kOther:
        // An async number without a row still gives a usable text: 65 becomes "Web Event:
        // <unknown>".
        if (number >= kFirstAsyncEvent) return Format(g_longName, "Web Event: %s", Event_GetAsyncEventName(number));
        return Format(g_longName, "Other Event: %s", Event_GetOtherEventName(number));
    default: return kUnknownEvent;
    }
}

const char* Event_GetShortName(int32_t eventType, int32_t number) {
    switch (eventType) {
    case kCreate: return "Create";
    case kDestroy: return "Destroy";
    case kDraw: return "Draw";
    case kAlarm: return Format(g_shortName, "Alarm %d", number);
    case kStep: return Format(g_shortName, "%sStep", Event_GetStepPrefix(number));
    case kCollision: return Format(g_shortName, "%s", ObjectName(number));
    // This is the key buffer itself, not g_shortName, so any later key name, even one formatted
    // inside a long name, replaces the text.
    case kKeyboard: return Event_GetKeyName(number);
    case kKeyPress: return Format(g_shortName, "press %s", Event_GetKeyName(number));
    case kKeyRelease: return Format(g_shortName, "release %s", Event_GetKeyName(number));
    case kMouse: return Event_GetMouseEventName(number);
    case kOther:
        if (number >= kFirstAsyncEvent) return Event_GetAsyncEventName(number);
        return Event_GetOtherEventName(number);
    default: return kUnknownEvent;
    }
}
