#pragma once

// Runs a quick check of the engine's core services; null when all pass,
// else a short description of the first failure.
const char* Engine_SelfCheck();
