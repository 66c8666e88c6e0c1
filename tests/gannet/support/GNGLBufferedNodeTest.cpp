/*
 * Checks that a slot number past the last one is refused with one logged assertion per call, while
 * the node's object names and sizes stay zero.
 */
#include "gannet/support/GNGLBufferedNode.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace gannet;

// Uploads themselves need a GL context; these cases must not reach GL at all.
TEST(GNGLBufferedNodeTest, SlotPastTheLastAssertsAndTouchesNoBuffer) {
    GNGLBufferedNode node;
    const unsigned char data[8] = {};
    kmtest::LogCapture log;
    node.setGLBufferData(data, sizeof(data), 4);
    // A far slot as well as slot 4, so the expected log holds the message twice.
    node.setGLIndexData(data, sizeof(data), 100);
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: GNGLBufferedNode: buffer slot out of range\n"
                          "Gannet: Error: Assert failed: GNGLBufferedNode: buffer slot out of range\n");
    for (uint32_t slot = 0; slot < GNGLBufferedNode::kSlotCount; ++slot) {
        EXPECT_EQ(node.mBufferObject[slot], 0u);
        EXPECT_EQ(node.mBufferSize[slot], 0u);
        EXPECT_EQ(node.mIndexBufferObject[slot], 0u);
        EXPECT_EQ(node.mIndexBufferSize[slot], 0u);
    }
}
