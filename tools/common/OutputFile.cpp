/*
 * Writes finished output in one step, by way of a temporary file and a rename, and turns bytes
 * into C++ source text that can be written the same way. Failures are reported through the return
 * value.
 */
#include "tools/common/OutputFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kmtools {

bool writeFileReplacing(const std::string& path, const std::string& bytes, std::string* error) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The stream buffers, so a full disk may show only at the flush. A failed open also ends
        // here, as the stream is then already in its failed state.
        if (!out.flush()) {
            *error = temporary + ": cannot write";
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The block above has closed the stream by now, so the complete file is what gets renamed.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = path + ": cannot replace";
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::string byteArraySource(const std::string& bytes, const std::string& maker, const std::string& header,
                            const std::string& symbol) {
    std::string text = "// Made by " + maker + " at build time; not edited by hand.\n#include \"" + header +
                       "\"\n\nnamespace gannet {\n\nconst unsigned char " + symbol + "[] = {";
    char byte[16];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The cast keeps a byte such as 0x89 from being sign-extended and printed with eight
        // digits. The longest piece, a line start with its byte, takes 10 characters and the
        // terminator.
        std::snprintf(byte, sizeof(byte), "%s0x%02x,", i % 16 == 0 ? "\n    " : " ",
                      static_cast<unsigned char>(bytes[i]));
        text += byte;
    }
    text += "\n};\n\nconst unsigned long " + symbol + "Size = sizeof(" + symbol + ");\n\n} // namespace gannet\n";
    return text;
}

bool makeFolders(const std::string& path) {
    // The return value of create_directories is not used, because it is also false when the folder
    // already exists.
    std::error_code failure;
    std::filesystem::create_directories(path, failure);
    return !failure && std::filesystem::is_directory(path);
}

} // namespace kmtools
