#include "KitTestObjects.h"

namespace kittest {

// scr_kit_sum(a, b): a + b, and the two joined as text into global last_text.
KIT_SCRIPT(scr_kit_sum) {
    CLocal joined;
    Kit_Call(kf_kit_test_join, self, other, joined, Kit_Arg(argc, args, 0), Kit_Arg(argc, args, 1));
    Kit_Assign(Kit_Global(global_last_text), joined.Get());
    Kit_SetReal(*result, Kit_Real(Kit_Arg(argc, args, 0)) + Kit_Real(Kit_Arg(argc, args, 1)));
    return result;
}

KIT_EVENT(obj_kitcoin, Create, 0) {
    Kit_SetReal(Kit_Slot(self, KSLOT(hp)), 1);
    Kit_SetReal(Kit_Slot(self, KSLOT(hits)), 0);
}

// Pulls every coin: each visit is a hit on the coin and a point; stops once
// the score reaches g_stopAtScore.
KIT_EVENT(obj_kitmagnet, Step, 0) {
    KIT_WITH(g_coinObject) {
        Value& hits = Kit_Slot(self, KSLOT(hits));
        Kit_SetReal(hits, Kit_Real(hits) + 1);
        Value& score = Kit_Global(global_score);
        Kit_SetReal(score, Kit_Real(score) + 1);
        if (Kit_Ge(Kit_Real(score), g_stopAtScore)) break;
    }
    CLocal sum;
    CLocal three(3.0), four(4.0);
    Kit_CallScript(kls_Script_scr_kit_sum, self, other, sum, three, four);
    Kit_SetReal(Kit_Slot(self, KSLOT(hp)), sum.Real());
}

// Nested walks, left by a return from the inner one.
KIT_EVENT(obj_kitmagnet, Other, 10) {
    KIT_WITH(g_coinObject) {
        Instance* outer = self;
        KIT_WITH(WITH_ALL) {
            g_pairs.push_back({outer->id, self->id});
            if (g_pairs.size() == 3) return;
        }
    }
}

KIT_ROOM_CREATE(rmKitTest, 0) {
    CLocal bonus(0.25);
    Kit_Set(self, kv_kit_test_bonus, bonus);
    Kit_SetReal(Kit_Slot(self, KSLOT(hp)), 42);
}

void kls_Object_obj_kitcoin_Create_0(Instance*, Instance*);
void kls_Object_obj_kitmagnet_Step_0(Instance*, Instance*);
void kls_Object_obj_kitmagnet_Other_10(Instance*, Instance*);
void kit_RoomCC_rmKitTest_placed_0(Instance*, Instance*);

const CompiledCodeEntry kKitTable[] = {
    KIT_CODE_ROW(kls_Script_scr_kit_sum),          KIT_CODE_ROW(kls_Object_obj_kitcoin_Create_0),
    KIT_CODE_ROW(kls_Object_obj_kitmagnet_Step_0), KIT_CODE_ROW(kls_Object_obj_kitmagnet_Other_10),
    KIT_NO_CODE,                                   KIT_ROOM_CREATE_ROW("kls_RoomCC_rmKitTest_5_Create", rmKitTest, 0),
};
const int32_t kKitTableSize = int32_t(sizeof kKitTable / sizeof kKitTable[0]);

} // namespace kittest
