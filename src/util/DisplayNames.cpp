#include "src/util/DisplayNames.h"

#include "brisquell/text/UtfUtil.h"

namespace kestrelmoor {

std::string plainDisplayName(const std::string& name) {
    std::string cut = brisquell::UtfUtil::substr(name, 0, kMaxDisplayNameLength);
    for (char& c : cut) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = ' ';
        }
    }
    return cut;
}

} // namespace kestrelmoor
