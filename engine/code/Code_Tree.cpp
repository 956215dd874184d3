/*
 * Runs a checked syntax tree directly, without bytecode. Tree_Run sets up a context with self,
 * other and the local variables and hands the root to the expression evaluator or the block
 * runner, which call each other recursively down the tree. Values travel through a result pointer
 * whose old content is released before it is overwritten. The returned code steers control:
 * TREE_BREAK and TREE_CONTINUE climb the call chain to a loop or switch, TREE_EXIT climbs to
 * Tree_Run, and TREE_ERROR makes the run fail.
 */
#include "code/Code_Tree.h"

#include <cstring>
#include <string>
#include <vector>

#include "code/CCode.h"
#include "code/Code_Compile.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Operator.h"
#include "code/Code_Text.h"
#include "code/Code_Variable.h"
#include "extension/Extension_Main.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Main.h"
#include "script/Script_Main.h"
#include "variable/Variable_List.h"
#include "variable/Variable_Main.h"

namespace {

// Records the message at the node's source position and gives back TREE_ERROR, so a caller can
// fail in a single return.
int32_t Fail(TreeContext* context, const CodeTreeNode* node, const char* message) {
    Code_Error_SetCompileError(context->code, node->position, message);
    return TREE_ERROR;
}

void Release(Value* v) {
    Value_Free(v);
    *v = Value{};
}

// Loop conditions are tested in single precision.
bool SingleAtLeastHalf(double x) { return float(x) >= 0.5f; }

// A statement result inside a loop: true when the loop goes on; otherwise
// *answer is what the loop gives back.
bool LoopGoesOn(int32_t r, int32_t* answer) {
    // A break stops the loop but is used up by it, so it turns into TREE_DONE; TREE_EXIT and
    // TREE_ERROR go on to the caller unchanged. *answer is not set when the loop goes on.
    if (r == TREE_DONE || r == TREE_CONTINUE) return true;
    *answer = r == TREE_BREAK ? TREE_DONE : r;
    return false;
}

// ---------------------------------------------------------------- variables

struct VariableRef {
    int32_t target;
    int32_t id;
    int32_t index; // -1: the whole value
    bool indexed;
};

// Turns a variable node into target, id and one flat index. It runs the target and index
// expressions, which may have side effects, so a compound assignment resolves once and uses the
// ref for both reading and writing.
int32_t ResolveVariable(TreeContext* context, CodeTreeNode* node, VariableRef* ref) {
    ref->id = node->id;
    ref->index = -1;
    ref->indexed = false;
    if (node->kind == NODE_PLAIN_VARIABLE) {
        ref->target = node->target;
        return TREE_DONE;
    }
    Value v{};
    int32_t r = Tree_Evaluate(context, &node->children[0], &v);
    if (r != TREE_DONE) return Release(&v), r;
    bool real = v.IsReal();
    double target = v.real;
    Release(&v);
    if (!real) return Fail(context, node, "Wrong type of variable index");
    ref->target = Code_Operator_RoundInt(target);

    int32_t index = 0;
    for (int32_t i = 1; i < node->childCount; ++i) {
        CodeTreeNode* indexNode = &node->children[i];
        r = Tree_Evaluate(context, indexNode, &v);
        if (r != TREE_DONE) return Release(&v), r;
        real = v.IsReal();
        double x = v.real;
        Release(&v);
        if (!real) return Fail(context, indexNode, "Wrong type of array index");
        int32_t n = Code_Operator_RoundInt(x);
        if (n < 0) return Fail(context, indexNode, "Negative array index");
        if (n >= ARRAY_ROW_STRIDE) return Fail(context, indexNode, "Array index >= 32000");
        // With a stride of 32000, [2, 3] gives 2 * 32000 + 3 = 64003. The bound checked above
        // keeps a column from spilling into the next row.
        index = index * ARRAY_ROW_STRIDE + n;
        ref->indexed = true;
    }
    if (ref->indexed) ref->index = index;
    return TREE_DONE;
}

// out is empty; false when the read failed.
bool ReadVariable(TreeContext* context, const VariableRef& ref, Value* out) {
    // For an unresolved name a declared global wins over a variable of self. The local list does
    // not exist until a local is stored, hence the null test. Targets without a case of their own,
    // such as object indices and instance ids, go to the default.
    switch (ref.target) {
    case TARGET_LOCAL: return context->locals != nullptr && context->locals->Get(ref.id, ref.index, out);
    case TARGET_UNRESOLVED:
        if (Variable_Global_Exists(ref.id)) return Variable_Global_Get(ref.id, ref.index, out);
        return Variable_GetValue(context->self, ref.id, ref.index, out);
    case TARGET_SELF: return Variable_GetValue(context->self, ref.id, ref.index, out);
    case TARGET_OTHER: return Variable_GetValue(context->other, ref.id, ref.index, out);
    case TARGET_GLOBAL: return Variable_Global_Get(ref.id, ref.index, out);
    case TARGET_NOONE: return false;
    default: return Variable_GetBuiltInOnTarget(ref.target, ref.id, ref.index, out);
    }
}

// A failed read: real 0 under the missing-variable option, else an error.
int32_t FailedRead(TreeContext* context, const CodeTreeNode* node, const VariableRef& ref, Value* out) {
    Release(out);
    if (Variable_MissingIsError()) {
        *out = Value{VALUE_REAL, nullptr, 0.0};
        return TREE_DONE;
    }
    std::string message = std::string("Unknown variable ") + Code_Variable_GetName(ref.id);
    if (ref.indexed) message += " or array index out of bounds";
    return Fail(context, node, message.c_str());
}

int32_t EvaluateVariable(TreeContext* context, CodeTreeNode* node, Value* result) {
    VariableRef ref;
    int32_t r = ResolveVariable(context, node, &ref);
    if (r != TREE_DONE) return r;
    // ReadVariable expects an empty result. Releasing after ResolveVariable leaves the old value
    // untouched if an index fails.
    Release(result);
    if (!ReadVariable(context, ref, result)) return FailedRead(context, node, ref, result);
    return TREE_DONE;
}

bool StoreVariable(TreeContext* context, const VariableRef& ref, Value* value) {
    switch (ref.target) {
    case TARGET_LOCAL:
        // The local list is created by the first store; Tree_Run deletes it at the end of the run.
        if (context->locals == nullptr) context->locals = new CVariableList();
        context->locals->Set(ref.id, ref.index, value);
        return true;
    case TARGET_UNRESOLVED:
        if (Variable_Global_Exists(ref.id)) {
            Variable_Global_Set(ref.id, ref.index, value);
            return true;
        }
        return Variable_SetValue(context->self, ref.id, ref.index, value);
    case TARGET_GLOBAL: Variable_Global_Set(ref.id, ref.index, value); return true;
    case TARGET_SELF: return Variable_SetValue(context->self, ref.id, ref.index, value);
    case TARGET_OTHER: return Variable_SetValue(context->other, ref.id, ref.index, value);
    case TARGET_NOONE: return false;
    default: return Variable_SetBuiltInOnTarget(ref.target, ref.id, ref.index, value);
    }
}

int32_t CompoundOperator(int32_t assignment) {
    switch (assignment) {
    case TOKEN_ADD_ASSIGN: return OP_PLUS;
    case TOKEN_SUB_ASSIGN: return OP_MINUS;
    case TOKEN_MUL_ASSIGN: return OP_TIMES;
    case TOKEN_DIV_ASSIGN: return OP_DIVIDE;
    case TOKEN_OR_ASSIGN: return OP_BIT_OR;
    case TOKEN_AND_ASSIGN: return OP_BIT_AND;
    default: return OP_BIT_XOR;
    }
}

// Order matters: target and index are evaluated first, then the right side, and a compound
// assignment reads the variable's old value last. In x += f() a change that f makes to x is
// therefore included. The assigned value stays in result.
int32_t Assign(TreeContext* context, CodeTreeNode* node, Value* result) {
    CodeTreeNode* variable = &node->children[0];
    VariableRef ref;
    int32_t r = ResolveVariable(context, variable, &ref);
    if (r != TREE_DONE) return r;
    Value value{};
    r = Tree_Evaluate(context, &node->children[1], &value);
    if (r != TREE_DONE) return Release(&value), r;

    Release(result);
    if (node->id == TOKEN_ASSIGN) {
        *result = value;
        // result has taken over the value's text, so value is emptied to leave one owner.
        value = Value{};
    } else {
        if (!ReadVariable(context, ref, result)) {
            Release(&value);
            if (Variable_MissingIsError()) return Release(result), TREE_DONE;
            return FailedRead(context, variable, ref, result);
        }
        // Works in place: result goes in as the left operand and comes out as the answer.
        bool ok = Code_Operator_Binary(context->code, node->position, CompoundOperator(node->id), result, &value);
        Release(&value);
        if (!ok) return TREE_ERROR;
    }
    if (!StoreVariable(context, ref, result)) return Fail(context, node, "Cannot assign to the variable");
    return TREE_DONE;
}

// ---------------------------------------------------------------- calls

int32_t Call(TreeContext* context, CodeTreeNode* node, Value* result) {
    // Zeroed so that the loop at the end can free the whole array even when evaluation stopped
    // early. Arguments past CODE_MAX_ARGUMENTS are dropped without being evaluated.
    Value args[CODE_MAX_ARGUMENTS] = {};
    int32_t argc = node->childCount < CODE_MAX_ARGUMENTS ? node->childCount : CODE_MAX_ARGUMENTS;
    int32_t r = TREE_DONE;
    for (int32_t i = 0; i < argc && r == TREE_DONE; ++i) r = Tree_Evaluate(context, &node->children[i], &args[i]);
    if (r == TREE_DONE) {
        Release(result);
        *result = Value{VALUE_REAL, nullptr, 0.0};
        int32_t id = node->id;
        // The id ranges choose the kind of call: below FUNCTION_ID_SCRIPT a built-in function,
        // below FUNCTION_ID_EXTENSION a script, and the rest extensions. The base is subtracted
        // for the last two, so id FUNCTION_ID_SCRIPT + 4 runs script 4.
        if (id < FUNCTION_ID_SCRIPT) {
            BuiltinFunction* row = Code_Function_Get(id);
            if (row == nullptr || row->handler == nullptr) {
                r = Fail(context, node, "Unknown function or script");
            } else {
                ++row->callCount;
                row->handler(result, context->self, context->other, argc, args);
            }
        } else if (id < FUNCTION_ID_EXTENSION) {
            if (!Script_Execute(id - FUNCTION_ID_SCRIPT, context->self, context->other, argc, result, args)) {
                r = TREE_ERROR;
            }
        } else if (!Extension_Call(id - FUNCTION_ID_EXTENSION, context->self, context->other, argc, args, result)) {
            r = Fail(context, node, "Unknown function or script");
        }
    }
    for (Value& arg : args) Value_Free(&arg);
    return r;
}

// ---------------------------------------------------------------- with

int32_t WithBody(TreeContext* context, CodeTreeNode* body, Instance* self, Instance* other, Value* result) {
    // self and other are swapped in the shared context, so the locals stay visible in the body.
    // They are put back whatever code the body returns, since a break or an error also passes
    // through here.
    Instance* savedSelf = context->self;
    Instance* savedOther = context->other;
    context->self = self;
    context->other = other;
    int32_t r = Tree_ExecuteStatement(context, body, result);
    context->self = savedSelf;
    context->other = savedOther;
    return r;
}

// The target is evaluated once, then sorted: forbidden or empty targets leave early, a single
// instance is run directly, and TARGET_ALL or an object index is looped over. In that loop the
// body sees the visited instance as self and the caller's self as other.
int32_t With(TreeContext* context, CodeTreeNode* node, Value* result) {
    Value v{};
    int32_t r = Tree_Evaluate(context, &node->children[0], &v);
    if (r != TREE_DONE) return Release(&v), r;
    bool real = v.IsReal();
    double x = v.real;
    Release(&v);
    if (!real) return Fail(context, node, "Object id expected");
    int32_t target = Code_Operator_RoundInt(x);
    CodeTreeNode* body = &node->children[1];
    Instance* self = context->self;

    if (target == TARGET_LOCAL) return Fail(context, node, "Cannot use local in with statement.");
    if (target == TARGET_GLOBAL) return Fail(context, node, "Cannot use global in with statement.");
    if (target == TARGET_NOONE) return TREE_DONE;

    Instance* once = nullptr;
    Instance* onceOther = self;
    if (target == TARGET_OTHER) {
        // with (other) makes the old other the new self and the old self the new other.
        once = context->other;
    } else if (target < 0 && target != TARGET_ALL) {
        once = self;
    } else if (target >= INSTANCE_FIRST_ID) {
        once = Instance_FindById(target);
        // An id that is unknown or no longer live is no error; the body is just not run.
        if (once == nullptr || !once->IsLive()) return TREE_DONE;
    }
    if (once != nullptr || (target < 0 && target != TARGET_ALL)) {
        r = WithBody(context, body, once, onceOther, result);
        return r == TREE_CONTINUE ? TREE_DONE : r;
    }

    // A snapshot: the body may create and destroy instances.
    std::vector<Instance*> visits;
    if (target == TARGET_ALL) {
        if (RoomInstances* room = Instance_CurrentRoom()) {
            for (Instance* inst = room->active.head; inst != nullptr; inst = inst->next) visits.push_back(inst);
        }
    } else if (GameObject* obj = Object_GetByIndex(target)) {
        for (ObjectInstanceNode* n = obj->m_familyInstances.first; n != nullptr && n->value != nullptr; n = n->next) {
            visits.push_back(n->value);
        }
    }
    for (Instance* inst : visits) {
        // Asked right before the visit, as an earlier pass of the body may have destroyed this
        // one. An instance created by the body is not in the snapshot and is not visited.
        if (!inst->IsLive()) continue;
        r = WithBody(context, body, inst, self, result);
        int32_t answer;
        if (!LoopGoesOn(r, &answer)) return answer;
    }
    return TREE_DONE;
}

// ---------------------------------------------------------------- switch

bool IsLabel(int32_t kind) { return kind == TOKEN_CASE || kind == NODE_CONSTANT_CASE || kind == TOKEN_DEFAULT; }

// Kinds have to match, so 1 and "1" differ. Reals compare exactly, without a tolerance:
// 0.30000000000000004 does not match a case of 0.3. For texts, equal pointers spare the strcmp.
bool SameValue(const Value& a, const Value& b) {
    if (a.Kind() != b.Kind()) return false;
    if (a.IsReal()) return a.real == b.real;
    if (!a.IsString() || a.Str() == nullptr || b.Str() == nullptr) return false;
    return a.Str() == b.Str() || std::strcmp(a.Str(), b.Str()) == 0;
}

// First finds the child after the matching label, then runs from there to the end, stepping over
// further labels, which gives the fall-through. The search ends at default, so cases written after
// it are not tried.
int32_t Switch(TreeContext* context, CodeTreeNode* node, Value* result) {
    Value switched{};
    int32_t r = Tree_Evaluate(context, &node->children[0], &switched);
    int32_t start = -1;
    for (int32_t i = 1; r == TREE_DONE && start < 0 && i < node->childCount; ++i) {
        CodeTreeNode* entry = &node->children[i];
        if (entry->kind == TOKEN_DEFAULT) {
            start = i + 1;
        } else if (entry->kind == NODE_CONSTANT_CASE) {
            if (SameValue(switched, entry->children[0].value)) start = i + 1;
        } else if (entry->kind == TOKEN_CASE) {
            Value label{};
            r = Tree_Evaluate(context, &entry->children[0], &label);
            if (r == TREE_DONE && SameValue(switched, label)) start = i + 1;
            Release(&label);
        }
    }
    Release(&switched);
    if (r != TREE_DONE || start < 0) return r;
    for (int32_t i = start; i < node->childCount; ++i) {
        CodeTreeNode* entry = &node->children[i];
        if (IsLabel(entry->kind)) continue;
        r = Tree_ExecuteStatement(context, entry, result);
        // A break ends here. TREE_CONTINUE is passed on by the next line, as it belongs to the
        // loop around the switch.
        if (r == TREE_BREAK) return TREE_DONE;
        if (r != TREE_DONE) return r;
    }
    return TREE_DONE;
}

// ---------------------------------------------------------------- statements

// Evaluates a condition that must be real; *x gets its value.
int32_t Condition(TreeContext* context, CodeTreeNode* node, const char* message, double* x) {
    // The value is released before its type is acted on, so a string condition does not leak its
    // text. *x is set in that case too, but callers use it after TREE_DONE alone.
    Value v{};
    int32_t r = Tree_Evaluate(context, node, &v);
    if (r != TREE_DONE) return Release(&v), r;
    bool real = v.IsReal();
    *x = v.real;
    Release(&v);
    return real ? TREE_DONE : Fail(context, node, message);
}

int32_t While(TreeContext* context, CodeTreeNode* node, Value* result) {
    for (;;) {
        double x;
        int32_t r = Condition(context, &node->children[0], "bool expression expected", &x);
        if (r != TREE_DONE) return r;
        if (!SingleAtLeastHalf(x)) return TREE_DONE;
        Release(result);
        int32_t answer;
        if (!LoopGoesOn(Tree_ExecuteStatement(context, &node->children[1], result), &answer)) return answer;
    }
}

int32_t DoUntil(TreeContext* context, CodeTreeNode* node, Value* result) {
    for (;;) {
        int32_t answer;
        // A continue counts as going on, so the until condition is still tested after it.
        if (!LoopGoesOn(Tree_ExecuteStatement(context, &node->children[0], result), &answer)) return answer;
        double x;
        int32_t r = Condition(context, &node->children[1], "bool expression expected", &x);
        if (r != TREE_DONE) return r;
        if (SingleAtLeastHalf(x)) return TREE_DONE;
    }
}

int32_t For(TreeContext* context, CodeTreeNode* node, Value* result) {
    int32_t r = Tree_ExecuteStatement(context, &node->children[0], result);
    while (r == TREE_DONE) {
        double x;
        r = Condition(context, &node->children[1], "Expression expected", &x);
        if (r != TREE_DONE) return r;
        if (!SingleAtLeastHalf(x)) return TREE_DONE;
        int32_t answer;
        if (!LoopGoesOn(Tree_ExecuteStatement(context, &node->children[3], result), &answer)) return answer;
        // The step runs after a continue as well. Its code becomes r, so an error here ends the
        // loop.
        r = Tree_ExecuteStatement(context, &node->children[2], result);
    }
    return r;
}

int32_t Repeat(TreeContext* context, CodeTreeNode* node, Value* result) {
    double x;
    int32_t r = Condition(context, &node->children[0], "Repeat count must be a number", &x);
    if (r != TREE_DONE) return r;
    // The count is evaluated and rounded once; changes the body makes to the variables in it have
    // no effect. A count of 0 or less runs no pass.
    int32_t count = Code_Operator_RoundInt(x);
    for (int32_t i = 0; i < count; ++i) {
        int32_t answer;
        if (!LoopGoesOn(Tree_ExecuteStatement(context, &node->children[1], result), &answer)) return answer;
    }
    return TREE_DONE;
}

int32_t If(TreeContext* context, CodeTreeNode* node, Value* result) {
    double x;
    int32_t r = Condition(context, &node->children[0], "Expression expected", &x);
    if (r != TREE_DONE) return r;
    if (x > 0.5) return Tree_ExecuteStatement(context, &node->children[1], result);
    if (node->childCount > 2) return Tree_ExecuteStatement(context, &node->children[2], result);
    return TREE_DONE;
}

int32_t Block(TreeContext* context, CodeTreeNode* node, Value* result) {
    Release(result);
    for (int32_t i = 0; i < node->childCount; ++i) {
        // Stops at the first code other than TREE_DONE and hands it up, which is how a break deep
        // inside nested blocks reaches its loop.
        int32_t r = Tree_ExecuteStatement(context, &node->children[i], result);
        if (r != TREE_DONE) return r;
    }
    return TREE_DONE;
}

} // namespace

int32_t Tree_ExecuteStatement(TreeContext* context, CodeTreeNode* node, Value* result) {
    switch (node->kind) {
    case NODE_BLOCK: return Block(context, node, result);
    case NODE_CALL: return Call(context, node, result);
    case NODE_ASSIGNMENT: return Assign(context, node, result);
    case TOKEN_IF: return If(context, node, result);
    case TOKEN_WHILE: return While(context, node, result);
    case TOKEN_DO: return DoUntil(context, node, result);
    case TOKEN_FOR: return For(context, node, result);
    case TOKEN_REPEAT: return Repeat(context, node, result);
    case TOKEN_EXIT: return TREE_EXIT;
    case TOKEN_RETURN: {
        // The value is left in result, and TREE_EXIT climbs to Tree_Run just as a plain exit does.
        int32_t r = Tree_Evaluate(context, &node->children[0], result);
        return r == TREE_DONE ? TREE_EXIT : TREE_ERROR;
    }
    case TOKEN_BREAK: return TREE_BREAK;
    case TOKEN_CONTINUE: return TREE_CONTINUE;
    case TOKEN_WITH: return With(context, node, result);
    case TOKEN_SWITCH: return Switch(context, node, result);
    case TOKEN_CASE:
    case NODE_CONSTANT_CASE: return Fail(context, node, "Case statement only allowed inside switch statement.");
    case TOKEN_DEFAULT: return Fail(context, node, "Default statement only allowed inside switch statement.");
    case TOKEN_VAR: return TREE_DONE;
    case TOKEN_GLOBALVAR:
        for (int32_t i = 0; i < node->childCount; ++i) Variable_Global_Declare(node->children[i].id);
        return TREE_DONE;
    default: return Fail(context, node, "Statement expected.");
    }
}

int32_t Tree_Evaluate(TreeContext* context, CodeTreeNode* node, Value* result) {
    switch (node->kind) {
    case NODE_CONSTANT:
        Release(result);
        // The text is copied because result is released by its user, while the tree keeps its
        // constant for the next run.
        if (node->value.IsString()) {
            const char* text = node->value.Str();
            *result = Value{VALUE_STRING, text != nullptr && *text != '\0' ? Code_CopyText(text) : nullptr, 0.0};
        } else {
            Value_Copy(result, &node->value);
        }
        return TREE_DONE;
    case NODE_CALL: return Call(context, node, result);
    case NODE_VARIABLE:
    case NODE_PLAIN_VARIABLE: return EvaluateVariable(context, node, result);
    case NODE_UNARY: {
        int32_t r = Tree_Evaluate(context, &node->children[0], result);
        if (r != TREE_DONE) return r;
        return Code_Operator_Unary(context->code, node->position, node->id, result) ? TREE_DONE : TREE_ERROR;
    }
    case NODE_BINARY: {
        // The left operand is built directly in result, which the operator then overwrites with
        // the answer. Both sides are evaluated before the operator is looked at, so the logical
        // operators do not short-circuit.
        int32_t r = Tree_Evaluate(context, &node->children[0], result);
        if (r != TREE_DONE) return r;
        Value right{};
        r = Tree_Evaluate(context, &node->children[1], &right);
        if (r == TREE_DONE &&
            !Code_Operator_Binary(context->code, node->position, node->id, result, &right)) {
            r = TREE_ERROR;
        }
        Release(&right);
        return r;
    }
    default: return Fail(context, node, "(Sub-)expression expected.");
    }
}

// An empty program succeeds and leaves result alone, while a root of another kind is refused.
int32_t Tree_ExecuteProgram(TreeContext* context, CodeTreeNode* root, Value* result) {
    if (root->kind == NODE_BLOCK) return Block(context, root, result);
    if (root->kind == NODE_EMPTY_PROGRAM) return TREE_DONE;
    return Fail(context, root, "This is not a program.");
}

bool Tree_Run(Instance* self, Instance* other, CCode* code, Value* result) {
    // Scripts calling scripts nest runs on the native stack; endless recursion
    // is refused before it overflows.
    static int32_t s_depth = 0;
    // The counter is static, so it covers nested runs of different scripts together. At the limit
    // the run is refused before it is counted, so this early return must not decrement.
    if (s_depth >= TREE_MAX_RUN_DEPTH) {
        Code_Error_SetCompileError(code, 0, "Script recursion too deep.");
        return false;
    }
    ++s_depth;
    // A run has a context of its own, so a nested run does not see the locals of the one around
    // it.
    TreeContext context{self, other, nullptr, code};
    int32_t r = code->m_kind == CODE_EXPRESSION ? Tree_Evaluate(&context, &code->m_root, result)
                                                : Tree_ExecuteProgram(&context, &code->m_root, result);
    delete context.locals;
    // Has to be reached on each path after the increment, or the depth would creep up to the
    // limit.
    --s_depth;
    // TREE_EXIT counts as success, and so does a TREE_BREAK or TREE_CONTINUE that no loop took.
    return r != TREE_ERROR;
}
