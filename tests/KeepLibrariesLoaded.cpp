// Linked into the test programs of sanitizer builds only. Libraries that are
// unloaded before exit (the GL drivers, which Mesa and SDL close on shutdown)
// take with them the globals that still point at their blocks and the names
// of the frames that allocated them, so the leak check at exit would report
// their live data as leaks it cannot attribute. Unloading nothing keeps every
// block reachable and every frame named. The engine itself never unloads a
// library.
extern "C" __attribute__((visibility("default"))) int dlclose(void*) { return 0; }
