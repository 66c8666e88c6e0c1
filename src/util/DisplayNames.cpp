/*
 * Cuts outside text to a number of characters, then blanks its control bytes.
 */
#include "src/util/DisplayNames.h"

#include "brisquell/text/UtfUtil.h"

namespace kestrelmoor {

std::string plainDisplayName(const std::string& name) { return plainServiceText(name, kMaxDisplayNameLength); }

std::string plainServiceText(const std::string& text, size_t maxLength) {
    std::string cut = brisquell::UtfUtil::substr(text, 0, maxLength);
    for (char& c : cut) {
        // The cast keeps UTF-8 bytes from 0x80 up from comparing as negative where char is signed.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = ' ';
        }
    }
    return cut;
}

} // namespace kestrelmoor
