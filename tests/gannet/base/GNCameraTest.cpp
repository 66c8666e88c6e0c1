/*
 * Tests the camera's eye, centre and up vectors and the view matrix it multiplies onto the current
 * model-view matrix. Setters only store values and mark the camera dirty; locate() rebuilds the
 * stored matrix when dirty, clears the mark and multiplies. The tests read the matrix stack after
 * locate() to tell a rebuilt matrix from a reused one.
 */
#include "gannet/base/GNCamera.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/support/mxGLMatrix.h"
#include "support/MathExpect.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

using namespace gannet;
using kmtest::expectFloatsNear;

namespace {

// The camera multiplies onto the process-wide model-view stack; each test starts it afresh.
class GNCameraTest : public testing::Test {
protected:
    void SetUp() override { mxGLFreeAll(); }
    void TearDown() override { mxGLFreeAll(); }

    // Returns a copy, so a matrix taken before locate() can be compared with the one after it.
    static mxMat4 modelview() {
        mxMat4 m;
        mxGLGetMatrix(KM_GL_MODELVIEW, &m);
        return m;
    }

    // The eye sits a tiny step in front of the centre, because two equal points would give no
    // viewing direction. The comparisons are exact, since these are stored constants.
    static void expectDefaultState(const GNCamera& camera, const std::string& label) {
        float x, y, z;
        camera.getEyeXYZ(x, y, z);
        EXPECT_EQ(x, 0.0f) << label;
        EXPECT_EQ(y, 0.0f) << label;
        EXPECT_EQ(z, FLT_EPSILON) << label;
        camera.getCenterXYZ(x, y, z);
        EXPECT_EQ(x, 0.0f) << label;
        EXPECT_EQ(y, 0.0f) << label;
        EXPECT_EQ(z, 0.0f) << label;
        camera.getUpXYZ(x, y, z);
        EXPECT_EQ(x, 0.0f) << label;
        EXPECT_EQ(y, 1.0f) << label;
        EXPECT_EQ(z, 0.0f) << label;
        EXPECT_FALSE(camera.isDirty()) << label;
    }
};

} // namespace

TEST_F(GNCameraTest, ConstructionInitAndRestoreGiveTheDefaultState) {
    GNCamera camera;
    expectDefaultState(camera, "constructed");
    camera.setEyeXYZ(1, 2, 3);
    camera.setCenterXYZ(4, 5, 6);
    camera.setUpXYZ(1, 0, 0);
    camera.init();
    expectDefaultState(camera, "init");
    camera.setEyeXYZ(1, 2, 3);
    camera.restore();
    expectDefaultState(camera, "restore");
    EXPECT_EQ(GNCamera::getZEye(), 1.1920929e-7f);
}

TEST_F(GNCameraTest, EverySetterStoresItsVectorAndMarksDirty) {
    struct Case {
        const char* name;
        void (GNCamera::*set)(float, float, float);
        void (GNCamera::*get)(float&, float&, float&) const;
    } cases[] = {
        {"eye", &GNCamera::setEyeXYZ, &GNCamera::getEyeXYZ},
        {"center", &GNCamera::setCenterXYZ, &GNCamera::getCenterXYZ},
        {"up", &GNCamera::setUpXYZ, &GNCamera::getUpXYZ},
    };
    for (const Case& c : cases) {
        // A new camera for each row ensures that the dirty mark comes from the setter under test.
        GNCamera camera;
        (camera.*c.set)(1.5f, -2, 3);
        EXPECT_TRUE(camera.isDirty()) << c.name;
        float v[3];
        (camera.*c.get)(v[0], v[1], v[2]);
        expectFloatsNear(v, {1.5f, -2, 3}, 0.0f, c.name);
    }
}

TEST_F(GNCameraTest, LocateOnDefaultCameraMultipliesTheIdentity) {
    // Starting from a matrix that is not the identity shows that locate() multiplies and does not
    // overwrite.
    mxGLTranslatef(1, 2, 3);
    const mxMat4 before = modelview();
    GNCamera camera;
    camera.locate();
    expectFloatsNear(modelview().mat, before.mat, 16, 0.0f);
}

TEST_F(GNCameraTest, LocateBuildsTheViewFromTheLastEyeAndClearsDirty) {
    GNCamera camera;
    camera.setEyeXYZ(0, 0, 10);
    // Nothing is built until locate(), so the eye at 10 leaves no mark and z moves by -5 alone.
    camera.setEyeXYZ(0, 0, 5);
    camera.locate();
    EXPECT_FALSE(camera.isDirty());
    expectFloatsNear(modelview().mat, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1}, 1e-6f);
}

TEST_F(GNCameraTest, LocateMultipliesOntoTheCurrentMatrix) {
    mxGLScalef(2, 2, 2);
    GNCamera camera;
    camera.setEyeXYZ(0, 0, 5);
    camera.locate();
    // The matrix is stored by columns, so z translation is the fifteenth value. The scale already
    // in place doubles the view's -5 to -10, and the second call adds another 2 * -5.
    expectFloatsNear(modelview().mat, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, -10, 1}, 1e-6f, "first");
    // The second locate reuses the stored matrix and multiplies it again.
    camera.locate();
    expectFloatsNear(modelview().mat, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, -20, 1}, 1e-6f, "second");
}

TEST_F(GNCameraTest, CleanCameraKeepsItsStoredMatrix) {
    GNCamera camera;
    camera.setEyeXYZ(0, 0, 5);
    // Clearing the mark by hand hides the new eye: locate() multiplies the stored matrix, still
    // the identity.
    camera.setDirty(false);
    camera.locate();
    mxMat4 m = modelview();
    EXPECT_TRUE(mxMat4IsIdentity(&m));
}

TEST_F(GNCameraTest, RestoreAfterAChangeResetsTheMatrixWithoutARebuild) {
    GNCamera camera;
    camera.setEyeXYZ(0, 0, 5);
    camera.locate();
    // Clears the result of the first locate(), so that the next one shows nothing but the camera's
    // own matrix.
    mxGLLoadIdentity();
    camera.restore();
    EXPECT_FALSE(camera.isDirty());
    camera.locate();
    // The default look-at would move z by -FLT_EPSILON; the restored matrix is the exact identity.
    mxMat4 m = modelview();
    EXPECT_TRUE(mxMat4IsIdentity(&m));
}

TEST_F(GNCameraTest, DescriptionShowsTheCentre) {
    GNPoolManager::sharedPoolManager()->push();
    GNCamera camera;
    camera.setCenterXYZ(1, 2.5f, -3.456f);
    // Numbers are printed with two decimals, so -3.456 is rounded to -3.46.
    EXPECT_STREQ(camera.description(), "<GNCamera | center = (1.00,2.50,-3.46)>");
    GNPoolManager::sharedPoolManager()->pop();
}
