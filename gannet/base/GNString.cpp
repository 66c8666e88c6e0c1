/*
 * Wraps a std::string as a reference-counted engine object. The create functions hand out
 * autoreleased strings, with formatted text and file bytes passing through a temporary heap buffer
 * first. The number readings parse the text again at each call, and the narrower ones build on the
 * wider conversions and clamp the result.
 */
#include "gannet/base/GNString.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDataVisitor.h"
#include "gannet/support/GNFileUtils.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace gannet {

GNString::GNString() = default;

GNString::GNString(const char* text) : mString(text ? text : "") {}

GNString::GNString(const std::string& text) : mString(text) {}

GNString::GNString(const GNString& other) : GNObject(), mString(other.mString) {}

GNString::~GNString() = default;

GNString& GNString::operator=(const GNString& other) {
    mString = other.mString;
    return *this;
}

GNString* GNString::create(const std::string& text) {
    auto* string = new GNString(text);
    string->autorelease();
    return string;
}

GNString* GNString::createWithFormat(const char* format, ...) {
    // Starting from an empty string means a failed formatting buffer yields empty text here, not
    // null.
    GNString* string = create("");
    va_list args;
    va_start(args, format);
    string->initWithFormatAndValist(format, args);
    va_end(args);
    return string;
}

GNString* GNString::createWithData(const unsigned char* data, unsigned long length) {
    // At SIZE_MAX, length + 1 would wrap to 0 and leave no room for the terminator.
    if (!data || length >= SIZE_MAX) {
        return nullptr;
    }
    auto* buffer = new (std::nothrow) char[length + 1];
    if (!buffer) {
        return nullptr;
    }
    std::memcpy(buffer, data, length);
    buffer[length] = '\0';
    GNString* string = create(std::string(buffer));
    delete[] buffer;
    return string;
}

GNString* GNString::createWithContentsOfFile(const char* fileName) {
    unsigned long size = 0;
    unsigned char* bytes = GNFileUtils::sharedFileUtils()->getFileData(fileName, "rb", &size);
    GNString* string = createWithData(bytes, size);
    // createWithData has copied the bytes by now; after a failed read this deletes null, which
    // does nothing.
    delete[] bytes;
    return string;
}

bool GNString::initWithFormat(const char* format, ...) {
    mString.clear();
    va_list args;
    va_start(args, format);
    bool formatted = initWithFormatAndValist(format, args);
    va_end(args);
    return formatted;
}

bool GNString::initWithFormatAndValist(const char* format, va_list args) {
    // Taken from the heap each time so that the large buffer never lives on the stack.
    auto* buffer = static_cast<char*>(std::malloc(kGNMaxStringLength));
    if (!buffer) {
        return false;
    }
    // A negative result is a formatting error and becomes empty text. Truncation is not an error:
    // at most 102399 bytes plus the terminator are kept.
    if (std::vsnprintf(buffer, kGNMaxStringLength, format, args) < 0) {
        buffer[0] = '\0';
    }
    // Replaced only after formatting, so this string's own text may be among the arguments;
    // initWithFormat clears first and does not allow that.
    mString = buffer;
    std::free(buffer);
    return true;
}

const char* GNString::getCString() const {
    return mString.c_str();
}

uint32_t GNString::length() const {
    return static_cast<uint32_t>(mString.length());
}

int GNString::intValue() const {
    if (mString.empty()) {
        return 0;
    }
    // strtol rather than atoi: atoi's result for an out-of-range number is undefined; this one saturates.
    long value = std::strtol(mString.c_str(), nullptr, 10);
    // Where long has 64 bits, "4294967296" parses without saturating and a bare cast would cut it
    // to 0.
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

unsigned int GNString::uintValue() const {
    // Goes through the signed clamp and then wraps: "3000000000" gives 2147483647 and "-1" gives
    // 4294967295.
    return static_cast<unsigned int>(intValue());
}

float GNString::floatValue() const {
    double value = doubleValue();
    // Narrowing an out-of-range double is undefined; give the infinity it would round to.
    if (value > FLT_MAX) {
        return HUGE_VALF;
    }
    if (value < -FLT_MAX) {
        return -HUGE_VALF;
    }
    return static_cast<float>(value);
}

double GNString::doubleValue() const {
    if (mString.empty()) {
        return 0.0;
    }
    return std::strtod(mString.c_str(), nullptr);
}

bool GNString::boolValue() const {
    if (mString.empty()) {
        return false;
    }
    // An exact, case-sensitive match, so "False" and "0.0" both read as true.
    return mString != "0" && mString != "false";
}

int GNString::compare(const char* text) const {
    // The text must not be null. Comparison stops at the first zero byte, while isEqual compares
    // the full length.
    return std::strcmp(mString.c_str(), text);
}

bool GNString::isEqual(const GNObject* object) {
    auto* other = dynamic_cast<const GNString*>(object);
    return other && mString == other->mString;
}

GNObject* GNString::copyWithZone(GNZone* zone) {
    GNAssert(zone == nullptr, "GNString should not be inherited.");
    return new GNString(mString.c_str());
}

void GNString::acceptVisitor(GNDataVisitor& visitor) {
    visitor.visit(this);
}

} // namespace gannet
