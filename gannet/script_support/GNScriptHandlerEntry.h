#pragma once

#include "gannet/base/GNObject.h"

namespace gannet {

// A script function registered under a handler id. Entry ids come from one process-wide counter shared by
// every kind of entry; the first is 1. Destroying the entry releases the handler in the script engine.
class GNScriptHandlerEntry : public GNObject {
public:
    // Autoreleased.
    static GNScriptHandlerEntry* create(int handler);
    ~GNScriptHandlerEntry() override;

    int getHandler() const { return mHandler; }
    int getEntryId() const { return mEntryId; }

protected:
    explicit GNScriptHandlerEntry(int handler);

    int mHandler;
    int mEntryId;
};

} // namespace gannet
