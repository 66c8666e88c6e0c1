/*
 * Strips the folders and the last extension; without a dot, npos makes substr keep the whole name.
 */
#include "src/util/FileNames.h"

namespace kestrelmoor {

std::string fileBaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.rfind('.'));
}

} // namespace kestrelmoor
