// Build-time tool: writes one binary level file from a level description (JSON, see the README).
//
//   level_writer <description.json> <output.dat>
//
// The output is replaced only when the whole description could be written.

#include "tools/common/OutputFile.h"
#include "tools/level_writer/LevelWriter.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: level_writer <description.json> <output.dat>\n");
        return 2;
    }
    std::string bytes;
    std::string error;
    if (!levelwriter::writeLevelFileFromPath(argv[1], &bytes, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!kmtools::writeFileReplacing(argv[2], bytes, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
