/*
 * Checks how the matrix stack grows, pops and recovers after release. A fixture initializes one
 * stack before a test and releases it afterwards, so tests share no state. Matrices carry their
 * push number as x translation, which lets a value read back through top identify the push it came
 * from.
 */
#include "gannet/support/mxMatrixStack.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace gannet;

namespace {

mxMat4 numbered(int n) {
    mxMat4 m;
    mxMat4Translation(&m, float(n), 0, 0);
    return m;
}

class mxMatrixStackTest : public testing::Test {
protected:
    void SetUp() override { mx_mat4_stack_initialize(&stack); }
    void TearDown() override { mx_mat4_stack_release(&stack); }
    mx_mat4_stack stack;
};

} // namespace

TEST_F(mxMatrixStackTest, NewStackIsEmptyWithThirtySlots) {
    EXPECT_EQ(stack.capacity, 30);
    EXPECT_EQ(stack.item_count, 0);
    EXPECT_EQ(stack.top, nullptr);
}

TEST_F(mxMatrixStackTest, GrowsByFiftyWhenAPushFillsItAndKeepsEveryMatrix) {
    struct Step {
        int pushes;
        // Growth happens in the push that takes the last free slot, not in the one after it: push
        // 29 leaves 30 slots, push 30 gives 80, push 80 gives 130.
        int capacity;
    } steps[] = {{29, 30}, {30, 80}, {79, 80}, {80, 130}, {130, 180}};
    int pushed = 0;
    for (const Step& step : steps) {
        while (pushed < step.pushes) {
            mxMat4 m = numbered(pushed);
            mx_mat4_stack_push(&stack, &m);
            ++pushed;
        }
        EXPECT_EQ(stack.capacity, step.capacity) << "after " << pushed << " pushes";
        EXPECT_EQ(stack.item_count, pushed);
        // Growing may move the storage, so top must point into the current array. A mismatch ends
        // the test before top is dereferenced.
        ASSERT_EQ(stack.top, &stack.stack[pushed - 1]);
        EXPECT_EQ(stack.top->mat[12], float(pushed - 1));
    }
    for (int i = pushed - 1; i >= 0; --i) {
        ASSERT_NE(stack.top, nullptr);
        EXPECT_EQ(stack.top->mat[12], float(i));
        mx_mat4_stack_pop(&stack);
    }
    EXPECT_EQ(stack.item_count, 0);
    EXPECT_EQ(stack.top, nullptr);
}

TEST_F(mxMatrixStackTest, PushingTheTopWhileTheStorageGrowsCopiesIt) {
    mxMat4 first = numbered(7);
    mx_mat4_stack_push(&stack, &first);
    // The first push is already done, so i = 29 makes the 30th push. Its source lies inside the
    // very storage that this push grows.
    for (int i = 1; i < 30; ++i) {
        mx_mat4_stack_push(&stack, stack.top);
    }
    EXPECT_EQ(stack.capacity, 80);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(stack.stack[i].mat[12], 7.0f) << i;
    }
}

TEST_F(mxMatrixStackTest, PopOfEmptyStackReportsAndChangesNothing) {
    kmtest::LogCapture log;
    mx_mat4_stack_pop(&stack);
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: mx_mat4_stack_pop: the stack is empty\n");
    EXPECT_EQ(stack.item_count, 0);
    EXPECT_EQ(stack.top, nullptr);
}

TEST_F(mxMatrixStackTest, ReleasedStackStartsAfreshOnPush) {
    mxMat4 m = numbered(1);
    mx_mat4_stack_push(&stack, &m);
    mx_mat4_stack_release(&stack);
    EXPECT_EQ(stack.capacity, 0);
    EXPECT_EQ(stack.item_count, 0);
    EXPECT_EQ(stack.top, nullptr);
    // Release leaves a capacity of 0, so this push has to allocate the initial 30 slots again
    // without another initialize call.
    mx_mat4_stack_push(&stack, &m);
    EXPECT_EQ(stack.capacity, 30);
    EXPECT_EQ(stack.item_count, 1);
    EXPECT_EQ(stack.top->mat[12], 1.0f);
}
