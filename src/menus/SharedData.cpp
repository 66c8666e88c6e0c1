/*
 * Keeps the single instance in a file-local pointer; after a purge, pointers and references
 * obtained earlier are invalid.
 */
#include "src/menus/SharedData.h"

namespace moorshare {

namespace {

SharedData* sharedData = nullptr;

} // namespace

SharedData* SharedData::sharedInstance() {
    if (!sharedData) {
        sharedData = new SharedData();
    }
    return sharedData;
}

void SharedData::purgeSharedInstance() {
    delete sharedData;
    sharedData = nullptr;
}

} // namespace moorshare
