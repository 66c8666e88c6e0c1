/*
 * Checks reading a file into a buffer that the caller owns. A failed read returns null and sets
 * the size to 0, and the size pointer itself may be null.
 */
#include "service/util/ReadFileData.h"

#include "support/LogCapture.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReadFileDataTest, AnEmptyPathOrAMissingFileGivesNothing) {
    kmtest::ResourceFolders folders;
    // Starts at 99 so that a size left unwritten would show.
    int64_t size = 99;
    EXPECT_EQ(mvutil::readFileData("", &size, false), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(mvutil::readFileData("", nullptr, false), nullptr);

    gannet::GNFileUtils* files = gannet::GNFileUtils::sharedFileUtils();
    // The popup setting must come out as it went in, whichever value it had.
    for (bool notify : {true, false}) {
        files->setPopupNotify(notify);
        kmtest::LogCapture capture;
        size = 99;
        EXPECT_EQ(mvutil::readFileData("missing.bin", &size, true), nullptr);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(capture.take(), "");
        EXPECT_EQ(files->isPopupNotify(), notify);
    }
}

TEST(ReadFileDataTest, AWholeFileIsTheCallersToFree) {
    kmtest::ResourceFolders folders;
    folders.addResource("data.bin", std::string("a\0b", 3));
    int64_t size = 0;
    std::unique_ptr<unsigned char[]> bytes = mvutil::readFileData("data.bin", &size, false);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()), size), std::string("a\0b", 3));
    // release() gives up ownership first; otherwise the pointer would free the same bytes again.
    mvutil::freeFileData(bytes.release());
    EXPECT_NE(mvutil::readFileData("data.bin", nullptr, true), nullptr);
}

} // namespace
