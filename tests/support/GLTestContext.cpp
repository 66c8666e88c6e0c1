#include "support/GLTestContext.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace kmtest {

gannet::GNPlatformWindow& GLTestContext::current() {
    static std::unique_ptr<gannet::GNPlatformWindow> window;
    if (!window) {
        gannet::GNWindowOptions options;
        options.headless = true;
        options.stencilBits = 8;
        std::string error;
        window = gannet::GNPlatformWindow::create(options, &error);
        if (!window) {
            std::fprintf(stderr, "no headless GL context: %s\n", error.c_str());
            std::abort();
        }
    }
    window->makeCurrent();
    return *window;
}

std::string GLTestContext::saveForInspection(const std::string& name, const std::vector<uint8_t>& rgba,
                                             int width, int height) {
    namespace fs = std::filesystem;
    fs::path folder = fs::current_path() / "drawn";
    fs::create_directories(folder);
    fs::path path = folder / (name + ".ppm");
    // A binary PPM (RGB) needs no codec; good enough for eyes.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return {};
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        std::fwrite(&rgba[i], 1, 3, file);
    }
    std::fclose(file);
    return path.string();
}

} // namespace kmtest
