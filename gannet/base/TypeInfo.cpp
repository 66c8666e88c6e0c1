/*
 * Folds a name into 32 bits with wrapping unsigned arithmetic, so names differing only in ASCII
 * letter case hash alike.
 */
#include "gannet/base/TypeInfo.h"

#include <cctype>

namespace gannet {

uint32_t gnHashCodeByString(const char* text) {
    uint32_t hash = 0;
    if (!text) {
        return hash;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        hash *= 16777619u;
        hash ^=
            static_cast<uint32_t>(static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(*p))));
    }
    return hash;
}

} // namespace gannet
