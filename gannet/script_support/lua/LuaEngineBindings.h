#pragma once

// The engine's classes, methods and constants as scripts see them. Main thread only.

#include <tolua++.h>

namespace gannet {

// Every group below, in order (a group's classes may name the classes of the groups before it).
void gnLuaRegisterEngineBindings(lua_State* L);

// GNObject, GNNode, GNNodeRGBA, GNLayer, GNArray, GNPoint, GNSize, GNApplication.
void gnLuaRegisterBaseBindings(lua_State* L);
// The action bases, the grid effects and the transition constants.
void gnLuaRegisterActionBindings(lua_State* L);
// The menu, its items and its constants.
void gnLuaRegisterMenuBindings(lua_State* L);
// The particle systems, their batch node, the presets and the particle constants.
void gnLuaRegisterParticleBindings(lua_State* L);

// Replaces (or adds) methods that take either two numbers or a point or size: GNNode's setAnchorPoint and
// setContentSize, the position of GNLens3D, GNRipple3D and GNTwirl, and GNApplication's isIOS64bit. A class
// that is not registered is left out.
void gnLuaRegisterBindingAdditions(lua_State* L);

} // namespace gannet
