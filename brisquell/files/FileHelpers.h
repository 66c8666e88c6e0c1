#pragma once

// Whole-file reading through the engine's file lookup, and plain file-system work on paths as given
// (folder chains, copy, rename, delete, folder listings). Nothing here logs or throws: results say what
// happened. Main thread only (readFile goes through the engine's file utilities).

#include "brisquell/data/ByteBuffer.h"

#include <string>
#include <vector>

namespace brisquell {

// The whole resource found through the search paths; empty for a missing or empty file, without the
// engine's missing-file warning.
ByteBuffer readFile(const std::string& name);

// Creates every folder that ends before a "/" (mode 0775), skipping "", "/" and a leading "~": the part
// after the last "/" is a file name. True when all those folders exist afterwards.
bool makeDirectories(const std::string& path);
// False for equal paths, and when the source cannot be read or the copy cannot be written whole.
bool copyFile(const std::string& sourcePath, const std::string& destinationPath);
bool renameFile(const std::string& oldPath, const std::string& newPath);
bool moveFile(const std::string& oldPath, const std::string& newPath);
bool deleteFile(const std::string& path);
// Deletes the files and folders below, then the folder. Entries of other kinds (symbolic links) are
// left, so the folder stays and the result is false.
bool deleteDirectory(const std::string& path);
// Full paths of the regular files, and of the folders without "." and "..", directly inside the folder,
// in the order the platform lists them; empty when the folder cannot be opened.
std::vector<std::string> listFiles(const std::string& folderPath);
std::vector<std::string> listDirectories(const std::string& folderPath);

} // namespace brisquell
