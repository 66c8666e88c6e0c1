// The menu and its items, and the menu constants, as scripts see them. Items report taps to the script
// handler a script registers with registerScriptTapHandler.

#include "gannet/layers_scenes/GNLayerRGBA.h"
#include "gannet/menu_nodes/GNMenu.h"
#include "gannet/menu_nodes/GNMenuItem.h"
#include "gannet/menu_nodes/GNMenuItemAtlasFont.h"
#include "gannet/menu_nodes/GNMenuItemFont.h"
#include "gannet/menu_nodes/GNMenuItemImage.h"
#include "gannet/menu_nodes/GNMenuItemLabel.h"
#include "gannet/menu_nodes/GNMenuItemSprite.h"
#include "gannet/menu_nodes/GNMenuItemToggle.h"
#include "gannet/script_support/lua/GNLuaAccessors.h"
#include "gannet/script_support/lua/LuaEngineBindings.h"
#include "gannet/script_support/lua/ToluaFixups.h"
#include "gannet/script_support/lua/LuaScriptPaths.h"

namespace gannet {

// Only these three are passed to the gnLuaGetter, gnLuaSetter and gnLuaAction templates below; the
// other item classes add nothing but a create of their own.
GN_LUA_SCRIPT_TYPE(GNMenu);
GN_LUA_SCRIPT_TYPE(GNMenuItem);
GN_LUA_SCRIPT_TYPE(GNMenuItemToggle);

namespace {


int menuCreate(lua_State* L) {
    // Makes a menu without items. Scripts can add them later with addChild, which GNMenu inherits
    // from GNNode through its base classes.
    gnLuaCheckArguments(L, "create", {gnLuaClassTable("GNMenu")});
    gnLuaPushObject(L, GNMenu::create(), "GNMenu");
    return 1;
}

int menuCreateWithItem(lua_State* L) {
    gnLuaCheckArguments(L, "createWithItem", {gnLuaClassTable("GNMenu"), gnLuaNonNilObject("GNMenuItem")});
    auto* item = gnLuaToObject<GNMenuItem>(L, 2);
    // The item is to become a child of the new menu, so it must be free, as in GNNode's addChild.
    // No test for a loop is needed: the menu does not exist yet and cannot lie inside the item.
    if (!item || item->getParent()) {
        return luaL_error(L, "error in function 'createWithItem': the item has ended or has a parent");
    }
    gnLuaPushObject(L, GNMenu::createWithItem(item), "GNMenu");
    return 1;
}

// The two WithPadding rows are bound as setters because they take one value, while the plain align
// methods take none and are bound as actions.
const GNLuaFunctionRow kMenuRows[] = {
    {"create", menuCreate},
    {"createWithItem", menuCreateWithItem},
    {"alignItemsVertically", gnLuaAction<GNMenu, &GNMenu::alignItemsVertically>},
    {"alignItemsVerticallyWithPadding", gnLuaSetter<GNMenu, &GNMenu::alignItemsVerticallyWithPadding>},
    {"alignItemsHorizontally", gnLuaAction<GNMenu, &GNMenu::alignItemsHorizontally>},
    {"alignItemsHorizontallyWithPadding", gnLuaSetter<GNMenu, &GNMenu::alignItemsHorizontallyWithPadding>},
    {"setHandlerPriority", gnLuaSetter<GNMenu, &GNMenu::setHandlerPriority>},
    {"setEnabled", gnLuaSetter<GNMenu, &GNMenu::setEnabled>},
    {"isEnabled", gnLuaGetter<GNMenu, &GNMenu::isEnabled>},
};

int itemCreate(lua_State* L) {
    gnLuaCheckArguments(L, "create", {gnLuaClassTable("GNMenuItem")});
    gnLuaPushObject(L, GNMenuItem::create(), "GNMenuItem");
    return 1;
}

int itemRegisterScriptTapHandler(lua_State* L) {
    gnLuaCheckArguments(L, "registerScriptTapHandler", {gnLuaObject("GNMenuItem"), kGNLuaFunction});
    GNMenuItem* self = gnLuaCheckSelf<GNMenuItem>(L, "registerScriptTapHandler");
    // The item gets a reference to the function at index 2, taken only after the checks. Labels,
    // images and toggles use this same function, since their classes derive from GNMenuItem.
    self->registerScriptTapHandler(toluafix_ref_function(L, 2, 0));
    return 0;
}

// All the item classes below inherit these rows, so their own tables need only what differs.
const GNLuaFunctionRow kItemRows[] = {
    {"create", itemCreate},
    {"registerScriptTapHandler", itemRegisterScriptTapHandler},
    {"unregisterScriptTapHandler", gnLuaAction<GNMenuItem, &GNMenuItem::unregisterScriptTapHandler>},
    {"activate", gnLuaAction<GNMenuItem, &GNMenuItem::activate>},
    {"selected", gnLuaAction<GNMenuItem, &GNMenuItem::selected>},
    {"unselected", gnLuaAction<GNMenuItem, &GNMenuItem::unselected>},
    {"setEnabled", gnLuaSetter<GNMenuItem, &GNMenuItem::setEnabled>},
    {"isEnabled", gnLuaGetter<GNMenuItem, &GNMenuItem::isEnabled>},
    {"isSelected", gnLuaGetter<GNMenuItem, &GNMenuItem::isSelected>},
};

// The nodes an item takes over become its children: each must be free and given once.
bool areFreeDistinctNodes(GNNode* first, GNNode* second, GNNode* third) {
    // Callers with fewer than three nodes pass null for the rest. Nulls are skipped, so two
    // missing nodes do not count as the same node given twice.
    GNNode* nodes[] = {first, second, third};
    for (int i = 0; i < 3; ++i) {
        if (!nodes[i]) {
            continue;
        }
        if (nodes[i]->getParent()) {
            return false;
        }
        // Compares each node only with those before it, which covers every pair once. For (a, b,
        // a) the third node matches the first and the result is false. The parent test cannot
        // catch this, because neither use has given the node a parent yet.
        for (int j = 0; j < i; ++j) {
            if (nodes[j] == nodes[i]) {
                return false;
            }
        }
    }
    return true;
}

int labelItemCreate(lua_State* L) {
    gnLuaCheckArguments(L, "create", {gnLuaClassTable("GNMenuItemLabel"), gnLuaNonNilObject("GNNode")});
    auto* label = gnLuaToObject<GNNode>(L, 2);
    // The label needs its own null test, since areFreeDistinctNodes accepts null as a node that
    // was not given.
    if (!label || !areFreeDistinctNodes(label, nullptr, nullptr)) {
        return luaL_error(L, "error in function 'create': the label has ended or has a parent");
    }
    gnLuaPushObject(L, GNMenuItemLabel::create(label), "GNMenuItemLabel");
    return 1;
}

int fontItemCreate(lua_State* L) {
    gnLuaCheckArguments(L, "create", {gnLuaClassTable("GNMenuItemFont"), kGNLuaString});
    // The text pointer belongs to Lua and holds while the string stays on the stack, which covers
    // this call.
    gnLuaPushObject(L, GNMenuItemFont::create(lua_tostring(L, 2)), "GNMenuItemFont");
    return 1;
}

// create(text, charMapFile, itemWidth, itemHeight, startCharMap)
int atlasFontItemCreate(lua_State* L) {
    gnLuaCheckArguments(L, "create", {gnLuaClassTable("GNMenuItemAtlasFont"), kGNLuaString, kGNLuaString,
                                      kGNLuaNumber, kGNLuaNumber, kGNLuaNumber});
    const char* text = lua_tostring(L, 2);
    // Only the map file is looked up as a resource; the text is used as it is. An empty path means
    // that the file was not found, and then null is pushed and no item is created.
    const std::string charMapFile = gnLuaResourceFilePath(lua_tostring(L, 3));
    const unsigned int itemWidth = gnLuaNumberToUnsigned(lua_tonumber(L, 4));
    const unsigned int itemHeight = gnLuaNumberToUnsigned(lua_tonumber(L, 5));
    const unsigned int startCharMap = gnLuaNumberToUnsigned(lua_tonumber(L, 6));
    gnLuaPushObject(L,
                    charMapFile.empty() ? nullptr
                                        : GNMenuItemAtlasFont::create(text, charMapFile.c_str(), itemWidth,
                                                                      itemHeight, startCharMap),
                    "GNMenuItemAtlasFont");
    return 1;
}

// create(normal, selected [, disabled]) of nodes.
int spriteItemCreate(lua_State* L) {
    tolua_Error error;
    // The disabled node may be left out, so both lengths are tried, and an error is raised only
    // when neither fits.
    if (!gnLuaArgumentsMatch(L, {gnLuaClassTable("GNMenuItemSprite"), gnLuaObject("GNNode"), gnLuaObject("GNNode")},
                             &error) &&
        !gnLuaArgumentsMatch(L, {gnLuaClassTable("GNMenuItemSprite"), gnLuaObject("GNNode"), gnLuaObject("GNNode"),
                                 gnLuaObject("GNNode")},
                             &error)) {
        return gnLuaArgumentError(L, "create", &error);
    }
    auto* normal = gnLuaToObject<GNNode>(L, 2);
    auto* selected = gnLuaToObject<GNNode>(L, 3);
    auto* disabled = gnLuaToObject<GNNode>(L, 4);
    // The three nodes are checked together before any is handed over. create(a, a) is refused
    // here, because one node cannot be a child twice.
    if (!areFreeDistinctNodes(normal, selected, disabled)) {
        return luaL_error(L, "error in function 'create': an image has a parent or is given twice");
    }
    gnLuaPushObject(L, GNMenuItemSprite::create(normal, selected, disabled), "GNMenuItemSprite");
    return 1;
}

// create(normalImage, selectedImage [, disabledImage]) of resource names found in the resource folder.
int imageItemCreate(lua_State* L) {
    tolua_Error error;
    if (!gnLuaArgumentsMatch(L, {gnLuaClassTable("GNMenuItemImage"), kGNLuaString, kGNLuaString}, &error) &&
        !gnLuaArgumentsMatch(L, {gnLuaClassTable("GNMenuItemImage"), kGNLuaString, kGNLuaString, kGNLuaString},
                             &error)) {
        return gnLuaArgumentError(L, "create", &error);
    }
    // Tells a disabled image that was not given from one that was given but not found, since both
    // leave an empty string.
    const bool withDisabled = lua_gettop(L) >= 4;
    const std::string normal = gnLuaResourceFilePath(lua_tostring(L, 2));
    const std::string selected = gnLuaResourceFilePath(lua_tostring(L, 3));
    const std::string disabled = withDisabled ? gnLuaResourceFilePath(lua_tostring(L, 4)) : std::string();
    // Each name that was given must be found. Two found names without a third are enough, but a
    // third name that is not found makes the whole result null, even if the first two exist. The
    // strings are locals, so the c_str pointers stay valid during create.
    const bool found = !normal.empty() && !selected.empty() && (!withDisabled || !disabled.empty());
    gnLuaPushObject(L,
                    found ? GNMenuItemImage::create(normal.c_str(), selected.c_str(),
                                                    withDisabled ? disabled.c_str() : nullptr)
                          : nullptr,
                    "GNMenuItemImage");
    return 1;
}

int toggleCreate(lua_State* L) {
    gnLuaCheckArguments(L, "create", {gnLuaClassTable("GNMenuItemToggle"), gnLuaObject("GNMenuItem")});
    // A null item is allowed here, unlike in addSubItem: it selects the create without arguments,
    // and the script can add the items afterwards.
    auto* item = gnLuaToObject<GNMenuItem>(L, 2);
    if (item && item->getParent()) {
        return luaL_error(L, "error in function 'create': the item has a parent");
    }
    gnLuaPushObject(L, item ? GNMenuItemToggle::create(item) : GNMenuItemToggle::create(), "GNMenuItemToggle");
    return 1;
}

int toggleAddSubItem(lua_State* L) {
    gnLuaCheckArguments(L, "addSubItem", {gnLuaObject("GNMenuItemToggle"), gnLuaNonNilObject("GNMenuItem")});
    GNMenuItemToggle* self = gnLuaCheckSelf<GNMenuItemToggle>(L, "addSubItem");
    auto* item = gnLuaToObject<GNMenuItem>(L, 2);
    // A toggle is itself a menu item, so the type check would let it through as its own sub item;
    // the last test refuses that. It shares its message with the other two cases.
    if (!item || item->getParent() || item == self) {
        return luaL_error(L, "error in function 'addSubItem': the item has ended or has a parent");
    }
    self->addSubItem(item);
    return 0;
}

// Each item class has a create of its own because the arguments differ. Without it, a class such
// as GNMenuItemFont would find the one of its base, which expects a label node.
const GNLuaFunctionRow kLabelItemRows[] = {{"create", labelItemCreate}};
const GNLuaFunctionRow kFontItemRows[] = {{"create", fontItemCreate}};
const GNLuaFunctionRow kAtlasFontItemRows[] = {{"create", atlasFontItemCreate}};
const GNLuaFunctionRow kSpriteItemRows[] = {{"create", spriteItemCreate}};
const GNLuaFunctionRow kImageItemRows[] = {{"create", imageItemCreate}};
const GNLuaFunctionRow kToggleRows[] = {
    {"create", toggleCreate},
    {"addSubItem", toggleAddSubItem},
    {"getSelectedIndex", gnLuaGetter<GNMenuItemToggle, &GNMenuItemToggle::getSelectedIndex>},
    {"setSelectedIndex", gnLuaSetter<GNMenuItemToggle, &GNMenuItemToggle::setSelectedIndex>},
};

// Bases come before the classes that name them. GNLayerRGBA has no methods here and only links
// GNMenu to GNLayer. GNLayer and GNNodeRGBA are registered by the base bindings.
const GNLuaClassRow kMenuClasses[] = {
    gnLuaClassRow("GNLayerRGBA", "GNLayer"),
    gnLuaClassRow("GNMenu", "GNLayerRGBA", kMenuRows),
    gnLuaClassRow("GNMenuItem", "GNNodeRGBA", kItemRows),
    gnLuaClassRow("GNMenuItemLabel", "GNMenuItem", kLabelItemRows),
    gnLuaClassRow("GNMenuItemAtlasFont", "GNMenuItemLabel", kAtlasFontItemRows),
    gnLuaClassRow("GNMenuItemFont", "GNMenuItemLabel", kFontItemRows),
    gnLuaClassRow("GNMenuItemSprite", "GNMenuItem", kSpriteItemRows),
    gnLuaClassRow("GNMenuItemImage", "GNMenuItemSprite", kImageItemRows),
    gnLuaClassRow("GNMenuItemToggle", "GNMenuItem", kToggleRows),
};

// kGNMenuHandlerPriority lets a script give setHandlerPriority a value relative to the engine's
// own constant.
const GNLuaConstantRow kMenuConstants[] = {
    {"kGNMenuStateWaiting", kGNMenuStateWaiting},
    {"kGNMenuStateTrackingTouch", kGNMenuStateTrackingTouch},
    {"kGNMenuHandlerPriority", kGNMenuHandlerPriority},
};

} // namespace

// Call it after gnLuaRegisterBaseBindings on the same state, as the classes here extend GNLayer
// and GNNodeRGBA.
void gnLuaRegisterMenuBindings(lua_State* L) {
    gnLuaRegisterClasses(L, kMenuClasses);
    gnLuaRegisterConstants(L, kMenuConstants);
}

} // namespace gannet
