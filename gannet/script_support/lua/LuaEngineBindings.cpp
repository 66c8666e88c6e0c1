/*
 * Registers the binding groups in one Lua state, base classes first because menu classes extend
 * them.
 */
#include "gannet/script_support/lua/LuaEngineBindings.h"

namespace gannet {

void gnLuaRegisterEngineBindings(lua_State* L) {
    gnLuaRegisterBaseBindings(L);
    gnLuaRegisterActionBindings(L);
    gnLuaRegisterMenuBindings(L);
    gnLuaRegisterParticleBindings(L);
}

} // namespace gannet
