// The offer-wall clients' reports come from outside: the first eight bytes are a coin delta, the rest a
// credits dictionary of "key=value" lines. Any bytes must give whole int32 amounts that agree with the
// delta wherever it fits.
#include "service/platform/ClientReport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double coins = 0.0;
    const size_t coinBytes = size < sizeof(coins) ? size : sizeof(coins);
    std::memcpy(&coins, data, coinBytes);
    const int32_t amount = mvinternal::ClientReport::coinAmount(coins);
    if (std::isfinite(coins) && std::fabs(coins) < 2147483647.0 &&
        amount != static_cast<int32_t>(std::trunc(coins))) {
        __builtin_trap();
    }
    if (std::isnan(coins) && amount != 0) {
        __builtin_trap();
    }

    std::map<std::string, std::string> report;
    const std::string text(reinterpret_cast<const char*>(data) + coinBytes, size - coinBytes);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        report[line.substr(0, equals)] =
            equals == std::string::npos ? std::string() : line.substr(equals + 1);
        start = end + 1;
    }
    mvinternal::ClientReport::creditsAmount(report);
    mvinternal::ClientReport::creditsAmount({{"credits", text}});
    return 0;
}
