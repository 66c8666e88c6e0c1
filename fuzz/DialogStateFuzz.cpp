// The dialogs' state from outside: an old version's state files and the rate-me timeout list. Any bytes
// give values, and the timeouts are a sorted, bounded list that is never empty.
#include "service/dialog/FacebookLikeDialog.h"
#include "service/dialog/RateMeDialog.h"
#include "service/platform/DialogBackendRateMe.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    mvinternal::RateMeDialog::readOldState(bytes);
    mvinternal::FacebookLikeDialog::readOldLikedFlag(bytes);

    const std::vector<double> timeouts =
        mvinternal::DialogBackendRateMe::parseTimeouts(std::string(reinterpret_cast<const char*>(data), size));
    const double longest = static_cast<double>(mvinternal::DialogBackendRateMe::kLongestTimeoutMinutes) * 60;
    if (timeouts.empty() || !std::is_sorted(timeouts.begin(), timeouts.end()) || timeouts.front() < -longest ||
        timeouts.back() > longest) {
        std::abort();
    }
    return 0;
}
