// The shop's row: which offers it lists in which columns, its pages and margins, the plates behind the
// columns, snapping back and stepping with their sounds, the columns that can be pressed, and touches
// while a popup is open.
#include "src/menus/ShopScrollLayer.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/Popup.h"
#include "src/menus/ShopItem.h"
#include "src/profile/PlayerProfile.h"
#include "support/ShopKit.h"
#include "support/TouchFingers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// A row without a scene that records its step sounds.
class RecordingRow : public ShopScrollLayer {
public:
    static RecordingRow* create() {
        return gannet::gnCreateAutoreleased<RecordingRow>([](RecordingRow* row) {
            if (!row->initWithOwner(nullptr, 320.0f - 62.0f)) {
                return false;
            }
            row->scheduleUpdate();
            return true;
        });
    }
    // The finger left with this much drag still pending.
    void releaseWithPending(float pending) { setPendingScroll(gannet::GNPoint(pending, 0.0f)); }
    std::vector<std::string> sounds;

protected:
    void playStepSound(const char* name) override { sounds.emplace_back(name); }
};

class ShopScrollLayerTest : public kmtest::ShopFixture {
protected:
    void TearDown() override {
        fingers.reset();
        ShopFixture::TearDown();
    }
    RecordingRow* running(float itemWidth) {
        kmtest::addSizedFrame("Purchase", itemWidth, 118.0f);
        RecordingRow* row = RecordingRow::create();
        EXPECT_NE(row, nullptr);
        row->setAnchorPoint(gannet::GNPointZero);
        row->setPosition(gannet::GNPointZero);
        scene = gannet::GNScene::create();
        scene->addChild(row);
        scene->onEnter();
        fingers = std::make_unique<kmtest::TouchFingers>(
            static_cast<gannet::EGLTouchDelegate*>(gannet::GNDirector::sharedDirector()->getTouchDispatcher()));
        return row;
    }
    // World x of the current column's centre less the reference: 0 when the row rests on a column.
    static float offColumn(ShopScrollLayer* row) {
        gannet::GNNode* column = static_cast<gannet::GNNode*>(
            row->getContentNode()->getChildren()->objectAtIndex(static_cast<uint32_t>(row->getCurrentColumn())));
        return row->getContentNode()->convertToWorldSpace(column->getPosition()).x - row->getReferenceX();
    }
    static std::vector<std::string> identifiers(ShopScrollLayer* row) {
        std::vector<std::string> ids;
        for (ShopItem* item : row->getShopItems()) {
            ids.push_back(item->getIdentifier());
        }
        return ids;
    }
    static std::vector<bool> enabled(ShopScrollLayer* row) {
        std::vector<bool> flags;
        for (ShopItem* item : row->getShopItems()) {
            flags.push_back(item->isEnabled());
        }
        return flags;
    }

    std::unique_ptr<kmtest::TouchFingers> fingers;
};

TEST_F(ShopScrollLayerTest, SevenOffersFillFourColumnsAndSixAfterTheLikeRewardThree) {
    RecordingRow* row = running(110.0f);
    EXPECT_EQ(row->getOfferCount(), 7);
    EXPECT_EQ(row->getColumnCount(), 4);
    EXPECT_EQ(identifiers(row), (std::vector<std::string>{ITEM_GOLD_LIKE, ITEM_GOLD_FREE, PRODUCT_GOLD_PACK_01,
                                                          PRODUCT_GOLD_PACK_02, PRODUCT_GOLD_PACK_03,
                                                          PRODUCT_GOLD_PACK_04, PRODUCT_GOLD_PACK_05}));
    // All four fit: no pages, margins are the room beside the plates.
    EXPECT_EQ(row->getVisibleColumns(), 4);
    EXPECT_FALSE(row->hasMorePages());
    EXPECT_FLOAT_EQ(row->getLeftMargin().size.width, (480.0f - 452.0f - 16.0f) / 2.0f);
    EXPECT_FLOAT_EQ(row->getRightMargin().origin.x, 480.0f - 6.0f);
    EXPECT_EQ(row->getPlateCountUsed(), 7);

    PlayerProfile::sharedInstance()->setFacebookLiked();
    RecordingRow* liked = running(110.0f);
    EXPECT_EQ(liked->getColumnCount(), 3);
    EXPECT_EQ(identifiers(liked).front(), ITEM_GOLD_FREE);
    EXPECT_EQ(identifiers(liked)[1], PRODUCT_GOLD_PACK_01);
}

TEST_F(ShopScrollLayerTest, APlateWiderThanTheRowStillCountsOne) {
    const struct {
        float stretch;
        float plate;
        int count;
    } cases[] = {{432.0f, 64.0f, 7}, {100.0f, 64.0f, 2}, {30.0f, 500.0f, 1}, {100.0f, 0.0f, 1}, {-20.0f, 64.0f, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(ShopScrollLayer::plateCount(c.stretch, c.plate), c.count) << c.stretch << " / " << c.plate;
    }
    // A whole row made with such a plate has plates of a finite width.
    kmtest::addSizedFrame("ShopPlate1", 2000.0f, 252.0f);
    RecordingRow* row = running(110.0f);
    EXPECT_EQ(row->getPlateCountUsed(), 1);
}

TEST_F(ShopScrollLayerTest, AShortDragSnapsBackSilentlyAndStepsPlayTheirSwipes) {
    // Three of four columns in view: one page more.
    RecordingRow* row = running(150.0f);
    ASSERT_TRUE(row->hasMorePages());
    EXPECT_EQ(row->getVisibleColumns(), 3);
    row->getContentNode()->setPositionX(-30.0f);
    row->releaseWithPending(3.0f);
    row->update(1.0f / 60.0f);
    // 31.5 points back at 300 points a second.
    runFor(0.05f);
    EXPECT_GT(std::fabs(offColumn(row)), 1.0f);
    runFor(0.1f);
    EXPECT_NEAR(offColumn(row), 0.0f, 0.01f);
    EXPECT_TRUE(row->sounds.empty());

    // The last column is one away: half a step with the short swipe.
    row->scrollRight();
    runFor(0.26f);
    EXPECT_EQ(row->getCurrentColumn(), 1);
    EXPECT_NEAR(offColumn(row), 0.0f, 0.01f);
    row->scrollRight();
    row->scrollLeft();
    runFor(0.26f);
    EXPECT_EQ(row->getCurrentColumn(), 0);
    EXPECT_EQ(row->sounds, (std::vector<std::string>{"sfx_menu_swipe_1", "sfx_menu_swipe_1"}));

    // Two columns in view of four: a whole step of two columns has the long swipe.
    RecordingRow* narrow = running(200.0f);
    EXPECT_EQ(narrow->getVisibleColumns(), 2);
    EXPECT_EQ(enabled(narrow), (std::vector<bool>{true, true, true, true, false, false, false}));
    narrow->scrollRight();
    runFor(0.51f);
    EXPECT_EQ(narrow->getCurrentColumn(), 2);
    EXPECT_EQ(narrow->sounds, std::vector<std::string>{"sfx_menu_swipe_2"});
    EXPECT_EQ(enabled(narrow), (std::vector<bool>{false, false, false, false, true, true, true}));
    // A drag released fast steps back in 0.3 s.
    narrow->releaseWithPending(20.0f);
    narrow->update(1.0f / 60.0f);
    runFor(0.31f);
    EXPECT_EQ(narrow->getCurrentColumn(), 0);
    EXPECT_EQ(narrow->sounds.back(), "sfx_menu_swipe_1");
}

TEST_F(ShopScrollLayerTest, ItemsOutOfViewDoNotFireAndTouchesWaitWhileAPopupIsOpen) {
    // Two columns in view; the third shows its edge left of the right margin.
    RecordingRow* row = running(200.0f);
    const auto tap = [this](int id, float x, float y) {
        fingers->down({{id, x, 320.0f - y}});
        fingers->up({id});
    };
    tap(1, 448.0f, 190.0f);
    EXPECT_TRUE(PurchaseDelegate::sharedInstance()->getPendingPurchases().empty());
    EXPECT_EQ(row->getCurrentColumn(), 0);
    tap(2, 100.0f, 190.0f);
    EXPECT_EQ(opener.opened.size(), 1u) << "the like item in view fires";

    fingers->down({{3, 240.0f, 160.0f}});
    EXPECT_TRUE(row->isTouching());
    fingers->up({3});
    gannet::GNLabelTTF* text = gannet::GNLabelTTF::create("busy", "", 12.0f);
    Popup* popup = Popup::create(text);
    ASSERT_NE(popup, nullptr);
    popup->open();
    ASSERT_TRUE(NotificationManager::sharedInstance()->hasNotifications());
    fingers->down({{4, 240.0f, 160.0f}});
    EXPECT_FALSE(row->isTouching());
    fingers->up({4});
}

} // namespace
