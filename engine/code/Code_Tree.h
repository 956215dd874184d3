// The tree interpreter ("-oldexec"): runs code compiled at run time by
// walking its parse tree.
#pragma once

#include <cstdint>

class CCode;
class CVariableList;
struct CodeTreeNode;
struct Instance;
struct Value;

struct TreeContext {
    Instance* self;
    Instance* other;
    CVariableList* locals; // made by the first write to a local
    CCode* code;           // for error reports
};

// What every walk function answers.
enum TreeResult : int32_t {
    TREE_DONE = 0,
    TREE_ERROR = -1, // already reported
    TREE_EXIT = -2,  // also after return
    TREE_BREAK = -3,
    TREE_CONTINUE = -4,
};

int32_t Tree_ExecuteProgram(TreeContext* context, CodeTreeNode* root, Value* result);
int32_t Tree_ExecuteStatement(TreeContext* context, CodeTreeNode* node, Value* result);
int32_t Tree_Evaluate(TreeContext* context, CodeTreeNode* node, Value* result);

// Runs nested deeper than this (scripts calling scripts) fail with an error.
constexpr int32_t TREE_MAX_RUN_DEPTH = 1000;

// The executor's entry: evaluates (expression) or runs (program) the code's
// tree into the empty result; false on the error result.
bool Tree_Run(Instance* self, Instance* other, CCode* code, Value* result);
