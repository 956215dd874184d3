// Parser of the run-time compiler: recursive descent over the resolved items
// into a tree that its root owns at every step, so a failure anywhere leaves
// a tree the caller can free.
#include <cstring>

#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/Code_Compile.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Operator.h"
#include "code/Code_Variable.h"

namespace {

// Appends an empty child. Arrays grow by doubling, so a pointer to a child
// stays good only until its parent gets the next one.
CodeTreeNode* AddChild(CodeTreeNode* parent, int32_t position) {
    // The capacity is not stored but follows from childCount, so the count must grow one at a time
    // through this function. At 4 children the array grows to 8 slots, and counts 5, 6 and 7 find
    // room.
    int32_t n = parent->childCount;
    if ((n & (n - 1)) == 0) { // n is 0 or a power of two: full
        size_t bytes = sizeof(CodeTreeNode) * size_t(n == 0 ? 1 : n * 2);
        parent->children = static_cast<CodeTreeNode*>(parent->children == nullptr
                                                          ? MEM_ALLOC(bytes, false)
                                                          : MEM_REALLOC(parent->children, bytes));
    }
    CodeTreeNode* child = &parent->children[n];
    *child = CodeTreeNode{};
    child->position = position;
    parent->childCount = n + 1;
    return child;
}

// node becomes a new node of the given kind whose first child is what node was.
CodeTreeNode* Wrap(CodeTreeNode* node, int32_t kind, int32_t id, int32_t position) {
    // The old contents move into the child as a plain copy. Clearing node before AddChild leaves
    // the children and the value with one owner, and makes AddChild start a fresh array. The
    // address of node does not change, so its parent's array still holds it.
    CodeTreeNode old = *node;
    *node = CodeTreeNode{};
    node->kind = kind;
    node->id = id;
    node->position = position;
    *AddChild(node, old.position) = old;
    return node;
}

// Holds one cursor into the items. The parse methods fill a node supplied by the caller, move the
// cursor past what they read, and on failure record an error and return false. The items are held
// by reference and must outlive the parser.
class Parser {
public:
    Parser(CCode* code, const CodeItemList& items) : m_code(code), m_items(items.items) {}

    bool Program(CodeTreeNode* root);
    // Starts at the loosest operator level. Parentheses, arguments and indexes come back through
    // here, so each of them counts as one nesting step.
    bool Expression(CodeTreeNode* out) {
        Nesting nesting(this);
        return nesting.ok ? Binary(out, 0) : TooDeep();
    }

private:
    // Bounds the recursion, so that text cannot exhaust the stack.
    struct Nesting {
        // Counts up even when the limit is exceeded; the destructor counts down on every way out,
        // so the depth stays balanced.
        explicit Nesting(Parser* p) : parser(p), ok(++p->m_depth <= CODE_MAX_NESTING) {}
        ~Nesting() { --parser->m_depth; }
        Parser* parser;
        bool ok;
    };
    bool TooDeep() { return Error(CODE_NESTING_MESSAGE); }

    // Needs the cursor to be inside the list; Kind and Position check this first.
    const CodeItem& Current() const { return m_items[m_next]; }
    // Past the last item the kind reads as TOKEN_END, which stops the loops that wait for a
    // closing symbol.
    int32_t Kind() const { return m_next < m_items.size() ? Current().kind : TOKEN_END; }
    int32_t Position() const {
        // Past the end, errors point at the last item, or at 0 for an empty list.
        if (m_next < m_items.size()) return Current().position;
        return m_items.empty() ? 0 : m_items.back().position;
    }
    void Advance() {
        if (m_next < m_items.size()) ++m_next;
    }
    // Points at the item under the cursor. Code that has already moved past the culprit must save
    // its position and use the other overload, as Call does.
    bool Error(const char* message) { return Error(message, Position()); }
    bool Error(const char* message, int32_t position) {
        Code_Error_SetCompileError(m_code, position, message);
        return false;
    }
    // Moves the cursor only when the kind matches.
    bool Expect(int32_t kind, const char* message) {
        if (Kind() != kind) return Error(message);
        Advance();
        return true;
    }
    // For symbols that may be left out, such as then, do or the comma between declared names.
    void SkipIf(int32_t kind) {
        if (Kind() == kind) Advance();
    }

    bool Binary(CodeTreeNode* out, int level);
    bool Member(CodeTreeNode* out);
    bool Operand(CodeTreeNode* out);
    bool Variable(CodeTreeNode* out);
    bool Call(CodeTreeNode* out);
    bool Statement(CodeTreeNode* out);
    bool StatementBody(CodeTreeNode* out);
    bool Block(CodeTreeNode* out, int32_t kind);
    bool Declaration(CodeTreeNode* out);
    bool Assignment(CodeTreeNode* out);

    CCode* m_code;
    const std::vector<CodeItem>& m_items;
    size_t m_next = 0;
    int32_t m_depth = 0;
};

// Level 0 binds loosest. Operators of one level have equal rank, so a or b and c reads as (a or b)
// and c. Comparisons bind looser than bit operators: a & b == c reads as (a & b) == c.
bool IsOperatorOfLevel(int32_t kind, int level) {
    switch (level) {
    case 0: return kind == OP_AND || kind == OP_OR || kind == OP_XOR;
    case 1: return kind == OP_ASSIGN || (kind >= OP_LESS && kind <= OP_GREATER);
    case 2: return kind == OP_BIT_OR || kind == OP_BIT_AND || kind == OP_BIT_XOR;
    case 3: return kind == OP_SHIFT_LEFT || kind == OP_SHIFT_RIGHT;
    case 4: return kind == OP_PLUS || kind == OP_MINUS;
    default: return kind == OP_TIMES || kind == OP_DIVIDE || kind == OP_DIV || kind == OP_MOD;
    }
}
// Must be the level that the default branch above stands for, since Binary goes on to Member there
// instead of a further level.
constexpr int kTightestLevel = 5;

// The loop makes operators group to the left. For 8 - 3 - 2, out is first 8, then the node 8 - 3,
// then a node whose left child is 8 - 3 and whose right child is 2.
bool Parser::Binary(CodeTreeNode* out, int level) {
    auto operand = [&](CodeTreeNode* node) { return level == kTightestLevel ? Member(node) : Binary(node, level + 1); };
    if (!operand(out)) return false;
    while (IsOperatorOfLevel(Kind(), level)) {
        int32_t op = Kind();
        // Saved before advancing, so the node points at the operator and not at its right operand.
        int32_t position = Position();
        Advance();
        // The left operand becomes child 0 while out stays in place; the next AddChild makes the
        // right operand child 1.
        Wrap(out, NODE_BINARY, op, position);
        if (!operand(AddChild(out, Position()))) return false;
    }
    return true;
}

// Each dot puts what was read so far under the next name. For a.b.c the result is the node c,
// whose target is b, whose target is a.
bool Parser::Member(CodeTreeNode* out) {
    if (!Operand(out)) return false;
    while (Kind() == TOKEN_DOT) {
        Advance();
        if (Kind() != ITEM_VARIABLE) return Error("Variable name expected.");
        // Parse the variable on its own, then put the operand in place of its target.
        CodeTreeNode variable{};
        if (!Variable(&variable)) {
            // The local node is not part of the tree yet, so freeing the root would miss it.
            CodeTree_Free(&variable, false);
            return false;
        }
        // Frees the placeholder target before its slot takes over the operand. The two plain
        // copies that follow move ownership: out ends up holding the variable, which holds the old
        // out.
        CodeTree_Free(&variable.children[0], false);
        variable.children[0] = *out;
        *out = variable;
    }
    return true;
}

bool Parser::Operand(CodeTreeNode* out) {
    out->position = Position();
    switch (Kind()) {
    case ITEM_CONSTANT:
        out->kind = NODE_CONSTANT;
        // The item list frees its own values, so the node needs a separate one.
        Value_Copy(&out->value, &Current().value);
        Advance();
        return true;
    case ITEM_FUNCTION: return Call(out);
    case ITEM_VARIABLE: return Variable(out);
    case TOKEN_OPEN:
        Advance();
        // Parentheses leave no node of their own; the inner expression fills out directly.
        if (!Expression(out)) return false;
        return Expect(TOKEN_CLOSE, "Symbol ) expected.");
    case OP_NOT:
    case OP_PLUS:
    case OP_MINUS:
    case OP_BIT_NOT:
    {
        // A chain such as - - - x recurses through Member and Operand without passing Expression,
        // so it has to be counted separately.
        Nesting nesting(this);
        if (!nesting.ok) return TooDeep();
        out->kind = NODE_UNARY;
        out->id = Kind();
        Advance();
        // Reading a Member makes the sign bind tighter than binary operators but looser than the
        // dot: -a.b + c is (-(a.b)) + c.
        return Member(AddChild(out, Position()));
    }
    default: return Error("Unexpected symbol in expression.");
    }
}

// Child 0 is the target and up to two index expressions follow, so a has one child and a[1, 2] has
// three. The check phase recognises a variable without index by its count of one.
bool Parser::Variable(CodeTreeNode* out) {
    out->kind = NODE_VARIABLE;
    out->id = Current().id;
    out->position = Position();
    Advance();
    // The target is filled in before an index is added, because adding a child may move the array.
    CodeTreeNode* target = AddChild(out, out->position);
    target->kind = NODE_CONSTANT;
    target->value = Value{VALUE_REAL, nullptr, double(TARGET_UNRESOLVED)};
    if (Kind() != TOKEN_OPEN_INDEX) return true;
    Advance();
    if (!Expression(AddChild(out, Position()))) return false;
    if (Kind() == TOKEN_COMMA) {
        Advance();
        if (!Expression(AddChild(out, Position()))) return false;
        if (Kind() == TOKEN_COMMA) return Error("Only 1- and 2-dimensional arrays are supported.");
        return Expect(TOKEN_CLOSE_INDEX, "Symbol ] expected.");
    }
    return Expect(TOKEN_CLOSE_INDEX, "Symbol , or ] expected.");
}

// The arguments become the children in source order. After a comma another expression must follow,
// so f(1,) fails.
bool Parser::Call(CodeTreeNode* out) {
    if (Kind() != ITEM_FUNCTION) return Error("Function name expected.");
    int32_t position = Position();
    out->kind = NODE_CALL;
    out->id = Current().id;
    out->position = position;
    Advance();
    if (!Expect(TOKEN_OPEN, "Symbol ( expected.")) return false;
    if (Kind() != TOKEN_CLOSE) {
        for (;;) {
            if (!Expression(AddChild(out, Position()))) return false;
            if (Kind() == TOKEN_CLOSE) break;
            if (!Expect(TOKEN_COMMA, "Symbol , or ) expected.")) return false;
        }
    }
    if (!Expect(TOKEN_CLOSE, "Symbol ) expected.")) return false;
    int32_t declared = Code_Function_GetArgCount(out->id);
    // The upper limit also holds for functions that take any number of arguments. The error uses
    // the saved position, as the cursor is already behind the closing parenthesis.
    if (out->childCount > CODE_MAX_ARGUMENTS || (declared != FUNCTION_ARGS_ANY && declared != out->childCount)) {
        return Error("Wrong number of arguments to function or script.", position);
    }
    return true;
}

// Semicolons after a statement are optional, and any number of them is skipped here. This is what
// lets an else follow a statement that ended with a semicolon.
bool Parser::Statement(CodeTreeNode* out) {
    Nesting nesting(this);
    if (!nesting.ok) return TooDeep();
    if (!StatementBody(out)) return false;
    while (Kind() == TOKEN_SEMICOLON) Advance();
    return true;
}

// The opening symbol has already been read by the caller. The test for TOKEN_END turns a missing }
// into an error of its own.
bool Parser::Block(CodeTreeNode* out, int32_t kind) {
    out->kind = kind;
    while (Kind() != TOKEN_END_BLOCK) {
        if (Kind() == TOKEN_END) return Error("Symbol  } expected.");
        if (!Statement(AddChild(out, Position()))) return false;
    }
    Advance();
    return true;
}

// Takes names until something else follows, and commas are optional. A semicolon is therefore
// needed before a next statement that starts with a variable. The ids of these children are what
// the check phase collects.
bool Parser::Declaration(CodeTreeNode* out) {
    while (Kind() == ITEM_VARIABLE) {
        if (Current().id < VARIABLE_ID_USER) return Error("Cannot redeclare a builtin variable.");
        CodeTreeNode* name = AddChild(out, Position());
        name->kind = NODE_CONSTANT;
        name->id = Current().id;
        name->value = Value{VALUE_REAL, nullptr, 0.0};
        Advance();
        SkipIf(TOKEN_COMMA);
    }
    return true;
}

bool Parser::Assignment(CodeTreeNode* out) {
    int32_t position = Position();
    out->kind = NODE_ASSIGNMENT;
    CodeTreeNode* variable = AddChild(out, position);
    // Reads a Member rather than an Expression, because inside an expression = would be taken as a
    // comparison. Forms such as a.b[2] are accepted, and the kind test then rejects constants and
    // calls.
    if (!Member(variable)) return false;
    if (variable->kind != NODE_VARIABLE) return Error("Variable name expected.", position);
    int32_t op = Kind();
    // Depends on the order of the token kinds: the assignment operators form two unbroken runs.
    bool assigns = (op >= TOKEN_ASSIGN && op <= TOKEN_DIV_ASSIGN) || (op >= TOKEN_OR_ASSIGN && op <= TOKEN_XOR_ASSIGN);
    if (!assigns) return Error("Assignment operator expected.");
    out->id = op;
    Advance();
    return Expression(AddChild(out, Position()));
}

// For keyword statements the token kind also serves as the node kind, and the parts become
// children in the order they are read.
bool Parser::StatementBody(CodeTreeNode* out) {
    int32_t kind = Kind();
    out->position = Position();
    switch (kind) {
    case TOKEN_END: return Error("Unexpected end of code reached.");
    case ITEM_FUNCTION: return Call(out);
    case TOKEN_BEGIN: Advance(); return Block(out, NODE_BLOCK);
    case TOKEN_SEMICOLON: out->kind = NODE_EMPTY; Advance(); return true;
    case TOKEN_EXIT:
    case TOKEN_BREAK:
    case TOKEN_CONTINUE: out->kind = kind; Advance(); return true;
    default: break;
    }
    // then, else and until only continue another statement. On their own they go to Assignment,
    // which reports an unexpected symbol.
    bool keyword = kind >= TOKEN_IF && kind <= TOKEN_GLOBALVAR && kind != TOKEN_THEN && kind != TOKEN_ELSE &&
                   kind != TOKEN_UNTIL;
    if (!keyword) return Assignment(out);
    out->kind = kind;
    Advance();
    auto expression = [&] { return Expression(AddChild(out, Position())); };
    auto statement = [&] { return Statement(AddChild(out, Position())); };
    switch (kind) {
    // The node has two children, or three when an else branch is present.
    case TOKEN_IF:
        if (!expression()) return false;
        SkipIf(TOKEN_THEN);
        if (!statement()) return false;
        if (Kind() != TOKEN_ELSE) return true;
        Advance();
        return statement();
    case TOKEN_WHILE:
    case TOKEN_WITH:
        if (!expression()) return false;
        SkipIf(TOKEN_DO);
        return statement();
    // The body comes first here: child 0 is the body and child 1 the condition, the reverse of
    // while.
    case TOKEN_DO:
        if (!statement()) return false;
        if (!Expect(TOKEN_UNTIL, "Keyword until expected.")) return false;
        return expression();
    // The children are the initial statement, the condition, the step and the body.
    case TOKEN_FOR:
        if (!Expect(TOKEN_OPEN, "Symbol ( expected.") || !statement()) return false;
        SkipIf(TOKEN_SEMICOLON);
        if (!expression()) return false;
        SkipIf(TOKEN_SEMICOLON);
        if (!statement() || !Expect(TOKEN_CLOSE, "Symbol ) expected.")) return false;
        return statement();
    case TOKEN_REPEAT: return expression() && statement();
    case TOKEN_RETURN: return expression();
    // Labels are statements of their own, so the children after the value form one flat list in
    // which each label is followed by its statements as siblings.
    case TOKEN_SWITCH: {
        if (!expression() || !Expect(TOKEN_BEGIN, "Symbol {  expected.")) return false;
        while (Kind() != TOKEN_END_BLOCK) {
            if (Kind() == TOKEN_END) return Error("Symbol  } expected.");
            if (!statement()) return false;
        }
        Advance();
        return true;
    }
    case TOKEN_CASE:
        if (!expression()) return false;
        return Expect(TOKEN_COLON, "Symbol : expected.");
    case TOKEN_DEFAULT: return Expect(TOKEN_COLON, "Symbol : expected.");
    default: return Declaration(out); // var, globalvar
    }
}

// Code that opens with { must consist of that one block: {a = 1} b = 2 is an error. Otherwise the
// statements up to the end are gathered in a block that has no braces in the text.
bool Parser::Program(CodeTreeNode* root) {
    root->position = Position();
    if (Kind() == TOKEN_END) {
        root->kind = NODE_EMPTY_PROGRAM;
        return true;
    }
    if (Kind() == TOKEN_BEGIN) {
        if (!Statement(root)) return false;
        if (Kind() != TOKEN_END) return Error("Program ends before end of the code.");
        return true;
    }
    root->kind = NODE_BLOCK;
    while (Kind() != TOKEN_END) {
        if (!Statement(AddChild(root, Position()))) return false;
    }
    return true;
}

} // namespace

bool Code_Phase3_ParseProgram(CCode* code, const CodeItemList& items, CodeTreeNode* root) {
    return Parser(code, items).Program(root);
}

bool Code_Phase3_ParseExpression(CCode* code, const CodeItemList& items, CodeTreeNode* root) {
    // Empty text counts as the constant 0, where the parser would report an unexpected symbol.
    if (items.items.empty() || items.items.front().kind == TOKEN_END) {
        root->kind = NODE_CONSTANT;
        root->value = Value{VALUE_REAL, nullptr, 0.0};
        return true;
    }
    return Parser(code, items).Expression(root);
}
