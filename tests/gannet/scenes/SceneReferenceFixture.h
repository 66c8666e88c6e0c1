#pragma once

// Shared by the tests that draw a whole scene headless and compare it with a stored picture: a 480 x 320
// view attached to the director over the texture-cache fixture, and the director shut down afterwards.

#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

#include <cstdint>
#include <vector>

namespace kmtest {

class SceneReferenceFixture : public TextureCacheFixture {
protected:
    void SetUp() override {
        TextureCacheFixture::SetUp();
        view = new TestGLView(480, 320);
        gannet::GNDirector::sharedDirector()->setOpenGLView(view);
    }

    void TearDown() override {
        FrameStepper::shutDownDirector();
        delete view;
        TextureCacheFixture::TearDown();
    }

    // The scene drawn over black, as RGBA pixels of the window, top row first.
    static std::vector<uint8_t> drawn(gannet::GNScene* scene) { return drawnOnBlack(scene); }

    TestGLView* view = nullptr;
};

} // namespace kmtest
