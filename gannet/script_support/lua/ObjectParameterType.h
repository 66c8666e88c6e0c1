#pragma once

#include "gannet/script_support/lua/LuaParameter.h"

#include <string>
#include <utility>

namespace gannet {

class GNObject;

// A queued engine object (type 3), not owned, with the name of its script type. The caller keeps it alive
// until the queue is used.
class ObjectParameterType : public LuaParameter {
public:
    ObjectParameterType(GNObject* parameterObject, std::string parameterTypename)
        : LuaParameter(3), object(parameterObject), typeName(std::move(parameterTypename)) {}

    GNObject* object;
    std::string typeName;
};

} // namespace gannet
