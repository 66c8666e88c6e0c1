/*
 * Keeps a tree of views and sends touches through it. A parent holds counted references to its
 * children while each child has a plain pointer back, so adding, removing and destroying must keep
 * both sides in step. A touch first goes down the tree to find its target, then the parents are
 * walked upwards to turn the point into that target's coordinates.
 */
#include "service/platform/PlatformView.h"

#include <algorithm>

namespace mvinternal {

PlatformView::PlatformView(const gannet::GNRect& frame) : mFrame(frame) {}

PlatformView::~PlatformView() {
    for (const gannet::GNRetained<PlatformView>& view : mSubviews) {
        // A child that someone else still holds outlives this parent; without this, its next
        // removeFromSuperview would follow a dead pointer.
        view->mSuperview = nullptr;
    }
}

void PlatformView::addSubview(PlatformView* view) {
    if (!view || view == this) {
        return;
    }
    // The old parent's reference may be the last one, so this one carries the view over the
    // removal. Adding a view to its present parent again moves it to the end, above its siblings.
    const gannet::GNRetained<PlatformView> keep(view);
    view->removeFromSuperview();
    mSubviews.emplace_back(view);
    view->mSuperview = this;
}

void PlatformView::removeFromSuperview() {
    PlatformView* parent = mSuperview;
    if (!parent) {
        return;
    }
    mSuperview = nullptr;
    auto found = std::find_if(parent->mSubviews.begin(), parent->mSubviews.end(),
                              [this](const gannet::GNRetained<PlatformView>& view) { return view.get() == this; });
    if (found != parent->mSubviews.end()) {
        // Erasing may release the last reference to this view: nothing of it is used afterwards.
        parent->mSubviews.erase(found);
    }
}

std::vector<PlatformView*> PlatformView::getSubviews() const {
    std::vector<PlatformView*> views;
    for (const gannet::GNRetained<PlatformView>& view : mSubviews) {
        views.push_back(view.get());
    }
    return views;
}

PlatformView* PlatformView::hitTest(const gannet::GNPoint& point) {
    if (mHidden || !mUserInteractionEnabled) {
        return nullptr;
    }
    // The edges count as inside. A child reaching beyond this rectangle gets no touch there,
    // because the parent refuses the point before asking it.
    if (point.x < 0.0f || point.y < 0.0f || point.x > mFrame.size.width || point.y > mFrame.size.height) {
        return nullptr;
    }
    for (auto view = mSubviews.rbegin(); view != mSubviews.rend(); ++view) {
        const gannet::GNRect& frame = (*view)->getFrame();
        // A child is asked in its own coordinates: the point (50, 30) becomes (10, 20) for a child
        // at (40, 10).
        if (PlatformView* hit = (*view)->hitTest(gannet::GNPoint(point.x - frame.origin.x, point.y - frame.origin.y))) {
            return hit;
        }
    }
    return this;
}

PlatformView* PlatformView::sendTouch(const gannet::GNPoint& point) {
    PlatformView* hit = hitTest(point);
    if (!hit) {
        return nullptr;
    }
    gannet::GNPoint local = point;
    // Stops at this view, because the point came in its coordinates and its own origin must not be
    // subtracted.
    for (const PlatformView* view = hit; view && view != this; view = view->mSuperview) {
        local.x -= view->mFrame.origin.x;
        local.y -= view->mFrame.origin.y;
    }
    // touchBegan may take the view out of the tree; the reference keeps it alive for touchEnded.
    const gannet::GNRetained<PlatformView> keep(hit);
    hit->touchBegan(local);
    hit->touchEnded(local);
    return hit;
}

const PlatformView::Animation* PlatformView::getAnimation(const std::string& key) const {
    auto found = mAnimations.find(key);
    return found == mAnimations.end() ? nullptr : &found->second;
}

} // namespace mvinternal
