#pragma once

// ICU's date and currency formatting, opened when the first date is formatted rather than when the program starts: only
// a few screens show a date, and ICU's libraries with their data are among the largest the program would
// otherwise load and relocate before its first frame. Any thread.

#include <unicode/udat.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

namespace mvinternal {

class IcuLibrary {
public:
    // The opened library; null, after one error line, when it cannot be opened or lacks a function.
    static const IcuLibrary* get();

    decltype(&udat_open) dateFormatOpen = nullptr;
    decltype(&udat_format) dateFormatFormat = nullptr;
    decltype(&udat_close) dateFormatClose = nullptr;
    decltype(&u_strToUTF8) stringToUtf8 = nullptr;
    decltype(&unum_open) numberFormatOpen = nullptr;
    decltype(&unum_formatDoubleCurrency) numberFormatCurrency = nullptr;
    decltype(&unum_close) numberFormatClose = nullptr;

private:
    IcuLibrary() = default;
    bool open();
};

} // namespace mvinternal
