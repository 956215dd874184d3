// Backgrounds made at run time from files and downloads.
#pragma once

#include <cstdint>

class HTTP_REQ_CONTEXT;

// The largest texture side an image may have.
constexpr int32_t BACKGROUND_MAX_TEXTURE_SIZE = 4096;

// A file (save area, then program folder) or an http:// or https:// URL. The
// new index, or -1 (no slot added) when the file is in neither folder; a
// file that is not a PNG gives an empty background.
int32_t Background_Add(const char* name, bool removeBackground, bool smooth, bool preload);
// False for an index out of range, a missing file and a URL (whose result
// comes later).
bool Background_Replace(int32_t index, const char* name, bool removeBackground, bool smooth, bool preload);
// Files whose own alpha is kept.
int32_t Background_AddAlpha(const char* name, bool preload);
bool Background_ReplaceAlpha(int32_t index, const char* name, bool preload);

// The completion of a download: posts the image-loaded map, then decodes a
// 200 reply by its first bytes.
int32_t Background_URLLoaded(HTTP_REQ_CONTEXT* request, void* context, int32_t* mapIndex);
void Background_URLContextFree(HTTP_REQ_CONTEXT* request);
