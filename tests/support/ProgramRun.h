#pragma once

// Runs of the built game (KM_KESTRELMOOR_PATH) for the tests that check what a whole run does: exit status
// and the text of both output streams. A run that does not end within two minutes is stopped and counts as
// failed (exit status 124), so that a hang fails its test instead of the whole suite. The largest resident
// set of the run (the program and the shell and timer around it) comes back too.

#include "gannet/support/GNImageCodecs.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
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
    // The largest resident set the run reached, in kilobytes.
    long peakKilobytes = 0;
};

// Runs the program through the shell with both output streams caught; environment goes before it (as
// "env NAME=value" or "printf ... |"). The time limit only ends a hung run: a sanitized run on a loaded
// machine once took more than two minutes.
inline ProgramRun runProgram(const std::string& arguments, const std::string& environment = "") {
    const std::string command =
        environment + " timeout -k 10 600 '" KM_KESTRELMOOR_PATH "' " + arguments + " 2>&1";
    ProgramRun run;
    int output[2];
    // Close-on-exec: runs started side by side from other threads must not keep this pipe open.
    if (pipe2(output, O_CLOEXEC) != 0) {
        return run;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(output[0]);
        close(output[1]);
        return run;
    }
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    std::array<char, 4096> buffer;
    ssize_t got = 0;
    while ((got = read(output[0], buffer.data(), buffer.size())) != 0) {
        if (got > 0) {
            run.output.append(buffer.data(), static_cast<size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(output[0]);
    int status = 0;
    struct rusage usage {};
    // The usage of a reaped child covers the children it reaped itself: the timer and the program.
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            return run;
        }
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKilobytes = usage.ru_maxrss;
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
