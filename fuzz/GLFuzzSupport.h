#pragma once

// For harnesses whose input becomes drawing nodes: one headless GL ES context for the whole run, a scratch
// resource folder, and the autoreleased objects of each input dropped after it.

#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/support/GNImage.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kmfuzz {

class HeadlessGL {
public:
    // Exits when no context can be had: every input would fail the same way.
    HeadlessGL() {
        gannet::GNWindowOptions options;
        options.headless = true;
        std::string error;
        mWindow = gannet::GNPlatformWindow::create(options, &error);
        if (!mWindow) {
            std::fprintf(stderr, "no headless GL context: %s\n", error.c_str());
            std::exit(1);
        }
        mWindow->makeCurrent();
        gannet::GNPoolManager::sharedPoolManager()->push();
    }

    // Drops what the last input autoreleased.
    static void drainPool() {
        gannet::GNPoolManager::sharedPoolManager()->pop();
        gannet::GNPoolManager::sharedPoolManager()->push();
    }

private:
    std::unique_ptr<gannet::GNPlatformWindow> mWindow;
};

// A folder for the files an input names, removed with them at exit.
class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/km-fuzz-XXXXXX";
        if (mkdtemp(pattern)) {
            mPath = pattern;
        }
    }
    ~ScratchFolder() {
        for (const std::string& name : mNames) {
            unlink(path(name).c_str());
        }
        if (!mPath.empty()) {
            rmdir(mPath.c_str());
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return mPath; }
    std::string path(const std::string& name) const { return mPath + "/" + name; }

    // The file's path; the bytes replace what it held.
    std::string write(const std::string& name, const void* bytes, size_t size) {
        remember(name);
        FILE* file = std::fopen(path(name).c_str(), "wb");
        if (file) {
            std::fwrite(bytes, 1, size, file);
            std::fclose(file);
        }
        return path(name);
    }

    // A PNG of columns x rows tiles of tileSize pixels, each tile a different colour.
    std::string writeTileImage(const std::string& name, int columns, int rows, int tileSize) {
        remember(name);
        const int width = columns * tileSize;
        const int height = rows * tileSize;
        std::vector<unsigned char> pixels;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int tile = y / tileSize * columns + x / tileSize;
                pixels.insert(pixels.end(), {static_cast<unsigned char>(tile * 40), static_cast<unsigned char>(255 - tile * 30),
                                             static_cast<unsigned char>(tile * 70), 255});
            }
        }
        auto* image = new gannet::GNImage();
        if (image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), gannet::GNImage::kFmtRawData,
                                     width, height, 8)) {
            image->saveToFile(path(name).c_str(), false);
        }
        image->release();
        return path(name);
    }

private:
    void remember(const std::string& name) {
        for (const std::string& known : mNames) {
            if (known == name) {
                return;
            }
        }
        mNames.push_back(name);
    }

    std::string mPath;
    std::vector<std::string> mNames;
};

} // namespace kmfuzz
