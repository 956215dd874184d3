// The Steam client layer, its leaderboards and the steam_* builtins: off
// with no application id, the start's messages without a library, and the
// loaded path over the stand-in library.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SteamStandIn.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Text.h"
#include "files/FilesTestSupport.h"
#include "function/Function_Steam.h"
#include "io/LoadSaveFOpen.h"
#include "run/Run_State.h"
#include "runner/Runner_Form.h"
#include "steam/Steam_Leaderboard.h"
#include "steam/Steam_Main.h"
#include "support/Support_DS_Map.h"
#include "support/Support_Data_Structures.h"

namespace {

using namespace steam;

Value R(double x) { return Value{VALUE_REAL, nullptr, x}; }
// The text is copied, so each value made here needs one Value_Free; Call does that for its
// arguments.
Value S(const char* text) { return Value{VALUE_STRING, Code_CopyText(text), 0}; }

class SteamTest : public filestest::FilesFixture {
protected:
    void SetUp() override {
        FilesFixture::SetUp();
        g_ShowErrors = 0;
        DS_Init();
        // Empties the builtin table, so that the count checked later covers the Steam functions
        // alone.
        Code_Function_Free();
        savedAppId = g_GameHeader.steamAppId;
        // Opening the same file again yields the same loaded library, so the layer and the test
        // share one state. This handle also keeps state valid if the layer closes its own.
        library = dlopen(STEAM_STANDIN_FOLDER "/libsteam_api.so", RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        state = reinterpret_cast<StandIn_State_t>(dlsym(library, "StandIn_State"))();
        *state = StandInState{};
    }
    void TearDown() override {
        Value_Free(&result);
        // The layer is shut down while the library is still held here; dlclose comes only after
        // it.
        Steam_Shutdown();
        Steam_SetProgramFolder(nullptr);
        g_GameHeader.steamAppId = savedAppId;
        Code_Function_Free();
        HTTP_FreeRequests();
        DS_Shutdown();
        if (library != nullptr) dlclose(library);
        FilesFixture::TearDown();
    }
    // Registers the group with this id, the library looked for in folder.
    void Start(int32_t appId, const std::string& folder) {
        // The id and folder must be set before InitSteamFunctions, which registers the builtins
        // and also tries to start Steam.
        g_GameHeader.steamAppId = appId;
        Steam_SetProgramFolder(folder.c_str());
        InitSteamFunctions();
    }
    void StartWithStandIn() {
        Start(480, STEAM_STANDIN_FOLDER);
        ASSERT_TRUE(Steam_IsUp()) << general.text;
    }
    // Calls a builtin by name as game code would, then frees the arguments, so callers can pass
    // fresh S() values. The returned reference is to the shared result and is overwritten by the
    // next call.
    const Value& Call(const char* name, std::vector<Value> args) {
        int32_t id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        Value_Free(&result);
        // A handler that sets nothing leaves -999, which none of the tests expect.
        result = R(-999);
        Code_Function_Get(id)->handler(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
        for (Value& a : args) Value_Free(&a);
        return result;
    }
    double Real(const char* name, std::vector<Value> args) {
        Call(name, std::move(args));
        EXPECT_TRUE(result.IsReal()) << name;
        return result.real;
    }
    std::string Text(const char* name, std::vector<Value> args) {
        Call(name, std::move(args));
        EXPECT_TRUE(result.IsString()) << name;
        return result.IsString() && result.Str() != nullptr ? result.Str() : "";
    }
    // Queues a good answer for the current application and ticks once to deliver it. Until then
    // the layer refuses to set statistics or achievements.
    void StatsArrive() {
        state->answers.push_back(Answer(0, UserStatsReceived_t{state->appId, RESULT_OK}));
        Steam_Tick();
    }
    bool Logged(const std::string& call) const {
        for (const std::string& c : state->calls)
            if (c == call) return true;
        return false;
    }
    // The next delivered asynchronous map's key, as text ("0" for a real 0).
    std::string Key(const char* key) {
        Value k = S(key);
        // The map exists only between HTTP_DeliverNext and HTTP_AfterDelivery, so keys must be
        // read in that span. The found value stays the map's; only the key made here is freed.
        const Value* v = DS_Maps.Get(g_RunState.asyncLoad)->Find(&k);
        Value_Free(&k);
        if (v == nullptr) return "<none>";
        if (v->IsString()) return v->Str() != nullptr ? v->Str() : "";
        // Dropping the fraction gives "-1" where to_string on a double would give "-1.000000".
        return std::to_string(static_cast<int64_t>(v->real));
    }

    Value result{VALUE_REAL, nullptr, 0};
    void* library = nullptr;
    StandInState* state = nullptr;
    int32_t savedAppId = 0;
};

TEST_F(SteamTest, WithoutAnIdNothingLoadsAndEveryBuiltinAnswersItsDefault) {
    Start(0, game);
    EXPECT_FALSE(Steam_IsUp());
    EXPECT_FALSE(std::filesystem::exists(game + "/steam_appid.txt"));
    EXPECT_TRUE(general.text.empty()) << general.text;
    EXPECT_TRUE(state->calls.empty());
    // The functions are registered even with Steam off, so a game can still call them and get the
    // defaults checked below.
    ASSERT_EQ(Code_Function_Count, 39);
    // The surplus argument is accepted: no error has been reported by the time errors is checked.
    EXPECT_EQ(Real("steam_initialised", {R(1)}), 0);
    EXPECT_EQ(Text("steam_get_persona_name", {}), "");
    EXPECT_EQ(Text("steam_file_read", {S("a")}), "");
    EXPECT_EQ(Real("steam_stats_ready", {}), -1);
    EXPECT_EQ(Real("steam_download_scores", {S("b"), R(1), R(10)}), -1);
    EXPECT_EQ(Real("steam_activate_overlay", {R(5)}), -1);
    EXPECT_TRUE(errors.text.empty());
    // Arguments are checked even with Steam off: a number as the file name is a type error, and
    // the third argument to steam_upload_score below is a count error.
    EXPECT_EQ(Real("steam_file_write", {R(1), S("data"), R(4)}), -1);
    EXPECT_TRUE(errors.Has("Illegal argument type"));
    errors.text.clear();
    EXPECT_EQ(Real("steam_upload_score", {S("b"), R(1), R(2)}), -1);
    EXPECT_TRUE(errors.Has("Illegal argument count"));
}

TEST_F(SteamTest, WithAnIdAndNoLibraryTheStartSaysWhyOnce) {
    // The id file is written although the folder holds no library to load.
    Start(480, game);
    EXPECT_FALSE(Steam_IsUp());
    EXPECT_EQ(filestest::ReadFile(game + "/steam_appid.txt"), "480");
    const std::string lines[] = {"steamfile:" + game + "/steam_appid.txt\n", "Steam_Init\n",
                                 "ERROR: Failed to load steam_api.dll error ",
                                 "SteamInit failed: Error loading steam_api.dll\n"};
    size_t at = 0;
    for (const std::string& line : lines) {
        // Each search starts where the previous line was found, so the messages must come in this
        // order. The text after "error " is left unchecked.
        at = general.text.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " in " << general.text;
    }
    general.text.clear();
    // The failed attempt counts as the one start, so a second call only reports and does not try
    // to load again.
    Steam_Init();
    EXPECT_EQ(general.text, "Steam already initialised\n");
    EXPECT_EQ(Real("steam_initialised", {}), 0);
}

TEST_F(SteamTest, TheLoadedLayerServesCallbacksAndStatistics) {
    StartWithStandIn();
    EXPECT_TRUE(Logged("request stats"));
    EXPECT_TRUE(Logged("hook screenshots"));
    ASSERT_NE(state->warningHook, nullptr);
    // The text holds %s on purpose: it must be logged as it stands, since using it as a format
    // would read an argument that was never passed.
    state->warningHook(0, "100% %s warning\n");
    EXPECT_TRUE(general.Has("100% %s warning\n"));
    EXPECT_EQ(Real("steam_initialised", {}), 1);
    EXPECT_EQ(Text("steam_get_persona_name", {}), "Tester");
    EXPECT_EQ(Real("steam_activate_overlay", {R(6)}), 0);
    // The index is cut to a whole number, so 5.9 selects entry 5, Achievements, while 6 is already
    // past the accepted range.
    EXPECT_EQ(Real("steam_activate_overlay", {R(5.9)}), 1);
    EXPECT_TRUE(Logged("overlay Achievements"));
    EXPECT_EQ(Real("steam_is_overlay_activated", {}), 0);
    state->answers.push_back(Answer(0, GameOverlayActivated_t{1}));
    state->answers.push_back(Answer(0, ScreenshotRequested_t{}));
    Steam_Tick();
    EXPECT_TRUE(general.Has("Steam overlay now active\n"));
    EXPECT_EQ(Real("steam_is_overlay_activated", {}), 1);
    EXPECT_EQ(Real("steam_is_screenshot_requested", {}), 1);
    // Reading the request clears it, so one screenshot request is answered with 1 only once.
    EXPECT_EQ(Real("steam_is_screenshot_requested", {}), 0);

    // Before the stats arrive nothing is set; answers of other games are ignored.
    EXPECT_EQ(Real("steam_set_achievement", {S("ACH")}), 0);
    EXPECT_FALSE(Logged("set achievement ACH"));
    // 481 is not the running id 480, so this answer must not make the statistics ready.
    state->answers.push_back(Answer(0, UserStatsReceived_t{481, RESULT_OK}));
    Steam_Tick();
    EXPECT_EQ(Real("steam_stats_ready", {}), 0);
    StatsArrive();
    EXPECT_TRUE(general.Has("Received stats and achievements from Steam\n"));
    EXPECT_EQ(Real("steam_stats_ready", {}), 1);
    // Halves round to the even neighbour: 2.5 is stored as 2 and 3.5 as 4.
    EXPECT_EQ(Real("steam_set_stat_int", {S("a"), R(2.5)}), 1);
    EXPECT_EQ(state->intStats["a"], 2);
    EXPECT_EQ(Real("steam_set_stat_int", {S("a"), R(3.5)}), 1);
    EXPECT_EQ(state->intStats["a"], 4);
    EXPECT_EQ(Real("steam_get_stat_int", {S("a")}), 4);
    // Cleared so that the whole log can be compared. Both changes above lead to one store on the
    // next tick, and the tick after that adds nothing.
    general.text.clear();
    Steam_Tick();
    EXPECT_EQ(general.text, "StoreStats called\n");
    Steam_Tick();
    EXPECT_EQ(general.text, "StoreStats called\n"); // stored once
}

TEST_F(SteamTest, CloudFilesAndAWorkshopPublish) {
    StartWithStandIn();
    // Asks for 40 bytes of a 5 character text; the length is cut to 5, as the size check below
    // confirms.
    EXPECT_EQ(Real("steam_file_write", {S("save.txt"), S("hello"), R(40)}), 1);
    EXPECT_EQ(state->files["save.txt"], "hello"); // never more than the text holds
    EXPECT_EQ(Text("steam_file_read", {S("save.txt")}), "hello");
    EXPECT_EQ(Real("steam_file_size", {S("save.txt")}), 5);
    EXPECT_EQ(Text("steam_file_read", {S("none.txt")}), "");
    EXPECT_TRUE(general.Has("File read failed: file does not exist\n"));
    EXPECT_EQ(Real("steam_get_quota_free", {}), 600);
    // The call only starts the work. The first tick finishes the share and sends the publish, the
    // second brings its result, and a second publish in between is turned away.
    EXPECT_EQ(Real("steam_publish_workshop_file", {S("save.txt"), S(""), S("T"), S("D")}), 1);
    EXPECT_EQ(Real("steam_publish_workshop_file", {S("save.txt"), S(""), S("T"), S("D")}), 0);
    EXPECT_TRUE(general.Has("Workshop publish already in progress...\n"));
    Steam_Tick(); // the one share
    EXPECT_TRUE(Logged("publish save.txt"));
    Steam_Tick();
    EXPECT_TRUE(general.Has("workshop publish success\n"));
    EXPECT_EQ(Real("steam_publish_workshop_file", {S("save.txt"), S("missing.png"), S("T"), S("D")}), 0);
    EXPECT_TRUE(general.Has("Write file \"missing.png\" to remote storage first\n"));
}

TEST_F(SteamTest, AnUploadWaitsForItsBoardsFind) {
    StartWithStandIn();
    state->boards["Best"] = 42;
    // Returns 1 although the board is not known yet. The score is queued, the find is answered on
    // the first tick, which sends the upload to board 42, and the second tick confirms it.
    EXPECT_EQ(Real("steam_upload_score", {S("Best"), R(1234)}), 1);
    EXPECT_TRUE(Logged("find Best"));
    Steam_Tick();
    EXPECT_TRUE(general.Has("found leaderboard: Best\n"));
    EXPECT_TRUE(general.Has("Sending queued LB post: Best, 1234 \n"));
    EXPECT_TRUE(Logged("upload 42 1 1234"));
    Steam_Tick();
    EXPECT_TRUE(general.Has("uploaded score 1234 to lb Best\n"));
    // Created twice: one find-or-create.
    EXPECT_EQ(Real("steam_create_leaderboard", {S("New"), R(1), R(0)}), 1);
    EXPECT_EQ(Real("steam_create_leaderboard", {S("New"), R(1), R(0)}), 1);
    int finds = 0;
    // The comparison adds 1 for each matching call.
    for (const std::string& c : state->calls) finds += c == "find or create New";
    EXPECT_EQ(finds, 1);
    state->loggedOn = false;
    EXPECT_EQ(Real("steam_download_friends_scores", {S("Best")}), -1);
    EXPECT_TRUE(general.Has("Download scores failed: must be logged on\n"));
}

TEST_F(SteamTest, DownloadsArriveAsJsonInTheSteamEvent) {
    StartWithStandIn();
    state->boards["Top"] = 7;
    std::vector<LeaderboardEntry_t>& list = state->entries[7];
    // Makes 150 entries with user ids and ranks from 1 and scores falling from 1000. Id 1 is thus
    // rank 1, which ties the friend names below to the first two rows.
    for (int i = 0; i < 150; ++i) list.push_back(LeaderboardEntry_t{uint64_t(i + 1), i + 1, 1000 - i, 0, 0});
    state->friendNames[1] = "A \"quoted\\\" name";
    state->friendNames[2] = "tab\there\x01";
    new HTTP_REQ_CONTEXT(nullptr, 0, nullptr, nullptr, nullptr); // an HTTP request took id 0
    // Downloads share their id counter with HTTP requests, so with 0 taken these get 1 and 2.
    EXPECT_EQ(Real("steam_download_scores", {S("Top"), R(1), R(150)}), 1);
    EXPECT_EQ(Real("steam_download_scores_around_user", {S("Top"), R(-2), R(2)}), 2);
    general.text.clear();
    Steam_Tick(); // the find: the newest queued download goes first
    size_t newer = general.text.find("Sending queued LB get: Top, 2, 1, -2, 2 \n");
    size_t older = general.text.find("Sending queued LB get: Top, 1, 0, 1, 150 \n");
    ASSERT_NE(newer, std::string::npos) << general.text;
    ASSERT_NE(older, std::string::npos) << general.text;
    EXPECT_LT(newer, older);
    Steam_Tick(); // both downloads
    // 150 entries were asked for and exist, but only 100 are passed on.
    EXPECT_TRUE(general.Has("got scores for lb:Top 100 entries\n"));
    int32_t subType = 0;
    ASSERT_TRUE(HTTP_DeliverNext(&subType)); // newest first
    EXPECT_EQ(subType, STEAM_EVENT_SUBTYPE);
    EXPECT_EQ(Key("id"), "2");
    // Ends this delivery before the next one is taken.
    HTTP_AfterDelivery();
    ASSERT_TRUE(HTTP_DeliverNext(&subType));
    EXPECT_EQ(Key("id"), "1");
    EXPECT_EQ(Key("status"), "0");
    EXPECT_EQ(Key("lb_name"), "Top");
    EXPECT_EQ(Key("num_entries"), "100");
    std::string json = Key("entries");
    // rfind with position 0 tests for a prefix. Quotes, backslashes and control bytes in names
    // must come out escaped, or the text would not be valid JSON.
    EXPECT_EQ(json.rfind("{\n\"entries\": [\n{ \"name\":\"A \\\"quoted\\\\\\\" name\" , \"score\":1000 , \"rank\":1 },\n"
                         "{ \"name\":\"tab\\u0009here\\u0001\" , \"score\":999 , \"rank\":2 },\n",
                         0),
              0u)
        << json.substr(0, 200);
    // Entry 100 has score 1000 - 99 = 901 and an id with no friend name, so its name is empty. No
    // comma follows the last entry.
    const std::string last = "},\n{ \"name\":\"\" , \"score\":901 , \"rank\":100 }\n]}";
    EXPECT_EQ(json.substr(json.size() - last.size()), last);
    size_t objects = 0;
    for (size_t at = json.find("\"rank\""); at != std::string::npos; at = json.find("\"rank\"", at + 1)) ++objects;
    EXPECT_EQ(objects, 100u);
    HTTP_AfterDelivery();
}

TEST_F(SteamTest, ADownloadFromAMissingBoardFails) {
    StartWithStandIn();
    // 0 is the id of the first request here, not a failure; the failure arrives later as an event.
    EXPECT_EQ(Real("steam_download_scores", {S("Nowhere"), R(1), R(10)}), 0);
    EXPECT_EQ(Real("steam_upload_score", {S("Nowhere"), R(5)}), 1);
    Steam_Tick();
    EXPECT_TRUE(general.Has("Failed to find leaderboard \"Nowhere\"\n"));
    int32_t subType = 0;
    ASSERT_TRUE(HTTP_DeliverNext(&subType));
    // A failed download still gives an event, with status -1 and the other fields 0, so the game
    // is not left waiting.
    EXPECT_EQ(Key("status"), "-1");
    EXPECT_EQ(Key("lb_name"), "0");
    EXPECT_EQ(Key("num_entries"), "0");
    EXPECT_EQ(Key("entries"), "0");
    HTTP_AfterDelivery();
    // The queued upload is dropped with the failed find instead of being sent to board 0.
    EXPECT_FALSE(Logged("upload 0 1 5"));
}

// The shortened name is used for the find and again for matching its answer, so the queued score
// still reaches board 5 although the caller gave 128 characters.
TEST_F(SteamTest, ALongBoardNameKeepsItsFirst127Bytes) {
    StartWithStandIn();
    const std::string name(128, 'n');
    const std::string kept(127, 'n');
    state->boards[kept] = 5;
    EXPECT_EQ(Real("steam_upload_score", {S(name.c_str()), R(9)}), 1);
    EXPECT_TRUE(Logged("find " + kept));
    Steam_Tick();
    EXPECT_TRUE(general.Has("found leaderboard: " + kept + "\n"));
    EXPECT_TRUE(Logged("upload 5 1 9"));
}

TEST(SteamJson, EscapesQuotesBackslashesAndControlBytes) {
    const std::pair<const char*, const char*> kCases[] = {
        {"plain", "plain"},           {"a\"b", "a\\\"b"},           {"a\\b", "a\\\\b"},
        {"line\nend", "line\\u000aend"}, {"\x1f", "\\u001f"},       {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& [in, out] : kCases) EXPECT_EQ(Steam_EscapeJsonText(in), out) << in;
}

} // namespace
