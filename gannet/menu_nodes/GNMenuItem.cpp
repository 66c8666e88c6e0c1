/*
 * Keeps an item's enabled and selected flags and reports an activation, first to the target's
 * member function, then to the script engine. The selection calls only store a flag here; the
 * label and sprite items override them to change what is drawn. The script handler is an integer
 * id, 0 meaning none, that goes back to the engine when it is replaced or the item is destroyed.
 */
#include "gannet/menu_nodes/GNMenuItem.h"

#include "gannet/script_support/GNScriptEngineManager.h"

namespace gannet {

namespace {

GNScriptEngineProtocol* scriptEngine() {
    return getScriptEngineManager()->getScriptEngine();
}

} // namespace

GNMenuItem::~GNMenuItem() {
    // In a destructor this virtual call runs this class's version, even for a subclass that
    // overrides it.
    unregisterScriptTapHandler();
}

GNMenuItem* GNMenuItem::create() {
    return create(nullptr, nullptr);
}

GNMenuItem* GNMenuItem::create(GNObject* target, SEL_MenuHandler selector) {
    return gnCreateAutoreleased<GNMenuItem>([&](GNMenuItem* item) { return item->initWithTarget(target, selector); });
}

bool GNMenuItem::initWithTarget(GNObject* target, SEL_MenuHandler selector) {
    setAnchorPoint(GNPoint(0.5f, 0.5f));
    mListener = target;
    mCallback = selector;
    mEnabled = true;
    mSelected = false;
    return true;
}

void GNMenuItem::setTarget(GNObject* target, SEL_MenuHandler selector) {
    mListener = target;
    mCallback = selector;
}

void GNMenuItem::activate() {
    if (!mEnabled) {
        return;
    }
    if (mListener && mCallback) {
        (mListener->*mCallback)(this);
    }
    GNScriptEngineProtocol* engine = scriptEngine();
    // An item whose script type is none skips the engine, even with a tap handler registered.
    if (mScriptType != kGNScriptTypeNone && engine) {
        engine->executeMenuItemEvent(this);
    }
}

void GNMenuItem::selected() {
    mSelected = true;
}

void GNMenuItem::unselected() {
    mSelected = false;
}

void GNMenuItem::registerScriptTapHandler(int handler) {
    unregisterScriptTapHandler();
    mScriptTapHandler = handler;
}

void GNMenuItem::unregisterScriptTapHandler() {
    if (mScriptTapHandler != 0) {
        if (GNScriptEngineProtocol* engine = scriptEngine()) {
            engine->removeScriptHandler(mScriptTapHandler);
        }
    }
    mScriptTapHandler = 0;
}

bool GNMenuItem::isEnabled() const {
    return mEnabled;
}

void GNMenuItem::setEnabled(bool enabled) {
    mEnabled = enabled;
}

bool GNMenuItem::isSelected() const {
    return mSelected;
}

GNRect GNMenuItem::rect() const {
    // The position marks the anchor point: at (100, 50), with size 40 by 20 and anchor (0.5, 0.5),
    // the rectangle starts at (80, 40). Scale and rotation are not counted.
    return GNRect(mPosition.x - mContentSize.width * mAnchorPoint.x,
                  mPosition.y - mContentSize.height * mAnchorPoint.y, mContentSize.width, mContentSize.height);
}

} // namespace gannet
