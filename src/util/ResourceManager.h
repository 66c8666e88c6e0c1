#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"

#include <map>
#include <string>

namespace gannet {
class GNGLProgram;
}

namespace spine {
class GNSpineSkeletonData;
}

namespace kestrelmoor {

// The game's cache of resources several objects share: skeleton data by skeleton file name and the
// game's own shader programs by request name. A request name is a base name, optionally followed by "#"
// and definitions separated by ";" ("A" or "B=2"); the program is built from "shaders/" + base + ".vert"
// and ".frag" with those definitions in front, after both files compiled once as a test. Failures are not
// cached, so the next request tries again. Main thread only.
class ResourceManager : public gannet::GNObject {
public:
    // Made on first use; the global holds the only lasting reference.
    static ResourceManager* sharedInstance();
    // Releases the manager and every object it holds.
    static void purgeSharedInstance();

    // "gfx/" + skeleton file, with the atlas "gfx/" + atlas file, or "gfx/" + the skeleton's base name +
    // ".txt" when none is given, and "gfx/" + base name + "1.txt" when that atlas cannot be loaded. The
    // names come from level files: one that would leave the resource folders gives null. Null when the
    // atlas or the skeleton cannot be read.
    spine::GNSpineSkeletonData* getSkeletonData(const std::string& skeletonFile,
                                                const std::string& atlasFile);
    // Both paths as given, no fallback; cached under the key.
    spine::GNSpineSkeletonData* getSkeletonDataFromFiles(const std::string& key,
                                                         const std::string& skeletonPath,
                                                         const std::string& atlasPath);
    gannet::GNGLProgram* getShaderProgram(const std::string& request);
    // The program of the two files with the definitions (the part after "#"), cached under the request.
    gannet::GNGLProgram* buildShaderProgram(const std::string& request, const std::string& vertexPath,
                                            const std::string& fragmentPath, const std::string& definitions);

    // Lets every cached object go; the next request of a key loads it again.
    void releaseAll();
    // Holds the object under the key, letting go of the one held there before.
    void cacheSkeletonData(const std::string& key, spine::GNSpineSkeletonData* data);
    void cacheShaderProgram(const std::string& key, gannet::GNGLProgram* program);
    // Unknown keys are ignored.
    void removeSkeletonData(const std::string& key);
    void removeShaderProgram(const std::string& key);

    // The base name before the first "#" and the definitions after it (empty without "#").
    static void splitShaderRequest(const std::string& request, std::string* base, std::string* definitions);
    // "#define A 1" or "#define B" + tab + "2" per definition, each line ending in a line feed, then "#line
    // 1".
    static std::string buildDefinitionHeader(const std::string& definitions);

private:
    ResourceManager() = default;

    std::map<std::string, gannet::GNRetained<spine::GNSpineSkeletonData>> mSkeletons;
    std::map<std::string, gannet::GNRetained<gannet::GNGLProgram>> mShaders;
};

} // namespace kestrelmoor
