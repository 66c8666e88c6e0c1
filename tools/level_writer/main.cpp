// Build-time tool: writes one binary level file from a level description (JSON, see the README).
//
//   level_writer <description.json> <output.dat>
//
// The output is replaced only when the whole description could be written.

#include "tools/level_writer/LevelWriter.h"

#include <cstdio>
#include <fstream>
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
    const std::string output = argv[2];
    const std::string temporary = output + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot write\n", temporary.c_str());
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot replace\n", output.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
