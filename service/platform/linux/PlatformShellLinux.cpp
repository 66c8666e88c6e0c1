// Links through the desktop's opener (SDL starts xdg-open without a shell), the screen saver through SDL,
// dates and prices through ICU, the sound libraries' diagnostics through ALSA's error hook.

#include "service/platform/PlatformShell.h"
#include "service/platform/UrlOpener.h"
#include "service/platform/linux/IcuLibrary.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <dlfcn.h>

namespace mvinternal {

namespace {

class SDLUrlOpener : public UrlOpener {
public:
    // SDL_OpenURL returns 0 on success, so the comparison turns its result into true for success.
    bool open(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }
};

// ALSA's error hook: snd_lib_error_set_handler and the handler type it takes.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

// Does nothing with the message. Its signature has to match AlsaErrorHandler, variable arguments
// included, because ALSA calls it through that pointer.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

std::string toUtf8(const IcuLibrary& icu, const UChar* text, int32_t length, UErrorCode status);

// An empty string stands for each failure: no ICU library, a formatter that will not open, or text
// that outgrows a buffer.
std::string formatDate(int64_t secondsSince1970, const std::string& locale, UDateFormatStyle dateStyle,
                       UDateFormatStyle timeStyle) {
    const IcuLibrary* icu = IcuLibrary::get();
    if (!icu) {
        return std::string();
    }
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes the time style before the date style, the reverse of this function's own
    // parameters. The null zone id selects the default time zone.
    UDateFormat* format =
        icu->dateFormatOpen(timeStyle, dateStyle, locale.c_str(), nullptr, -1, nullptr, -1, &status);
    if (U_FAILURE(status)) {
        return std::string();
    }
    UChar text[256];
    // UDate counts milliseconds as a double, so 86400 seconds become 86400000.0. Text longer than
    // the buffer sets a failure in status, which toUtf8 turns into an empty string.
    const int32_t length = icu->dateFormatFormat(format, static_cast<UDate>(secondsSince1970) * 1000.0, text,
                                                 sizeof(text) / sizeof(text[0]), nullptr, &status);
    // Closed before status is looked at, so a failed format releases the formatter too.
    icu->dateFormatClose(format);
    return toUtf8(*icu, text, length, status);
}

std::string toUtf8(const IcuLibrary& icu, const UChar* text, int32_t length, UErrorCode status) {
    if (U_FAILURE(status)) {
        return std::string();
    }
    char utf8[1024];
    int32_t utf8Length = 0;
    icu.stringToUtf8(utf8, sizeof(utf8), &utf8Length, text, length, &status);
    if (U_FAILURE(status) || utf8Length > static_cast<int32_t>(sizeof(utf8))) {
        return std::string();
    }
    // Built from the length and not from a terminator: text that exactly fills the buffer gets no
    // closing zero, and ICU reports that as a mere warning.
    return std::string(utf8, static_cast<size_t>(utf8Length));
}

} // namespace

template <> UrlOpener& PlatformSeam<UrlOpener>::native() {
    static SDLUrlOpener opener;
    return opener;
}

void setIdleTimerDisabled(bool disabled) {
    if (disabled) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

std::string formatCurrency(const std::string& decimalPrice, const std::string& currencyCode,
                           const std::string& locale) {
    const IcuLibrary* icu = IcuLibrary::get();
    // The code is copied below as exactly three characters, so another length is turned away
    // first.
    if (!icu || currencyCode.size() != 3) {
        return std::string();
    }
    char* end = nullptr;
    const double value = std::strtod(decimalPrice.c_str(), &end);
    // strtod stops at the first character it cannot read, so "1.99 USD" leaves end short of the
    // string's end and is refused. The empty string needs its own test, since there start and end
    // are the same place.
    if (decimalPrice.empty() || end != decimalPrice.c_str() + decimalPrice.size()) {
        return std::string();
    }
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* format = icu->numberFormatOpen(UNUM_CURRENCY, nullptr, 0, locale.c_str(), nullptr, &status);
    if (U_FAILURE(status)) {
        return std::string();
    }
    // ICU takes the currency code without a length, so the fourth element must be the closing
    // zero.
    const UChar currency[4] = {static_cast<UChar>(currencyCode[0]), static_cast<UChar>(currencyCode[1]),
                               static_cast<UChar>(currencyCode[2]), 0};
    UChar text[128];
    const int32_t length = icu->numberFormatCurrency(format, value, const_cast<UChar*>(currency), text,
                                                     sizeof(text) / sizeof(text[0]), nullptr, &status);
    icu->numberFormatClose(format);
    return toUtf8(*icu, text, length, status);
}

std::string formatShortDate(int64_t secondsSince1970, const std::string& locale) {
    return formatDate(secondsSince1970, locale, UDAT_SHORT, UDAT_NONE);
}

// Differs from the short form in that it asks for a time as well; UDAT_NONE there leaves the time
// out.
std::string formatLongDateTime(int64_t secondsSince1970, const std::string& locale) {
    return formatDate(secondsSince1970, locale, UDAT_LONG, UDAT_MEDIUM);
}

void quietSoundLibraryDiagnostics() {
    // The library the sound backends load later, opened now for its process-wide hook and never closed; a
    // host without it has nothing to quiet.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) {
        return;
    }
    // If the symbol is missing, dlsym gives null and the library's own handler stays in place.
    if (auto setHandler = reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        setHandler(ignoreAlsaError);
    }
}

} // namespace mvinternal
