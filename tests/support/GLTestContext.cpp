/*
 * Keeps one headless window for the whole process and makes its context current on each request.
 * If no context was current before, the cached GL state is dropped and a director that has a view
 * sets its defaults again. The same request logs the running test's name; a separate helper writes
 * pixels to an image file.
 */
#include "support/GLTestContext.h"

#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNGLStateCache.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace kmtest {

namespace {

void logTestTakingTheContext() {
    const char* log = std::getenv("KM_GL_TEST_LOG");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test gtest has no current test info, so there is no name to write.
    if (!log || !test) {
        return;
    }
    static std::string lastLogged;
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Only the last name is kept, which is enough because one test's repeated calls come in a row.
    if (name == lastLogged) {
        return;
    }
    if (FILE* file = std::fopen(log, "a")) {
        std::fprintf(file, "%s\n", name.c_str());
        std::fclose(file);
    }
    lastLogged = std::move(name);
}

} // namespace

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
    // Must be read before makeCurrent, which would hide that no context was current.
    const bool taken = !gannet::GNPlatformWindow::hasCurrentContext();
    window->makeCurrent();
    if (taken) {
        // What a test set up without a context reached no GL: the cache and the director's defaults.
        gannet::gnGLInvalidateStateCache();
        gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
        if (director->getOpenGLView()) {
            director->setGLDefaultValues();
        }
    }
    logTestTakingTheContext();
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
    // An empty path tells the caller that the file could not be opened.
    if (!file) {
        return {};
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    // Writes three bytes of each four and drops alpha; the bound leaves out an incomplete last
    // pixel.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        std::fwrite(&rgba[i], 1, 3, file);
    }
    std::fclose(file);
    return path.string();
}

} // namespace kmtest
