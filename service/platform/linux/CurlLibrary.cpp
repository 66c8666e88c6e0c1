/*
 * Opens libcurl at run time and fills a table of function pointers that the HTTP code calls
 * instead of linked symbols. The first call of get does the work, and later calls share its
 * result.
 */
#include "service/platform/linux/CurlLibrary.h"

#include "gannet/support/GNLog.h"
#include "service/platform/linux/LazyLibrary.h"

namespace mvinternal {

namespace {

const char* const kLibraryName = "libcurl.so.4";

} // namespace

// The static is initialised once even when several threads arrive together; the others wait for
// it. A null result is kept as well, so a failed opening is not tried again during the run.
const CurlLibrary* CurlLibrary::get() {
    // Never closed: transfers may still be let go while the program ends.
    static const CurlLibrary* library = keepIfOpened(new CurlLibrary(), &CurlLibrary::open);
    return library;
}

bool CurlLibrary::open() {
    LazyLibrary library(kLibraryName, "MVHTTP");
    if (!library.open()) {
        return false;
    }
    // The member's type comes from curl's header, but the name is plain text the compiler cannot
    // match to it, so each pair has to be kept in step by hand.
    library.resolve(globalInit, "curl_global_init");
    library.resolve(easyInit, "curl_easy_init");
    library.resolve(easySetopt, "curl_easy_setopt");
    library.resolve(easyGetinfo, "curl_easy_getinfo");
    library.resolve(easyPerform, "curl_easy_perform");
    library.resolve(easyCleanup, "curl_easy_cleanup");
    library.resolve(easyStrerror, "curl_easy_strerror");
    library.resolve(slistAppend, "curl_slist_append");
    library.resolve(slistFreeAll, "curl_slist_free_all");
    library.resolve(mimeInit, "curl_mime_init");
    library.resolve(mimeAddpart, "curl_mime_addpart");
    library.resolve(mimeName, "curl_mime_name");
    library.resolve(mimeData, "curl_mime_data");
    library.resolve(mimeFilename, "curl_mime_filename");
    library.resolve(mimeType, "curl_mime_type");
    library.resolve(mimeFree, "curl_mime_free");
    library.resolve(multiInit, "curl_multi_init");
    library.resolve(multiAddHandle, "curl_multi_add_handle");
    library.resolve(multiRemoveHandle, "curl_multi_remove_handle");
    library.resolve(multiPerform, "curl_multi_perform");
    library.resolve(multiInfoRead, "curl_multi_info_read");
    library.resolve(multiPoll, "curl_multi_poll");
    library.resolve(multiWakeup, "curl_multi_wakeup");
    library.resolve(multiCleanup, "curl_multi_cleanup");
    // Checked before the first call through the table, because a function that was not found
    // leaves no pointer to call.
    if (!library.finish()) {
        return false;
    }
    // libcurl wants its global setup done before other use, so it happens here, before get hands
    // the table to anyone.
    const CURLcode initialised = globalInit(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK) {
        gannet::gnLogError("MVHTTP: %s does not start: %s", kLibraryName, easyStrerror(initialised));
        return false;
    }
    return true;
}

} // namespace mvinternal
