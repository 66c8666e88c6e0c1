#pragma once

// Runs of the built game (KM_KESTRELMOOR_PATH) for the tests that check what a whole run does: exit status
// and the text of both output streams. A run that does not end within two minutes is stopped and counts as
// failed (exit status 124), so that a hang fails its test instead of the whole suite.

#include "gannet/support/GNImageCodecs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kmtest {

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// Runs the program through the shell with both output streams caught; environment goes before it (as
// "env NAME=value" or "printf ... |").
inline ProgramRun runProgram(const std::string& arguments, const std::string& environment = "") {
    const std::string command =
        environment + " timeout -k 10 120 '" KM_KESTRELMOOR_PATH "' " + arguments + " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    std::array<char, 4096> buffer;
    size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.output.append(buffer.data(), read);
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A new folder for one test's files under the temporary folder.
inline std::filesystem::path scratchFolder(const std::string& name) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("kestrelmoor-test-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::create_directories(folder);
    return folder;
}

// Decodes a saved screenshot; the caller frees its pixels.
inline bool readPicture(const std::filesystem::path& path, gannet::GNDecodedPixels* decoded) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    return gannet::gnDecodeImageBytes(bytes.data(), bytes.size(), *decoded);
}

} // namespace kmtest
