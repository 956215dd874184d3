// Scratch: the whole game's road, explored stage by stage.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include "RoadKit.h"
namespace {
// Reads pairs of room name and key string split by whitespace. An empty field can't be read with
// >>, so "-" stands for no keys: "roomA -" gives {"roomA", ""}. Reading stops at the first
// incomplete pair, and a file that can't be opened gives an empty list.
std::vector<RoadLeg> Legs(const char* file) {
    std::vector<RoadLeg> legs;
    std::ifstream in(file);
    std::string room, keys;
    while (in >> room >> keys) legs.push_back({room, keys == "-" ? "" : keys});
    return legs;
}
// Plays the legs read from a file and traces the run to stderr. Environment variables choose the
// input save, the legs, the extra traces and the output files.
TEST(ZZWhole, Explore) {
    Road road;
    if (const char* in = getenv("ZZ_SAVE_IN")) road.save = CTheGame::Read(in);
    road.legs = Legs(getenv("ZZ_LEGS") ? getenv("ZZ_LEGS") : "/tmp/whole-legs.txt");
    // Added after the file's own legs, so the run ends with a map leg without keys and has one leg
    // even when the file gives none.
    road.legs.push_back({"rmMapScreen", ""});
    CRoadPlay play(road);
    // Holds the step of the latest map trace, so a second call within that step prints nothing
    // more. It starts at -1 so that step 0 still counts as new.
    int64_t last = -1;
    const RoadRun run = play.Play([&](size_t leg) {
        const int64_t step = play.game.harness.StepsRun();
        if (getenv("ZZ_HERO") && step % 10 == 0 && step != last)
            if (Instance* h = play.game.First(kr_obj_pelko))
                fprintf(stderr, "HERO leg %zu room %d step %lld at %g %g\n", leg, CurrentRoom(), (long long)step, Var(h, kv_x), Var(h, kv_y));
        if (getenv("ZZ_UI") && step != last)
            fprintf(stderr, "UI step %lld pause %d box %d hero %d inv %g\n", (long long)step, play.game.First(kr_obj_pauseshade) != nullptr,
                    play.game.First(kr_obj_messagebox) != nullptr, play.game.First(kr_obj_pelko) != nullptr,
                    kb_ds_list_size(nullptr, nullptr, CTheGame::Global(gvar_inventory)));
        if (CurrentRoom() == KR(rmMapScreen) && step % 10 == 0 && step != last) {
            last = step;
            if (Instance* b = play.game.First(kr_obj_worldcursor))
                fprintf(stderr, "MAP leg %zu step %lld balloon %g %g\n", leg, (long long)step, Var(b, kv_x), Var(b, kv_y));
        }
    });
    for (size_t i = 0; i < run.entered.size(); ++i)
        fprintf(stderr, "ENTERED %s @%lld score %g coins %g\n", run.entered[i].first.c_str(), (long long)run.entered[i].second,
                run.score[i], run.coins[i]);
    for (int32_t i = 0; i < int32_t(kb_ds_list_size(nullptr, nullptr, CTheGame::Global(gvar_inventory))); ++i)
        fprintf(stderr, "ITEM %g\n", kb_ds_list_find_value(nullptr, nullptr, CTheGame::Global(gvar_inventory), i));
    fprintf(stderr, "COSTUMES %g STATE %g\n", CTheGame::Global(gvar_costumes), CTheGame::Global(gvar_state));
    fprintf(stderr, "END balloon %g %g hp %g lowest %g\n", CTheGame::Global(gvar_balloonx), CTheGame::Global(gvar_balloony),
            CTheGame::Global(gvar_hp), run.seen.lowestHp);
    // Checked after the printing, so a failed run still shows its trace, and before the writing,
    // so it leaves the output files untouched.
    ASSERT_TRUE(run.ok);
    if (const char* k = getenv("ZZ_KEYS_OUT")) std::ofstream(k) << KeyFileText(run.keys);
    if (const char* out = getenv("ZZ_SAVE_OUT")) std::ofstream(out, std::ios::binary) << run.save;
    fprintf(stderr, "SAVED at %lld\n", (long long)run.saved);
}
} // namespace
