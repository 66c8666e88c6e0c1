// The maker's news: the page's address, the item counts from the news server, and the page itself.

#include "service/platform/FrameworkWrapper.h"

#include "gannet/support/GNUserDefault.h"
#include "service/framework/StringConversion.h"
#include "service/platform/NativeMessageHandlerPlatform.h"
#include "service/platform/NewsView.h"
#include "service/platform/Platform.h"
#include "service/util/StringUtils.h"

#include <ctime>
#include <regex>

namespace mvinternal {

namespace {

// Written by showNewsPage and read by getNewsPageUrl; both must use the same keys, or the server
// is told the wrong last visit.
const char* const kNewsLastViewedKey = "framework.news.lastviewed";
const char* const kNewsLastViewedVersionKey = "framework.news.lastviewed.version";
// Longer answers are not the counts this reader expects.
constexpr size_t kMaxNewsAnswerLength = 254;

// Walks the bytes one character at a time: the lead byte gives the number of following bytes, and
// their bits are gathered into a code point that is then checked for range. Empty input passes.
bool isUtf8(const unsigned char* bytes, size_t length) {
    size_t i = 0;
    while (i < length) {
        const unsigned char lead = bytes[i];
        size_t following = 0;
        uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            following = 1;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            following = 2;
            codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            following = 3;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        // Refuses a character cut off by the end before its bytes are read. With two bytes left
        // and a lead that needs two more, 2 <= 2 holds and the text is rejected.
        if (length - i <= following) {
            return false;
        }
        for (size_t k = 1; k <= following; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return false;
            }
            // Each following byte adds six bits. For E2 82 AC the value goes from 0x02 to 0x82 to
            // 0x20AC.
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        // Indexed by the number of following bytes: a value below its entry was written longer
        // than needed. E0 80 80 gives 0, which is under 0x800, and is refused. Surrogates are
        // refused as well.
        const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[following] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += following + 1;
    }
    return true;
}

// The number of the last "name":"digits" in the text; 0 when there is none or it is too large.
int32_t lastCount(const std::string& text, const std::regex& pattern) {
    int32_t count = 0;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern); match != std::sregex_iterator();
         ++match) {
        // Group 1 holds digits only, so a sign cannot get in. Later matches are read into the same
        // variable: with "news":"3" followed by "news":"5" the result is 5.
        stringToInt((*match)[1].str(), count);
    }
    return count;
}

} // namespace

std::string FrameworkWrapper::getNewsPageUrl(const std::string& baseAddress, const std::string& platform) {
    using mvutil::StringUtils;
    gannet::GNUserDefault* defaults = gannet::GNUserDefault::sharedUserDefault();
    // A stored empty text counts the same as a missing one; both ask for the news since "0", the
    // start of the time count.
    std::string since = defaults->getStringForKey(kNewsLastViewedKey, "");
    if (since.empty()) {
        since = "0";
    }
    // The version sent is the one that last showed the page; the running version stands in only
    // until a visit has been stored.
    std::string version = defaults->getStringForKey(kNewsLastViewedVersionKey, "");
    if (version.empty()) {
        version = getVersionNumber();
    }
    const std::string base =
        baseAddress.empty()
            ? "https://" + Platform::getConfigValue("framework.news.host", "news.kestrelmoor.invalid") + "/newsletter/"
            : baseAddress;
    // Every value is encoded: none of them may add parameters of its own to the address.
    return base + "?webview&platform=" + StringUtils::percentEncode(platform.empty() ? "linux" : platform) +
           "&lang=" + StringUtils::percentEncode(getCurrentLocale()) +
           "&app=" + StringUtils::percentEncode(getPackageName()) +
           "&version=" + StringUtils::percentEncode(version) + "&since=" + StringUtils::percentEncode(since);
}

std::pair<int32_t, int32_t> FrameworkWrapper::readNewsCounts(int32_t status, const unsigned char* body,
                                                             size_t length) {
    // The cheap tests come first, and the length is bounded before the bytes are scanned. An empty
    // body whose pointer is null is answered here too.
    if (status != 200 || !body || length > kMaxNewsAnswerLength || !isUtf8(body, length)) {
        return {0, 0};
    }
    // Compiled once, on first use. The digits must be in quotes: "news":"3" counts, while "news":3
    // does not match and leaves 0.
    static const std::regex news("\"news\"\\s*:\\s*\"(\\d+)\"");
    static const std::regex updates("\"updates\"\\s*:\\s*\"(\\d+)\"");
    // The body has no terminating zero, so its length has to be given.
    const std::string text(reinterpret_cast<const char*>(body), length);
    return {lastCount(text, news), lastCount(text, updates)};
}

void FrameworkWrapper::checkNewsItems(int32_t receiverId, int32_t callbackId, const std::string& platform,
                                      const std::string& baseAddress) {
    httpGetRequest(
        [receiverId, callbackId](int32_t status, std::vector<unsigned char> body) {
            // A failed request arrives with status 0 and yields two zeros, so the receiver gets
            // its two numbers in that case as well.
            const auto [news, updates] = readNewsCounts(status, body.data(), body.size());
            NativeMessageHandlerPlatform::fireNativeCallback(receiverId, callbackId, "",
                                                             {std::to_string(news), std::to_string(updates)});
        },
        getNewsPageUrl(baseAddress, platform) + "&itemCount");
}

void FrameworkWrapper::showNewsPage(int32_t receiverId, int32_t callbackId, const std::string& platform,
                                    const std::string& baseAddress) {
    // The address must be built before the new time is stored. Otherwise "since" would name this
    // very moment, and the page would be asked for news since now instead of since the last visit.
    NewsView::createWithCallbackObject(receiverId, callbackId, getNewsPageUrl(baseAddress, platform));
    gannet::GNUserDefault* defaults = gannet::GNUserDefault::sharedUserDefault();
    defaults->setStringForKey(kNewsLastViewedKey, std::to_string(static_cast<long long>(std::time(nullptr))));
    defaults->setStringForKey(kNewsLastViewedVersionKey, getVersionNumber());
    defaults->flush();
}

} // namespace mvinternal
