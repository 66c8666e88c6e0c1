/*
 * Checks the process-wide matrix stacks through their public calls: a mode call picks the current
 * stack, transforms and loads change its top matrix, and push and pop add and remove levels.
 * Results are read back by naming a stack, whichever one is current. Since the stacks and the
 * current mode outlive a test, the fixture frees them before and after. Matrices are column-major,
 * so elements 12 to 14 hold the translation, and many tests use element 12 as a marker.
 */
#include "gannet/support/mxGLMatrix.h"
#include "gannet/support/mxVec3.h"
#include "support/LogCapture.h"
#include "support/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace gannet;
using kmtest::expectFloatsNear;

namespace {

// The stacks are process-wide: every test starts from the state before their first use.
class mxGLMatrixTest : public testing::Test {
protected:
    void SetUp() override { mxGLFreeAll(); }
    void TearDown() override { mxGLFreeAll(); }

    // Reads the top of the named stack without making that stack current. The mode must be a known
    // one: an unknown mode leaves the local matrix unwritten, and its value would be
    // indeterminate.
    static mxMat4 get(unsigned int mode) {
        mxMat4 m;
        mxGLGetMatrix(mode, &m);
        return m;
    }
    static mxMat4 translation(float x, float y, float z) {
        mxMat4 m;
        return *mxMat4Translation(&m, x, y, z);
    }
};

} // namespace

TEST_F(mxGLMatrixTest, FirstReadOfEachStackIsTheIdentity) {
    for (unsigned int mode : {KM_GL_MODELVIEW, KM_GL_PROJECTION, KM_GL_TEXTURE}) {
        // Freeing inside the loop makes this read the first use of the stacks for the later modes
        // too, not just for the first one.
        mxGLFreeAll();
        mxMat4 m = get(mode);
        EXPECT_TRUE(mxMat4IsIdentity(&m)) << std::hex << mode;
    }
}

TEST_F(mxGLMatrixTest, ModelViewIsCurrentUntilAModeIsChosen) {
    mxGLTranslatef(1, 2, 3);
    mxMat4 modelview = get(KM_GL_MODELVIEW);
    mxMat4 projection = get(KM_GL_PROJECTION);
    EXPECT_EQ(modelview.mat[12], 1.0f);
    EXPECT_TRUE(mxMat4IsIdentity(&projection));
}

TEST_F(mxGLMatrixTest, ModeSelectsTheStackThatLaterOperationsChange) {
    struct Case {
        unsigned int mode;
        float x;
    } cases[] = {{KM_GL_PROJECTION, 1}, {KM_GL_TEXTURE, 2}, {KM_GL_MODELVIEW, 3}};
    // Writes all three stacks before reading them back. With separate stacks they hold 1, 2 and 3;
    // if the mode were ignored, one stack would add up to 6.
    for (const Case& c : cases) {
        mxGLMatrixMode(c.mode);
        mxGLTranslatef(c.x, 0, 0);
    }
    for (const Case& c : cases) {
        EXPECT_EQ(get(c.mode).mat[12], c.x) << std::hex << c.mode;
    }
}

TEST_F(mxGLMatrixTest, UnknownModeKeepsTheCurrentStack) {
    mxGLMatrixMode(KM_GL_PROJECTION);
    // This call must be ignored, so the move of 5 lands on projection and does not fall back to
    // model-view, the starting mode.
    mxGLMatrixMode(0x1234);
    mxGLTranslatef(5, 0, 0);
    EXPECT_EQ(get(KM_GL_PROJECTION).mat[12], 5.0f);
    EXPECT_EQ(get(KM_GL_MODELVIEW).mat[12], 0.0f);
}

TEST_F(mxGLMatrixTest, GetMatrixWithUnknownModeLeavesOutUntouched) {
    // The nines are a marker: element 12 still being 9 shows that it was not written.
    mxMat4 out = translation(9, 9, 9);
    mxGLGetMatrix(0x1703, &out);
    EXPECT_EQ(out.mat[12], 9.0f);
}

TEST_F(mxGLMatrixTest, PushCopiesTheTopAndPopRestoresIt) {
    mxGLTranslatef(1, 0, 0);
    mxGLPushMatrix();
    EXPECT_EQ(get(KM_GL_MODELVIEW).mat[12], 1.0f);
    // The move adds to the copied top, 1 + 2 = 3, while the saved level below keeps its 1.
    mxGLTranslatef(2, 0, 0);
    EXPECT_EQ(get(KM_GL_MODELVIEW).mat[12], 3.0f);
    mxGLPopMatrix();
    EXPECT_EQ(get(KM_GL_MODELVIEW).mat[12], 1.0f);
}

TEST_F(mxGLMatrixTest, DeepPushesGrowTheStackAndEveryLevelSurvives) {
    // 29 pushes on top of the bottom identity fill the first 30 slots; go well past the next growth too.
    const int pushes = 100;
    // Loading replaces the copied top, so level i holds i, and a slot lost or mixed up while the
    // stack grows shows as a wrong number on the way down.
    for (int i = 1; i <= pushes; ++i) {
        mxGLPushMatrix();
        mxMat4 level = translation(float(i), 0, 0);
        mxGLLoadMatrix(&level);
    }
    for (int i = pushes; i >= 1; --i) {
        ASSERT_EQ(get(KM_GL_MODELVIEW).mat[12], float(i));
        mxGLPopMatrix();
    }
    mxMat4 bottom = get(KM_GL_MODELVIEW);
    EXPECT_TRUE(mxMat4IsIdentity(&bottom));
}

TEST_F(mxGLMatrixTest, PushMultipliedEqualsPushThenMultiplyAtEveryDepth) {
    // Deep enough to pass the stack's growth; each level turns and moves, so the order of the product shows.
    mxMat4 turn;
    mxVec3 axis = {0, 0, 1};
    mxMat4RotationAxisAngle(&turn, &axis, 0.3f);
    turn.mat[12] = 2.0f;
    turn.mat[13] = -1.0f;
    const int depth = 60;
    std::vector<mxMat4> expected;
    for (int i = 0; i < depth; ++i) {
        mxGLPushMatrix();
        mxGLMultMatrix(&turn);
        expected.push_back(get(KM_GL_MODELVIEW));
    }
    // Unwinds to the bottom identity so that the second pass starts from the same matrix as the
    // first.
    for (int i = 0; i < depth; ++i) {
        mxGLPopMatrix();
    }
    for (int i = 0; i < depth; ++i) {
        mxGLPushMatrixMultiplied(&turn);
        const mxMat4 top = get(KM_GL_MODELVIEW);
        // Compares bytes, not near values: the combined call must give the very same floats as
        // push followed by multiply, rounding included.
        ASSERT_EQ(std::memcmp(top.mat, expected[static_cast<size_t>(i)].mat, sizeof top.mat), 0) << "depth " << i;
    }
    // After the pop the top is the level below, so i = 59 checks expected[58] and i = 1 checks
    // expected[0]. The bottom identity was never recorded, which is why the last pop stands
    // outside the loop.
    for (int i = depth - 1; i > 0; --i) {
        mxGLPopMatrix();
        const mxMat4 top = get(KM_GL_MODELVIEW);
        ASSERT_EQ(std::memcmp(top.mat, expected[static_cast<size_t>(i - 1)].mat, sizeof top.mat), 0) << "depth " << i;
    }
    mxGLPopMatrix();
    const mxMat4 bottom = get(KM_GL_MODELVIEW);
    EXPECT_TRUE(mxMat4IsIdentity(&bottom));
}

TEST_F(mxGLMatrixTest, PopNeverDropsTheBottomMatrix) {
    mxGLTranslatef(4, 0, 0);
    kmtest::LogCapture log;
    mxGLPopMatrix();
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: mxGLPopMatrix: cannot pop the bottom matrix\n");
    EXPECT_EQ(get(KM_GL_MODELVIEW).mat[12], 4.0f);
    // The stack stays usable after the refused pop: 4 + 1 = 5.
    mxGLTranslatef(1, 0, 0);
    EXPECT_EQ(get(KM_GL_MODELVIEW).mat[12], 5.0f);
}

TEST_F(mxGLMatrixTest, PopBeforeAnyStackExistsReportsAndCreatesNothing) {
    kmtest::LogCapture log;
    // The pop has to come first: SetUp has just freed the stacks, and an earlier operation could
    // create them and change the message.
    mxGLPopMatrix();
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: mxGLPopMatrix: no matrix stack exists\n");
    mxMat4 m = get(KM_GL_MODELVIEW);
    EXPECT_TRUE(mxMat4IsIdentity(&m));
}

TEST_F(mxGLMatrixTest, OperationsMultiplyOnTheRightOfTheTop) {
    // top x m: the newest transform applies to a vertex first.
    struct Case {
        const char* name;
        void (*apply)();
        float expected[16];
    } cases[] = {
        {"translate then scale",
         [] {
             // A vertex at x = 1 is scaled to 2 and then moved to 12. In the opposite order below
             // it is moved to 11 and then scaled to 22, so the stored offset is 20.
             mxGLTranslatef(10, 0, 0);
             mxGLScalef(2, 3, 4);
         },
         {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 10, 0, 0, 1}},
        {"scale then translate",
         [] {
             mxGLScalef(2, 3, 4);
             mxGLTranslatef(10, 0, 0);
         },
         {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 20, 0, 0, 1}},
        {"mult matrix",
         [] {
             mxGLScalef(2, 2, 2);
             mxMat4 m;
             mxGLMultMatrix(mxMat4Translation(&m, 1, 2, 3));
         },
         {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1}},
        {"load identity resets",
         [] {
             mxGLScalef(2, 2, 2);
             mxGLLoadIdentity();
         },
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        // The axis is normalised and the degree factor is 0.017453, so cos is 2.63e-5 rather than 0.
        {"rotate 90 about (0, 0, 2)",
         [] { mxGLRotatef(90, 0, 0, 2); },
         {2.6301541e-5f, 1, 0, 0, -1, 2.6301541e-5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // The rows share one stack, so without this a row would multiply onto the result of the
        // one before.
        mxGLFreeAll();
        c.apply();
        expectFloatsNear(get(KM_GL_MODELVIEW).mat, c.expected, 16, 1e-7f, c.name);
    }
}

TEST_F(mxGLMatrixTest, FreeAllForgetsEveryStackAndTheMode) {
    mxGLMatrixMode(KM_GL_PROJECTION);
    mxGLTranslatef(7, 0, 0);
    // Leaves a non-default mode and a two-level projection stack behind, so the free has both to
    // clear.
    mxGLPushMatrix();
    mxGLFreeAll();
    mxMat4 projection = get(KM_GL_PROJECTION);
    EXPECT_TRUE(mxMat4IsIdentity(&projection));
    // The fresh stacks start on model-view again.
    mxGLTranslatef(1, 0, 0);
    EXPECT_EQ(get(KM_GL_MODELVIEW).mat[12], 1.0f);
    // Still the identity: had the old mode survived, the move by 1 would have landed here.
    projection = get(KM_GL_PROJECTION);
    EXPECT_TRUE(mxMat4IsIdentity(&projection));
}
