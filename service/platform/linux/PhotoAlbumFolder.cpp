// The gallery is the folder "gallery" in the writable folder; pictures are numbered IMG_0001.jpg on.

#include "service/platform/PhotoAlbum.h"

#include "gannet/support/GNFileUtils.h"
#include "service/platform/Platform.h"

#include <cstdio>
#include <filesystem>

namespace mvinternal {

namespace {

class FolderPhotoAlbum : public PhotoAlbum {
public:
    // Fills address only on success and error only on failure. The folder is made first, since the
    // picture is written straight into it.
    bool addJpeg(const std::vector<unsigned char>& jpeg, std::string* address, std::string* error) override {
        const std::string folder = gannet::GNFileUtils::sharedFileUtils()->getWritablePath() + "gallery/";
        if (!Platform::createDirectories(folder)) {
            *error = "cannot make the folder " + folder;
            return false;
        }
        const std::string path = folder + freeName(folder);
        if (!gannet::GNFileUtils::writeFileAtomically(path, jpeg.data(), jpeg.size())) {
            *error = "cannot write " + path;
            return false;
        }
        *address = "file://" + path;
        return true;
    }

private:
    // Counts up from 1 and takes the first name not in use: with IMG_0001.jpg and IMG_0003.jpg
    // present it gives IMG_0002.jpg, so a deleted picture's number is used again.
    static std::string freeName(const std::string& folder) {
        char name[32];
        std::error_code ignored;
        for (unsigned number = 1;; ++number) {
            // Four digits are the minimum, not a limit: 10000 gives IMG_10000.jpg, and even a
            // ten-digit number fits the buffer.
            std::snprintf(name, sizeof(name), "IMG_%04u.jpg", number);
            // With an error code exists does not throw but returns false, so a failed check ends
            // the search with this name.
            if (!std::filesystem::exists(folder + name, ignored)) {
                return name;
            }
        }
    }
};

} // namespace

template <> PhotoAlbum& PlatformSeam<PhotoAlbum>::native() {
    static FolderPhotoAlbum album;
    return album;
}

} // namespace mvinternal
