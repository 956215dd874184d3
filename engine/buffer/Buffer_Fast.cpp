/*
 * Moves single unsigned bytes with no alignment, wrapping or growth; other types are refused.
 * Write and Read advance the shared position and report failures, while Peek and Poke leave it
 * alone and ignore bad arguments.
 */
#include <cstring>

#include "buffer/Buffer_Internal.h"
#include "buffer/IBuffer.h"

using namespace buffer_detail;

int Buffer_Fast::Write(int type, const Value* value) {
    if (type != eBuffer_U8) return BUFFER_FAST_WRONG_TYPE;
    if (position >= size) return BUFFER_NO_ROOM;
    EncodeNumber(eBuffer_U8, value->real, data + position);
    ++position;
    return BUFFER_OK;
}

int Buffer_Fast::Read(int type, Value* out) {
    // Cleared before the checks, so a failed read leaves the real 0.
    SetReal(out, 0.0);
    if (type != eBuffer_U8) return BUFFER_FAST_WRONG_TYPE;
    if (position >= size) return BUFFER_NO_ROOM;
    out->real = data[position++];
    return BUFFER_OK;
}

void Buffer_Fast::Peek(int offset, int type, Value* out) {
    SetReal(out, 0.0);
    if (type == eBuffer_U8 && offset >= 0 && offset < size) out->real = data[offset];
}

void Buffer_Fast::Poke(int offset, int type, const Value* value) {
    if (type == eBuffer_U8 && offset >= 0 && offset < size) EncodeNumber(eBuffer_U8, value->real, data + offset);
}
