#include "src/menus/AnalyticsNode.h"

#include <utility>

namespace kestrelmoor {

namespace {

const gannet::GNSize kContentSize(300.0f, 120.0f);

} // namespace

AnalyticsNode* AnalyticsNode::create(Answer accepted, Answer declined) {
    return gannet::gnCreateAutoreleased<AnalyticsNode>([&](AnalyticsNode* node) {
        node->mAccepted = std::move(accepted);
        node->mDeclined = std::move(declined);
        node->setContentSize(kContentSize);
        return node->init();
    });
}

void AnalyticsNode::accept() {
    if (mAnswered) {
        return;
    }
    mAnswered = true;
    if (mAccepted) {
        mAccepted();
    }
}

void AnalyticsNode::decline() {
    if (mAnswered) {
        return;
    }
    mAnswered = true;
    if (mDeclined) {
        mDeclined();
    }
}

} // namespace kestrelmoor
