#pragma once

// Output of the build-time tools: a file is written beside its target and renamed over it, so that an
// interrupted run never leaves half a file for the build to take as done.

#include <string>

namespace kmtools {

// False, with the reason in *error, when the file cannot be written; the old file is then kept.
bool writeFileReplacing(const std::string& path, const std::string& bytes, std::string* error);

// A C++ source defining `const unsigned char <symbol>[]` with the bytes and `const unsigned long
// <symbol>Size` in namespace gannet, including the header that declares them; maker names the tool that
// made it in its first line.
std::string byteArraySource(const std::string& bytes, const std::string& maker, const std::string& header,
                            const std::string& symbol);

// Creates the folder and its parents; false when one cannot be made.
bool makeFolders(const std::string& path);

} // namespace kmtools
