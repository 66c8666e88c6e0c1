// Settings text of any content: the first byte is the separator, the rest the text. What the parser
// keeps is written back and must parse to the same entries.
#include "brisquell/data/Properties.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

using brisquell::Properties;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const char separator = static_cast<char>(data[0]);
    Properties properties;
    properties.parse(reinterpret_cast<const char*>(data + 1), size - 1, separator);

    std::ostringstream written;
    properties.write(written, separator);
    Properties reread;
    reread.loadFromString(written.str(), separator);
    kmfuzz::require(Properties::Entries(reread.begin(), reread.end()) ==
                    Properties::Entries(properties.begin(), properties.end()));
    return 0;
}
