// The language's operators on values, shared by the tree interpreter and the
// run-time compiler's constant folding. Operators are token kinds of the
// lexer; misuse is reported as a compile error at the given text position.
#pragma once

#include <cstdint>

class CCode;
struct Value;

// Token kinds of the operators.
enum CodeOperator : int32_t {
    OP_ASSIGN = 101, // "=" compares when it stands in an expression
    OP_AND = 201,
    OP_OR = 202,
    OP_NOT = 203,
    OP_LESS = 204,
    OP_LESS_EQUAL = 205,
    OP_EQUAL = 206,
    OP_NOT_EQUAL = 207,
    OP_GREATER_EQUAL = 208,
    OP_GREATER = 209,
    OP_PLUS = 210,
    OP_MINUS = 211,
    OP_TIMES = 212,
    OP_DIVIDE = 213,
    OP_DIV = 214,
    OP_MOD = 215,
    OP_XOR = 216,
    OP_BIT_OR = 217,
    OP_BIT_AND = 218,
    OP_BIT_XOR = 219,
    OP_BIT_NOT = 220,
    OP_SHIFT_LEFT = 221,
    OP_SHIFT_RIGHT = 222,
};

// Nearest integer, halves to even, saturated to 32 bits; NaN gives 0.
int32_t Code_Operator_RoundInt(double x);

// Replaces operand by the result; false leaves it as it was.
bool Code_Operator_Unary(CCode* code, int32_t position, int32_t op, Value* operand);
// Replaces left by the result; right is never changed. False leaves both.
bool Code_Operator_Binary(CCode* code, int32_t position, int32_t op, Value* left, const Value* right);
