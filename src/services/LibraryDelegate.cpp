#include "src/services/LibraryDelegate.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"

namespace kestrelmoor {

namespace {

constexpr float kInterstitialTimeoutSeconds = 60.0f;

} // namespace

void LibraryDelegate::scheduleInterstitialTimeout() {
    gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
        static_cast<gannet::SEL_SCHEDULE>(&LibraryDelegate::onInterstitialTimeout), this, kInterstitialTimeoutSeconds,
        false);
}

void LibraryDelegate::onInterstitialTimeout(float /*dt*/) {
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        static_cast<gannet::SEL_SCHEDULE>(&LibraryDelegate::onInterstitialTimeout), this);
    dispatchMessageNow(kTurnMayProceedEvent);
}

void LibraryDelegate::requestTurnInterstitial() {
    dispatchMessageNow(kTurnMayProceedEvent);
}

} // namespace kestrelmoor
