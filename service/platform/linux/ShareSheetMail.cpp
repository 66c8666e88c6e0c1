// Linux has no share sheet: the title and message go to the desktop's mail program as a new message.
// A mail address cannot carry a picture, so the image is left out.

#include "service/platform/ShareSheet.h"

#include "service/platform/UrlOpener.h"
#include "service/util/StringUtils.h"

namespace mvinternal {

namespace {

class MailShareSheet : public ShareSheet {
public:
    void share(const std::string& title, const std::string& message, const std::string& /*imagePath*/,
               std::function<void()> done) override {
        using mvutil::StringUtils;
        UrlOpenerSeam::get().open("mailto:?subject=" + StringUtils::percentEncode(title) +
                                  "&body=" + StringUtils::percentEncode(message));
        if (done) {
            done();
        }
    }
};

} // namespace

template <> ShareSheet& PlatformSeam<ShareSheet>::native() {
    static MailShareSheet sheet;
    return sheet;
}

} // namespace mvinternal
