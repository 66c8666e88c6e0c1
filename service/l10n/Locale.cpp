/*
 * Holds one process-wide current locale in a function-local static. getCurrentLocale overwrites it
 * with what the framework wrapper reports, while currentLocale hands out a reference to that same
 * object, so a kept reference changes with the next read.
 */
#include "service/l10n/Locale.h"

#include "service/platform/FrameworkWrapper.h"

namespace mvutil {

namespace {

Locale& storedCurrentLocale() {
    static Locale locale("en", "EN");
    return locale;
}

} // namespace

Locale::Locale(const std::string& localeText) {
    // Five characters are the least that hold both pairs: "de_DE" gives "de" and "DE".
    if (localeText.size() > 4) {
        language = localeText.substr(0, 2);
        country = localeText.substr(3, 2);
    } else {
        language = "en";
        country = "US";
    }
}

Locale::Locale(const std::string& languageCode, const std::string& countryCode)
    : language(languageCode), country(countryCode) {}

Locale Locale::getCurrentLocale() {
    storedCurrentLocale() = Locale(mvinternal::FrameworkWrapper::getCurrentLocale());
    return storedCurrentLocale();
}

const Locale& Locale::currentLocale() {
    return storedCurrentLocale();
}

const Locale& Locale::fallbackLocale() {
    static const Locale locale("en", "");
    return locale;
}

} // namespace mvutil
