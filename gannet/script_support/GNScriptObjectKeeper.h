#pragma once

namespace gannet {

class GNObject;

// Whatever keeps script twins of engine objects (a Lua state's userdata). It registers itself for its
// lifetime with gnAddScriptObjectKeeper and hears of every such object's end, whichever script engine is
// current or none: a twin must be cut off before its object's memory is reused. Main thread only.
class GNScriptObjectKeeper {
public:
    virtual ~GNScriptObjectKeeper() = default;
    virtual void removeScriptObjectByGNObject(GNObject* object) = 0;
};

} // namespace gannet
