#include "service/framework/StringConversion.h"

#include <sstream>

namespace mvinternal {

bool stringToInt(const std::string& text, int32_t& value) {
    std::istringstream stream(text);
    int32_t number = 0;
    stream >> number;
    if (stream.fail() || !stream.eof()) {
        value = 0;
        return false;
    }
    value = number;
    return true;
}

int32_t integerArgument(const std::vector<std::string>& arguments, size_t index) {
    int32_t value = 0;
    if (index < arguments.size()) {
        stringToInt(arguments[index], value);
    }
    return value;
}

} // namespace mvinternal
