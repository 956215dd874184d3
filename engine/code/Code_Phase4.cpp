// Checks of the run-time compiler: locals resolved, plain variables made,
// constant operators folded and constant case labels marked.
#include <unordered_set>

#include "code/CCode.h"
#include "code/Code_Compile.h"
#include "code/Code_Error.h"
#include "code/Code_Operator.h"
#include "code/Code_Targets.h"

namespace {

// Ids named in var declarations the walk has passed; it grows with the code.
std::unordered_set<int32_t> s_declaredLocals;

// node becomes the constant value, which it takes over; its children go.
void BecomeConstant(CodeTreeNode* node, Value* value) {
    // value lies inside a child of node, which the reset below releases. Taking the contents out
    // and clearing the source first keeps a string result alive with a single owner.
    Value taken = *value;
    *value = Value{};
    int32_t position = node->position;
    CodeTree_Reset(node, position);
    node->kind = NODE_CONSTANT;
    node->value = taken;
}

bool IsConstant(const CodeTreeNode& node) { return node.kind == NODE_CONSTANT; }

// Children are handled before their parent, so folding works upwards: in 1 + 2 * 3 the product
// becomes 6 first, then the sum becomes 7.
bool CheckNode(CCode* code, CodeTreeNode* node, int32_t depth) {
    // The parser's own limit does not cover this: a long chain 1 + 1 + 1 is read in a loop, yet
    // each operator makes the tree one level deeper.
    if (depth > CODE_MAX_NESTING) {
        Code_Error_SetCompileError(code, node->position, CODE_NESTING_MESSAGE);
        return false;
    }
    // Source order matters, since a use that stands before its var declaration is not made local.
    for (int32_t i = 0; i < node->childCount; ++i) {
        if (!CheckNode(code, &node->children[i], depth + 1)) return false;
    }
    switch (node->kind) {
    case TOKEN_VAR:
        for (int32_t i = 0; i < node->childCount; ++i) s_declaredLocals.insert(node->children[i].id);
        return true;
    case NODE_VARIABLE: {
        CodeTreeNode& target = node->children[0];
        // A computed target has to wait until run time, so the node stays as it is.
        if (!IsConstant(target)) return true;
        // Only a name without a written target can become local; x in a.x keeps its target even if
        // x is declared.
        if (target.value.IsReal() && target.value.real == TARGET_UNRESOLVED && s_declaredLocals.count(node->id)) {
            target.value.real = TARGET_LOCAL;
        }
        // Indexed variables keep their kind and children, with the target already updated.
        if (node->childCount != 1) return true;
        if (!target.value.IsReal()) {
            Code_Error_SetCompileError(code, node->position, "Left hand side must be a real value.");
            return false;
        }
        // Read before the reset, which releases the child that target refers to.
        int32_t plainTarget = Code_Operator_RoundInt(target.value.real);
        CodeTree_Reset(node, node->position);
        node->kind = NODE_PLAIN_VARIABLE;
        node->target = plainTarget;
        return true;
    }
    case NODE_UNARY:
        if (!IsConstant(node->children[0])) return true;
        // A failing constant operation stops compilation even if the code would not run: 1 / 0
        // reports the division here.
        if (!Code_Operator_Unary(code, node->position, node->id, &node->children[0].value)) return false;
        BecomeConstant(node, &node->children[0].value);
        return true;
    case NODE_BINARY:
        if (!IsConstant(node->children[0]) || !IsConstant(node->children[1])) return true;
        if (!Code_Operator_Binary(code, node->position, node->id, &node->children[0].value,
                                  &node->children[1].value)) {
            return false;
        }
        BecomeConstant(node, &node->children[0].value);
        return true;
    case TOKEN_CASE:
        // The label has been folded by now, so case 1 + 2: counts as constant too.
        if (IsConstant(node->children[0])) node->kind = NODE_CONSTANT_CASE;
        return true;
    default: return true;
    }
}

} // namespace

bool Code_Phase4_Check(CCode* code, CodeTreeNode* root) {
    // Starts empty so that names declared in one piece of code do not turn variables of the next
    // into locals.
    s_declaredLocals.clear();
    bool ok = CheckNode(code, root, 0);
    s_declaredLocals.clear();
    return ok;
}

void Code_Phase4_Free() {}
