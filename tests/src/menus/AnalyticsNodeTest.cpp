/*
 * Builds the two-button question node and checks it alone, then inside a large popup. The node
 * takes one target and two actions: the first belongs to the cancel button and the second to the
 * confirm button, so confirming records "declined". A pressed button calls its action on the
 * target at once, and the popup closes over the following frames. The fixture has to register the
 * button and icon frames before a node is created.
 */
#include "src/menus/AnalyticsNode.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/MenuButton.h"
#include "src/menus/Popup.h"
#include "support/BattleFixture.h"
#include "support/PlaceholderMapFrames.h"
#include "support/QuestPanels.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrelmoor;

namespace {

// Keeps which of its two answers came.
class AnswerTarget : public gannet::GNObject {
public:
    void declined() { answers.push_back("declined"); }
    void allowed() { answers.push_back("allowed"); }
    std::vector<std::string> answers;
};

class AnalyticsNodeTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        kmtest::addQuestPanelFrames();
        for (const char* name : {"ButtonMiddle", "ButtonMiddleGreen"}) {
            kmtest::addSizedFrame(name, 64.0f, 36.0f);
        }
        for (const char* name : {"IconConfirm", "IconCancel"}) {
            kmtest::addSizedFrame(name, 32.0f, 32.0f);
        }
    }
    static AnalyticsNode* question(AnswerTarget* target) {
        return AnalyticsNode::create(target, static_cast<gannet::SEL_CallFunc>(&AnswerTarget::allowed),
                                     static_cast<gannet::SEL_CallFunc>(&AnswerTarget::declined));
    }
    static Popup* topPopup() { return NotificationManager::sharedInstance()->getTopPopup(); }
};

TEST_F(AnalyticsNodeTest, TheButtonsStandApartUnderTheTextScaledAndReachableWhileLocked) {
    gannet::GNRetained<AnswerTarget> target(new AnswerTarget());
    // The holder has its own reference, so the one from new is given up here and the target dies
    // with the holder.
    target->release();
    AnalyticsNode* node = question(target.get());
    ASSERT_NE(node, nullptr);
    MenuButton* confirm = node->getConfirmButton();
    MenuButton* cancel = node->getCancelButton();
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(cancel, nullptr);
    std::vector<gannet::GNLabelTTF*> labels;
    for (gannet::GNObject* child : *node->getChildren()) {
        // The children hold buttons as well as labels. The cast keeps the labels in child order,
        // title first and text second, and the checks below rely on that order.
        if (auto* label = dynamic_cast<gannet::GNLabelTTF*>(child)) {
            labels.push_back(label);
        }
    }
    ASSERT_EQ(labels.size(), 2u);
    const gannet::GNSize title = labels[0]->getContentSize();
    const float width = node->getContentSize().width;
    // The node takes its width from the title, not from the 280 wide text, and both buttons are
    // placed from the middle of that width.
    EXPECT_FLOAT_EQ(width, title.width + 20.0f);
    EXPECT_FLOAT_EQ(labels[1]->getDimensions().width, 280.0f);
    EXPECT_FLOAT_EQ(confirm->getPositionX(), width / 2.0f - 64.0f - 14.0f);
    EXPECT_FLOAT_EQ(cancel->getPositionX(), width / 2.0f + 64.0f + 14.0f);
    for (MenuButton* button : {confirm, cancel}) {
        EXPECT_FLOAT_EQ(button->getPositionY(), 20.0f);
        EXPECT_FLOAT_EQ(button->getScale(), 1.25f);
        EXPECT_EQ(button->getTouchPriority(), -2);
        EXPECT_TRUE(button->isTouchableWhileLocked());
    }
    // With just two buttons, up and down both lead to the other one, so focus can't leave the
    // pair.
    EXPECT_EQ(confirm->getUpNeighbor(), cancel);
    EXPECT_EQ(confirm->getDownNeighbor(), cancel);
    EXPECT_EQ(cancel->getUpNeighbor(), confirm);
    EXPECT_EQ(cancel->getDownNeighbor(), confirm);
}

TEST_F(AnalyticsNodeTest, EachButtonRunsItsActionOnceAndClosesThePopupAndEmptyActionsOnlyClose) {
    struct Case {
        const char* what;
        bool withTarget;
        bool confirm;
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        {"the green confirm button", true, true, {"declined"}},
        {"the plain cancel button", true, false, {"allowed"}},
        {"confirm without a target", false, true, {}},
        {"cancel without a target", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gannet::GNRetained<AnswerTarget> target(new AnswerTarget());
        target->release();
        AnalyticsNode* node = c.withTarget ? question(target.get()) : AnalyticsNode::create(nullptr, nullptr, nullptr);
        ASSERT_NE(node, nullptr);
        Popup* popup = Popup::createLarge(node);
        ASSERT_NE(popup, nullptr);
        popup->open();
        // Gives the popup time to open before its button is pressed.
        runFrames(30);
        ASSERT_EQ(topPopup(), popup);
        (c.confirm ? node->getConfirmButton() : node->getCancelButton())->activate();
        // Checked before another frame runs, so the action must come from the press itself. A
        // single entry also shows that it ran once, and without a target the list stays empty.
        EXPECT_EQ(target->answers, c.answers);
        runFrames(60);
        EXPECT_EQ(topPopup(), nullptr);
    }
}

} // namespace
