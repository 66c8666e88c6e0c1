/*
 * Saves drawn pixels as a PNG and judges them against a stored PNG with a tolerance per channel.
 * matchesReference() first goes through keepDrawnPicture(), so the drawn file exists for
 * inspection or copying whatever the comparison says. It then either makes that file the reference
 * or loads the reference and compares pixel by pixel. Outcomes are returned as gtest assertion
 * results whose messages name the files concerned.
 */
#include "support/ReferenceImage.h"

#include "gannet/support/GNImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kmtest {

namespace {

// Expects four bytes per pixel, width * height * 4 in all. False means that either the pixels were
// not accepted or the file was not written.
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    gannet::GNImage image;
    if (!image.initWithImageData(rgba.data(), static_cast<int>(rgba.size()), gannet::GNImage::kFmtRawData, width,
                                 height, 8)) {
        return false;
    }
    return image.saveToFile(path.c_str(), true);
}

} // namespace

::testing::AssertionResult keepDrawnPicture(const std::string& name, const std::vector<uint8_t>& rgba, int width,
                                            int height) {
    namespace fs = std::filesystem;
    const fs::path drawnFolder = fs::current_path() / "drawn";
    // Does nothing when the folder exists; a real failure throws instead of returning an assertion
    // failure.
    fs::create_directories(drawnFolder);
    const std::string drawn = (drawnFolder / (name + ".png")).string();
    if (!writePng(drawn, rgba, width, height)) {
        return ::testing::AssertionFailure() << "could not write " << drawn;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult matchesReference(const std::string& name, const std::vector<uint8_t>& rgba, int width,
                                            int height, int tolerance) {
    namespace fs = std::filesystem;
    if (::testing::AssertionResult kept = keepDrawnPicture(name, rgba, width, height); !kept) {
        return kept;
    }
    // Must be built the same way as in keepDrawnPicture(), since the copy below reads this file.
    const std::string drawn = (fs::current_path() / "drawn" / (name + ".png")).string();

    const fs::path reference = fs::path(KM_TEST_SOURCE_DIR) / "reference" / (name + ".png");
    const char* update = std::getenv("KM_UPDATE_REFERENCES");
    // Only the exact value "1" rewrites; unset, "0" or "true" all lead to the comparison.
    if (update && std::strcmp(update, "1") == 0) {
        fs::create_directories(reference.parent_path());
        fs::copy_file(drawn, reference, fs::copy_options::overwrite_existing);
        return ::testing::AssertionSuccess() << "reference " << reference << " rewritten";
    }

    gannet::GNImage expected;
    if (!expected.initWithImageFile(reference.c_str(), gannet::GNImage::kFmtPng)) {
        return ::testing::AssertionFailure() << "no reference image " << reference << " (drawn: " << drawn
                                             << "; KM_UPDATE_REFERENCES=1 makes it the reference)";
    }
    // The loop below indexes both buffers with the drawn size, so the sizes have to agree first.
    if (expected.getWidth() != width || expected.getHeight() != height) {
        return ::testing::AssertionFailure() << "reference is " << expected.getWidth() << "x" << expected.getHeight()
                                             << ", drawn " << width << "x" << height;
    }

    const unsigned char* want = expected.getData();
    const int wantComponents = expected.getNumberOfComponents();
    int worst = 0;
    long differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // At width 10, x 3 and y 2 give pixel 23: byte 92 in the drawn data, byte 69 in a
            // reference with three components.
            const size_t pixel = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            int difference = 0;
            for (int c = 0; c < 3; ++c) {
                // The pixel counts by its worst channel, alpha left out. Differences of 1, 3 and 0
                // give 3, which fails tolerance 2 but passes tolerance 3.
                difference = std::max(difference, std::abs(static_cast<int>(rgba[pixel * 4 + c]) -
                                                            static_cast<int>(want[pixel * wantComponents + c])));
            }
            if (difference > tolerance) {
                // Rows are scanned from the top, so this keeps the topmost differing pixel,
                // leftmost in its row.
                if (differing == 0) {
                    firstX = x;
                    firstY = y;
                }
                ++differing;
            }
            worst = std::max(worst, difference);
        }
    }
    if (differing > 0) {
        return ::testing::AssertionFailure() << differing << " pixels differ by more than " << tolerance
                                             << " (worst " << worst << ", first at x " << firstX << " y " << firstY
                                             << " from the top); drawn: " << drawn << ", reference: " << reference;
    }
    return ::testing::AssertionSuccess();
}

} // namespace kmtest
