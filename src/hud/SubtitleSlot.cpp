/*
 * Shows one text node at a time, using actions on the node for delay, fades and timed removal.
 * Texts reach the screen through showSubtitle, which first takes the previous one off. A live
 * tooltip covered by a subtitle moves aside and returns when dismissSubtitle runs; a timed
 * subtitle that simply runs out does not bring it back. The tag marks a text already fading out,
 * so it is neither dismissed twice nor set aside.
 */
#include "src/hud/SubtitleSlot.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNSequence.h"

namespace kestrelmoor {

namespace {

constexpr float kTextSize = 9.0f;

// The callback removes whatever is current when it runs, not a particular text, so a replaced text
// must have its actions stopped.
gannet::GNFiniteTimeAction* removal(SubtitleSlot* slot) {
    return gannet::GNCallFunc::create(slot, gannet::gnCallFuncSelector(&SubtitleSlot::removeSubtitle));
}

} // namespace

// A null owner makes creation fail, so later code uses mOwner without a test.
SubtitleSlot* SubtitleSlot::create(gannet::GNNode* owner) {
    return gannet::gnCreateAutoreleased<SubtitleSlot>([owner](SubtitleSlot* slot) {
        slot->mOwner = owner;
        return owner != nullptr;
    });
}

void SubtitleSlot::showSubtitleText(const std::string& text, int style, float duration, float delay) {
    if (Subtitle* subtitle = Subtitle::create(text, style, true, true, kTextSize, 0.0f)) {
        showSubtitle(subtitle, duration, delay);
    }
}

void SubtitleSlot::showSubtitle(Subtitle* subtitle, float duration, float delay) {
    if (!subtitle) {
        return;
    }
    // The caller's node may be the only reference (a tooltip coming back from aside).
    const gannet::GNRetained<Subtitle> shown(subtitle);
    // Only a tooltip about to be covered by another kind of text is kept. One replaced by a newer
    // tooltip, or already fading out, is let go.
    auto* tooltip = dynamic_cast<InteractionButtonTooltip*>(mCurrent.get());
    if (tooltip && tooltip->getStyle() == InteractionButtonTooltip::kTooltipStyle &&
        subtitle->getStyle() != InteractionButtonTooltip::kTooltipStyle && tooltip->getTag() != kFadingOutTag &&
        tooltip != subtitle) {
        mAside = tooltip;
    }
    // Must follow the step above: it drops mCurrent, which may hold the last reference to the old
    // tooltip.
    removeSubtitle();
    mCurrent = subtitle;
    mOwner->addChild(subtitle);
    // The fades run from the current opacity, and a tooltip coming back may still be opaque.
    subtitle->setOpacity(0);
    if (duration < 0.0f) {
        subtitle->runAction(gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(delay),
                                                                    gannet::GNFadeTo::create(0.5f, 255)));
        return;
    }
    // A delay of 1 and a duration of 3 take 1 + 0.25 + 3 + 0.25 = 4.5 seconds until removal.
    subtitle->runAction(gannet::GNSequence::create(gannet::GNDelayTime::create(delay),
                                                   gannet::GNFadeTo::create(0.25f, 255),
                                                   gannet::GNDelayTime::create(duration),
                                                   gannet::GNFadeTo::create(0.25f, 0), removal(this), nullptr));
}

// Stopping the actions also drops a pending removal callback, which could otherwise hit the next
// text. The reference goes last because it may be the only one left once the parent lets go.
void SubtitleSlot::removeSubtitle() {
    if (!mCurrent) {
        return;
    }
    mCurrent->stopAllActions();
    mCurrent->removeFromParentAndCleanup(true);
    mCurrent = nullptr;
}

// The tag test keeps a second call from restarting the fade. With a tooltip aside the fade is cut
// short, since showSubtitle takes the current text off at once.
void SubtitleSlot::dismissSubtitle() {
    if (mCurrent && mCurrent->getTag() != kFadingOutTag) {
        mCurrent->setTag(kFadingOutTag);
        mCurrent->stopAllActions();
        mCurrent->runAction(gannet::GNSequence::createWithTwoActions(gannet::GNFadeTo::create(0.5f, 0), removal(this)));
    }
    if (mAside) {
        // The local reference keeps the tooltip alive while mAside is cleared.
        const gannet::GNRetained<InteractionButtonTooltip> aside(mAside.get());
        mAside = nullptr;
        showSubtitle(aside.get(), -1.0f, 0.0f);
    }
}

// Looks only at the current text; a tooltip waiting aside is not matched.
void SubtitleSlot::dismissSubtitleOfStyle(int style) {
    if (mCurrent && mCurrent->getStyle() == style) {
        dismissSubtitle();
    }
}

// Goes up at once over nothing or another tooltip. Under a subtitle it waits, replacing any
// tooltip already waiting.
void SubtitleSlot::showTooltip(const std::string& text, int buttonId, int unitId) {
    InteractionButtonTooltip* tooltip = InteractionButtonTooltip::create(text, buttonId, unitId);
    if (!tooltip) {
        return;
    }
    if (!mCurrent || mCurrent->getStyle() == InteractionButtonTooltip::kTooltipStyle) {
        showSubtitle(tooltip, -1.0f, 0.0f);
    } else {
        mAside = tooltip;
    }
}

// A waiting tooltip is just forgotten and the subtitle over it stays; only one on screen fades
// out.
void SubtitleSlot::dismissTooltip() {
    if (!mAside && getTooltipButtonId() != -1) {
        dismissSubtitle();
    }
    mAside = nullptr;
}

// A waiting tooltip takes precedence over the current text.
int SubtitleSlot::getTooltipButtonId() const {
    if (mAside) {
        return mAside->getButtonId();
    }
    auto* tooltip = dynamic_cast<InteractionButtonTooltip*>(mCurrent.get());
    return tooltip ? tooltip->getButtonId() : -1;
}

void SubtitleSlot::onPopupOpened() {
    if (!mCurrent) {
        return;
    }
    mCurrent->stopAllActions();
    // Its removal callback was stopped along with the fade, so it has to be removed here or it
    // would stay.
    if (mCurrent->getTag() == kFadingOutTag) {
        removeSubtitle();
    } else {
        mCurrent->setVisible(false);
    }
}

// Only the fade-in is run again, not the stopped timing, so a timed subtitle now stays until it is
// dismissed or replaced.
void SubtitleSlot::onPopupClosed() {
    if (!mCurrent) {
        return;
    }
    mCurrent->setVisible(true);
    mCurrent->setOpacity(0);
    mCurrent->runAction(gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(0.5f),
                                                                gannet::GNFadeTo::create(0.5f, 255)));
}

// The text stays current, so onPopupClosed can still bring it back.
void SubtitleSlot::hide() {
    if (mCurrent) {
        mCurrent->stopAllActions();
        mCurrent->setVisible(false);
    }
}

} // namespace kestrelmoor
