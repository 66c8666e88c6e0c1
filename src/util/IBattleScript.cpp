/*
 * Holds the current script by plain pointer; it must be cleared before the script is destroyed.
 */
#include "src/util/IBattleScript.h"

namespace kestrelmoor {

namespace {

IBattleScript* battleScript = nullptr;

} // namespace

IBattleScript* IBattleScript::current() {
    return battleScript;
}

void IBattleScript::setCurrent(IBattleScript* script) {
    battleScript = script;
}

} // namespace kestrelmoor
