#include "service/platform/linux/IcuLibrary.h"

#include "service/platform/linux/LazyLibrary.h"

#include <unicode/uvernum.h>

// ICU's functions carry its major version in their exported names (udat_open is udat_open_72); the
// header's renaming gives the name, which the second step turns into text.
#define ICU_EXPORTED_NAME(function) ICU_EXPORTED_NAME_TEXT(function)
#define ICU_EXPORTED_NAME_TEXT(function) #function

namespace mvinternal {

namespace {

// The formatting library of the version the program was built with; it brings the common library, where
// the string conversion lives, as its dependency.
const char* const kLibraryName = "libicui18n.so." U_ICU_VERSION_SHORT;

} // namespace

const IcuLibrary* IcuLibrary::get() {
    static const IcuLibrary* library = keepIfOpened(new IcuLibrary(), &IcuLibrary::open);
    return library;
}

bool IcuLibrary::open() {
    LazyLibrary library(kLibraryName, "MVDATE");
    if (!library.open()) {
        return false;
    }
    library.resolve(dateFormatOpen, ICU_EXPORTED_NAME(udat_open));
    library.resolve(dateFormatFormat, ICU_EXPORTED_NAME(udat_format));
    library.resolve(dateFormatClose, ICU_EXPORTED_NAME(udat_close));
    library.resolve(stringToUtf8, ICU_EXPORTED_NAME(u_strToUTF8));
    library.resolve(numberFormatOpen, ICU_EXPORTED_NAME(unum_open));
    library.resolve(numberFormatCurrency, ICU_EXPORTED_NAME(unum_formatDoubleCurrency));
    library.resolve(numberFormatClose, ICU_EXPORTED_NAME(unum_close));
    return library.finish();
}

} // namespace mvinternal
