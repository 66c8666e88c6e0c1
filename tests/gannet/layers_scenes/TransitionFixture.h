#pragma once

// Shared by the fading transition tests: a director with a 480 x 320 window driven a quarter of a second
// a frame, scenes that log their life-cycle calls and may be filled with a colour, and the running scene
// read back from the window.

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/layers_scenes/LayerDrawFixture.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/ProbeNode.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kmtest {

using ProbeScene = Probe<gannet::GNScene>;

class TransitionFixture : public LayerDrawFixture {
protected:
    static gannet::GNDirector* director() { return gannet::GNDirector::sharedDirector(); }
    static bool touchesDispatched() { return director()->getTouchDispatcher()->isDispatchEvents(); }

    // Each case of a table starts on a fresh director, with the window or without one.
    void restartDirector(bool withWindow = true) {
        FrameStepper::shutDownDirector();
        if (withWindow) {
            director()->setOpenGLView(view);
        }
        log.clear();
    }

    // A scene, filled with one colour over the window when the colour is not transparent.
    ProbeScene* scene(const char* name, const gannet::gnColor4B& fill = {0, 0, 0, 0}) {
        ProbeScene* probe = ProbeScene::create(&log, name);
        if (fill.a != 0) {
            probe->addChild(gannet::GNLayerColor::create(fill), 0, kFillTag);
        }
        return probe;
    }

    static gannet::GNLayerColor* fillOf(gannet::GNScene* scene) {
        return static_cast<gannet::GNLayerColor*>(scene->getChildByTag(kFillTag));
    }

    bool logged(const std::string& call) const {
        return std::find(log.begin(), log.end(), call) != log.end();
    }

    // Runs A, then replaces it with the transition that make() creates (while A runs, so that A is its out
    // scene); returns the transition once it has entered.
    template <typename Make> auto start(gannet::GNScene* a, Make make) {
        director()->runWithScene(a);
        stepper.step();
        auto* transition = make();
        if (transition) {
            director()->replaceScene(transition);
        }
        stepper.step();
        return transition;
    }

    // Steps until the scene runs (at most 40 frames); the frames are counted.
    int stepUntilRunning(gannet::GNScene* scene) {
        int frames = 0;
        while (frames < 40 && director()->getRunningScene() != scene) {
            stepper.step();
            ++frames;
        }
        return frames;
    }

    // The running scene drawn over black, read back at the middle of the window.
    static Rgba centrePixel(const char* name) {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        director()->getRunningScene()->visit();
        glFinish();
        const std::vector<uint8_t> pixels = GLTestContext::current().readPixels();
        GLTestContext::saveForInspection(name, pixels, 480, 320);
        return pixelAt(pixels, 240, 160);
    }

    static constexpr int kFillTag = 5;

    // A quarter of a second a frame, so a two-second transition reaches its middle on a whole frame.
    FrameStepper stepper{0.25};
    std::vector<std::string> log;
};

} // namespace kmtest
