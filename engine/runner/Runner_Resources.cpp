/*
 * Binds the resources named by the compiled code to their indices in the loaded container.
 * Runner_BindResources walks the registered records, Find chooses the lookup by kind, and the
 * result is stored and compared with the index the code expects. The resources must be loaded
 * first, since the lookups search them. The first mismatch ends the walk through Wad_Fail and
 * leaves the later records untouched.
 */
#include "background/Background_Main.h"
#include "font/Font_Main.h"
#include "graphics/Graphics_Shader.h"
#include "object/Object_Main.h"
#include "path/Path_Main.h"
#include "room/Room_Main.h"
#include "runner/Runner_Link.h"
#include "runner/Runner_Wad.h"
#include "script/Script_Main.h"
#include "sound/Sound_Main.h"
#include "sprite/Sprite_Main.h"
#include "timeline/TimeLine_Main.h"

namespace {

// Searches in index order and passes over empty slots, so of two shaders with one name the lower
// index is found.
int32_t FindShader(const char* name) {
    for (int32_t i = 0; i < Shader_Count(); ++i) {
        const CShader* s = Shader_Get(i);
        if (s != nullptr && s->name == name) return i;
    }
    return -1;
}

int32_t Find(ResourceKind kind, const char* name) {
    switch (kind) {
    case RESOURCE_OBJECT: return Object_Find(name);
    case RESOURCE_SPRITE: return Sprite_Find(name);
    case RESOURCE_SOUND: return Sound_FindAny(name);
    case RESOURCE_BACKGROUND: return Background_Find(name);
    case RESOURCE_PATH: return Path_Find(name);
    case RESOURCE_FONT: return Font_Find(name);
    case RESOURCE_TIMELINE: return TimeLine_Find(name);
    case RESOURCE_SCRIPT: return Script_Find(name);
    case RESOURCE_ROOM: return Room_Find(name);
    case RESOURCE_SHADER: return FindShader(name);
    case RESOURCE_KIND_COUNT: break;
    }
    return -1;
}

} // namespace

const char* Runner_ResourceKindName(ResourceKind kind) {
    // The words stand in ResourceKind order; a new kind needs its word at the same place.
    static const char* const kNames[RESOURCE_KIND_COUNT] = {"object", "sprite", "sound",  "background", "path",
                                                            "font",   "time line", "script", "room", "shader"};
    return kind >= 0 && kind < RESOURCE_KIND_COUNT ? kNames[kind] : "resource";
}

bool Runner_BindResources() {
    ResourceLinkRecord* const* list = Runner_CompiledResources();
    if (list == nullptr) return true;
    for (ResourceLinkRecord* const* r = list; *r != nullptr; ++r) {
        ResourceLinkRecord& record = **r;
        // Stored before the checks, so a refused record keeps the -1 or the unexpected index.
        record.index = Find(record.kind, record.name);
        const char* kind = Runner_ResourceKindName(record.kind);
        if (record.index < 0)
            return Wad_Fail("the game's code names %s %s, which the container does not have", kind, record.name);
        // A negative expected index accepts any place; with 5 expected and 7 found, binding fails
        // and the message gives both.
        if (record.expected >= 0 && record.index != record.expected) {
            return Wad_Fail("the game's code expects %s %s at index %d, but the container has it at %d", kind,
                            record.name, static_cast<int>(record.expected), static_cast<int>(record.index));
        }
    }
    return true;
}
