// For operations that try both mappings in turn: they map quietly and report
// a name refused by both once.
#pragma once

#include <string>

enum class LoadSaveMapping { Program, Save };

// The mapped path, or the empty text when refused; report logs a refusal.
std::string LoadSave_Map(LoadSaveMapping mapping, const char* name, bool report);
// Logs that the name lies outside the game's folders.
void LoadSave_ReportRefused(const char* name);
// True when the path opens for reading.
bool LoadSave_PathReadable(const std::string& path);
