#pragma once

// An application picture by name, as the platform's image views take it: its name and its size in points.
// Main thread only.

#include "gannet/base/GNGeometry.h"

#include <string>
#include <utility>

namespace mvinternal {

class PlatformImage {
public:
    PlatformImage() = default;
    PlatformImage(std::string name, const gannet::GNSize& size) : mName(std::move(name)), mSize(size), mLoaded(true) {}

    // The picture of the resources under the name (".png" added when it names no file type); not loaded,
    // of size zero, when there is none or it cannot be read.
    static PlatformImage imageNamed(const std::string& name);

    const std::string& getName() const { return mName; }
    const gannet::GNSize& getSize() const { return mSize; }
    bool isLoaded() const { return mLoaded; }

private:
    std::string mName;
    gannet::GNSize mSize;
    bool mLoaded = false;
};

} // namespace mvinternal
