/*
 * Delivers a named post to the observers kept in one array. An observer is found by name and
 * target; a non-zero handler marks it as a script observer, whose posts go to the script engine,
 * while the others have their member function called. A post walks a copy of the array, so
 * callbacks may add or remove observers. Targets are not retained: each must be removed before it
 * is destroyed, and must outlive a post that is still under way.
 */
#include "gannet/support/GNNotificationCenter.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/support/GNNotificationObserver.h"

#include <cstring>

namespace gannet {

namespace {

GNNotificationCenter* sharedCenter = nullptr;

// A null on either side is no match, so a lookup or removal with a null name finds nothing.
bool sameName(const char* a, const char* b) {
    return a && b && std::strcmp(a, b) == 0;
}

GNNotificationObserver* observerAt(GNArray* observers, uint32_t index) {
    return observers->elements<GNNotificationObserver>().at(index);
}

} // namespace

GNNotificationCenter::GNNotificationCenter() : mObservers(new GNArray(3)) {}

GNNotificationCenter::~GNNotificationCenter() {
    mObservers->release();
}

GNNotificationCenter* GNNotificationCenter::sharedNotificationCenter() {
    if (!sharedCenter) {
        sharedCenter = new GNNotificationCenter();
    }
    return sharedCenter;
}

void GNNotificationCenter::purgeNotificationCenter() {
    if (sharedCenter) {
        sharedCenter->release();
        sharedCenter = nullptr;
    }
}

bool GNNotificationCenter::observerExisted(GNObject* target, const char* name) const {
    for (uint32_t i = 0; i < mObservers->count(); ++i) {
        GNNotificationObserver* observer = observerAt(mObservers, i);
        if (!observer) {
            break;
        }
        if (sameName(observer->getName(), name) && observer->getTarget() == target) {
            return true;
        }
    }
    return false;
}

void GNNotificationCenter::addObserver(GNObject* target, SEL_CallFuncO selector, const char* name,
                                       GNObject* object) {
    // The pair is already known: the first registration stays, with its own selector and object,
    // even when these differ now.
    if (observerExisted(target, name)) {
        return;
    }
    // The array's reference keeps the observer alive once the autorelease pool gives up the one
    // from new.
    auto* observer = new GNNotificationObserver(target, selector, name, object);
    observer->autorelease();
    mObservers->addObject(observer);
}

void GNNotificationCenter::removeObserver(GNObject* target, const char* name) {
    for (uint32_t i = 0; i < mObservers->count(); ++i) {
        GNNotificationObserver* observer = observerAt(mObservers, i);
        if (!observer) {
            break;
        }
        if (sameName(observer->getName(), name) && observer->getTarget() == target) {
            // Leaves the loop at once, since later elements have moved down and the index would
            // skip one.
            mObservers->removeObjectAtIndex(i);
            return;
        }
    }
}

int GNNotificationCenter::removeAllObservers(GNObject* target) {
    // Matches are gathered first, because removing them from the observer array during the walk
    // would move unseen observers under the index.
    GNArray* toRemove = GNArray::create();
    for (uint32_t i = 0; i < mObservers->count(); ++i) {
        GNNotificationObserver* observer = observerAt(mObservers, i);
        if (!observer) {
            break;
        }
        if (observer->getTarget() == target) {
            toRemove->addObject(observer);
        }
    }
    mObservers->removeObjectsInArray(toRemove);
    return static_cast<int>(toRemove->count());
}

void GNNotificationCenter::registerScriptObserver(GNObject* target, int handler, const char* name) {
    if (observerExisted(target, name)) {
        return;
    }
    // No selector and no object: the handler alone tells the post what to run, and the null object
    // accepts posts from any sender.
    auto* observer = new GNNotificationObserver(target, nullptr, name, nullptr);
    observer->setHandler(handler);
    observer->autorelease();
    mObservers->addObject(observer);
}

void GNNotificationCenter::unregisterScriptObserver(GNObject* target, const char* name) {
    removeObserver(target, name);
}

void GNNotificationCenter::postNotification(const char* name) {
    postNotification(name, nullptr);
}

void GNNotificationCenter::postNotification(const char* name, GNObject* object) {
    if (!name) {
        return;
    }
    // Observers removed during the post are still called from the snapshot; observers added are not.
    GNArray* snapshot = GNArray::createWithCapacity(mObservers->count());
    snapshot->addObjectsFromArray(mObservers);
    for (uint32_t i = 0; i < snapshot->count(); ++i) {
        GNNotificationObserver* observer = observerAt(snapshot, i);
        if (!observer) {
            break;
        }
        if (!sameName(observer->getName(), name)) {
            continue;
        }
        // The sender counts only when both sides name one: a post without an object reaches an
        // observer registered for a given sender, and an observer without one hears every sender.
        if (object && observer->getObject() && observer->getObject() != object) {
            continue;
        }
        if (observer->getHandler() != 0) {
            GNScriptEngineProtocol* engine = getScriptEngineManager()->getScriptEngine();
            if (!gnCheck(engine != nullptr,
                         "gannet: GNNotificationCenter: no script engine for a script observer")) {
                continue;
            }
            engine->executeNotificationEvent(this, name);
        } else {
            observer->performSelector(object);
        }
    }
}

int GNNotificationCenter::getObserverHandlerByName(const char* name) {
    if (!name || *name == '\0') {
        return -1;
    }
    for (uint32_t i = 0; i < mObservers->count(); ++i) {
        GNNotificationObserver* observer = observerAt(mObservers, i);
        if (!observer) {
            break;
        }
        if (sameName(observer->getName(), name)) {
            return observer->getHandler();
        }
    }
    return -1;
}

} // namespace gannet
