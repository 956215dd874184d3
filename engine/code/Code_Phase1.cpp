// Lexer of the run-time compiler.
#include <cstring>

#include "code/CCode.h"
#include "code/Code_Compile.h"
#include "code/Code_Error.h"
#include "code/Code_Operator.h"

namespace {

struct Spelling {
    const char* text;
    int32_t kind;
};

// Words and symbols can share a kind: begin equals {, and equals &&. Later phases therefore cannot
// tell the spellings apart.
const Spelling kKeywords[] = {
    {"begin", TOKEN_BEGIN}, {"end", TOKEN_END_BLOCK}, {"if", TOKEN_IF}, {"then", TOKEN_THEN},
    {"else", TOKEN_ELSE}, {"while", TOKEN_WHILE}, {"do", TOKEN_DO}, {"for", TOKEN_FOR},
    {"until", TOKEN_UNTIL}, {"repeat", TOKEN_REPEAT}, {"exit", TOKEN_EXIT}, {"break", TOKEN_BREAK},
    {"continue", TOKEN_CONTINUE}, {"with", TOKEN_WITH}, {"return", TOKEN_RETURN}, {"switch", TOKEN_SWITCH},
    {"case", TOKEN_CASE}, {"default", TOKEN_DEFAULT}, {"var", TOKEN_VAR}, {"globalvar", TOKEN_GLOBALVAR},
    {"and", OP_AND}, {"or", OP_OR}, {"not", OP_NOT}, {"div", OP_DIV}, {"mod", OP_MOD}, {"xor", OP_XOR},
};

const Spelling kPairs[] = {
    {":=", TOKEN_ASSIGN}, {"+=", TOKEN_ADD_ASSIGN}, {"-=", TOKEN_SUB_ASSIGN}, {"*=", TOKEN_MUL_ASSIGN},
    {"/=", TOKEN_DIV_ASSIGN}, {"|=", TOKEN_OR_ASSIGN}, {"&=", TOKEN_AND_ASSIGN}, {"^=", TOKEN_XOR_ASSIGN},
    {"&&", OP_AND}, {"||", OP_OR}, {"^^", OP_XOR}, {"<=", OP_LESS_EQUAL}, {"==", OP_EQUAL},
    {"!=", OP_NOT_EQUAL}, {"<>", OP_NOT_EQUAL}, {">=", OP_GREATER_EQUAL}, {"<<", OP_SHIFT_LEFT},
    {">>", OP_SHIFT_RIGHT},
};

// A lone = gets the same kind as :=, so the lexer does not decide between assignment and
// comparison; the parser does, by where it stands.
const Spelling kSingles[] = {
    {"=", TOKEN_ASSIGN}, {"(", TOKEN_OPEN}, {")", TOKEN_CLOSE}, {";", TOKEN_SEMICOLON},
    {",", TOKEN_COMMA}, {"[", TOKEN_OPEN_INDEX}, {"]", TOKEN_CLOSE_INDEX}, {".", TOKEN_DOT},
    {":", TOKEN_COLON}, {"{", TOKEN_BEGIN}, {"}", TOKEN_END_BLOCK}, {"!", OP_NOT}, {"<", OP_LESS},
    {">", OP_GREATER}, {"+", OP_PLUS}, {"-", OP_MINUS}, {"*", OP_TIMES}, {"/", OP_DIVIDE},
    {"%", OP_MOD}, {"|", OP_BIT_OR}, {"&", OP_BIT_AND}, {"^", OP_BIT_XOR}, {"~", OP_BIT_NOT},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

int32_t KeywordKind(const std::string& word) {
    // The shortest keywords have 2 letters and the longest, globalvar, has 9. A keyword outside
    // these lengths needs the bounds widened, or it will be read as an identifier. Matching is
    // case-sensitive.
    if (word.size() < 2 || word.size() > 9) return TOKEN_IDENTIFIER;
    for (const Spelling& k : kKeywords) {
        if (word == k.text) return k.kind;
    }
    return TOKEN_IDENTIFIER;
}

} // namespace

// Walks the text once with the index i; each branch moves i past what it read. Blanks and comments
// give no token. On failure the tokens found so far stay in the list, without a TOKEN_END.
bool Code_Phase1_Lex(CCode* code, std::vector<CodeToken>* tokens) {
    // Three blanks after the text let every look-ahead read inside the buffer.
    std::string work = code->GetText();
    work.append(3, ' ');
    const char* s = work.c_str();
    const int32_t length = static_cast<int32_t>(work.size());
    // Copies the text from start up to, but not including, end.
    auto add = [&](int32_t kind, int32_t start, int32_t end, int32_t position) {
        tokens->push_back({kind, std::string(s + start, s + end), position});
    };

    int32_t i = 0;
    while (i < length) {
        // Unsigned, so that bytes above 127 do not become negative and pass as blanks; outside
        // strings and comments they end as unexpected symbols.
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < '!') {
            ++i;
        } else if (c == '/' && s[i + 1] == '/') {
            while (i < length && s[i] != '\r' && s[i] != '\n') ++i;
        } else if (c == '/' && s[i + 1] == '*') {
            const char* close = std::strstr(s + i + 2, "*/");
            i = close != nullptr ? int32_t(close - s) + 2 : length;
        } else if (c == '$') {
            // The $ stays in the token text, where the number conversion needs it to choose base
            // 16.
            int32_t start = i++;
            while (i < length && IsHexDigit(s[i])) ++i;
            add(TOKEN_NUMBER, start, i, start);
        } else if (IsDigit(char(c)) || (c == '.' && IsDigit(s[i + 1]))) {
            int32_t start = i;
            bool point = false;
            // Only the first point belongs to the number: 1.2.3 becomes the tokens 1.2 and .3.
            while (i < length && (IsDigit(s[i]) || (s[i] == '.' && !point))) {
                if (s[i] == '.') point = true;
                ++i;
            }
            add(TOKEN_NUMBER, start, i, start);
        } else if (IsLetter(char(c))) {
            int32_t start = i;
            while (i < length && i - start < CODE_MAX_IDENTIFIER && (IsLetter(s[i]) || IsDigit(s[i]))) ++i;
            std::string word(s + start, s + i);
            int32_t kind = KeywordKind(word);
            tokens->push_back({kind, std::move(word), start});
        } else if (c == '"' || c == '\'') {
            // The text and its position start behind the quote. Only the same quote character ends
            // the string, so "it's" is one token, and a backslash has no special meaning.
            int32_t start = ++i;
            while (i < length - 1 && s[i] != char(c)) ++i;
            add(TOKEN_STRING, start, i, start);
            if (i < length - 1) ++i; // the closing quote
            else i = length;
        } else {
            int32_t kind = TOKEN_UNKNOWN;
            int32_t width = 0;
            if (i < length - 1) {
                // Pairs are tried before single characters, otherwise <= would split into < and =.
                // The spellings in each table are distinct, so at most one entry matches and the
                // loops need no break.
                for (const Spelling& p : kPairs) {
                    if (s[i] == p.text[0] && s[i + 1] == p.text[1]) kind = p.kind, width = 2;
                }
            }
            if (width == 0) {
                for (const Spelling& p : kSingles) {
                    if (s[i] == p.text[0]) kind = p.kind, width = 1;
                }
            }
            if (width == 0) {
                Code_Error_SetCompileError(code, i, "Unexpected symbol.");
                return false;
            }
            add(kind, i, i + width, i);
            i += width;
        }
    }
    // The position is the length of the text without the three added blanks. The parser relies on
    // this token to see the end.
    tokens->push_back({TOKEN_END, std::string(), length - 3});
    return true;
}
