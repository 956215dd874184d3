// Calling a defined library function with engine values. The C and the
// standard calling convention are one and the same on this platform, so the
// convention picks nothing; the shape of the call comes from the kinds.
#include <cstring>
#include <utility>

#include "base/MemoryManager.h"
#include "code/Code_Main.h"
#include "runner/Kestrelon.h"
#include "support/Support_DLL.h"

namespace {

using Text = const char*;

// The two views of the arguments a parameter takes its value from.
struct CallArguments {
    double reals[DLL_MAX_ARGUMENTS + 1] = {};
    Text texts[DLL_MAX_ARGUMENTS + 1] = {};
    const int32_t* kinds = nullptr;
    int32_t count = 0;
};

// Up to four parameters of any mix: each position adds a double or a text
// to the parameter list until the count is reached.
template <typename R, typename... P>
R CallMixed(void* entry, const CallArguments& a, P... taken) {
    constexpr int32_t i = sizeof...(P);
    if constexpr (i < DLL_MAX_MIXED_ARGUMENTS) {
        if (i < a.count) {
            if (a.kinds[i] == 0) return CallMixed<R>(entry, a, taken..., a.reals[i]);
            return CallMixed<R>(entry, a, taken..., a.texts[i]);
        }
    }
    return reinterpret_cast<R (*)(P...)>(entry)(taken...);
}

template <size_t>
using Real = double;

template <typename R, size_t... I>
R CallReals(void* entry, const double* reals, std::index_sequence<I...>) {
    return reinterpret_cast<R (*)(Real<I>...)>(entry)(reals[I]...);
}

// Five to sixteen parameters, reals only.
template <typename R>
R CallManyReals(void* entry, const CallArguments& a) {
    switch (a.count) {
#define KL_REALS(n) \
    case n: return CallReals<R>(entry, a.reals, std::make_index_sequence<n>{});
        KL_REALS(5) KL_REALS(6) KL_REALS(7) KL_REALS(8) KL_REALS(9) KL_REALS(10)
        KL_REALS(11) KL_REALS(12) KL_REALS(13) KL_REALS(14) KL_REALS(15) KL_REALS(16)
#undef KL_REALS
    default: return R{};
    }
}

template <typename R>
R Invoke(void* entry, const CallArguments& a) {
    return a.count <= DLL_MAX_MIXED_ARGUMENTS ? CallMixed<R>(entry, a) : CallManyReals<R>(entry, a);
}

void SetRealResult(Value* result, double x) {
    Value_Free(result);
    result->kind = VALUE_REAL;
    result->ref = nullptr;
    result->real = x;
}

} // namespace

void DLL_Call(int32_t id, int32_t argCount, const Value* args, Value* result) {
    SetRealResult(result, 0);
    const ExternalFunction* f = DLL_Get(id);
    if (f == nullptr || f->module == nullptr || argCount != f->argCount) return;
    if (argCount > 0 && args == nullptr) return;

    CallArguments a;
    a.kinds = f->argKinds;
    a.count = argCount;
    for (int32_t i = 0; i < argCount; ++i) {
        // Only the declared part: a real never passes as a stale pointer.
        const Value& v = args[i];
        a.reals[i] = v.IsReal() ? v.real : 0;
        a.texts[i] = v.IsString() && v.Str() != nullptr ? v.Str() : "";
    }
    if (g_RunnerOptions.externalCallMode) return;

    if (f->resultKind == 0) {
        result->real = Invoke<double>(f->entry, a);
        return;
    }
    Text text = Invoke<Text>(f->entry, a);
    result->kind = VALUE_STRING;
    if (text == nullptr) return;
    // The library may change or free its own text after the call.
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MEM_ALLOC(n, false));
    std::memcpy(copy, text, n);
    result->ref = copy;
}
