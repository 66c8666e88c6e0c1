#include "service/core/GNSingleton.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace mvutil {

namespace {

std::vector<gannet::GNObject*>* singletons = nullptr;
bool shuttingDown = false;

void releaseSingletonsAtExit() {
    shuttingDown = true;
    if (!singletons) {
        return;
    }
    // Taken off the list before the release, so a destructor that looks the list up finds itself gone and
    // one that makes another singleton gets it released too.
    while (!singletons->empty()) {
        gannet::GNObject* object = singletons->back();
        singletons->pop_back();
        object->release();
    }
    delete singletons;
    singletons = nullptr;
}

} // namespace

void addSingletonInstance(gannet::GNObject* object) {
    if (!singletons) {
        singletons = new std::vector<gannet::GNObject*>();
        std::atexit(releaseSingletonsAtExit);
    }
    singletons->push_back(object);
}

void removeSingletonInstance(gannet::GNObject* object) {
    if (!singletons) {
        return;
    }
    auto found = std::find(singletons->begin(), singletons->end(), object);
    if (found != singletons->end()) {
        singletons->erase(found);
    }
}

bool isShuttingDown() {
    return shuttingDown;
}

} // namespace mvutil
