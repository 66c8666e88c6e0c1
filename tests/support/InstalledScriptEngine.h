#pragma once

#include "gannet/script_support/GNScriptEngineManager.h"

#include <utility>

namespace kmtest {

// Makes a new engine the current script engine. The engine manager holds its only reference, so the
// pointer is good until the engine is removed (or the director shuts down).
template <typename Engine, typename... Arguments> Engine* installScriptEngine(Arguments&&... arguments) {
    auto* engine = new Engine(std::forward<Arguments>(arguments)...);
    gannet::getScriptEngineManager()->setScriptEngine(engine);
    engine->release();
    return engine;
}

} // namespace kmtest
