#pragma once

// The main menu's side buttons: a right-edge button with its icon, the fold-out social gaming group (a
// head button with its members as children, tucked at the right edge) and the count badge on a button's
// corner. Main thread only.

#include "gannet/base/GNRetained.h"
#include "src/menus/MenuButton.h"

namespace gannet {
class GNLabelTTF;
class GNNode;
class GNSprite;
} // namespace gannet

namespace kestrelmoor {

class MenuButtonSprite;

// Seconds the side buttons take to slide.
constexpr float kSideButtonSlide = 0.3f;

// Null when the frames are missing.
MenuButtonSprite* makeRightEdgeButton(MenuButton::Callback callback, const char* icon,
                                      const char* iconPressed, const char* iconFocus);

// One button of the fold-out group: where it is kept, its callback and its icon frames.
struct FoldOutMember {
    gannet::GNRetained<MenuButtonSprite>* field;
    MenuButton::Callback callback;
    const char* icon;
    const char* iconPressed;
    const char* iconFocus;
};
// The first member is the head, which goes to the parent off screen; the others hang on it.
void buildFoldOutGroup(gannet::GNNode* parent, FoldOutMember (&members)[3]);
// Unfolded while the head stands left of W - 2 w.
bool isFoldOutExpanded(const MenuButtonSprite* head);
void collapseFoldOut(MenuButtonSprite* head);
void expandFoldOut(MenuButtonSprite* head);

// A badge with a number on the button's top right corner, or its count changed, or taken off.
void updateButtonBadge(gannet::GNRetained<gannet::GNSprite>& badge,
                       gannet::GNRetained<gannet::GNLabelTTF>& label, gannet::GNNode* button, int count);

} // namespace kestrelmoor
