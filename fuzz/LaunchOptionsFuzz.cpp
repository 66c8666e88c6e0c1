// The command line takes any arguments: the input's bytes split at zero bytes are the words after the
// program's name. What is accepted lies in the ranges the options give; what is refused says why in a line
// of bounded length.
#include "FuzzSupport.h"
#include "src/app/LaunchOptions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxArguments = 64;
// The longest option name and its reason, around one bounded excerpt of the value.
constexpr size_t kMaxErrorLength = 500;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"kestrelmoor"};
    words.emplace_back();
    for (size_t i = 0; i < size && words.size() <= kMaxArguments; ++i) {
        if (data[i] == 0) {
            words.emplace_back();
        } else {
            words.back().push_back(static_cast<char>(data[i]));
        }
    }
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    argv.push_back(nullptr);

    LaunchOptions options;
    std::string error;
    if (LaunchOptions::parse(static_cast<int>(words.size()), argv.data(), &options, &error)) {
        kmfuzz::require(options.width >= 1 && options.width <= 16384 && options.height >= 1 &&
                        options.height <= 16384);
        kmfuzz::require(options.fixedDeltaTime == 0.0 ||
                        (std::isfinite(options.fixedDeltaTime) && options.fixedDeltaTime > 0.0));
    } else {
        kmfuzz::require(!error.empty() && error.size() <= kMaxErrorLength &&
                        error.find('\n') == std::string::npos);
    }
    return 0;
}
