// What the town tests share: a small town room with the camera, the hero on
// the ground and a villager, the villager's lines written as a creation
// code would, the inventory as a list of item numbers, message boxes closed
// the way the player closes them, and the texts the game draws.
#pragma once

#include <string>
#include <vector>

#include "GameTestKit.h"
#include "shared/CallBuiltin.h"

constexpr int32_t kTownShift = 16, kTownCtrl = 17;

inline std::string SlotText(Instance* inst, int32_t slot) { return CTheGame::Text(*Kit_SlotValue(inst, slot)); }

// Entry i of an instance's array slot, as a real and as a text.
inline double SlotAt(Instance* inst, int32_t slot, int32_t i) {
    CLocal out;
    return Kit_ArrayGet(*Kit_SlotValue(inst, slot), 0, i, out.Get()) ? out.Real() : -999;
}
inline std::string SlotTextAt(Instance* inst, int32_t slot, int32_t i) {
    CLocal out;
    return Kit_ArrayGet(*Kit_SlotValue(inst, slot), 0, i, out.Get()) ? out.Text() : "<none>";
}
inline int32_t SlotLength(Instance* inst, int32_t slot) {
    const Value* v = Kit_SlotValue(inst, slot);
    if (v == nullptr || !v->IsArray() || v->Array() == nullptr || v->Array()->rowCount < 1) return 0;
    return v->Array()->rows[0].length;
}

// Lines as a creation code writes them into text and speaker slots.
struct TownLine {
    double who;
    std::string text;
};
inline void WriteLines(Instance* inst, int32_t textSlot, int32_t whoSlot, const std::vector<TownLine>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        CLocal text(lines[i].text.c_str()), who(lines[i].who);
        Kit_ArraySet(*Kit_SlotValue(inst, textSlot), 0, int32_t(i), text.Get());
        Kit_ArraySet(*Kit_SlotValue(inst, whoSlot), 0, int32_t(i), who.Get());
    }
}

inline void SetTownInventory(const std::vector<double>& items) {
    const double list = CTheGame::Global(gvar_inventory);
    CallBuiltinReal("ds_list_clear", {list});
    for (double item : items) CallBuiltinReal("ds_list_add", {list, item});
}
inline std::vector<double> TownInventory() {
    const double list = CTheGame::Global(gvar_inventory);
    std::vector<double> items;
    for (int32_t i = 0; i < CallBuiltinReal("ds_list_size", {list}); ++i)
        items.push_back(CallBuiltinReal("ds_list_find_value", {list, double(i)}));
    return items;
}

// The open message box closed with Shift as the player closes it: a press
// completes the page, the next one closes it (the next box of a talk may
// open in the step after). The presses it took.
inline int32_t CloseTownBox(CTheGame& game) {
    Instance* box = game.First(kr_obj_messagebox);
    if (box == nullptr) return 0;
    const int32_t id = box->id;
    auto open = [&] {
        for (Instance* b : game.harness.Instances(KR(obj_messagebox)))
            if (b->id == id && !b->marked_deleted) return true;
        return false;
    };
    int32_t taps = 0;
    for (; taps < 20 && open(); ++taps) Tap(game, kTownShift);
    return taps;
}

// A town 960 wide: the camera, the hero at (64, 160) and a villager at
// (160, 160) on a floor at y 192, and a trade marker below a second
// villager at (320, 160) when asked for.
class CTown {
public:
    explicit CTown(bool withMarker = false) {
        std::vector<std::string> rows(15, std::string(60, '.'));
        rows[0][0] = 'c';
        rows[10][4] = 'p';
        rows[10][10] = 'n';
        if (withMarker) {
            rows[10][20] = 'n';
            rows[11][20] = 't';
        }
        rows[12] = std::string(60, '#');
        game.AddRoom("rmTown", rows, 16,
                     {{'c', "obj_camera"}, {'p', "obj_pelko"}, {'n', "obj_npc"}, {'t', "obj_trademarker"},
                      {'#', "obj_solid"}});
    }

    // The game in the town, the camera free of its start-up scene mode.
    bool Enter() {
        if (!game.Start()) return false;
        NewGame(game);
        kb_room_goto(nullptr, nullptr, game.manifest.Find("room", "rmTown"));
        game.harness.Step(6);
        m_camera = game.First(kr_obj_camera);
        return CurrentRoom() == game.manifest.Find("room", "rmTown") && m_camera != nullptr &&
               CTheGame::Slot(m_camera, KSLOT(docamera)) == 0;
    }

    // The camera, also while a modal screen keeps it asleep.
    Instance* Camera() const { return m_camera; }
    Instance* Hero() const { return game.First(kr_obj_pelko); }
    Instance* Box() const { return game.First(kr_obj_messagebox); }
    // The villagers from the left.
    Instance* Villager(size_t i = 0) const {
        std::vector<Instance*> all = game.harness.Instances(KR(obj_npc));
        std::sort(all.begin(), all.end(), [](Instance* a, Instance* b) { return Var(a, kv_x) < Var(b, kv_x); });
        return i < all.size() ? all[i] : nullptr;
    }
    // The hero put where he overlaps the instance.
    void HeroTo(Instance* inst) {
        SetVar(Hero(), kv_x, Var(inst, kv_x));
        SetVar(Hero(), kv_y, 160);
        game.harness.Step(1);
    }
    void TalkKey() { Tap(game, kTownCtrl); }

    CTheGame game;

private:
    Instance* m_camera = nullptr;
};

// Every draw_text_color while it lives: where, and the text.
class CTextDrawSpy {
public:
    struct Drawn {
        double x, y;
        std::string text;
    };
    CTextDrawSpy() {
        s_seen = &seen;
        m_row = &Code_Function_Rows[kb_draw_text_color.record.id];
        m_saved = m_row->handler;
        m_row->handler = &Record;
    }
    ~CTextDrawSpy() {
        m_row->handler = m_saved;
        s_seen = nullptr;
    }
    CTextDrawSpy(const CTextDrawSpy&) = delete;
    CTextDrawSpy& operator=(const CTextDrawSpy&) = delete;

    bool Saw(const std::string& text) const {
        for (const Drawn& d : seen)
            if (d.text == text) return true;
        return false;
    }
    // The texts drawn at the point.
    std::vector<std::string> At(double x, double y) const {
        std::vector<std::string> found;
        for (const Drawn& d : seen)
            if (d.x == x && d.y == y) found.push_back(d.text);
        return found;
    }

    std::vector<Drawn> seen;

private:
    static void Record(Value* result, Instance*, Instance*, int32_t argc, Value* args) {
        Kit_SetReal(*result, 0);
        if (s_seen == nullptr || argc < 3) return;
        s_seen->push_back({Kit_Real(args[0]), Kit_Real(args[1]), Kit_Text(args[2])});
    }
    static inline std::vector<Drawn>* s_seen = nullptr;
    BuiltinFunction* m_row = nullptr;
    BuiltinHandler m_saved = nullptr;
};

// The instance destroyed at once, as its own instance_destroy would.
inline void DestroyNow(Instance* inst) { kb_instance_destroy(inst, inst); }
