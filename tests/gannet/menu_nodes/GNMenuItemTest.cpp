// The menu items: activation, script tap handlers, and the label, font, sprite, image and toggle items.

#include "gannet/menu_nodes/GNMenuItem.h"

#include "gannet/actions/GNActionManager.h"
#include "gannet/base/GNArray.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/menu_nodes/GNMenuItemAtlasFont.h"
#include "gannet/menu_nodes/GNMenuItemFont.h"
#include "gannet/menu_nodes/GNMenuItemImage.h"
#include "gannet/menu_nodes/GNMenuItemLabel.h"
#include "gannet/menu_nodes/GNMenuItemSprite.h"
#include "gannet/menu_nodes/GNMenuItemToggle.h"
#include "gannet/menu_nodes/MenuFixture.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/support/GNImageCodecs.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"
#include "support/InstalledScriptEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace gannet;
using testing::HasSubstr;

namespace {

using Log = std::vector<std::string>;

// A script engine that logs the menu events and released handlers it is given.
class MenuScriptEngine : public GNScriptEngineProtocol {
public:
    explicit MenuScriptEngine(Log* log) : mLog(log) {}
    gnScriptType getScriptType() override { return kGNScriptTypeLua; }
    // Logged as its own entry, so a test can tell the moment a handler is let go from the moment
    // it is called.
    void removeScriptHandler(int handler) override { mLog->push_back("remove " + std::to_string(handler)); }
    // Tag and handler are read from the item at the time of the call, so an entry such as "script
    // 7 handler 4" shows the handler still registered when the event arrived.
    int executeMenuItemEvent(GNMenuItem* item) override {
        mLog->push_back("script " + std::to_string(item->getTag()) + " handler " +
                        std::to_string(item->getScriptTapHandler()));
        return 0;
    }

private:
    // Not owned. The engine writes to the fixture's log, so it has to be removed from the manager
    // before the fixture goes.
    Log* mLog;
};

// Logs "tap <tag>" and, for toggles, the index the callback sees.
class Listener : public GNObject {
public:
    explicit Listener(Log* log) : mLog(log) {}
    // The sender must be a GNMenuItem, as the static_cast does not check it. The toggle's index is
    // read during the callback, which lets a test see whether the toggle moved before or after
    // calling its target.
    void tapped(GNObject* sender) {
        auto* item = static_cast<GNMenuItem*>(sender);
        std::string entry = "tap " + std::to_string(item->getTag());
        if (auto* toggle = dynamic_cast<GNMenuItemToggle*>(item)) {
            entry += " index " + std::to_string(toggle->getSelectedIndex());
        }
        mLog->push_back(entry);
    }

private:
    Log* mLog;
};

// The tests call activate(), selected() and setEnabled() on the items directly, with no menu or
// touch in between. Listener and MenuScriptEngine append to the same log, so one comparison checks
// both which callbacks ran and in what order.
class GNMenuItemTest : public kmtest::MenuFixture {
protected:
    // The script engine holds a pointer to this fixture's log and a test may leave it installed,
    // so it is removed here. Purging the texture cache keeps an image loaded under a name such as
    // "play.png" from being found by a later test that writes another file of that name.
    void TearDown() override {
        getScriptEngineManager()->removeScriptEngine();
        GNTextureCache::purgeSharedTextureCache();
        MenuFixture::TearDown();
    }

    // The selector is a Listener member, so it may only be paired with a target that is a
    // Listener.
    SEL_MenuHandler tapped() const { return gnMenuSelector(&Listener::tapped); }

    // A node with a colour and a size, standing in for a label.
    static GNNodeRGBA* colouredNode(const gnColor3B& color, float width = 50, float height = 20) {
        GNNodeRGBA* node = GNNodeRGBA::create();
        node->setColor(color);
        node->setContentSize(GNSize(width, height));
        return node;
    }

    // No texture is needed: the items take their size from the content size, and different sides
    // let a test tell which sprite the size came from.
    static GNSprite* sprite(float side) {
        GNSprite* made = GNSprite::create();
        made->setContentSize(GNSize(side, side));
        return made;
    }

    // Steps the director's actions by dt, count times.
    static void runActions(float dt, int count) {
        // Drives the action manager without drawing a frame. Since a fresh action spends its first
        // step starting, count steps move it on by (count - 1) * dt: two steps of 0.05 give 0.05
        // seconds of zoom.
        for (int i = 0; i < count; ++i) {
            GNDirector::sharedDirector()->getActionManager()->update(dt);
        }
    }

    // Declared before the listener, which keeps its address: members are destroyed in reverse
    // order, so the log outlives the listener.
    Log log;
    Listener listener{&log};
};

} // namespace

TEST_F(GNMenuItemTest, ActivationCallsTheSelectorThenTheScript) {
    // The expected log fixes the order as well as the calls: with an engine the selector's "tap 7"
    // must come before the script's entry. The third case shows that a missing target does not
    // hold back the script, the fourth that a disabled item reaches neither.
    struct Case {
        const char* name;
        bool engine;
        bool withTarget;
        bool enabled;
        Log expected;
    } const cases[] = {
        {"no script engine: the selector only", false, true, true, {"tap 7"}},
        {"with a script engine: selector, then script", true, true, true, {"tap 7", "script 7 handler 4"}},
        {"no target: the script only", true, false, true, {"script 7 handler 4"}},
        {"disabled: nothing", true, true, false, {}},
    };
    for (const Case& c : cases) {
        // The log is shared by the cases. Clearing it also drops whatever unregistering the
        // handler logged at the end of the case before.
        log.clear();
        if (c.engine) {
            kmtest::installScriptEngine<MenuScriptEngine>(&log);
        }
        GNMenuItem* item = c.withTarget ? GNMenuItem::create(&listener, tapped()) : GNMenuItem::create();
        item->setTag(7);
        item->registerScriptTapHandler(4);
        item->setEnabled(c.enabled);
        item->activate();
        EXPECT_EQ(log, c.expected) << c.name;
        // Done after the comparison and while the engine is still installed, so releasing the
        // handler cannot add to the entries under test. The engine then goes, because the next
        // case may need to run without one.
        item->unregisterScriptTapHandler();
        getScriptEngineManager()->removeScriptEngine();
    }
}

TEST_F(GNMenuItemTest, TapHandlersAreReleasedWhenReplacedAndWithTheItem) {
    kmtest::installScriptEngine<MenuScriptEngine>(&log);
    // Made with new and an init call so that the test holds the one reference, and release() below
    // destroys the item at once. That makes the release of its last handler visible in the log.
    auto* item = new GNMenuItem();
    item->initWithTarget(nullptr, nullptr);
    item->registerScriptTapHandler(5);
    item->registerScriptTapHandler(7);
    // Registering 7 over 5 releases 5 straight away. Handler 7 is still in use and must not show
    // up until the item is destroyed.
    EXPECT_EQ(log, Log{"remove 5"});
    item->release();
    EXPECT_EQ(log, (Log{"remove 5", "remove 7"}));

    GNMenuItem* placed = GNMenuItem::create();
    placed->setContentSize(GNSize(60, 20));
    placed->setPosition(GNPoint(100, 50));
    // The rectangle is centred on the position: x is 100 - 60 / 2 = 70 and y is 50 - 20 / 2 = 40.
    const GNRect rect = placed->rect();
    EXPECT_TRUE(rect.equals(GNRect(70, 40, 60, 20)));
}

TEST_F(GNMenuItemTest, LabelItemZoomsAndComesBackWithoutDrift) {
    GNMenuItemLabel* item = GNMenuItemLabel::create(colouredNode(gnWHITE), &listener, tapped());
    // No scene holds this item, so the test enters it by hand for its zoom actions to run, and
    // pairs that with onExit() and cleanup() at the end.
    item->onEnter();
    EXPECT_TRUE(item->getContentSize().equals(GNSize(50, 20)));
    // Every new zoom spends its first step starting.
    item->selected();
    runActions(0.05f, 2);
    // The first step only starts the action and the second covers half the zoom from 1.0 to 1.2,
    // which gives 1.1.
    EXPECT_FLOAT_EQ(item->getScale(), 1.1f);
    // Dragged off half way, then back: the zoom back is interrupted and the resting scale kept.
    item->unselected();
    // One starting step and 0.02 seconds of movement leave the scale between its two ends when
    // selected() interrupts.
    runActions(0.02f, 2);
    item->selected();
    runActions(0.05f, 4);
    // The target must be worked out from the resting scale of 1.0. Taken from a scale caught on
    // the way, say 1.1, it would come to 1.1 * 1.2 = 1.32.
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);
    // Each half cycle moves for just 0.03 seconds, so the next call cuts it short. If an
    // in-between scale were taken as the resting one, the error would grow over the three rounds
    // and the final check for 1.0 would fail.
    for (int cycle = 0; cycle < 3; ++cycle) {
        item->unselected();
        runActions(0.03f, 2);
        item->selected();
        runActions(0.03f, 2);
    }
    item->unselected();
    runActions(0.05f, 4);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);

    item->selected();
    // Stops half way through the zoom, so that activate() has a running action to end as well as a
    // scale to put back.
    runActions(0.05f, 2);
    item->activate();
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f) << "activation puts the resting scale back at once";
    EXPECT_EQ(item->numberOfRunningActions(), 0u);
    // No tag was set on this item, so the listener logs the default of -1.
    EXPECT_EQ(log, Log{"tap -1"});
    item->onExit();
    item->cleanup();
}

TEST_F(GNMenuItemTest, DisabledLabelShowsTheDisabledColourAndGetsItsOwnBack) {
    struct Case {
        const char* name;
        bool customColour;
        std::array<int, 3> disabled;
    } const cases[] = {
        {"default grey", false, {126, 126, 126}},
        {"a colour of its own", true, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        GNNodeRGBA* label = colouredNode({200, 100, 50});
        GNMenuItemLabel* item = GNMenuItemLabel::create(label);
        if (c.customColour) {
            item->setDisabledColor({10, 20, 30});
        }
        item->setEnabled(false);
        std::array<int, 3> shown = {label->getColor().r, label->getColor().g, label->getColor().b};
        EXPECT_EQ(shown, c.disabled) << c.name;
        // Disabling twice must not store the disabled colour as the one to restore. If it did,
        // enabling would bring back 126, 126, 126 in the first case instead of 200, 100, 50.
        item->setEnabled(false);
        item->setEnabled(true);
        shown = {label->getColor().r, label->getColor().g, label->getColor().b};
        EXPECT_EQ(shown, (std::array<int, 3>{200, 100, 50})) << c.name;
        item->selected();
        EXPECT_TRUE(item->isSelected()) << c.name;
        // The item is disabled while highlighted. The unselected() that follows is then ignored,
        // so isSelected() stays true.
        item->setEnabled(false);
        item->unselected();
        EXPECT_TRUE(item->isSelected()) << c.name << ": a disabled label item ignores the highlight";
        // Ends the zoom that selected() started, as these items are not taken through onExit().
        item->cleanup();
    }
}

TEST_F(GNMenuItemTest, LabelSetterKeepsTheLabelItShowsAndFollowsItsText) {
    GNLabelTTF* label = GNLabelTTF::create("Play", "DejaVu Sans", 20);
    ASSERT_NE(label, nullptr);
    GNMenuItemLabel* item = GNMenuItemLabel::create(label);
    EXPECT_TRUE(item->getContentSize().equals(label->getContentSize()));
    EXPECT_TRUE(label->getAnchorPoint().equals(GNPointZero));
    // Setting the label the item already holds must leave it in place: it keeps its parent and is
    // not added a second time.
    item->setLabel(label);
    EXPECT_EQ(label->getParent(), item);
    EXPECT_EQ(item->getChildrenCount(), 1u);

    const float narrow = item->getContentSize().width;
    // The new text goes to the label, and the item has to take over the label's new size too,
    // otherwise its touch area would still fit the short text.
    item->setString("Play the campaign");
    EXPECT_STREQ(label->getString(), "Play the campaign");
    EXPECT_GT(item->getContentSize().width, narrow);

    GNNodeRGBA* other = colouredNode(gnWHITE, 30, 10);
    item->setLabel(other);
    // Replacing the label detaches the old one, and the item takes the size of the new one, 30 x
    // 10.
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(item->getLabel(), other);
    EXPECT_TRUE(item->getContentSize().equals(GNSize(30, 10)));
}

TEST_F(GNMenuItemTest, TextItemsReportAnEmptyStringAndAreMadeAllTheSame) {
    kmtest::LogCapture capture;
    GNMenuItemFont* font = GNMenuItemFont::create("");
    GNMenuItemAtlasFont* atlas = GNMenuItemAtlasFont::create("", "missing.png", 8, 8, '0');
    // Taken before the expectations, so that the text holds just what the two create() calls
    // logged.
    const std::string logged = capture.take();
    EXPECT_NE(font, nullptr);
    EXPECT_NE(atlas, nullptr);
    // The two messages differ only in the case of their first letter. HasSubstr heeds case, so one
    // report cannot satisfy both checks.
    EXPECT_THAT(logged, HasSubstr("Assert failed: Value length must be greater than 0"));
    EXPECT_THAT(logged, HasSubstr("Assert failed: value length must be greater than 0"));
    // Even with an empty string, and an image that the test does not write, the item gets a label
    // of the atlas kind rather than none.
    EXPECT_NE(dynamic_cast<GNLabelAtlas*>(atlas->getLabel()), nullptr);
}

TEST_F(GNMenuItemTest, ClassFontSizeShapesOnlyLaterItems) {
    GNMenuItemFont::setFontName("DejaVu Sans");
    GNMenuItemFont::setFontSize(20);
    GNMenuItemFont* early = GNMenuItemFont::create("Early");
    // The class size is read when an item is made: the early item must stay at 20 while the next
    // one gets 40.
    GNMenuItemFont::setFontSize(40);
    GNMenuItemFont* late = GNMenuItemFont::create("Late");
    const auto fontSizeOf = [](GNMenuItemFont* item) {
        // The label is fetched anew on each call, since changing an item's font may put a
        // different label in its place.
        return static_cast<GNLabelTTF*>(item->getLabel())->getFontSize();
    };
    EXPECT_EQ(fontSizeOf(early), 20.0f);
    EXPECT_EQ(early->fontSizeObj(), 20u);
    EXPECT_EQ(fontSizeOf(late), 40.0f);
    EXPECT_STREQ(early->fontNameObj(), "DejaVu Sans");

    early->setFontSizeObj(30);
    EXPECT_EQ(fontSizeOf(early), 30.0f) << "one item's own size applies at once";
    // Changing the size must keep the text, and the item must still have one child, so no old
    // label may stay behind beside a new one.
    EXPECT_STREQ(static_cast<GNLabelTTF*>(early->getLabel())->getString(), "Early");
    EXPECT_EQ(early->getChildrenCount(), 1u);
    early->setFontNameObj("DejaVu Sans Mono");
    EXPECT_STREQ(static_cast<GNLabelTTF*>(early->getLabel())->getFontName(), "DejaVu Sans Mono");

    // The class font and size are static and outlive the test. Without these two calls, 40 and
    // "DejaVu Sans" would carry over to later tests in the same process.
    GNMenuItemFont::setFontSize(32);
    GNMenuItemFont::setFontName("Marker Felt");
}

TEST_F(GNMenuItemTest, SpriteItemShowsTheImageOfItsState) {
    struct Case {
        const char* name;
        // The first two flags choose which optional images the item is given, the last two the
        // state it is put in.
        bool withSelected, withDisabled, enabled, selected;
        std::array<bool, 3> visible; // normal, selected, disabled
    } const cases[] = {
        {"resting", true, true, true, false, {true, false, false}},
        {"pressed", true, true, true, true, {false, true, false}},
        {"pressed without a selected image", false, true, true, true, {true, false, false}},
        {"disabled", true, true, false, false, {false, false, true}},
        {"disabled without a disabled image", true, false, false, false, {true, false, false}},
    };
    for (const Case& c : cases) {
        // Sides of 40, 41 and 42 show that the item's size comes from the normal image, whichever
        // image is visible.
        GNSprite* normal = sprite(40);
        GNSprite* selected = c.withSelected ? sprite(41) : nullptr;
        GNSprite* disabled = c.withDisabled ? sprite(42) : nullptr;
        GNMenuItemSprite* item = GNMenuItemSprite::create(normal, selected, disabled);
        EXPECT_TRUE(item->getContentSize().equals(GNSize(40, 40))) << c.name;
        item->setEnabled(c.enabled);
        if (c.selected) {
            item->selected();
        }
        // A missing image counts as not visible, so cases with fewer sprites compare against the
        // same three flags. When the image for a state is missing, the normal one is expected to
        // stay on show.
        const std::array<bool, 3> shown = {normal->isVisible(), selected && selected->isVisible(),
                                           disabled && disabled->isVisible()};
        EXPECT_EQ(shown, c.visible) << c.name;
        item->unselected();
        // After unselected() an enabled item must show its normal image again. The disabled cases
        // pass here whatever is shown.
        EXPECT_TRUE(item->getNormalImage()->isVisible() || !c.enabled) << c.name;
    }
}

TEST_F(GNMenuItemTest, SpriteItemSettersIgnoreTheNodesTheyHold) {
    GNSprite* normal = sprite(40);
    GNSprite* selected = sprite(30);
    GNSprite* disabled = sprite(20);
    GNMenuItemSprite* item = GNMenuItemSprite::create(normal, selected, disabled, &listener, tapped());
    ASSERT_EQ(item->getChildrenCount(), 3u);
    // The images sit under fixed child tags: 1 for normal, 2 for selected, 3 for disabled.
    EXPECT_EQ(item->getChildByTag(1), normal);
    EXPECT_EQ(item->getChildByTag(2), selected);
    EXPECT_EQ(item->getChildByTag(3), disabled);

    kmtest::LogCapture capture;
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    // The normal sprite is offered for the selected slot while it is still in use. The call must
    // change nothing: one node cannot be two children, and taking it over would also drop the real
    // selected image.
    item->setSelectedImage(normal);
    // Silence matters here: a node that already has a parent must not be added again and set off a
    // report.
    EXPECT_EQ(capture.take(), "");
    EXPECT_EQ(item->getChildrenCount(), 3u);
    EXPECT_EQ(selected->getParent(), item);
    EXPECT_EQ(item->getSelectedImage(), selected);

    item->setNormalImage(nullptr);
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_EQ(item->getNormalImage(), nullptr);
    EXPECT_TRUE(item->getContentSize().equals(GNSize(40, 40))) << "no image, no new size";
    // Runs through the state changes with no normal image, so switching the visible image has to
    // cope with a null one. The selected and disabled sprites remain as the two children.
    item->selected();
    item->setEnabled(false);
    item->setEnabled(true);
    EXPECT_EQ(item->getChildrenCount(), 2u);
}

TEST_F(GNMenuItemTest, ImageItemLoadsItsSprites) {
    kmtest::ResourceFolders folders;
    // The two sides differ, so the sizes below prove which file ended up in which slot. Each pixel
    // takes four bytes, hence side * side * 4.
    for (const auto& [name, side] : {std::pair<std::string, uint32_t>{"play.png", 24}, {"play-down.png", 16}}) {
        const std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4, 200);
        std::vector<unsigned char> png;
        ASSERT_TRUE(gnEncodePng(pixels.data(), side, side, true, png));
        folders.resources.write(name, png);
    }
    GNMenuItemImage* item = GNMenuItemImage::create("play.png", "play-down.png", &listener, tapped());
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->getContentSize().equals(GNSize(24, 24)));
    ASSERT_NE(item->getSelectedImage(), nullptr);
    EXPECT_TRUE(item->getSelectedImage()->getContentSize().equals(GNSize(16, 16)));
    EXPECT_EQ(item->getDisabledImage(), nullptr);

    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage("play.png");
    // The frame covers just 8 x 8 of the 24 x 24 texture, and the disabled sprite must take the
    // frame's size, not the texture's.
    item->setDisabledSpriteFrame(GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 8, 8)));
    ASSERT_NE(item->getDisabledImage(), nullptr);
    EXPECT_TRUE(item->getDisabledImage()->getContentSize().equals(GNSize(8, 8)));

    GNMenuItemImage* empty = GNMenuItemImage::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getNormalImage(), nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}

TEST_F(GNMenuItemTest, ToggleMovesOnBeforeItsCallback) {
    GNMenuItem* on = GNMenuItem::create();
    on->setContentSize(GNSize(40, 20));
    GNMenuItem* off = GNMenuItem::create();
    off->setContentSize(GNSize(60, 30));
    GNMenuItem* auto_ = GNMenuItem::create();
    auto_->setContentSize(GNSize(50, 10));
    // The sub-items are a variable argument list, so the closing nullptr is required to end it.
    // Their sizes all differ, which lets the toggle's own size show which one is on display.
    GNMenuItemToggle* toggle = GNMenuItemToggle::createWithTarget(&listener, tapped(), on, off, auto_, nullptr);
    toggle->setTag(9);
    ASSERT_EQ(toggle->getSubItems()->count(), 3u);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->selectedItem(), on);
    EXPECT_TRUE(toggle->getContentSize().equals(GNSize(40, 20)));
    for (int i = 0; i < 3; ++i) {
        toggle->activate();
    }
    // The index moves on first and wraps after the last sub-item: 0 to 1, 1 to 2, then 2 back to
    // 0. The callback reads the new index each time.
    EXPECT_EQ(log, (Log{"tap 9 index 1", "tap 9 index 2", "tap 9 index 0"}));
    EXPECT_EQ(toggle->getChildrenCount(), 1u) << "only the shown sub-item is a child";

    // The fourth activation goes from index 0 to 1, so "off" becomes the child. The toggle takes
    // its 60 x 30 size and places it at the centre, (30, 15).
    toggle->activate();
    EXPECT_EQ(off->getParent(), toggle);
    EXPECT_TRUE(toggle->getContentSize().equals(GNSize(60, 30)));
    EXPECT_TRUE(off->getPosition().equals(GNPoint(30, 15)));
    toggle->selected();
    EXPECT_TRUE(off->isSelected());
    toggle->unselected();
    EXPECT_FALSE(off->isSelected());
    // Disabling must reach the sub-items that are not shown too. These two are not children at
    // this point, so passing the call to the children alone would miss them.
    toggle->setEnabled(false);
    EXPECT_FALSE(on->isEnabled());
    EXPECT_FALSE(auto_->isEnabled());
}

TEST_F(GNMenuItemTest, ToggleWithoutSubItemsDoesNothingAndRefusesIndicesPastThem) {
    GNMenuItemToggle* empty = GNMenuItemToggle::create();
    ASSERT_NE(empty, nullptr);
    // A target is set so that a callback made by mistake would appear in the log.
    empty->setTarget(&listener, tapped());
    empty->activate();
    empty->selected();
    empty->unselected();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(empty->selectedItem(), nullptr);
    EXPECT_EQ(empty->getSelectedIndex(), kGNMenuItemToggleNoSelection);

    GNArray* items = GNArray::create();
    items->addObject(GNMenuItem::create());
    items->addObject(GNMenuItem::create());
    GNMenuItemToggle* two = GNMenuItemToggle::createWithTarget(nullptr, nullptr, items);
    kmtest::LogCapture capture;
    // Two sub-items allow the indices 0 and 1. Index 5 is reported and the selection stays at 0,
    // where a bare assignment would leave the toggle pointing past its array.
    two->setSelectedIndex(5);
    EXPECT_THAT(capture.take(), HasSubstr("Assert failed: GNMenuItemToggle: no sub-item at the index"));
    EXPECT_EQ(two->getSelectedIndex(), 0u);
    // With a third sub-item index 2 becomes valid, and switching to it still leaves a single
    // child.
    two->addSubItem(GNMenuItem::create());
    two->setSelectedIndex(2);
    EXPECT_EQ(two->getSelectedIndex(), 2u);
    EXPECT_EQ(two->getChildrenCount(), 1u);
}
