/*
 * Gives scripts their buffer_* calls by translating script values into calls on the IBuffer
 * objects of the buffer table. Every handler first stores a fallback result, so an early return
 * still leaves the script a defined answer. The usual path then checks count and kinds with
 * ArgsAre, turns the handle into a buffer with BufferArg and forwards the remaining numbers, cut
 * to integers by Int. Errors go out through Report, which tells of the problem but does not
 * unwind, so each failed check must be followed by a return. InitBufferFunctions ties the script
 * names to the handlers.
 */
#include "function/Function_Buffer.h"

#include <cmath>
#include <cstdint>

#include "base/MemoryManager.h"
#include "buffer/Buffer_Table.h"
#include "buffer/IBuffer.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"

// The parameter list must stay identical to the declarations in the header. A different list would
// define an overload and leave the declared handler undefined at link time.
#define BUFFER_HANDLER(name) void name(Value* result, Instance*, Instance*, int32_t argc, Value* args)

namespace {

// What each argument must be.
enum ArgKind : char {
    kReal = 'r',
    kText = 't',
    // Accepts whatever kind comes, so the handler that uses it has to test that argument itself,
    // as F_BufferWrite does.
    kAny = '?',
};

// The old value is released before its fields are overwritten, since afterwards its reference
// could no longer be reached.
void SetReal(Value* result, double x) {
    Value_Free(result);
    result->kind = VALUE_REAL;
    result->ref = nullptr;
    result->real = x;
}

// A text result without text, with the given real part.
void SetNoText(Value* result, double real) {
    // Kind string with a null ref is a legal value here; TextArg reads such a value as "".
    Value_Free(result);
    result->kind = VALUE_STRING;
    result->ref = nullptr;
    result->real = real;
}

// The false marks the error as non-fatal, so control comes back to the handler.
void Report(const char* message) { Code_Error_Report(message, false); }

// The argument count and kinds, as the pattern string spells them; reports
// the first problem.
bool ArgsAre(int32_t argc, const Value* args, const char* pattern) {
    int32_t n = 0;
    while (pattern[n] != '\0') ++n;
    // The count has to be settled before the loop, which reads args up to the pattern's length and
    // would otherwise run past a shorter list.
    if (argc != n) {
        Report("Illegal argument count");
        return false;
    }
    for (int32_t i = 0; i < n; ++i) {
        // For "rtr" and the arguments (1, 2, 3) the loop stops at index 1, where a real stands in
        // the place of a text.
        if ((pattern[i] == kReal && args[i].kind != VALUE_REAL) ||
            (pattern[i] == kText && args[i].kind != VALUE_STRING)) {
            Report("Illegal argument type");
            return false;
        }
    }
    return true;
}

// Truncation toward zero; NaN and numbers outside the 32-bit range give the
// lowest integer, which names no buffer and no place in one.
int32_t Int(const Value& v) {
    double x = v.real;
    // The bounds are exclusive and one beyond the integer range, because truncation pulls the
    // fraction back in: -2147483648.5 still becomes -2147483648. Written as a negated test so that
    // NaN, which fails both comparisons, takes the early return as well.
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(x);
}

IBuffer* BufferArg(const Value& v) {
    // Truncation applies to handles too, so 2.9 names buffer 2. Callers only need to test for
    // null, as the error is already reported.
    IBuffer* buffer = Buffer_Get(Int(v));
    if (buffer == nullptr) Report("Illegal Buffer Index");
    return buffer;
}

// The pointer belongs to the argument value and is good only while that value lives.
const char* TextArg(const Value& v) { return v.ref != nullptr ? v.Str() : ""; }

// The handle of a new buffer filled by fill, or -1 with "Cannot load buffer file".
template <typename Fill>
void NewFilledBuffer(Value* result, Fill fill) {
    // Until Buffer_Store takes the buffer into the table this function owns it, hence the delete
    // when fill fails. The -1 of a failure is the one the caller put into result beforehand.
    auto* buffer = new Buffer_Standard();
    if (!fill(buffer)) {
        delete buffer;
        Report("Cannot load buffer file");
        return;
    }
    SetReal(result, Buffer_Store(buffer));
}

// buffer_md5 and buffer_sha1.
void Digest(Value* result, int32_t argc, Value* args, void (IBuffer::*digest)(Value*, int, int)) {
    // A failed digest answers a value of kind string, not a real, so this pair differs from the
    // other handlers in its fallback.
    SetNoText(result, -1);
    if (!ArgsAre(argc, args, "rrr")) return;
    IBuffer* buffer = BufferArg(args[0]);
    if (buffer == nullptr) return;
    // The digest is written to a local value first, so the fallback survives unless a text really
    // came back. The struct copy then hands the text's reference to result, and out must not be
    // freed after it.
    Value out{};
    (buffer->*digest)(&out, Int(args[1]), Int(args[2]));
    if (out.kind == VALUE_STRING) {
        Value_Free(result);
        *result = out;
    }
}

} // namespace

BUFFER_HANDLER(F_BufferCreate) {
    SetReal(result, -1);
    if (argc != 3) {
        Report("buffer_create: Illegal argument count");
        return;
    }
    if (args[0].kind != VALUE_REAL || args[1].kind != VALUE_REAL || args[2].kind != VALUE_REAL) {
        Report("buffer_create: Illegal argument type");
        return;
    }
    double size = args[0].real, alignment = args[2].real;
    // The tests are made on the reals; a size no buffer can hold is illegal too.
    if (!(size >= 1) || size >= 2147483648.0 - 1024) {
        Report("buffer_create: Illegal size");
        return;
    }
    if (!(alignment >= 1 && alignment <= 1024)) {
        Report("buffer_create: Illegal alignment size");
        return;
    }
    // Fractions are dropped only now: a size of 1.9 passes the test above and is created as 1.
    SetReal(result, Buffer_Create(Int(args[0]), Int(args[1]), Int(args[2])));
}

BUFFER_HANDLER(F_BufferDelete) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "r")) return;
    // The handle goes straight to the table without BufferArg, so this handler itself reports
    // nothing when it names no buffer.
    Buffer_Delete(Int(args[0]));
}

BUFFER_HANDLER(F_BufferWrite) {
    SetReal(result, -1);
    if (!ArgsAre(argc, args, "rr?")) return;
    IBuffer* buffer = BufferArg(args[0]);
    if (buffer == nullptr) return;
    int32_t type = Int(args[1]);
    // The kind wanted depends on the type code, which the pattern string cannot express. Every
    // code other than eBuffer_String, even an unknown one, asks for a real.
    if (args[2].kind != (type == eBuffer_String ? VALUE_STRING : VALUE_REAL)) {
        Report("Wrong kls type for buffer type");
        return;
    }
    SetReal(result, buffer->Write(type, &args[2]));
}

BUFFER_HANDLER(F_BufferRead) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "rr")) return;
    // Read stores its answer directly in result, replacing the 0.
    if (IBuffer* buffer = BufferArg(args[0])) buffer->Read(Int(args[1]), result);
}

BUFFER_HANDLER(F_BufferPeek) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "rrr")) return;
    if (IBuffer* buffer = BufferArg(args[0])) buffer->Peek(Int(args[1]), Int(args[2]), result);
}

BUFFER_HANDLER(F_BufferPoke) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "rrrr")) return;
    // The value is passed on without conversion, and the pattern has already limited it to a real.
    if (IBuffer* buffer = BufferArg(args[0])) buffer->Poke(Int(args[1]), Int(args[2]), &args[3]);
}

BUFFER_HANDLER(F_BufferSeek) {
    SetReal(result, -1);
    if (!ArgsAre(argc, args, "rrr")) return;
    if (IBuffer* buffer = BufferArg(args[0])) SetReal(result, buffer->Seek(Int(args[1]), Int(args[2])));
}

BUFFER_HANDLER(F_BufferTell) {
    SetReal(result, -1);
    if (!ArgsAre(argc, args, "r")) return;
    if (IBuffer* buffer = BufferArg(args[0])) SetReal(result, buffer->GetPosition());
}

BUFFER_HANDLER(F_BufferGetSize) {
    SetReal(result, -1);
    if (!ArgsAre(argc, args, "r")) return;
    if (IBuffer* buffer = BufferArg(args[0])) SetReal(result, buffer->GetSize());
}

BUFFER_HANDLER(F_BufferResize) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "rr")) return;
    if (IBuffer* buffer = BufferArg(args[0])) buffer->Resize(Int(args[1]));
}

BUFFER_HANDLER(F_BufferSave) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "rt")) return;
    // Same as buffer_save_ext with 0 and -1 as its last two arguments.
    if (IBuffer* buffer = BufferArg(args[0])) buffer->Save(TextArg(args[1]), 0, -1);
}

BUFFER_HANDLER(F_BufferSaveExt) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "rtrr")) return;
    if (IBuffer* buffer = BufferArg(args[0])) buffer->Save(TextArg(args[1]), Int(args[2]), Int(args[3]));
}

BUFFER_HANDLER(F_BufferLoad) {
    SetReal(result, -1);
    if (!ArgsAre(argc, args, "t")) return;
    const char* name = TextArg(args[0]);
    // The lambda captures name by reference, which holds because NewFilledBuffer runs it before
    // this handler returns.
    NewFilledBuffer(result, [&](IBuffer* b) { return b->Load(name, 0, -1, 0); });
}

BUFFER_HANDLER(F_BufferLoadExt) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "rtr")) return;
    // Loads into a buffer that already exists, so no handle is made and the result stays 0.
    if (IBuffer* buffer = BufferArg(args[0])) buffer->Load(TextArg(args[1]), 0, -1, Int(args[2]));
}

BUFFER_HANDLER(F_BufferCopy) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "rrrrr")) return;
    int32_t from = Int(args[0]), to = Int(args[3]);
    IBuffer* source = Buffer_Get(from);
    IBuffer* destination = Buffer_Get(to);
    // One message covers a missing source and a missing destination alike.
    if (source == nullptr || destination == nullptr) {
        Report("Illegal Source Buffer Index");
        return;
    }
    // Compared after truncation, so handles 2 and 2.7 count as the same buffer.
    if (from == to) {
        Report("Source and Destination buffers can't be the same");
        return;
    }
    source->Copy(Int(args[1]), Int(args[2]), destination, Int(args[4]));
}

BUFFER_HANDLER(F_BufferFill) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "rrrrr")) return;
    // The script's fifth argument moves ahead of its third and fourth on the way to Fill.
    if (IBuffer* buffer = BufferArg(args[0])) buffer->Fill(Int(args[1]), Int(args[4]), Int(args[2]), &args[3], -1, true);
}

BUFFER_HANDLER(F_BufferMd5) { Digest(result, argc, args, &IBuffer::MD5); }
BUFFER_HANDLER(F_BufferSha1) { Digest(result, argc, args, &IBuffer::SHA1); }

BUFFER_HANDLER(F_BufferBase64Encode) {
    SetReal(result, -1);
    if (!ArgsAre(argc, args, "rrr")) return;
    if (IBuffer* buffer = BufferArg(args[0])) buffer->Base64Encode(result, Int(args[1]), Int(args[2]));
}

BUFFER_HANDLER(F_BufferBase64Decode) {
    SetReal(result, -1);
    if (!ArgsAre(argc, args, "t")) return;
    const char* text = TextArg(args[0]);
    NewFilledBuffer(result, [&](IBuffer* b) { return b->Base64Decode(text, 0, -1); });
}

BUFFER_HANDLER(F_BufferBase64DecodeExt) {
    SetReal(result, 0);
    if (!ArgsAre(argc, args, "rtr")) return;
    if (IBuffer* buffer = BufferArg(args[0])) buffer->Base64Decode(TextArg(args[1]), Int(args[2]), -1);
}

BUFFER_HANDLER(F_BufferSizeof) {
    // The argument is a type code, not a handle, so no buffer is looked up.
    SetReal(result, -1);
    if (!ArgsAre(argc, args, "r")) return;
    SetReal(result, Buffer_SizeOf(Int(args[0])));
}

BUFFER_HANDLER(F_BufferGetSurface) {
    (void)argc;
    (void)args;
    SetReal(result, -1);
    Report("Error in buffer_get_surface(): Not yet implemented.");
}

BUFFER_HANDLER(F_BufferSetSurface) {
    (void)argc;
    (void)args;
    SetReal(result, -1);
    Report("Error in buffer_set_surface(): Not yet implemented.");
}

// The number in each row should agree with the length of the handler's pattern, as ArgsAre demands
// that exact count again at call time. The two surface rows have no such second check.
void InitBufferFunctions() {
    Code_Function_Add("buffer_create", F_BufferCreate, 3);
    Code_Function_Add("buffer_delete", F_BufferDelete, 1);
    Code_Function_Add("buffer_write", F_BufferWrite, 3);
    Code_Function_Add("buffer_read", F_BufferRead, 2);
    Code_Function_Add("buffer_peek", F_BufferPeek, 3);
    Code_Function_Add("buffer_poke", F_BufferPoke, 4);
    Code_Function_Add("buffer_seek", F_BufferSeek, 3);
    Code_Function_Add("buffer_tell", F_BufferTell, 1);
    Code_Function_Add("buffer_get_size", F_BufferGetSize, 1);
    Code_Function_Add("buffer_resize", F_BufferResize, 2);
    Code_Function_Add("buffer_save", F_BufferSave, 2);
    Code_Function_Add("buffer_save_ext", F_BufferSaveExt, 4);
    Code_Function_Add("buffer_load", F_BufferLoad, 1);
    Code_Function_Add("buffer_load_ext", F_BufferLoadExt, 3);
    Code_Function_Add("buffer_copy", F_BufferCopy, 5);
    Code_Function_Add("buffer_fill", F_BufferFill, 5);
    Code_Function_Add("buffer_md5", F_BufferMd5, 3);
    Code_Function_Add("buffer_sha1", F_BufferSha1, 3);
    Code_Function_Add("buffer_base64_encode", F_BufferBase64Encode, 3);
    Code_Function_Add("buffer_base64_decode", F_BufferBase64Decode, 1);
    Code_Function_Add("buffer_base64_decode_ext", F_BufferBase64DecodeExt, 3);
    Code_Function_Add("buffer_sizeof", F_BufferSizeof, 1);
    Code_Function_Add("buffer_get_surface", F_BufferGetSurface, 5);
    Code_Function_Add("buffer_set_surface", F_BufferSetSurface, 5);
}
