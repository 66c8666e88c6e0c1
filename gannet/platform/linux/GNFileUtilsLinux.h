#pragma once

#include "gannet/support/GNFileExistenceCache.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNPropertyList.h"

#include <string>

namespace gannet {

// File lookup on Linux: relative folders are looked up in the resource folder (the "bundle"), and the
// writable folder lies under the user's data home.
// The folders come from gnSetResourceRootPath and gnSetWritableRootPath (GNFileFolders.h). The default
// resource folder is resources/ beside or up to three folders above the program, or the installed
// share/kestrelmoor/resources/; the default writable folder is $XDG_DATA_HOME/kestrelmoor/
// (~/.local/share/kestrelmoor/ when unset).
class GNFileUtilsLinux : public GNFileUtils {
public:
    void purgeCachedEntries() override;
    std::string getWritablePath() override;
    bool isFileExist(const std::string& filePath) override;
    bool isAbsolutePath(const std::string& path) override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& filename) override;

    // Null for a missing or malformed file or one that is not a dictionary (the last two are logged).
    GNDictionary* createGNDictionaryWithContentsOfFile(const std::string& filename) override;
    // Never null: an empty dictionary when the bytes are not a dictionary property list.
    GNDictionary* createGNDictionaryWithData(const unsigned char* data, unsigned long length) override;
    // Written as XML through a temporary file; false when the name leads out of the writable folder or
    // the write fails.
    bool writeToFile(GNDictionary* dict, const std::string& fullPath) override;
    // Never null: an empty array when the file cannot be read as an array.
    GNArray* createGNArrayWithContentsOfFile(const std::string& filename) override;

private:
    friend class GNFileUtils;
    GNFileUtilsLinux() = default;

    // False for a missing file (quiet: callers report it in their own words) and for malformed content
    // (logged).
    bool readPropertyListFile(const std::string& filename, GNPropertyList::Value* root);

    GNFileExistenceCache mExistence;
};

} // namespace gannet
