// The buffer builtins over the buffer table.
#pragma once

#include <cstdint>

// Forward declarations are enough because the handlers take these types only by pointer, which
// keeps the code headers out of every includer.
struct Value;
struct Instance;

// Registers the 24 buffer builtins.
void InitBufferFunctions();

// All handlers share one signature so that they can be registered by address. None of them uses
// self or other.
void F_BufferCreate(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferDelete(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// After a failed argument check this one answers -1, as do create, seek, tell, get_size, load,
// base64_encode, base64_decode and sizeof.
void F_BufferWrite(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// Here a failed check leaves 0, and a script cannot tell that from a 0 that was read.
void F_BufferRead(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferPeek(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferPoke(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferSeek(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferTell(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferGetSize(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferResize(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferSave(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferSaveExt(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferLoad(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// Fills the buffer named by its first argument, whereas F_BufferLoad makes a new one and answers
// its handle.
void F_BufferLoadExt(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferCopy(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferFill(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// A failure gives a string value without text, not a number; the same holds for F_BufferSha1.
void F_BufferMd5(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferSha1(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferBase64Encode(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferBase64Decode(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferBase64DecodeExt(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferSizeof(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
// Reports an error on each call and answers -1, whatever the arguments; F_BufferSetSurface does
// likewise.
void F_BufferGetSurface(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
void F_BufferSetSurface(Value* result, Instance* self, Instance* other, int32_t argc, Value* args);
