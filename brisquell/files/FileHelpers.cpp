/*
 * Reads whole resources through the engine's lookup and does the rest with POSIX and stdio calls
 * on the path strings as given. The two listing functions share one directory scan, and recursive
 * deletion is built on them. Failures come back as false or as an empty result.
 */
#include "brisquell/files/FileHelpers.h"

#include "service/util/ReadFileData.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace brisquell {

namespace {

enum class EntryKind { RegularFile, Folder };

// stat follows symbolic links, so a link to a folder counts as a folder here, unlike in
// listEntries.
bool isFolder(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<std::string> listEntries(const std::string& folderPath, EntryKind kind) {
    std::vector<std::string> paths;
    DIR* folder = opendir(folderPath.c_str());
    if (!folder) {
        return paths;
    }
    // Both "save" and "save/" give "save/a.dat".
    const std::string prefix =
        !folderPath.empty() && folderPath.back() == '/' ? folderPath : folderPath + "/";
    while (const dirent* entry = readdir(folder)) {
        const std::string path = prefix + entry->d_name;
        unsigned char type = entry->d_type;
        // Some file systems leave the type to be asked for; links are not followed either way.
        if (type == DT_UNKNOWN) {
            // When lstat fails too, the type stays unknown and the entry is left out of both kinds
            // of listing.
            struct stat status;
            if (lstat(path.c_str(), &status) == 0) {
                type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) ? DT_DIR : DT_UNKNOWN;
            }
        }
        if (kind == EntryKind::RegularFile && type == DT_REG) {
            paths.push_back(path);
        } else if (kind == EntryKind::Folder && type == DT_DIR && std::strcmp(entry->d_name, ".") != 0 &&
                   std::strcmp(entry->d_name, "..") != 0) {
            paths.push_back(path);
        }
    }
    closedir(folder);
    return paths;
}

} // namespace

ByteBuffer readFile(const std::string& name) {
    int64_t size = 0;
    unsigned char* data = mvutil::readFileData(name, &size, true).release();
    return data ? ByteBuffer(data, static_cast<uint64_t>(size)) : ByteBuffer();
}

bool makeDirectories(const std::string& path) {
    bool allExist = true;
    // "a/b/c.txt" makes "a", then "a/b": parents come first because mkdir creates one level at a
    // time.
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (folder.empty() || folder == "/" || folder == "~") {
            continue;
        }
        // A folder that is already there counts as success, but a plain file of that name does
        // not. A failure is remembered and the loop goes on.
        if (mkdir(folder.c_str(), 0775) != 0 && !(errno == EEXIST && isFolder(folder))) {
            allExist = false;
        }
    }
    return allExist;
}

bool copyFile(const std::string& sourcePath, const std::string& destinationPath) {
    // Opening with "wb" empties the destination, which would destroy a source of the same path.
    if (sourcePath == destinationPath) {
        return false;
    }
    std::FILE* source = std::fopen(sourcePath.c_str(), "rb");
    if (!source) {
        return false;
    }
    std::FILE* destination = std::fopen(destinationPath.c_str(), "wb");
    bool copied = destination != nullptr;
    char block[16384];
    while (copied) {
        const size_t read = std::fread(block, 1, sizeof block, source);
        if (read > 0 && std::fwrite(block, 1, read, destination) != read) {
            copied = false;
        }
        // A short read means end of file or an error, and ferror tells them apart. A file of 40000
        // bytes comes as 16384, 16384 and 7232; one of exactly 16384 needs a second read that
        // returns 0.
        if (read < sizeof block) {
            copied = copied && !std::ferror(source);
            break;
        }
    }
    if (destination) {
        // Closing writes out buffered data and can fail, so it counts towards the result. It
        // stands before the && so that the file is closed after a failed copy too.
        copied = std::fclose(destination) == 0 && copied;
    }
    std::fclose(source);
    return copied;
}

bool renameFile(const std::string& oldPath, const std::string& newPath) {
    // rename replaces an existing file at the new path and fails across file systems, so moveFile
    // does as well.
    return std::rename(oldPath.c_str(), newPath.c_str()) == 0;
}

bool moveFile(const std::string& oldPath, const std::string& newPath) {
    return renameFile(oldPath, newPath);
}

bool deleteFile(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

bool deleteDirectory(const std::string& path) {
    // The listing is complete before the first unlink, so no folder changes while it is being
    // read. Single failures are not checked: whatever remains makes the final rmdir fail.
    for (const std::string& file : listFiles(path)) {
        unlink(file.c_str());
    }
    for (const std::string& folder : listDirectories(path)) {
        deleteDirectory(folder);
    }
    return rmdir(path.c_str()) == 0;
}

std::vector<std::string> listFiles(const std::string& folderPath) {
    return listEntries(folderPath, EntryKind::RegularFile);
}

std::vector<std::string> listDirectories(const std::string& folderPath) {
    return listEntries(folderPath, EntryKind::Folder);
}

} // namespace brisquell
