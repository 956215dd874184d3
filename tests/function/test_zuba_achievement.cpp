// Achievements, cloud saves and the achievement cache of the
// platform-services group.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Text.h"
#include "files/FilesTestSupport.h"
#include "function/Function_Zuba.h"
#include "function/Function_Zuba_Achievement.h"
#include "io/LoadSaveFOpen.h"
#include "support/Support_DS_Map.h"
#include "support/Support_Data_Structures.h"

namespace {

Value R(double x) { return Value{VALUE_REAL, nullptr, x}; }
Value S(const char* text) { return Value{VALUE_STRING, Code_CopyText(text), 0}; }

// Writes the low byte first whatever the machine's own byte order, so 7 becomes 07 00 00 00. The
// tests compare whole files against these bytes.
std::string U32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}
// One cache record as it stands on disk: a four-byte kind, the name with its terminating zero,
// then a four-byte value. There is no length or count field, so a reader finds the next record by
// walking this one.
std::string Record(uint32_t kind, const char* name, uint32_t value) {
    return U32(kind) + name + std::string(1, '\0') + U32(value);
}
// Gives the float's bit pattern, not its rounded value: 0.5f becomes 0x3F000000. The tests store
// the values of kind 2 records this way, and those of kind 1 as plain integers. memcpy avoids
// reading a float through an integer pointer, which C++ leaves undefined.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Null means that either the map or the key is missing. Use the result before the map is
// destroyed.
const Value* MapValue(int32_t map, const char* key) {
    Value k = S(key);
    const Value* v = DS_Maps.Get(map) != nullptr ? DS_Maps.Get(map)->Find(&k) : nullptr;
    Value_Free(&k);
    return v;
}

class AchievementTest : public filestest::FilesFixture {
protected:
    // Registration is left to each test because InitZubaFunctions also loads the cache file, and
    // some tests have to write that file or clear the game name first.
    void SetUp() override {
        FilesFixture::SetUp();
        g_ShowErrors = 0;
        DS_Init();
        Code_Function_Free();
        Zuba_Reset();
        cacheFile = save + "/playerachievementcache.dat";
    }
    void TearDown() override {
        Value_Free(&result);
        Zuba_Reset();
        Code_Function_Free();
        HTTP_FreeRequests();
        DS_Shutdown();
        FilesFixture::TearDown();
    }
    const Value& Call(const char* name, std::vector<Value> args) {
        int32_t id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        // A string is put in beforehand so that a handler which forgets to set its result fails
        // the IsReal check in Real, instead of passing on an old number.
        result = S("before");
        Code_Function_Get(id)->handler(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
        for (Value& a : args) Value_Free(&a);
        return result;
    }
    double Real(const char* name, std::vector<Value> args) {
        Call(name, std::move(args));
        EXPECT_TRUE(result.IsReal()) << name;
        return result.real;
    }
    bool Reported(const char* message) {
        bool found = errors.Has(message);
        errors.text.clear();
        return found;
    }
    Value result{VALUE_REAL, nullptr, 0};
    std::string cacheFile;
};

TEST_F(AchievementTest, TheCacheFilePassesThroughByteForByte) {
    std::string image = Record(2, "alpha", Bits(0.5f)) + Record(1, "bravo", 0xFFFFFFF9u);
    ASSERT_EQ(image.size(), 28u);
    filestest::WriteFile(cacheFile, image);
    InitZubaFunctions();
    EXPECT_EQ(AchievementCache_Count(), 2);
    for (int i = 0; i < 5; ++i) Zuba_Tick(); // no service: the posting step never runs
    EXPECT_EQ(AchievementCache_Count(), 2);
    // With the file gone, the image read back below can only have been written by Zuba_Shutdown
    // from the entries in memory.
    std::filesystem::remove(cacheFile);
    Zuba_Shutdown();
    EXPECT_EQ(filestest::ReadFile(cacheFile), image);
}

TEST_F(AchievementTest, WithoutAFileARunLeavesAnEmptyOne) {
    InitZubaFunctions();
    EXPECT_EQ(AchievementCache_Count(), 0);
    ASSERT_FALSE(std::filesystem::exists(cacheFile));
    Zuba_Shutdown();
    ASSERT_TRUE(std::filesystem::exists(cacheFile));
    EXPECT_EQ(std::filesystem::file_size(cacheFile), 0u);
}

TEST_F(AchievementTest, TheCacheIsReadOnceTheSaveAreaIsKnownAndNeverWrittenUnread) {
    const std::string image = Record(1, "kept", 3);
    filestest::WriteFile(cacheFile, image);
    // With no game name the save area isn't known, so the cache can't be read yet. Shutting down
    // in that state must leave the file alone, since writing the empty cache would wipe out
    // entries that were never loaded.
    File_SetGameName(""); // registration comes in the header pass, before the folders
    InitZubaFunctions();
    EXPECT_EQ(AchievementCache_Count(), 0);
    Zuba_Shutdown();
    EXPECT_EQ(filestest::ReadFile(cacheFile), image);

    InitZubaFunctions();
    File_SetGameName("Vortane");
    // The first tick after the name is set does the delayed load. From then on the cache counts as
    // read, and shutdown writes it again.
    Zuba_Tick();
    EXPECT_EQ(AchievementCache_Count(), 1);
    std::filesystem::remove(cacheFile);
    Zuba_Shutdown();
    EXPECT_EQ(filestest::ReadFile(cacheFile), image);
}

TEST_F(AchievementTest, AShortRecordEndsTheLoad) {
    const std::string whole = Record(4, "abc", 7);
    // The cuts fall in each part of a record: three bytes of a kind, a name without its zero, and
    // a name with no value after it. Each follows one whole 12-byte record, which must survive.
    const std::string cuts[] = {whole + U32(3).substr(0, 3), whole + U32(3) + "no-nul", whole + U32(3) + "x" + '\0'};
    for (const std::string& image : cuts) {
        Zuba_Reset();
        filestest::WriteFile(cacheFile, image);
        AchievementCache_Load();
        EXPECT_EQ(AchievementCache_Count(), 1) << image.size();
        // No shutdown has run, so the load itself has already rewritten the file without the
        // broken tail.
        EXPECT_EQ(filestest::ReadFile(cacheFile), whole);
    }
}

TEST_F(AchievementTest, TheCacheRefusesEntriesBeyondItsLimit) {
    // The loop runs from 0 through the limit, so one entry more than ACHIEVEMENT_CACHE_LIMIT is
    // accepted before the next is refused. Equal entries aren't merged; each takes its own place.
    for (int i = 0; i <= ACHIEVEMENT_CACHE_LIMIT; ++i) ASSERT_TRUE(AchievementCache_Add(1, "a", 1));
    EXPECT_EQ(AchievementCache_Count(), ACHIEVEMENT_CACHE_LIMIT + 1);
    EXPECT_FALSE(AchievementCache_Add(1, "b", 2));
    EXPECT_EQ(AchievementCache_Count(), ACHIEVEMENT_CACHE_LIMIT + 1);
}

TEST_F(AchievementTest, ThePostingStepWithAService) {
    AchievementCache_Add(7, "odd", 0);
    AchievementCache_Add(1, "first", 10);
    AchievementCache_Add(2, "second", Bits(1.5f));
    AchievementCache_SetAvailable(true);
    // An unknown kind is dropped, then the step waits 600 frames.
    AchievementCache_Step();
    EXPECT_EQ(AchievementCache_Count(), 2);
    EXPECT_EQ(AchievementCache_PostState(), ACHIEVEMENT_WAITING);
    EXPECT_EQ(AchievementCache_Countdown(), ACHIEVEMENT_RETRY_FRAMES);
    // The countdown takes 600 steps to run out and one more to leave the waiting state. Starting
    // the post for the head entry then takes a further step.
    for (int i = 0; i < ACHIEVEMENT_RETRY_FRAMES + 1; ++i) AchievementCache_Step();
    EXPECT_EQ(AchievementCache_PostState(), ACHIEVEMENT_IDLE);
    AchievementCache_Step();
    EXPECT_EQ(AchievementCache_PostState(), ACHIEVEMENT_POSTING);
    // A failed post goes to the tail; a posted one is dropped.
    AchievementCache_SetPostState(ACHIEVEMENT_FAILED);
    AchievementCache_Step();
    EXPECT_EQ(filestest::ReadFile(cacheFile), Record(2, "second", Bits(1.5f)) + Record(1, "first", 10));
    // The failed post starts the same wait again: 601 steps to become idle and one to start
    // posting "second", now at the head. A successful post goes straight to idle without waiting.
    for (int i = 0; i < ACHIEVEMENT_RETRY_FRAMES + 2; ++i) AchievementCache_Step();
    EXPECT_EQ(AchievementCache_PostState(), ACHIEVEMENT_POSTING);
    AchievementCache_SetPostState(ACHIEVEMENT_POSTED);
    AchievementCache_Step();
    EXPECT_EQ(AchievementCache_PostState(), ACHIEVEMENT_IDLE);
    EXPECT_EQ(filestest::ReadFile(cacheFile), Record(1, "first", 10));
}

TEST_F(AchievementTest, AchievementBuiltinsAnswerAsWithoutAService) {
    InitZubaFunctions();
    EXPECT_EQ(Real("achievement_available", {}), 0);
    EXPECT_EQ(Real("Zuba_AchievementsAvailable", {}), 0);
    EXPECT_EQ(Real("achievement_post", {S("ach"), R(50)}), 0);
    EXPECT_EQ(Real("achievement_post_score", {S("board"), R(1e12)}), 0);
    EXPECT_EQ(Real("achievement_login", {}), 0);
    EXPECT_TRUE(errors.text.empty());
    // Without a service the valid posts above are neither reported as errors nor kept in the cache
    // for later.
    EXPECT_EQ(AchievementCache_Count(), 0);
    EXPECT_EQ(Real("achievement_post", {R(1), R(50)}), 0);
    EXPECT_TRUE(Reported("Illegal argument type"));
    EXPECT_EQ(Real("achievement_increment", {S("a")}), 0);
    EXPECT_TRUE(Reported("Illegal argument count"));
    EXPECT_EQ(Real("achievement_event", {R(3)}), 0);
    EXPECT_TRUE(errors.Has("Calling F_Zuba_AchievementEvent\n"));
}

TEST_F(AchievementTest, CloudSavesTakeTheNextRequestIdWithoutAnEvent) {
    InitZubaFunctions();
    // The new request registers itself and takes id 0, so the next free id is 1. The cloud calls
    // answer with that id but start no request, which is why all of them give 1. TearDown frees
    // the request left here.
    new HTTP_REQ_CONTEXT(nullptr, 0, nullptr, nullptr, nullptr); // ids 0 taken
    EXPECT_EQ(Real("cloud_string_save", {S("text"), S("desc")}), 1);
    EXPECT_EQ(Real("cloud_synchronise", {}), 1);
    EXPECT_EQ(HTTP_NextRequestId(), 1);
    filestest::WriteFile(game + "/level.txt", "level data");
    EXPECT_EQ(Real("cloud_file_save", {S("level.txt"), S("desc")}), 1);
    EXPECT_EQ(Real("cloud_file_save", {S("level.txt"), R(1)}), 0);
    EXPECT_TRUE(Reported("Illegal argument type"));
    // Cleared so that the exact comparison sees just this call. A file that can't be opened is
    // logged on the general console and not reported as a script error.
    general.text.clear();
    EXPECT_EQ(Real("cloud_file_save", {S("missing.txt"), S("desc")}), 0);
    EXPECT_EQ(general.text, "ERROR!!! :: Failed to open file: missing.txt\n");
    int32_t subType = 0;
    EXPECT_FALSE(HTTP_DeliverNext(&subType));
}

TEST_F(AchievementTest, TheCloudCompletionSplitsTheReplyByStatus) {
    struct Case {
        int32_t status;
        std::string reply;
        const char* error;
        const char* resultString;
        const char* description;
    };
    const Case kCases[] = {
        {-1, "no network", "no network", nullptr, nullptr},
        {1, "stored", nullptr, "stored", nullptr},
        {0, std::string("desc\0body", 9), nullptr, "body", "desc"},
        {0, "only", nullptr, "", "only"},
    };
    for (const Case& c : kCases) {
        auto* request = new HTTP_REQ_CONTEXT(nullptr, static_cast<int32_t>(c.reply.size()), nullptr, nullptr, nullptr);
        std::memcpy(request->m_pBuffer, c.reply.data(), c.reply.size());
        request->m_received = static_cast<int32_t>(c.reply.size());
        request->m_httpStatus = c.status;
        int32_t map = -1;
        EXPECT_EQ(Cloud_WriteResult(request, nullptr, &map), CLOUD_EVENT_SUBTYPE);
        auto expect = [&](const char* key, const char* text) {
            const Value* v = MapValue(map, key);
            ASSERT_NE(v, nullptr) << key;
            // A null text means that the key exists but holds the number 0. The assertions leave
            // just the lambda when they fail, so the other keys are still checked.
            if (text == nullptr) {
                EXPECT_TRUE(v->IsReal() && v->real == 0) << key << " status " << c.status;
            } else {
                ASSERT_TRUE(v->IsString()) << key << " status " << c.status;
                EXPECT_EQ(std::string(v->Str() != nullptr ? v->Str() : ""), text) << key << " status " << c.status;
            }
        };
        expect("errorString", c.error);
        expect("resultString", c.resultString);
        expect("description", c.description);
        EXPECT_EQ(MapValue(map, "status")->real, c.status);
        EXPECT_EQ(MapValue(map, "id")->real, request->m_id);
        DsMap_Destroy(map);
        HTTP_RemoveRequest(request);
    }
}

} // namespace
