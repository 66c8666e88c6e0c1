#pragma once

// A copy of the built resource kit for a run of the game to use through --resources, with some files left
// out for the test to put its own in their place.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kmtest {

// The built kit under folder/resources, linked file by file, with the named files left out.
inline std::filesystem::path kitWithout(const std::filesystem::path& folder, const std::vector<std::string>& leftOut) {
    namespace fs = std::filesystem;
    // Absolute: the links are read from another folder than the tests' own.
    const fs::path kit = fs::absolute(KM_RESOURCE_KIT_DIR);
    const fs::path copy = folder / "resources";
    // A file may come before every folder in the walk.
    fs::create_directories(copy);
    for (const auto& entry : fs::recursive_directory_iterator(kit)) {
        const fs::path relative = fs::relative(entry.path(), kit);
        if (entry.is_directory()) {
            fs::create_directories(copy / relative);
        } else if (std::find(leftOut.begin(), leftOut.end(), relative.string()) == leftOut.end()) {
            fs::create_symlink(entry.path(), copy / relative);
        }
    }
    return copy;
}

} // namespace kmtest
