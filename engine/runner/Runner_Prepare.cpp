/*
 * Runs the prepare steps from two tables indexed by PrepareStep: kSteps holds the console line and
 * failure text, s_hooks the function to call. Runner_PrepareSteps walks both in enum order and
 * ends at the first failure, so later steps may rely on the earlier ones having succeeded. A hook
 * has to be set before the walk reaches its step to take part.
 */
#include "runner/Runner_Prepare.h"

#include "code/Code_CompiledTable.h"
#include "code/Code_Constant.h"
#include "runner/Runner_Form.h"
#include "script/Script_Main.h"

namespace {

struct StepInfo {
    const char* line;
    const char* failure; // null: the step reports its own failure
};

// Entries stand in PrepareStep order, as in s_hooks; a step inserted in the enum needs an entry at
// the same place in both tables.
const StepInfo kSteps[PREPARE_STEP_COUNT] = {
    {"Extension_Prepare() ", "Failed to prepare extension packages."},
    {"Code_Constant_Prepare() ", "Failed to define the constants."},
    {"Script_Prepare() ", "Failed to compile the scripts."},
    {"TimeLine_Prepare() ", "Failed to compile the actions in the time lines."},
    {"Object_Prepare() ", "Failed to compile the actions in the objects."},
    {"Room_Prepare() ", nullptr},
    {"Sound_Prepare() ", "Failed to prepare the sounds."},
};

PrepareHook s_hooks[PREPARE_STEP_COUNT] = {
    nullptr, Code_Constant_Prepare, Script_Prepare, nullptr, nullptr, nullptr, nullptr,
};

bool RunStep(int32_t step) {
    // Native code and bytecode leave no room or instance code to compile.
    if (step == PREPARE_ROOMS && (CompiledCode_IsNative() || Runner_HasBytecode())) return true;
    return s_hooks[step] == nullptr || s_hooks[step]();
}

} // namespace

PrepareHook Runner_SetPrepareHook(PrepareStep step, PrepareHook hook) {
    // A step out of range changes nothing, and its null looks the same as having replaced an empty
    // hook.
    if (step < 0 || step >= PREPARE_STEP_COUNT) return nullptr;
    PrepareHook old = s_hooks[step];
    s_hooks[step] = hook;
    return old;
}

bool Runner_PrepareSteps() {
    for (int32_t step = 0; step < PREPARE_STEP_COUNT; ++step) {
        Runner_Log("%s\n", kSteps[step].line);
        if (!RunStep(step)) {
            if (kSteps[step].failure != nullptr) ShowMessage(kSteps[step].failure);
            return false;
        }
    }
    Runner_Log("InitGraphics() \n");
    Runner_Log("Finished PrepareGame() \n");
    return true;
}
