#pragma once

// Shared by the menu tests: a 480 x 320 window on the director, a target that logs the items it is
// called with (by tag), items of a chosen size, and touches given in GL coordinates.

#include "gannet/base/GNSet.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/layers_scenes/LayerDrawFixture.h"
#include "gannet/menu_nodes/GNMenuItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kmtest {

// The activation target: logs "tap <tag>" for every call.
class TapLog : public gannet::GNObject {
public:
    void tapped(gannet::GNObject* sender) {
        entries.push_back("tap " + std::to_string(static_cast<gannet::GNNode*>(sender)->getTag()));
    }
    std::vector<std::string> entries;
};

class MenuFixture : public LayerDrawFixture {
protected:
    void TearDown() override {
        touch->release();
        LayerDrawFixture::TearDown();
    }

    // An item of the size that logs its taps under its tag.
    gannet::GNMenuItem* item(int tag, float width = 60, float height = 20) {
        gannet::GNMenuItem* made = gannet::GNMenuItem::create(&taps, gannet::gnMenuSelector(&TapLog::tapped));
        made->setContentSize(gannet::GNSize(width, height));
        made->setTag(tag);
        return made;
    }

    gannet::GNTouchDispatcher* dispatcher() { return gannet::GNDirector::sharedDirector()->getTouchDispatcher(); }

    // One phase of the one finger, at a point in GL coordinates (origin bottom left).
    void finger(unsigned int phase, float x, float y) {
        touch->setTouchInfo(0, x, 320 - y);
        auto* set = new gannet::GNSet();
        set->addObject(touch);
        dispatcher()->touches(set, nullptr, phase);
        set->release();
    }
    void press(float x, float y) { finger(gannet::GNTouchDispatcher::kGNTouchBegan, x, y); }
    void drag(float x, float y) { finger(gannet::GNTouchDispatcher::kGNTouchMoved, x, y); }
    void lift(float x, float y) { finger(gannet::GNTouchDispatcher::kGNTouchEnded, x, y); }
    // A whole tap: press, then lift at the same point.
    void tap(float x, float y) {
        press(x, y);
        lift(x, y);
    }

    TapLog taps;
    gannet::GNTouch* touch = new gannet::GNTouch();
};

} // namespace kmtest
