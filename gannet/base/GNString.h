#pragma once

#include "gannet/base/GNObject.h"

#include <cstdarg>
#include <cstdint>
#include <string>

namespace gannet {

// Size of the formatting buffer, terminating zero included; longer results are cut.
constexpr int kGNMaxStringLength = 1024 * 100;

// A byte string in a reference-counted object, so that text can live in the engine's containers.
class GNString : public GNObject {
public:
    GNString();
    // A null text gives the empty string.
    explicit GNString(const char* text);
    explicit GNString(const std::string& text);
    GNString(const GNString& other);
    ~GNString() override;

    GNString& operator=(const GNString& other);

    // Autoreleased results.
    static GNString* create(const std::string& text);
    static GNString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Null when data is null; the text ends at the first zero byte.
    static GNString* createWithData(const unsigned char* data, unsigned long length);
    // The whole file, found through the file lookup; null when it cannot be read. The text ends at the
    // first zero byte.
    static GNString* createWithContentsOfFile(const char* fileName);

    bool initWithFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // False, text unchanged, when the formatting buffer cannot be had.
    bool initWithFormatAndValist(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    const char* getCString() const;
    uint32_t length() const;

    // Number readings give 0 for the empty text and for text without a leading number.
    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False only for "", "0" and "false".
    bool boolValue() const;

    int compare(const char* text) const;

    bool isEqual(const GNObject* object) override;
    // A new string owned by the caller.
    GNObject* copyWithZone(GNZone* zone) override;
    void acceptVisitor(GNDataVisitor& visitor) override;

private:
    std::string mString;
};

} // namespace gannet
