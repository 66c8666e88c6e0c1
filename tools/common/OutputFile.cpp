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
        if (!out.flush()) {
            *error = temporary + ": cannot write";
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = path + ": cannot replace";
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool makeFolders(const std::string& path) {
    std::error_code failure;
    std::filesystem::create_directories(path, failure);
    return !failure && std::filesystem::is_directory(path);
}

} // namespace kmtools
