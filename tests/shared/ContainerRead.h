// Reads a container as the program does, without a window or a device: the
// modules wired, the header pass, every chunk's reader, the prepare steps,
// then each room instantiated from its template. Everything is freed again.
// A refusal leaves its message in *refusal (empty for a chunk no reader
// knows, which the load only logs).
#pragma once

#include <cstdint>
#include <string>

#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "runner/Kestrelon.h"
#include "runner/Runner_Form.h"
#include "runner/Runner_Prepare.h"
#include "runner/Runner_Wad.h"
#include "runner/Runner_Wiring.h"

enum ContainerReadResult { CONTAINER_ACCEPTED, CONTAINER_REFUSED, CONTAINER_NOT_PREPARED };

inline ContainerReadResult ReadWholeContainer(const uint8_t* data, uint32_t size, std::string* refusal = nullptr) {
    Runner_WireModules();
    Runner_SetContainer(data, size);
    ContainerReadResult result = CONTAINER_REFUSED;
    if (Runner_HeaderPass() && LoadGameData()) result = Runner_PrepareSteps() ? CONTAINER_ACCEPTED : CONTAINER_NOT_PREPARED;
    if (result == CONTAINER_ACCEPTED) {
        for (int32_t i = 0; i < Room_Count(); ++i) {
            if (const Room* definition = Room_Get(i)) {
                Room copy;
                copy.CopyFrom(*definition, true);
                copy.Free();
            }
        }
    }
    if (refusal != nullptr) *refusal = Wad_Error() != nullptr ? Wad_Error() : "";
    Runner_FreeAll();
    return result;
}
