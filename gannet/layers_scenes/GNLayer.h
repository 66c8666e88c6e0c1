#pragma once

#include "gannet/base_nodes/GNNode.h"
#include "gannet/input/GNAccelerometerDelegate.h"
#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/input/GNMouseDelegate.h"
#include "gannet/input/GNTouchDelegate.h"

#include <cstdint>

namespace gannet {

class GNScriptHandlerEntry;
class GNTouchScriptHandlerEntry;

enum {
    // One standard registration: every touch of an event at once.
    kGNTouchesAllAtOnce = 0,
    // One targeted registration that claims touches one at a time and swallows them.
    kGNTouchesOneByOne = 1,
};

// A node that fills the window and can take input. Enabling an input kind records a flag; the layer is
// registered with the director's dispatcher only while it is running. With a script engine, the default
// callbacks forward the events to the script handlers registered on the layer.
class GNLayer : public GNNode,
                public GNTouchDelegate,
                public GNAccelerometerDelegate,
                public GNKeypadDelegate,
                public GNMouseDelegate {
public:
    GNLayer();
    ~GNLayer() override;

    static GNLayer* create();

    // Takes the window size; clears touch and accelerometer enabled, leaves keypad and mouse enabled.
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Without a script engine a layer that takes touches one by one must override this; the default
    // reports it and claims the touch.
    bool gnTouchBegan(GNTouch* touch, GNEvent* event) override;
    void gnTouchMoved(GNTouch* touch, GNEvent* event) override;
    void gnTouchEnded(GNTouch* touch, GNEvent* event) override;
    void gnTouchCancelled(GNTouch* touch, GNEvent* event) override;
    void gnTouchesBegan(GNSet* touches, GNEvent* event) override;
    void gnTouchesMoved(GNSet* touches, GNEvent* event) override;
    void gnTouchesEnded(GNSet* touches, GNEvent* event) override;
    void gnTouchesCancelled(GNSet* touches, GNEvent* event) override;

    void didAccelerate(GNAcceleration* acceleration) override;

    virtual void registerWithTouchDispatcher();
    // Takes effect at the next registration; an existing registration is left as it is.
    virtual void registerScriptTouchHandler(int handler, bool isMultiTouches, int priority,
                                            bool swallowsTouches);
    virtual void unregisterScriptTouchHandler();

    virtual bool isTouchEnabled() const;
    virtual void setTouchEnabled(bool enabled);
    // kGNTouchesAllAtOnce or kGNTouchesOneByOne; a change re-registers an enabled layer.
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() const;
    // Applies to targeted registrations only; a change re-registers an enabled layer.
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const;

    virtual bool isAccelerometerEnabled() const;
    virtual void setAccelerometerEnabled(bool enabled);
    // Only while the accelerometer is enabled and the layer is running.
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeypadEnabled() const;
    virtual void setKeypadEnabled(bool enabled);
    void keyBackClicked() override;
    void keyMenuClicked() override;

    virtual bool isMouseEnabled() const;
    virtual void setMouseEnabled(bool enabled);
    virtual void registerWithMouseDispatcher();
    // 0 registers as standard; any other value as targeted with swallowing.
    virtual void setMouseMode(int mode);
    virtual int getMouseMode() const;

    void registerScriptKeypadHandler(int handler);
    void unregisterScriptKeypadHandler();
    void registerScriptAccelerateHandler(int handler);
    void unregisterScriptAccelerateHandler();

    GNTouchScriptHandlerEntry* getScriptTouchHandlerEntry() const { return mScriptTouchHandlerEntry; }
    GNScriptHandlerEntry* getScriptKeypadHandlerEntry() const { return mScriptKeypadHandlerEntry; }
    GNScriptHandlerEntry* getScriptAccelerateHandlerEntry() const { return mScriptAccelerateHandlerEntry; }

protected:
    // The script engine's result; 0 without an engine.
    int executeScriptTouchHandler(gnTouchScriptEvent eventType, GNTouch* touch);
    int executeScriptTouchesHandler(gnTouchScriptEvent eventType, GNSet* touches);

    bool mTouchEnabled = false;
    bool mAccelerometerEnabled = false;
    bool mKeypadEnabled = false;
    bool mMouseEnabled = false;
    GNTouchScriptHandlerEntry* mScriptTouchHandlerEntry = nullptr;
    GNScriptHandlerEntry* mScriptKeypadHandlerEntry = nullptr;
    GNScriptHandlerEntry* mScriptAccelerateHandlerEntry = nullptr;
    int32_t mTouchPriority = 0;
    int32_t mTouchMode = kGNTouchesAllAtOnce;
    int32_t mMouseMode = 0;
};

} // namespace gannet
