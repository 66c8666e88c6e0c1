#pragma once

#include "gannet/platform/GNEGLView.h"

namespace kmtest {

// A view with a chosen frame size over the shared test context. Its end only counts, so that a director
// shut down by a test leaves the context's window in place; destruction is reported to a flag.
class TestGLView : public gannet::GNEGLView {
public:
    TestGLView(float width, float height, bool* destroyed = nullptr) : mDestroyed(destroyed) {
        setFrameSize(width, height);
    }
    ~TestGLView() override {
        if (mDestroyed) {
            *mDestroyed = true;
        }
    }

    void end() override { ++ends; }

    gannet::EGLTouchDelegate* touchDelegate() const { return mDelegate; }
    gannet::GNMouseDelegate* mouseDelegate() const { return mMouseDelegate; }

    int ends = 0;

private:
    bool* mDestroyed;
};

} // namespace kmtest
