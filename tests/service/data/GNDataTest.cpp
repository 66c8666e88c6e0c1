/*
 * Checks who owns the bytes in a GNData: with true as the last argument it copies them, with false
 * it takes over the caller's array. Null bytes with a size above 0 are refused and leave the
 * object empty.
 */
#include "service/data/GNData.h"

#include "gannet/base/GNPoolManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using mvutil::GNData;

namespace {

class GNDataTest : public testing::Test {
protected:
    void SetUp() override { gannet::GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { gannet::GNPoolManager::purgePoolManager(); }
};

} // namespace

TEST_F(GNDataTest, CopyKeepsItsOwnBytesAndTakingOverOwnsTheCallersBuffer) {
    unsigned char source[] = {1, 2, 3};
    GNData* copied = GNData::create(3, source, true);
    source[0] = 9;
    ASSERT_EQ(copied->getSize(), 3u);
    EXPECT_EQ(copied->getBytes()[0], 1);

    // Freed by the object; the sanitizer reports a leak or a second free otherwise.
    auto* owned = new unsigned char[2]{4, 5};
    GNData* taken = GNData::create(2, owned, false);
    EXPECT_EQ(taken->getBytes(), owned);
    // Setting new data gives up the adopted array, so owned must not be used after this call. The
    // first byte is now 9 because source was changed above, after the first copy was made.
    taken->setData(3, source, true);
    EXPECT_EQ(taken->getBytes()[0], 9);
}

TEST_F(GNDataTest, NewDataIsEmptyAndNullBytesWithASizeAreRefused) {
    GNData empty;
    EXPECT_EQ(empty.getSize(), 0u);
    EXPECT_EQ(empty.getBytes(), nullptr);

    kmtest::LogCapture capture;
    GNData* refused = GNData::create(4, nullptr, true);
    EXPECT_EQ(capture.take(), "Gannet: Error: Assert failed: GNData: no bytes for a size above 0\n");
    EXPECT_EQ(refused->getSize(), 0u);
    EXPECT_EQ(refused->getBytes(), nullptr);
}
