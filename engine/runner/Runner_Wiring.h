// The one place the engine's modules are started and connected. Reading
// Runner_WireModules tells every module the program has and the order they
// start in; a service one module needs from another is filled here, and
// Runner_MissingService names the first required one that is not, so a
// program that lacks a module stops at start-up instead of skipping it.
#pragma once

// Starts every module's tables (before the command line is read) and fills
// the services between them. Undone by Runner_FreeAll.
void Runner_WireModules();

// The name of the first required service left unfilled ("run loop: begin
// frame"), or null when the wiring is whole.
const char* Runner_MissingService();
