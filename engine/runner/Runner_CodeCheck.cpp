/*
 * Compares the code entry numbers carried by loaded scripts, object events, rooms and time lines
 * with the rows of the compiled-code table. The four walks feed one CCheck, which either notes
 * that some entry exists (a survey) or records each claim and stops at the first disagreement
 * through Wad_Fail. Runner_ChooseGameCode needs the game name and the bytecode flag, so it belongs
 * after the header pass. The survey and the check read the loaded resources, so they belong after
 * the walk.
 */
#include "runner/Runner_CodeCheck.h"

#include <cstring>
#include <map>
#include <string>

#include "code/CCode.h"
#include "code/CEvent.h"
#include "code/Code_CompiledTable.h"
#include "object/Object_Class.h"
#include "object/Object_Main.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Wad.h"
#include "script/Script_Class.h"
#include "script/Script_Main.h"
#include "timeline/CTimeLine.h"
#include "timeline/TimeLine_Main.h"

namespace {

// Indexed by event type, so the order is part of the compiled names: type 2 is Alarm. CheckObjects
// treats a type past the end as unnamed.
const char* const kEventWords[] = {"Create",   "Destroy", "Alarm", "Step",    "Collision",  "Keyboard",
                                   "Mouse",    "Other",   "Draw",  "KeyPress", "KeyRelease"};

// Kept per entry number so that a second claim on the same number can be reported together with
// the first.
struct Claim {
    std::string what; // the entry, as the message names it
    std::string name; // its compiled name; empty when it has none
};

class CCheck {
public:
    // A survey only notes whether anything carries a code entry at all.
    explicit CCheck(bool survey = false) : m_survey(survey) {}
    bool CarriesAny() const { return m_carriesAny; }

    // Records that what carries code entry number; false once something disagrees.
    bool Carry(int32_t number, std::string what, std::string name) {
        // A negative number means no code is attached. It returns before the flag is set, so such
        // an entry does not count as carrying code.
        if (number < 0) return true;
        m_carriesAny = true;
        // A survey leaves before the table is touched, so it works with no table installed and
        // never fails.
        if (m_survey) return true;
        const CompiledCodeEntry* row = CompiledCode_Get(number);
        // A row without a function counts the same as a number outside the table: there is nothing
        // to run.
        if (row == nullptr || row->function == nullptr) {
            return Wad_Fail("%s carries code entry %d, which the game's code table does not have", what.c_str(),
                            static_cast<int>(number));
        }
        // An empty name skips just this comparison. The entry still needs a row with code and
        // still claims its number.
        if (!name.empty() && std::strcmp(row->name, name.c_str()) != 0) {
            return Wad_Fail("%s carries code entry %d as %s, but the game's code table has %s there", what.c_str(),
                            static_cast<int>(number), name.c_str(), row->name);
        }
        // emplace leaves an existing claim in place, so on a duplicate the iterator gives the
        // first carrier for the message.
        auto [it, fresh] = m_claims.emplace(number, Claim{what, name});
        if (!fresh) {
            return Wad_Fail("%s and %s both carry code entry %d (%s)", it->second.what.c_str(), what.c_str(),
                            static_cast<int>(number), row->name);
        }
        return true;
    }
    bool CarryCode(const CCode* code, std::string what, std::string name) {
        return code == nullptr || Carry(code->m_codeIndex, std::move(what), std::move(name));
    }
    // Every row with code is carried.
    bool Complete() const {
        // Meaningful only after all four walks have filled m_claims; before that, rows carried by
        // later resources would look unclaimed. Rows without a function may stay unclaimed.
        for (int32_t i = 0; i < CompiledCode_Count(); ++i) {
            const CompiledCodeEntry* row = CompiledCode_Get(i);
            if (row->function != nullptr && m_claims.count(i) == 0) {
                return Wad_Fail("the game's code %s (code entry %d) is carried by nothing in the container", row->name,
                                static_cast<int>(i));
            }
        }
        return true;
    }

private:
    std::map<int32_t, Claim> m_claims;
    bool m_survey = false;
    bool m_carriesAny = false;
};

// Building a std::string from a null pointer is undefined, so a missing name becomes an empty one.
std::string Text(const char* s) { return s != nullptr ? s : ""; }

bool CheckScripts(CCheck& check) {
    for (int32_t i = 0; i < g_ScriptCount; ++i) {
        const CScript* s = g_Scripts[i];
        if (s == nullptr) continue;
        const std::string name = Text(s->GetName());
        // The script's own m_index serves as its code entry number. A script "jump" must therefore
        // find "kls_Script_jump" in that row.
        if (!check.Carry(s->m_index, "script " + name, "kls_Script_" + name)) return false;
    }
    return true;
}

bool CheckObjects(CCheck& check) {
    for (int32_t i = 0; i < g_ObjectCount; ++i) {
        const GameObject* o = Object_GetByIndex(i);
        if (o == nullptr) continue;
        const std::string object = Text(o->GetName());
        for (int32_t type = 0; type < OBJECT_EVENT_TYPE_COUNT; ++type) {
            const ObjectEventList& list = o->m_events[type];
            for (int32_t sub = 0; sub < list.count; ++sub) {
                const CEvent* e = list.events[sub];
                if (e == nullptr) continue;
                const bool named = type < int32_t(sizeof kEventWords / sizeof kEventWords[0]);
                // The sub-type is the position in the event list. Type 2 at position 3 gives
                // "Alarm_3"; type 11, which has no word, gives "event 11_0" at position 0.
                const std::string event = (named ? std::string(kEventWords[type]) : "event " + std::to_string(type)) +
                                          "_" + std::to_string(sub);
                // For an object "oDoor" the first case expects "kls_Object_oDoor_Alarm_3". An
                // unnamed type passes an empty name, so its row's name is not compared.
                if (!check.CarryCode(e->m_code, "object " + object + "'s event " + event,
                                     named ? "kls_Object_" + object + "_" + event : "")) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool CheckRooms(CCheck& check) {
    for (int32_t i = 0; i < Room_Count(); ++i) {
        const Room* room = Room_Get(i);
        const RoomTemplate* t = room != nullptr ? room->GetTemplate() : nullptr;
        if (t == nullptr) continue;
        const std::string name = Text(t->name);
        if (!check.CarryCode(t->creationCode, "room " + name + "'s creation code", "")) return false;
        for (int32_t k = 0; k < t->instances.GetLength(); ++k) {
            const CCode* code = t->instances[k].code;
            if (code == nullptr) continue;
            const std::string what = "room " + name + "'s placed instance " + std::to_string(k);
            // The number in the compiled name is the code entry itself, not the instance's
            // position k: entry 12 in room "hall" expects "kls_RoomCC_hall_12_Create". Reading it
            // needs the null test above.
            if (!check.CarryCode(code, what, "kls_RoomCC_" + name + "_" + std::to_string(code->m_codeIndex) + "_Create"))
                return false;
        }
    }
    return true;
}

bool CheckTimeLines(CCheck& check) {
    for (int32_t i = 0; i < TimeLine_Count(); ++i) {
        const CTimeLine* line = TimeLine_Get(i);
        if (line == nullptr) continue;
        for (int32_t m = 0; m < line->Count(); ++m) {
            const CEvent* e = line->GetEvent(m);
            if (e == nullptr) continue;
            const std::string what =
                "time line " + Text(TimeLine_GetName(i)) + "'s moment " + std::to_string(line->GetTime(m));
            // Moments have no compiled name to compare, but they still claim their row, so a
            // moment sharing an entry with anything else is refused.
            if (!check.CarryCode(e->m_code, what, "")) return false;
        }
    }
    return true;
}

} // namespace

namespace {
// Holds the caller's pointer, not a copy, so the offered record must stay alive until the offer is
// replaced or taken back.
const RunnerGameCode* s_offered = nullptr;
} // namespace

void Runner_OfferGameCode(const RunnerGameCode* code) { s_offered = code; }

bool Runner_ChooseGameCode() {
    if (s_offered == nullptr) return true;
    const char* name = g_GameName != nullptr ? g_GameName : "";
    // Both conditions must hold: a container with the right name that also brings bytecode is
    // still treated as a foreign one.
    const bool own = std::strcmp(name, s_offered->gameName) == 0 && !Runner_HasBytecode();
    if (!own) {
        s_offered->uninstall();
        Runner_Log("The container is not %s's own (game name \"%s\"%s): it runs its own code\n",
                   s_offered->gameName, name, Runner_HasBytecode() ? ", bytecode" : "");
        return true;
    }
    if (!s_offered->install()) return Wad_Fail("the game's code table could not be installed");
    Runner_Log("The container is %s's own: it runs the game's code\n", s_offered->gameName);
    return true;
}

bool Runner_ContainerCarriesCode() {
    CCheck survey(true);
    // The chain's result is not needed. In a survey Carry returns true every time, so no walk cuts
    // the chain short and the answer lies in the flag.
    CheckScripts(survey) && CheckObjects(survey) && CheckRooms(survey) && CheckTimeLines(survey);
    return survey.CarriesAny();
}

bool Runner_CheckCodeEntries() {
    if (!CompiledCode_IsNative()) return true;
    CCheck check;
    // Complete comes last because it needs the claims of all four walks; && skips it once one of
    // them has failed, which keeps the first error.
    return CheckScripts(check) && CheckObjects(check) && CheckRooms(check) && CheckTimeLines(check) &&
           check.Complete();
}
