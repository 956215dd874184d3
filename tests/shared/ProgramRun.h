// A built program run by a test, again when the leak checker itself failed.
//
// Under the sanitizers the leak checker runs as a program ends; now and then,
// on a loaded machine, its tracer faults while it reads the stopped threads
// and it ends the program with its own "fatal error" and no finding about the
// program. That run says nothing, so the program is run again, from the same
// start; a leak, or any other failure, is kept.
//
//   const int code = RunProgramUntilLeakCheckHolds([&] { PutFiles(folder); return Run(folder); },
//                                                   folder / "log.txt");
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

inline bool LeakCheckerFailed(const std::string& output) {
    return output.find("LeakSanitizer has encountered a fatal error") != std::string::npos;
}

// run sets the program's start up anew, runs it and gives its exit code; log
// is the file its output went to. At most three runs; the last one's code.
inline int RunProgramUntilLeakCheckHolds(const std::function<int()>& run, const std::filesystem::path& log) {
    int code = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        code = run();
        std::ifstream in(log, std::ios::binary);
        const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (code == 0 || !LeakCheckerFailed(output)) break;
    }
    return code;
}
