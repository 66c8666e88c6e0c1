#pragma once

// Where pictures saved "to the gallery" go.

#include "service/platform/PlatformSeam.h"

#include <string>
#include <vector>

namespace mvinternal {

// Main thread only.
class PhotoAlbum {
public:
    virtual ~PhotoAlbum() = default;
    // Stores a JPEG picture; the saved picture's address on success, else the reason in error.
    virtual bool addJpeg(const std::vector<unsigned char>& jpeg, std::string* address, std::string* error) = 0;
};

using PhotoAlbumSeam = PlatformSeam<PhotoAlbum>;
template <> PhotoAlbum& PlatformSeam<PhotoAlbum>::native();

} // namespace mvinternal
