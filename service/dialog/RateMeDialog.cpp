/*
 * Gives the rate-me dialog its missing texts and moves an old binary state file into the module's
 * items. applyDefaults takes the file only while no rated item exists, decodes it with
 * readOldState and stores the three values as text.
 */
#include "service/dialog/RateMeDialog.h"

#include "service/l10n/Language.h"

namespace mvinternal {

namespace {

constexpr size_t kOldFileSize = 17;

struct RateMeDefaults {
    std::string title = mvutil::Language::getString("T_RATING_HEADER");
    std::string message = mvutil::Language::getString("T_RATING_TEXT");
    std::string rateButton = mvutil::Language::getString("T_RATING_YES");
    std::string laterButton = mvutil::Language::getString("T_RATING_LATER");
};

uint64_t littleEndian(const std::vector<unsigned char>& bytes, size_t offset, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        const size_t at = offset + i;
        // The byte is widened before the shift, since shifts reach 56 bits for the eight-byte
        // field. Bytes 0x10, 0x27 give 16 + 39 * 256 = 10000.
        value |= static_cast<uint64_t>(at < bytes.size() ? bytes[at] : 0) << (8 * i);
    }
    return value;
}

} // namespace

// Byte 4 is the flag, bytes 5 to 12 the time and 13 to 16 the index, which ends the 17 bytes; the
// first four are not read.
RateMeDialog::OldState RateMeDialog::readOldState(const std::vector<unsigned char>& bytes) {
    OldState state;
    state.rated = littleEndian(bytes, 4, 1) != 0;
    state.nextNotificationTime = static_cast<int64_t>(littleEndian(bytes, 5, 8));
    state.timeoutIndex = static_cast<int32_t>(static_cast<uint32_t>(littleEndian(bytes, 13, 4)));
    return state;
}

void RateMeDialog::applyDefaults(const Items& items) {
    static const RateMeDefaults defaults;
    setDefault(items, "rateme.title", defaults.title);
    setDefault(items, "rateme.message", defaults.message);
    setDefault(items, "rateme.rate.button", defaults.rateButton);
    setDefault(items, "rateme.later.button", defaults.laterButton);
    if (items.count("rateme.has.rated") != 0) {
        return;
    }
    const auto bytes = takeOldStateFile("rateme.cfg", kOldFileSize);
    if (!bytes) {
        return;
    }
    const OldState state = readOldState(*bytes);
    // An all-zero state equals having none, so no items are written for it.
    if (!state.rated && state.timeoutIndex == 0 && state.nextNotificationTime == 0) {
        return;
    }
    // A "0" is written too, because the item's presence is what ends the search for the old file.
    setItem("rateme.has.rated", state.rated ? "1" : "0");
    setItem("rateme.next.notification.time", std::to_string(state.nextNotificationTime));
    setItem("rateme.timeout.index", std::to_string(state.timeoutIndex));
}

} // namespace mvinternal
