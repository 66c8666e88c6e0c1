/*
 * Builds and moves the side buttons with free functions that keep no state of their own: the
 * caller's retained fields hold the buttons, the badge and its label. buildFoldOutGroup makes its
 * buttons through makeRightEdgeButton, stores them in the caller's fields and leaves the head off
 * screen, so collapseFoldOut has to slide it to its resting place before expandFoldOut pulls it
 * further left. Whether the group is open is read back from the head's x position, and each slide
 * finds the other by its action tag.
 */
#include "src/menus/MainMenuSideButtons.h"

#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRemoveSelf.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/menus/MainMenu.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/util/FontTable.h"

#include <string>

namespace kestrelmoor {

namespace {

constexpr float kBadgeFade = 0.2f;
constexpr float kBadgePulse = 0.083f;
constexpr float kIconShift = 13.0f;

gannet::GNSize windowSize() {
    return gannet::GNDirector::sharedDirector()->getWinSize();
}

} // namespace

// A missing icon component or sprite is tolerated and the plate is returned without it; only a
// failed plate gives null.
MenuButtonSprite* makeRightEdgeButton(MenuButton::Callback callback, const char* icon,
                                      const char* iconPressed, const char* iconFocus) {
    MenuButtonSprite* button = MenuButtonSprite::create("ButtonRight1", "ButtonRightPressed1",
                                                        "ButtonRight1Select", std::move(callback));
    if (!button) {
        return nullptr;
    }
    if (SpriteFrameComponent* iconComponent =
            SpriteFrameComponent::create(button, 0, icon, iconPressed, iconFocus)) {
        button->addComponent(iconComponent);
        if (gannet::GNSprite* sprite = iconComponent->getSprite()) {
            sprite->setPositionX(sprite->getPositionX() + kIconShift);
        }
    }
    return button;
}

// Member i gets 3 - i extension pieces: three on the head, two on the second button, one on the
// last. With a button 100 wide and pieces 40 wide, the head's pieces stand at x 150, 190 and 230.
void buildFoldOutGroup(gannet::GNNode* parent, FoldOutMember (&members)[3]) {
    constexpr int kMemberCount = 3;
    for (int i = 0; i < kMemberCount; ++i) {
        MenuButtonSprite* button = makeRightEdgeButton(members[i].callback, members[i].icon,
                                                       members[i].iconPressed, members[i].iconFocus);
        if (!button) {
            // The member's field is left as it was; the code below checks the fields for null.
            continue;
        }
        const float width = button->getContentSize().width;
        // The extension pieces make the head a long tab that reaches past the right edge.
        for (int j = 0; j < kMemberCount - i; ++j) {
            SpriteFrameComponent* piece =
                SpriteFrameComponent::create(button, 0, "ButtonRightExtention", "ButtonRightExtentionPressed",
                                             "ButtonRightExtentionSelect");
            if (!piece) {
                continue;
            }
            button->addComponent(piece);
            if (gannet::GNSprite* sprite = piece->getSprite()) {
                sprite->setPositionX(1.5f * width + j * sprite->getContentSize().width);
            }
        }
        button->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
        *members[i].field = button;
    }
    // Without a head nothing is attached to the parent, and members already made stay in their
    // fields.
    MenuButtonSprite* head = members[0].field->get();
    if (!head) {
        return;
    }
    const gannet::GNSize window = windowSize();
    const gannet::GNSize headSize = head->getContentSize();
    // One head width past the right edge: in a window 480 wide, a head 50 wide starts at x 530,
    // collapses to 430 and counts as expanded below 380.
    head->setPosition(
        gannet::GNPoint(window.width + headSize.width, window.height - (headSize.height + 5.0f)));
    parent->addChild(head, 10);
    float x = 0.0f;
    float previousWidth = headSize.width;
    int tag = 1;
    for (MenuButtonSprite* member : {members[1].field->get(), members[2].field->get()}) {
        // Steps nine tenths of the previous width, so neighbours overlap by a tenth: widths of 100
        // give x 90 and 180. A missing member still uses up its step and its tag, so the last one
        // keeps tag 2.
        x += 0.9f * previousWidth;
        if (member) {
            member->setPosition(gannet::GNPoint(x, 0.0f));
            head->addChild(member, 11, tag);
            previousWidth = member->getContentSize().width;
        }
        ++tag;
    }
}

// Follows the position during a slide, so the answer changes partway through one; a null head
// counts as folded.
bool isFoldOutExpanded(const MenuButtonSprite* head) {
    return head && head->getPositionX() < windowSize().width - 2.0f * head->getContentSize().width;
}

void collapseFoldOut(MenuButtonSprite* head) {
    if (!head) {
        return;
    }
    // Either slide may still be running, and two moves at once would both pull on the head.
    head->stopActionByTag(MainMenu::kCollapseTag);
    head->stopActionByTag(MainMenu::kExpandTag);
    const float width = head->getContentSize().width;
    // The target is absolute, so the head ends at W - w from wherever it stands, off screen or
    // unfolded.
    gannet::GNAction* move = gannet::GNMoveTo::create(
        kSideButtonSlide, gannet::GNPoint(windowSize().width - width, head->getPositionY()));
    move->setTag(MainMenu::kCollapseTag);
    head->runAction(move);
    head->setRightNeighbor(nullptr);
}

void expandFoldOut(MenuButtonSprite* head) {
    if (!head) {
        return;
    }
    head->stopActionByTag(MainMenu::kCollapseTag);
    head->stopActionByTag(MainMenu::kExpandTag);
    const float width = head->getContentSize().width;
    // Counts every child of the head, not just the two members, so whatever is added to it
    // lengthens the slide. Four children give 1.25 widths, from W - w to W - 2.25 w, which
    // isFoldOutExpanded accepts; three would give 0.94 and fall short. The move is relative and
    // counts on the head being collapsed.
    const unsigned int children = head->getChildrenCount();
    gannet::GNAction* move = gannet::GNMoveBy::create(
        kSideButtonSlide, gannet::GNPoint(-(width / 3.2f) * static_cast<float>(children), 0.0f));
    move->setTag(MainMenu::kExpandTag);
    head->runAction(move);
    MenuButton* previous = head;
    // Links head and members from left to right in child order. The head's down neighbour is
    // copied as it is now, so it has to be set before the group unfolds.
    for (gannet::GNNode* child : gannet::GNArrayElements<gannet::GNNode>(head->getChildren())) {
        auto* member = dynamic_cast<MenuButtonSprite*>(child);
        if (!member) {
            continue;
        }
        member->setLeftNeighbor(previous);
        previous->setRightNeighbor(member);
        member->setDownNeighbor(head->getDownNeighbor());
        previous = member;
    }
}

void updateButtonBadge(gannet::GNRetained<gannet::GNSprite>& badge,
                       gannet::GNRetained<gannet::GNLabelTTF>& label, gannet::GNNode* button, int count) {
    if (count <= 0) {
        if (badge) {
            badge->stopAllActions();
            badge->runAction(gannet::GNSequence::create(gannet::GNFadeOut::create(kBadgeFade),
                                                        gannet::GNRemoveSelf::create(), nullptr));
            // The slots are emptied at once while the sprite fades on the button, so a new count
            // arriving during the fade builds a fresh badge.
            badge.reset();
            label.reset();
        }
        return;
    }
    const std::string text = std::to_string(count);
    if (badge) {
        if (label) {
            label->setString(text.c_str());
        }
        // Pulses on every call with a positive count, even an unchanged one; button is not used on
        // this path.
        badge->runAction(gannet::GNSequence::create(gannet::GNScaleTo::create(kBadgePulse, 1.1f),
                                                    gannet::GNScaleTo::create(kBadgePulse, 1.0f), nullptr));
        return;
    }
    if (!button) {
        return;
    }
    badge = gannet::GNSprite::createWithSpriteFrameName("PausedGamesOnline");
    if (!badge) {
        return;
    }
    const gannet::GNSize buttonSize = button->getContentSize();
    const gannet::GNSize badgeSize = badge->getContentSize();
    badge->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    // The top edges line up and a third of the badge hangs over the right side: a badge of 30 x 20
    // on a button of 100 x 60 stands at (80, 50) and covers x 80 to 110, y 40 to 60.
    badge->setPosition(gannet::GNPoint(buttonSize.width - badgeSize.width / 1.5f,
                                       buttonSize.height - 0.5f * badgeSize.height));
    label = gannet::GNLabelTTF::create(text.c_str(), getFontName(2), 13.0f);
    if (label) {
        label->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        label->setPosition(gannet::GNPoint(0.5f * badgeSize.width, 0.59f * badgeSize.height));
        badge->addChild(label.get());
    }
    button->addChild(badge.get());
    // Transparent before the first frame, so that the fade-in does not begin with a flash of the
    // full badge.
    badge->setOpacity(0);
    badge->runAction(gannet::GNFadeIn::create(kBadgeFade));
}

} // namespace kestrelmoor
