#pragma once

// Fingers on a standard touch receiver, or on the touch dispatcher as the platform view feeds it: each call
// sends one event with the touches it names, in view coordinates. Game tests only.

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNSet.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/EGLTouchDelegate.h"
#include "gannet/input/GNTouchDelegate.h"

#include <functional>

#include <cstdint>
#include <map>
#include <vector>

namespace kmtest {

class TouchFingers {
public:
    struct Step {
        int id;
        float x;
        float y;
    };

    explicit TouchFingers(gannet::GNTouchDelegate* receiver)
        : mBegan([receiver](gannet::GNSet* set) { receiver->gnTouchesBegan(set, nullptr); }),
          mMoved([receiver](gannet::GNSet* set) { receiver->gnTouchesMoved(set, nullptr); }),
          mEnded([receiver](gannet::GNSet* set) { receiver->gnTouchesEnded(set, nullptr); }),
          mCancelled([receiver](gannet::GNSet* set) { receiver->gnTouchesCancelled(set, nullptr); }) {}
    explicit TouchFingers(gannet::EGLTouchDelegate* platform)
        : mBegan([platform](gannet::GNSet* set) { platform->touchesBegan(set, nullptr); }),
          mMoved([platform](gannet::GNSet* set) { platform->touchesMoved(set, nullptr); }),
          mEnded([platform](gannet::GNSet* set) { platform->touchesEnded(set, nullptr); }),
          mCancelled([platform](gannet::GNSet* set) { platform->touchesCancelled(set, nullptr); }) {}

    void down(std::vector<Step> steps) { mBegan(place(steps)); }
    void move(std::vector<Step> steps) { mMoved(place(steps)); }
    void up(std::vector<int> ids) { mEnded(existing(ids)); }
    void cancel(std::vector<int> ids) { mCancelled(existing(ids)); }

    // The GL point of a view point, as the receiver sees it.
    static gannet::GNPoint gl(float x, float y) {
        return gannet::GNDirector::sharedDirector()->convertToGL(gannet::GNPoint(x, y));
    }

private:
    gannet::GNSet* place(const std::vector<Step>& steps) {
        gannet::GNSet* set = gannet::GNSet::create();
        for (const Step& step : steps) {
            gannet::GNRetained<gannet::GNTouch>& touch = mTouches[step.id];
            if (!touch) {
                touch.adopt(new gannet::GNTouch());
            }
            touch->setTouchInfo(step.id, step.x, step.y);
            set->addObject(touch.get());
        }
        return set;
    }

    gannet::GNSet* existing(const std::vector<int>& ids) {
        gannet::GNSet* set = gannet::GNSet::create();
        for (const int id : ids) {
            if (mTouches.count(id)) {
                set->addObject(mTouches[id].get());
                mTouches.erase(id);
            }
        }
        return set;
    }

    using Send = std::function<void(gannet::GNSet*)>;
    Send mBegan;
    Send mMoved;
    Send mEnded;
    Send mCancelled;
    std::map<int, gannet::GNRetained<gannet::GNTouch>> mTouches;
};

// Counts the touch events that get through to a standard receiver (the game below overlays and catchers).
class TouchesBelow : public gannet::GNObject, public gannet::GNStandardTouchDelegate {
public:
    void gnTouchesBegan(gannet::GNSet*, gannet::GNEvent*) override { ++began; }
    int began = 0;
};

} // namespace kmtest
