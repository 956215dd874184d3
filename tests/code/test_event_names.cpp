/*
 * Checks the texts that event numbers are turned into, for keys, mouse, other and asynchronous
 * events, and the long and short names built from a type and a number. Most tests are tables that
 * sample a range at its ends and just outside it, where the fallback text must appear. Collision
 * events take their name from an object lookup that the ObjectNames fixture installs before each
 * of its tests and removes afterwards. The remaining tests deal with the result buffers: their
 * length, and whether two results can be held at once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "code/Code_EventNames.h"

namespace {

struct NameCase {
    int32_t number;
    const char* name;
};

TEST(EventNames, KeyNames) {
    // Runs of numbers are probed at both ends: 65 to 90 for letters, 48 to 57 for digits, 96 to
    // 105 for the keypad and 112 to 123 for F1 to F12. Gaps such as 108, the first number past a
    // run and negative numbers must all give the fallback, never null.
    const NameCase cases[] = {
        {65, "A-key"},       {90, "Z-key"},       {48, "0-key"},       {57, "9-key"},
        {96, "Keypad-0"},    {98, "Keypad-2"},    {105, "Keypad-9"},   {112, "F1"},
        {113, "F2"},         {123, "F12"},        {0, "<no key>"},     {1, "<any key>"},
        {8, "<Backspace>"},  {13, "<Enter>"},     {27, "<Escape>"},    {32, "<Space>"},
        {33, "<Page Up>"},   {37, "<Left>"},      {40, "<Down>"},      {46, "<Delete>"},
        {106, "Keypad *"},   {109, "Keypad -"},   {111, "Keypad /"},   {108, "<unknown>"},
        {200, "<unknown>"},  {20, "<unknown>"},   {97 + 'a', "<unknown>"}, {-1, "<unknown>"},
        {124, "<unknown>"},
    };
    for (const NameCase& c : cases) EXPECT_STREQ(Event_GetKeyName(c.number), c.name) << c.number;
}

TEST(EventNames, MouseOtherAndAsynchronousNames) {
    // Numbered names follow from an offset: joystick 1 button n is 20 + n, so 21 is button 1 and
    // 28 is button 8. Numbers in the gaps, like 12, 13 and 20, are unknown.
    const NameCase mouse[] = {
        {0, "Left Button"},          {3, "No Button"},           {11, "Mouse Leave"},
        {12, "<unknown>"},           {13, "<unknown>"},          {16, "Joystick 1 Left"},
        {20, "<unknown>"},           {21, "Joystick 1 Button 1"}, {28, "Joystick 1 Button 8"},
        {34, "Joystick 2 Down"},     {43, "Joystick 2 Button 8"}, {50, "Glob Left Button"},
        {58, "Glob Middle Released"}, {60, "Mouse Wheel Up"},     {61, "Mouse Wheel Down"},
        {62, "<unknown>"},
    };
    for (const NameCase& c : mouse) EXPECT_STREQ(Event_GetMouseEventName(c.number), c.name) << c.number;

    // User events start at 10, so 25 is number 15, and outside views start at 40, so 47 is view 7.
    const NameCase other[] = {
        {0, "Outside Room"},     {7, "Animation End"},   {9, "No More Health"}, {10, "User Defined 0"},
        {25, "User Defined 15"}, {26, "<unknown>"},      {30, "Close Button"},  {40, "Outside View 0"},
        {47, "Outside View 7"},  {48, "<unknown>"},      {57, "Boundary View 7"}, {-3, "<unknown>"},
    };
    for (const NameCase& c : other) EXPECT_STREQ(Event_GetOtherEventName(c.number), c.name) << c.number;

    const NameCase async[] = {
        {60, "Image Loaded"}, {62, "HTTP"},      {63, "Dialog"}, {64, "<unknown>"},
        {67, "Cloud"},        {69, "Steam"},     {71, "Push"},   {72, "<unknown>"},
    };
    for (const NameCase& c : async) EXPECT_STREQ(Event_GetAsyncEventName(c.number), c.name) << c.number;
}

TEST(EventNames, LongAndShortNames) {
    struct Case {
        int32_t type;
        int32_t number;
        const char* longName;
        const char* shortName;
    };
    // The exact strings matter, oddities included: step names begin with a blank and end in the
    // raw number, and type 4 uses the same prefix before the object's name. Type 7 switches tables
    // by number: 59 is still an other event, while 62 and 64 are reported as web events, even
    // where the name is unknown.
    const Case cases[] = {
        {0, 0, "Create Event", "Create"},
        {1, 0, "Destroy Event", "Destroy"},
        {8, 0, "Draw Event", "Draw"},
        {2, 11, "Alarm Event for alarm 11", "Alarm 11"},
        {3, 0, " Step Event0", "Step"},
        {3, 1, " Step Event1", "BeginStep"},
        {3, 2, " Step Event2", "EndStep"},
        {4, 3, " Step Event<undefined>", "<undefined>"},
        {5, 37, "Keyboard Event for <Left> Key", "<Left>"},
        {9, 65, "Key Press Event for A-key Key", "press A-key"},
        {10, 113, "Key Release Event for F2 Key", "release F2"},
        {6, 4, "Mouse Event for Left Pressed", "Left Pressed"},
        {7, 5, "Other Event: Room End", "Room End"},
        {7, 59, "Other Event: <unknown>", "<unknown>"},
        {7, 62, "Web Event: HTTP", "HTTP"},
        {7, 64, "Web Event: <unknown>", "<unknown>"},
        {11, 0, "<Unknown Event>", "<Unknown Event>"},
        {-1, 0, "<Unknown Event>", "<Unknown Event>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.number);
        EXPECT_STREQ(Event_GetLongName(c.type, c.number), c.longName);
        EXPECT_STREQ(Event_GetShortName(c.type, c.number), c.shortName);
    }
    EXPECT_STREQ(Event_GetStepPrefix(1), "Begin");
    EXPECT_STREQ(Event_GetStepPrefix(2), "End");
    // Numbers without a prefix give an empty string and not null.
    EXPECT_STREQ(Event_GetStepPrefix(3), "");
}

// Both pointers are read only after the second call. With one shared buffer the long name would
// already have been overwritten.
TEST(EventNames, LongAndShortResultsDoNotShareABuffer) {
    const char* longName = Event_GetLongName(2, 4);
    const char* shortName = Event_GetShortName(2, 5);
    EXPECT_STREQ(longName, "Alarm Event for alarm 4");
    EXPECT_STREQ(shortName, "Alarm 5");
}

// Kept global because the lookup is a plain function pointer and cannot carry state. The pointer
// it returns is good until this string changes.
std::string g_objectName;
const char* TestObjectName(int32_t index) { return index == 7 ? g_objectName.c_str() : nullptr; }

// The lookup is a setting shared by all tests, so it is reset to null afterwards; the default test
// at the end relies on finding none installed.
class ObjectNames : public ::testing::Test {
protected:
    void SetUp() override { Event_SetObjectNameLookup(TestObjectName); }
    void TearDown() override { Event_SetObjectNameLookup(nullptr); }
};

TEST_F(ObjectNames, CollisionEventsNameTheOtherObject) {
    g_objectName = "obj_pelko";
    EXPECT_STREQ(Event_GetLongName(4, 7), " Step Eventobj_pelko");
    EXPECT_STREQ(Event_GetShortName(4, 7), "obj_pelko");
    EXPECT_STREQ(Event_GetShortName(4, 8), "<undefined>"); // the lookup knows no such object
}

TEST_F(ObjectNames, LongObjectNamesAreCutToTheBuffer) {
    g_objectName = std::string(2000, 'x');
    std::string longName = Event_GetLongName(4, 7);
    // The buffer holds 512 bytes with the NUL, so 511 characters remain, the 11 of the prefix
    // included.
    EXPECT_EQ(longName.size(), 511u);
    EXPECT_EQ(longName.rfind(" Step Eventxxx", 0), 0u);
    EXPECT_EQ(std::strlen(Event_GetShortName(4, 7)), 511u);

    // A cut never leaves half a character behind.
    g_objectName.clear();
    for (int k = 0; k < 400; ++k) g_objectName += "\xE2\x82\xAC"; // three bytes each
    longName = Event_GetLongName(4, 7);
    // After the 11-byte prefix 500 bytes are left, room for 166 whole characters of three bytes:
    // 11 + 498 = 509. The two spare bytes stay unused.
    EXPECT_EQ(longName.size(), 11u + 3 * ((511 - 11) / 3));
    std::string shortName = Event_GetShortName(4, 7);
    // The short name has no prefix: 511 / 3 gives 170 characters, or 510 bytes.
    EXPECT_EQ(shortName.size(), 3u * (511 / 3));
}

// With no lookup installed, every object index given here falls back to the undefined text, 0
// included.
TEST(EventNamesDefault, ObjectsAreUndefinedUntilTheTableAnswers) {
    EXPECT_STREQ(Event_GetLongName(4, 0), " Step Event<undefined>");
    EXPECT_STREQ(Event_GetShortName(4, 123), "<undefined>");
}

} // namespace
