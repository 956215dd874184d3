/*
 * Chains phases one to four into a single parse step, and plugs that step, the generator and the
 * tree runner into the engine.
 */
#include "code/Code_Compile.h"

#include "code/CCode.h"
#include "code/Code_Exec.h"
#include "code/Code_Tree.h"

bool Code_Compile_Parse(CCode* code) {
    std::vector<CodeToken> tokens;
    CodeItemList items;
    CodeTreeNode* root = &code->m_root;
    // The && chain keeps a phase from running on the output of a failed one.
    bool ok = Code_Phase1_Lex(code, &tokens) && Code_Phase2_Resolve(code, tokens, &items);
    if (ok) {
        ok = code->m_kind == CODE_EXPRESSION ? Code_Phase3_ParseExpression(code, items, root)
                                             : Code_Phase3_ParseProgram(code, items, root);
    }
    ok = ok && Code_Phase4_Check(code, root);
    if (!ok) {
        // A failed parse leaves a partial tree, so it is freed and the root reset to hold no stale
        // pointers.
        CodeTree_Free(root, false);
        *root = CodeTreeNode{};
    }
    return ok;
}

void Code_Compile_Init() {
    g_CodeCompiler.parse = Code_Compile_Parse;
    g_CodeCompiler.generate = Code_Phase5_Generate;
    Code_Exec_SetTreeRunner(Tree_Run);
}

void Code_Compile_End() {
    // Only this module's own entry is removed; another one installed since then stays.
    if (g_CodeCompiler.parse == Code_Compile_Parse) g_CodeCompiler.parse = nullptr;
    if (g_CodeCompiler.generate == Code_Phase5_Generate) g_CodeCompiler.generate = nullptr;
    Code_Exec_SetTreeRunner(nullptr);
    Code_Phase4_Free();
}
