#pragma once

#include <string>
#include <unordered_set>

namespace gannet {

// Whether absolute paths name something. What was found in the resource folder is remembered: the kit
// does not lose files while the game runs, and building a battle asks for the same sheets, textures and
// skeletons for every unit. A missing path, and any path in the writable folder (saves, downloads) or
// elsewhere, is asked of the file system every time, so that a file written meanwhile is found at once.
// A change of either folder forgets everything. Main thread only.
class GNFileExistenceCache {
public:
    bool exists(const std::string& path);
    void clear();

private:
    std::unordered_set<std::string> mFound;
    std::string mResourceRoot;
    std::string mWritableRoot;
};

} // namespace gannet
