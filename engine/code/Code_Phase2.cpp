// Name resolution of the run-time compiler: identifiers become functions,
// constants or variables, literals become constants.
#include "base/MemoryManager.h"
#include "code/CCode.h"
#include "code/Code_Compile.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Text.h"
#include "code/Code_Variable.h"

// The list owns the strings in its items, so they are released here even when resolving stopped
// halfway.
CodeItemList::~CodeItemList() {
    for (CodeItem& item : items) Value_Free(&item.value);
}

namespace {

// Expects a decimal or hexadecimal digit; anything else gives a meaningless number.
int32_t DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return c - 'a' + 10;
}

// For $1F the base becomes 16 and the value goes 1, then 1 * 16 + 15 = 31. For 2.5 the value is 2,
// then factor drops to 0.1 and 5 * 0.1 is added.
double NumberValue(const std::string& text) {
    double value = 0;
    double base = 10;
    double factor = 1;
    bool fraction = false;
    for (char c : text) {
        if (c == '$') {
            base = 16;
        } else if (c == '.') {
            fraction = true;
        } else if (fraction) {
            factor /= 10;
            value += DigitValue(c) * factor;
        } else {
            value = value * base + DigitValue(c);
        }
    }
    return value;
}

} // namespace

// Gives one item for each token in the same order. Operators, punctuation and the end token keep
// their kind.
bool Code_Phase2_Resolve(CCode* code, const std::vector<CodeToken>& tokens, CodeItemList* list) {
    std::vector<CodeItem>& items = list->items;
    items.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        const CodeToken& token = tokens[i];
        CodeItem item{token.kind, 0, Value{}, token.position};
        if (token.kind == TOKEN_IDENTIFIER) {
            const char* name = token.text.c_str();
            // The next token alone decides: a name before ( must be a function, even if a constant
            // or variable shares it.
            if (i + 1 < tokens.size() && tokens[i + 1].kind == TOKEN_OPEN) {
                item.kind = ITEM_FUNCTION;
                if (!Code_Function_Find(name, &item.id)) {
                    std::string message = "Unknown function or script: " + token.text;
                    Code_Error_SetCompileError(code, token.position, message.c_str());
                    return false;
                }
            } else if (Code_Constant_Find(name, &item.value)) {
                item.kind = ITEM_CONSTANT;
            } else {
                // An unknown name is no error at this point; it simply counts as a variable.
                item.kind = ITEM_VARIABLE;
                item.id = Code_Variable_GetId(name);
            }
        } else if (token.kind == TOKEN_NUMBER) {
            item.kind = ITEM_CONSTANT;
            item.value = Value{VALUE_REAL, nullptr, NumberValue(token.text)};
        } else if (token.kind == TOKEN_STRING) {
            item.kind = ITEM_CONSTANT;
            // The item gets its own text, since the token keeps its string.
            item.value = Value{VALUE_STRING, Code_CopyText(token.text.c_str()), 0.0};
        }
        items.push_back(item);
    }
    return true;
}
