/*
 * Checks that a sprite batch keeps its child tree, its list of descendants and the quads in its
 * atlas in step while sprites are added, sorted, inserted and removed. Adding appends a sprite to
 * the atlas at once, while ordering by z waits for the next visit, so tests call frame() before
 * they look at the final order. The central helper compares each descendant's index, owner and
 * quad with the atlas slot it stands for. Other tests draw into the window and read pixels back,
 * to confirm single draw calls, hidden batches and equal results from the two transform paths.
 */
#include "gannet/sprite_nodes/GNSpriteBatchNode.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::Rgba;
using testing::HasSubstr;
using testing::Not;

namespace {

class GNSpriteBatchNodeTest : public kmtest::TextureCacheFixture {
protected:
    void TearDown() override {
        // The vector owns the creation references; mTexture points to one of the same objects and
        // is not released separately.
        for (GNTexture2D* texture : mTextures) {
            texture->release();
        }
        TextureCacheFixture::TearDown();
    }

    // An opaque texture of one colour, without premultiplied alpha.
    GNTexture2D* texture(std::array<uint8_t, 4> rgba = {255, 0, 0, 255}, unsigned size = 8) {
        std::vector<unsigned char> pixels;
        for (unsigned i = 0; i < size * size; ++i) {
            pixels.insert(pixels.end(), rgba.begin(), rgba.end());
        }
        auto* made = new GNTexture2D();
        EXPECT_TRUE(made->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, size, size,
                                       GNSize(static_cast<float>(size), static_cast<float>(size))));
        // Keeps the creation reference until TearDown, so a test may use the texture for its whole
        // length.
        mTextures.push_back(made);
        return made;
    }

    // A batch of a red texture and sprites of that texture; the width tells the sprites' quads apart.
    GNSpriteBatchNode* batch(uint32_t capacity = 0) {
        // Replaces mTexture, so sprites made after this call match the newest batch. Sprites made
        // earlier keep the former texture, which the new batch would refuse.
        mTexture = texture();
        GNSpriteBatchNode* node = GNSpriteBatchNode::createWithTexture(mTexture, capacity);
        EXPECT_NE(node, nullptr);
        return node;
    }

    // Needs batch() to have run first, since it draws on mTexture. The width changes the quad's
    // corners, so two sprites in swapped slots fail the byte comparison below.
    GNSprite* sprite(float width = 8.0f) {
        GNSprite* made = GNSprite::createWithTexture(mTexture, GNRect(0, 0, width, 8));
        EXPECT_NE(made, nullptr);
        return made;
    }

    // Follows the flat drawing order across all levels of the tree, not the batch's direct
    // children. The index must be below the descendant count.
    static GNSprite* descendant(GNSpriteBatchNode* node, uint32_t index) {
        return static_cast<GNSprite*>(node->getDescendants()->objectAtIndex(index));
    }

    // Every descendant sits at its atlas index and the atlas holds its quad there.
    static void expectAtlasInStep(GNSpriteBatchNode* node, const std::string& where) {
        GNArray* descendants = node->getDescendants();
        // Stops here when the counts differ, because the loop below would otherwise read quads
        // past those in use.
        ASSERT_EQ(descendants->count(), node->getTextureAtlas()->getTotalQuads()) << where;
        const gnV3F_C4B_T2F_Quad* quads = node->getTextureAtlas()->getQuads();
        for (uint32_t i = 0; i < descendants->count(); ++i) {
            GNSprite* sprite = descendant(node, i);
            EXPECT_EQ(sprite->getAtlasIndex(), i) << where;
            EXPECT_EQ(sprite->getBatchNode(), node) << where;
            EXPECT_EQ(sprite->getTextureAtlas(), node->getTextureAtlas()) << where;
            // The sprite's own quad is compared byte for byte with the atlas, so positions,
            // colours and texture coordinates are covered together. A sprite that moved but has
            // not been drawn since may still have an old quad, so visit the batch first after such
            // a change.
            const gnV3F_C4B_T2F_Quad quad = sprite->getQuad();
            EXPECT_EQ(std::memcmp(&quads[i], &quad, sizeof quad), 0) << where << ": quad " << i;
        }
    }

    // Visits the batch (sorting and drawing it) as the frame would.
    static void frame(GNSpriteBatchNode* node) {
        // The visit multiplies onto the current matrix; resetting it keeps batch positions equal
        // to window positions.
        mxGLLoadIdentity();
        node->visit();
    }

    static std::vector<uint8_t> drawnFrame(GNSpriteBatchNode* node, const char* name) {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The frame comes after the clear, and glFinish before the read, so the pixels hold the
        // finished picture on blue.
        frame(node);
        glFinish();
        std::vector<uint8_t> pixels = kmtest::GLTestContext::current().readPixels();
        kmtest::GLTestContext::saveForInspection(name, pixels, 480, 320);
        return pixels;
    }

    static Rgba pixelAt(const std::vector<uint8_t>& pixels, int x, int y) {
        // Rows in the buffer run from the top while y counts from the bottom, hence 319 - y. The
        // point (40, 40) is in row 279, at byte (279 * 480 + 40) * 4 = 535840. Points must lie
        // inside the 480 by 320 window.
        const uint8_t* p = &pixels[(static_cast<size_t>(319 - y) * 480 + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // A sprite outside a batch has no batch, no atlas and the index 0xFFFFFFFF, which marks it as
    // having no slot. A leftover value would let it write into an atlas it has left.
    static void expectSelfRendered(GNSprite* sprite, const std::string& where) {
        EXPECT_EQ(sprite->getBatchNode(), nullptr) << where;
        EXPECT_EQ(sprite->getTextureAtlas(), nullptr) << where;
        EXPECT_EQ(sprite->getAtlasIndex(), 0xFFFFFFFFu) << where;
    }

    GNTexture2D* mTexture = nullptr;
    std::vector<GNTexture2D*> mTextures;
};

} // namespace

TEST_F(GNSpriteBatchNodeTest, CapacityStartsAtTheDefaultAndGrowsByAThirdWhenFull) {
    GNSpriteBatchNode* node = batch(0);
    struct Step {
        // A capacity of 0 selects the default of 29. The 29th sprite still fits, and the 30th
        // makes the atlas grow. The sizes follow (capacity + 1) * 4 / 3 in whole numbers: 29 gives
        // 40, 40 gives 54 and 54 gives 73.
        uint32_t spritesAfter;
        uint32_t capacity;
    } const steps[] = {{1, 29}, {29, 29}, {30, 40}, {40, 40}, {41, 54}, {55, 73}};
    uint32_t added = 0;
    for (const Step& step : steps) {
        // The counter runs on across the steps, so each step adds just the sprites still lacking
        // to reach its total.
        for (; added < step.spritesAfter; ++added) {
            node->addChild(sprite());
        }
        EXPECT_EQ(node->getTextureAtlas()->getCapacity(), step.capacity) << step.spritesAfter << " sprites";
        EXPECT_EQ(node->getTextureAtlas()->getTotalQuads(), step.spritesAfter);
    }
    // Growing replaces the storage of the quads, so the earlier ones are checked for having
    // survived it.
    expectAtlasInStep(node, "after growing");
    // A capacity other than 0 is taken as given.
    EXPECT_EQ(batch(5)->getTextureAtlas()->getCapacity(), 5u);
}

TEST_F(GNSpriteBatchNodeTest, InitialisationTakesTheTextureProgramAndBlending) {
    GNSpriteBatchNode* plain = batch();
    EXPECT_EQ(plain->getTexture(), mTexture);
    EXPECT_EQ(plain->getTextureAtlas()->getTexture(), mTexture);
    EXPECT_EQ(plain->getDescendants()->count(), 0u);
    EXPECT_EQ(plain->getShaderProgram(),
              GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor));
    EXPECT_EQ(plain->getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
    EXPECT_EQ(plain->getBlendFunc().dst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));

    const std::string path = writePng("cells.png", 4, 4, {255, 255, 255, 255});
    GNSpriteBatchNode* fromFile = GNSpriteBatchNode::create(path.c_str());
    ASSERT_NE(fromFile, nullptr);
    // The cache returns the same object for the same path, which shows the batch loaded its
    // texture there.
    EXPECT_EQ(fromFile->getTexture(), GNTextureCache::sharedTextureCache()->addImage(path.c_str()));
    EXPECT_EQ(fromFile->getTextureAtlas()->getCapacity(), kGNDefaultSpriteBatchCapacity);
    // The blend check that follows rests on this: premultiplied colours already contain their
    // alpha and so use GL_ONE as source factor.
    ASSERT_TRUE(fromFile->getTexture()->hasPremultipliedAlpha());
    EXPECT_EQ(fromFile->getBlendFunc().src, static_cast<uint32_t>(GL_ONE));
    EXPECT_EQ(fromFile->getBlendFunc().dst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));

    // A premultiplied texture keeps the blending the node had; a plain one switches it.
    plain->setTexture(fromFile->getTexture());
    EXPECT_EQ(plain->getTexture(), fromFile->getTexture());
    EXPECT_EQ(plain->getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
    fromFile->setTexture(texture());
    EXPECT_EQ(fromFile->getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));

    // A batch initialised without a texture still gets a texture object, so code that asks for it
    // does not meet null.
    GNSpriteBatchNode empty;
    ASSERT_TRUE(empty.init());
    ASSERT_NE(empty.getTexture(), nullptr);
    EXPECT_EQ(empty.getTextureAtlas()->getCapacity(), kGNDefaultSpriteBatchCapacity);
}

TEST_F(GNSpriteBatchNodeTest, MissingTextureFailsTheCreation) {
    kmtest::LogCapture log;
    EXPECT_EQ(GNSpriteBatchNode::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(GNSpriteBatchNode::create("missing.png"), nullptr);
    EXPECT_EQ(GNSpriteBatchNode::create(nullptr), nullptr);
    // One quad above the limit makes the atlas fail, and the batch with it, although the texture
    // is fine.
    EXPECT_EQ(GNSpriteBatchNode::createWithTexture(texture(), kGNTextureAtlasMaxQuads + 1), nullptr);
    EXPECT_THAT(log.take(), HasSubstr("Assert failed: GNSpriteBatchNode: texture should not be null"));
}

TEST_F(GNSpriteBatchNodeTest, AddChildRefusesWhatTheBatchCannotDraw) {
    GNSpriteBatchNode* node = batch();
    // Same size and format as the batch's texture, so what sets it apart is the texture itself.
    GNSprite* otherTexture = GNSprite::createWithTexture(texture({0, 255, 0, 255}));
    struct Case {
        const char* what;
        GNNode* child;
        const char* report;
    } const cases[] = {
        {"null", nullptr, "child should not be null"},
        {"plain node", GNNode::create(), "GNSpriteBatchNode only supports GNSprites as children"},
        {"other texture", otherTexture, "GNSprite is not using the same texture id"},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        // A refusal must come before anything is stored: afterwards the batch has no child and no
        // quad, and the refused node has no parent.
        node->addChild(c.child, 0, 7);
        EXPECT_THAT(log.take(), HasSubstr("Assert failed: " + std::string(c.report))) << c.what;
        EXPECT_EQ(node->getChildrenCount(), 0u) << c.what;
        EXPECT_EQ(node->getTextureAtlas()->getTotalQuads(), 0u) << c.what;
        // The null case has no child whose parent could be asked for.
        if (c.child) {
            EXPECT_EQ(c.child->getParent(), nullptr) << c.what;
        }
    }
    expectSelfRendered(otherTexture, "refused sprite");
}

TEST_F(GNSpriteBatchNodeTest, SortPlacesChildrenByZOrderAtTheNextVisit) {
    GNSpriteBatchNode* node = batch();
    GNSprite* sprites[] = {sprite(1), sprite(2), sprite(3)};
    // Arrival order differs from z order, so the sort has work to do: by z the sprites come out as
    // second, third, first.
    const int zOrders[] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        node->addChild(sprites[i], zOrders[i]);
        // Until a visit the index is just the order of adding, whatever the z value.
        EXPECT_EQ(sprites[i]->getAtlasIndex(), static_cast<uint32_t>(i)) << "appended";
    }
    frame(node);
    EXPECT_EQ(sprites[0]->getAtlasIndex(), 2u);
    EXPECT_EQ(sprites[1]->getAtlasIndex(), 0u);
    EXPECT_EQ(sprites[2]->getAtlasIndex(), 1u);
    expectAtlasInStep(node, "after the first visit");

    // From index 2 the sprite moves to the front, and the two before it each shift up by one.
    node->reorderChild(sprites[0], -1);
    frame(node);
    EXPECT_EQ(sprites[0]->getAtlasIndex(), 0u);
    EXPECT_EQ(sprites[1]->getAtlasIndex(), 1u);
    expectAtlasInStep(node, "after reordering");
}

TEST_F(GNSpriteBatchNodeTest, NegativeChildrenComeBeforeTheirParentAndEqualZKeepsArrival) {
    GNSpriteBatchNode* node = batch();
    GNSprite* first = sprite(1);
    GNSprite* parent = sprite(2);
    GNSprite* behind = sprite(3);
    GNSprite* front = sprite(4);
    GNSprite* frontTwin = sprite(5);
    GNSprite* nested = sprite(6);
    node->addChild(first, -5);
    node->addChild(parent, 0);
    // Children arrive while the parent is batched, so they go through the sprite's own addChild.
    parent->addChild(front, 1);
    parent->addChild(behind, -1);
    parent->addChild(frontTwin, 1);
    // A second level of nesting: the rule that negative children precede their parent has to hold
    // inside a subtree too.
    behind->addChild(nested, -2);
    frame(node);

    // The lowest z comes first. Then follows the parent's subtree: behind with its own negative
    // child ahead of it, the parent itself, and the two children of z 1 in the order they were
    // added.
    const GNSprite* expected[] = {first, nested, behind, parent, front, frontTwin};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(descendant(node, i), expected[i]) << "position " << i;
    }
    expectAtlasInStep(node, "after the visit");

    // Rebuilding from the tree and asking where each sprite would go give the same places.
    EXPECT_EQ(node->rebuildIndexInOrder(node, 0), 6u);
    expectAtlasInStep(node, "after rebuilding");
    // The answers are slots for insertion, not the sprites' present indexes. The parent goes right
    // after first, at 0 + 1 = 1. A leading negative child takes its parent's present slot: 3 for
    // behind, 2 for nested. Front follows its parent at 3 + 1 = 4, and its twin follows front at
    // 5.
    struct Case {
        GNSprite* sprite;
        uint32_t index;
    } const places[] = {{first, 0}, {parent, 1}, {front, 4}, {behind, 3}, {frontTwin, 5}, {nested, 2}};
    for (const Case& c : places) {
        EXPECT_EQ(node->atlasIndexForChild(c.sprite, c.sprite->getZOrder()), c.index)
            << "sprite at " << c.sprite->getAtlasIndex();
    }
    // The search goes down through the last child, here frontTwin at 5.
    EXPECT_EQ(node->highestAtlasIndexInChild(parent), 5u);
    EXPECT_EQ(node->lowestAtlasIndexInChild(parent), 1u) << "the first child after sorting is behind";
    // Going down through the first child leads from behind at 2 to nested at 1; from parent the
    // same path passes through behind and ends there too.
    EXPECT_EQ(node->lowestAtlasIndexInChild(behind), 1u);
}

TEST_F(GNSpriteBatchNodeTest, InsertChildShiftsLaterSpritesAndPlacesItsChildren) {
    GNSpriteBatchNode* node = batch();
    GNSprite* a = sprite(1);
    GNSprite* b = sprite(2);
    node->addChild(a);
    node->addChild(b);
    // The visit settles the order first, so the two sprites hold indexes 0 and 1 before the
    // insertion.
    frame(node);

    // Built while self-rendered, then inserted as a tile-map layer does.
    GNSprite* inserted = sprite(3);
    GNSprite* child = sprite(4);
    // At this point the pair has no batch, so the child gets its slot only when its parent is
    // inserted.
    inserted->addChild(child, 1);
    // The inserted sprite takes slot 1 and its child slot 2, so the sprite that was at 1 moves on
    // by two to 3.
    node->insertChild(inserted, 1);
    EXPECT_EQ(inserted->getAtlasIndex(), 1u);
    EXPECT_EQ(child->getAtlasIndex(), 2u);
    EXPECT_EQ(b->getAtlasIndex(), 3u);
    EXPECT_EQ(descendant(node, 2), child);
    EXPECT_EQ(descendant(node, 3), b);
    EXPECT_EQ(node->getTextureAtlas()->getTotalQuads(), 4u);
    EXPECT_EQ(child->getBatchNode(), node);
}

TEST_F(GNSpriteBatchNodeTest, RemovingASpriteWithTwoChildrenRemovesThreeQuads) {
    GNSpriteBatchNode* node = batch();
    GNSprite* before = sprite(1);
    GNSprite* parent = sprite(2);
    GNSprite* after = sprite(3);
    GNSprite* last = sprite(4);
    GNSprite* children[] = {sprite(5), sprite(6)};
    node->addChild(before, 0);
    node->addChild(parent, 1);
    parent->addChild(children[0], -1);
    parent->addChild(children[1], 1);
    node->addChild(after, 2);
    node->addChild(last, 3);
    frame(node);
    // After sorting the slots are: before 0, first child 1, parent 2, second child 3, after 4 and
    // last 5. The three to be removed lie together at 1 to 3.
    ASSERT_EQ(after->getAtlasIndex(), 4u);
    ASSERT_EQ(last->getAtlasIndex(), 5u);

    // The test's own reference keeps the parent, and through it both children, alive for the
    // checks after the batch lets go.
    parent->retain();
    node->removeChild(parent, true);
    EXPECT_EQ(node->getTextureAtlas()->getTotalQuads(), 3u);
    // Three quads leave from in front of these two, so 4 becomes 1 and 5 becomes 2.
    EXPECT_EQ(after->getAtlasIndex(), 1u);
    EXPECT_EQ(last->getAtlasIndex(), 2u);
    expectAtlasInStep(node, "after the removal");
    expectSelfRendered(parent, "removed parent");
    expectSelfRendered(children[0], "removed child behind");
    expectSelfRendered(children[1], "removed child in front");
    EXPECT_EQ(parent->getChildrenCount(), 2u) << "the subtree stays together";
    parent->release();

    // The index counts the batch's direct children, where before now stands first. Two quads
    // remain.
    node->removeChildAtIndex(0, true);
    EXPECT_EQ(node->getTextureAtlas()->getTotalQuads(), 2u);
    expectAtlasInStep(node, "after removing by index");
}

TEST_F(GNSpriteBatchNodeTest, RemoveAllChildrenLeavesNoQuadsAndSelfRenderedSprites) {
    GNSpriteBatchNode* node = batch();
    GNSprite* parent = sprite();
    GNSprite* child = sprite();
    // Children a sprite brought along enter the batch with it.
    parent->addChild(child);
    node->addChild(parent);
    // One addChild call brings in the sprite and its child, so two slots are taken.
    ASSERT_EQ(node->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_EQ(child->getBatchNode(), node);
    // Keeps the pair readable once the batch has dropped its own reference.
    parent->retain();
    node->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(node->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(node->getDescendants()->count(), 0u);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    expectSelfRendered(parent, "parent");
    // The child was never a direct child of the batch, yet it has to be reset as well; going
    // through direct children alone would leave it bound to the atlas.
    expectSelfRendered(child, "child");
    parent->release();
}

TEST_F(GNSpriteBatchNodeTest, ChildOperationsReportCallerErrors) {
    GNSpriteBatchNode* node = batch();
    GNSprite* member = sprite();
    node->addChild(member, 3);
    GNSprite* stranger = sprite();
    // Lambdas without captures convert to function pointers, so one table can hold different
    // operations. Removing null is ignored silently, while reordering null is reported.
    struct Case {
        const char* what;
        void (*call)(GNSpriteBatchNode*, GNNode*);
        GNNode* child;
        const char* report; // null: nothing may be reported
    } const cases[] = {
        {"remove null", [](GNSpriteBatchNode* n, GNNode* c) { n->removeChild(c, true); }, nullptr, nullptr},
        {"remove stranger", [](GNSpriteBatchNode* n, GNNode* c) { n->removeChild(c, true); }, stranger,
         "sprite batch node should contain the child"},
        {"reorder null", [](GNSpriteBatchNode* n, GNNode* c) { n->reorderChild(c, 1); }, nullptr,
         "the child should not be null"},
        {"reorder stranger", [](GNSpriteBatchNode* n, GNNode* c) { n->reorderChild(c, 1); }, stranger,
         "Child doesn't belong to Sprite"},
        {"reorder to the same z", [](GNSpriteBatchNode* n, GNNode* c) { n->reorderChild(c, 3); }, member,
         nullptr},
    };
    // Taken before the calls, because reordering to the z a sprite already has must not renew its
    // arrival number; that would move it behind siblings of equal z.
    const uint32_t arrival = member->getOrderOfArrival();
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        c.call(node, c.child);
        const std::string logged = log.take();
        if (c.report) {
            EXPECT_THAT(logged, HasSubstr("Assert failed: " + std::string(c.report))) << c.what;
        } else {
            EXPECT_EQ(logged, "") << c.what;
        }
        // Whatever the call and however it fails, the one member and its quad must stay in place.
        EXPECT_EQ(node->getChildrenCount(), 1u) << c.what;
        EXPECT_EQ(node->getTextureAtlas()->getTotalQuads(), 1u) << c.what;
    }
    EXPECT_EQ(member->getOrderOfArrival(), arrival) << "the same z changes nothing";
    EXPECT_EQ(member->getZOrder(), 3);
}

TEST_F(GNSpriteBatchNodeTest, QuadsManagedByTheCallerStayOutOfTheChildren) {
    GNSpriteBatchNode* node = batch(2);
    GNSprite* tile = sprite();
    tile->setPosition(GNPoint(100, 50));
    // The caller chooses the slot here. The sprite learns its batch and index, but enters neither
    // the children nor the descendants, so removing or sorting children does not reach it.
    node->insertQuadFromSprite(tile, 0);
    EXPECT_EQ(tile->getBatchNode(), node);
    EXPECT_EQ(tile->getAtlasIndex(), 0u);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_EQ(node->getDescendants()->count(), 0u);
    ASSERT_EQ(node->getTextureAtlas()->getTotalQuads(), 1u);
    const gnV3F_C4B_T2F_Quad written = tile->getQuad();
    // The sprite is 8 wide and centred on x 100, so its left edge is at 100 - 4 = 96. Batch space
    // is needed because one draw call serves all the quads.
    EXPECT_FLOAT_EQ(written.bl.vertices.x, 96.0f) << "the quad is in batch space";
    EXPECT_EQ(std::memcmp(&node->getTextureAtlas()->getQuads()[0], &written, sizeof written), 0);

    // An index past the capacity grows the atlas until it fits.
    node->updateQuadFromSprite(sprite(), 5);
    EXPECT_GT(node->getTextureAtlas()->getCapacity(), 5u);

    GNSprite* high = sprite();
    GNSprite* low = sprite();
    // The second argument serves as atlas index and as z order, the third as tag. The batch
    // returns itself.
    EXPECT_EQ(node->addSpriteWithoutQuad(high, 4, 11), node);
    EXPECT_EQ(node->addSpriteWithoutQuad(low, 1, 12), node);
    // The sprite with index 1 was added after the one with index 4, yet comes first, since the
    // place in the list is found by index and not by arrival.
    EXPECT_EQ(descendant(node, 0), low) << "descendants are ordered by atlas index";
    EXPECT_EQ(descendant(node, 1), high);
    EXPECT_EQ(high->getAtlasIndex(), 4u);
    EXPECT_EQ(node->getChildByTag(12), low);
    EXPECT_EQ(low->getZOrder(), 1);

    // Taken before the three null calls, so that the check at the end can show that none of them
    // touched the atlas.
    const uint32_t quads = node->getTextureAtlas()->getTotalQuads();
    kmtest::LogCapture log;
    node->insertQuadFromSprite(nullptr, 0);
    node->updateQuadFromSprite(nullptr, 0);
    node->addSpriteWithoutQuad(nullptr, 0, 0);
    const std::string logged = log.take();
    EXPECT_THAT(logged, HasSubstr("Assert failed: Argument must be non-NULL"));
    EXPECT_THAT(logged, HasSubstr("Assert failed: Argument must be non-nil"));
    EXPECT_THAT(logged, HasSubstr("Assert failed: GNSpriteBatchNode only supports GNSprites as children"));
    EXPECT_EQ(node->getTextureAtlas()->getTotalQuads(), quads);
}

TEST_F(GNSpriteBatchNodeTest, AtlasThatCannotGrowRefusesTheQuadInsteadOfLooping) {
    GNSpriteBatchNode* node = batch(2);
    GNSprite* tile = sprite();
    kmtest::LogCapture log;
    // Slots count from 0, so an index equal to the limit needs one slot more than an atlas may
    // have. Growth has to stop with an error here, since repeating it until the index fits would
    // never end.
    node->insertQuadFromSprite(tile, kGNTextureAtlasMaxQuads);
    const std::string logged = log.take();
    EXPECT_THAT(logged, HasSubstr("Gannet: Error: gannet: WARNING: Not enough memory to resize the atlas"));
    EXPECT_THAT(logged, HasSubstr("Assert failed: Not enough memory to resize the atlas"));
    EXPECT_LE(node->getTextureAtlas()->getCapacity(), kGNTextureAtlasMaxQuads);
    EXPECT_EQ(node->getTextureAtlas()->getTotalQuads(), 0u);
    // The tile must not be tied to the batch before its slot is certain, or it would keep an index
    // that does not exist.
    expectSelfRendered(tile, "refused tile");
}

TEST_F(GNSpriteBatchNodeTest, DrawsEverySpriteWithOneDrawCall) {
    GNSpriteBatchNode* node = batch();
    const GNPoint places[] = {{40, 40}, {120, 40}, {200, 40}};
    GNSprite* sprites[3];
    for (int i = 0; i < 3; ++i) {
        sprites[i] = sprite();
        // Each 8-pixel sprite becomes 32 wide, reaching 16 to either side of its centre. The first
        // covers x 24 to 56 and the second 104 to 136, so x 80 shows the background.
        sprites[i]->setScale(4.0f);
        sprites[i]->setPosition(places[i]);
        // The z values run against the order of adding, so the frame has to sort before it draws.
        node->addChild(sprites[i], 2 - i);
    }
    const uint32_t drawsBefore = g_uNumberOfDraws;
    std::vector<uint8_t> pixels = drawnFrame(node, "sprite-batch-three-sprites");
    EXPECT_EQ(g_uNumberOfDraws - drawsBefore, 1u);
    for (const GNPoint& place : places) {
        const Rgba drawn = pixelAt(pixels, static_cast<int>(place.x), static_cast<int>(place.y));
        EXPECT_EQ(drawn, (Rgba{255, 0, 0, 255})) << place.x;
    }
    EXPECT_EQ(pixelAt(pixels, 80, 40), (Rgba{0, 0, 255, 255})) << "between the sprites";

    // A moved sprite writes its quad again at the next draw.
    sprites[0]->setPosition(GNPoint(40, 200));
    pixels = drawnFrame(node, "sprite-batch-one-moved");
    EXPECT_EQ(pixelAt(pixels, 40, 200), (Rgba{255, 0, 0, 255}));
    // The old place is blue again, so the quad was rewritten and not added a second time; the
    // neighbour at 120 keeps its own.
    EXPECT_EQ(pixelAt(pixels, 40, 40), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(pixels, 120, 40), (Rgba{255, 0, 0, 255}));
}

TEST_F(GNSpriteBatchNodeTest, InvisibleOrEmptyBatchDrawsNothingAndDoesNotSort) {
    GNSpriteBatchNode* node = batch();
    GNSprite* back = sprite();
    GNSprite* front = sprite();
    back->setScale(4.0f);
    back->setPosition(GNPoint(40, 40));
    // The sprite with the higher z is added first, so the unsorted indexes, 0 for front and 1 for
    // back, are the reverse of the sorted ones and show whether a sort took place.
    node->addChild(front, 1);
    node->addChild(back, 0);
    node->setVisible(false);

    uint32_t drawsBefore = g_uNumberOfDraws;
    std::vector<uint8_t> pixels = drawnFrame(node, "sprite-batch-invisible");
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
    EXPECT_EQ(pixelAt(pixels, 40, 40), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(front->getAtlasIndex(), 0u) << "not sorted while invisible";
    EXPECT_EQ(back->getAtlasIndex(), 1u);

    node->setVisible(true);
    // The sort put off while the batch was hidden is still pending and runs at this visit.
    frame(node);
    EXPECT_EQ(back->getAtlasIndex(), 0u);

    node->removeAllChildrenWithCleanup(true);
    drawsBefore = g_uNumberOfDraws;
    frame(node);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore) << "no quads, no draw call";
}

TEST_F(GNSpriteBatchNodeTest, OnlyMovedSpritesDrawTheSamePixelsThroughTheFullTransform) {
    // A texture whose every pixel differs, so that a wrong corner or texture coordinate shows.
    std::vector<unsigned char> pixels;
    for (unsigned y = 0; y < 8; ++y) {
        // Red follows the column and green the row, so no two pixels are alike. The largest
        // products are 7 * 32 = 224 and the smallest blue is 255 - 7 * 16 = 143, so nothing wraps.
        for (unsigned x = 0; x < 8; ++x) {
            pixels.insert(pixels.end(), {static_cast<unsigned char>(x * 32), static_cast<unsigned char>(y * 32),
                                         static_cast<unsigned char>(255 - x * 16), 255});
        }
    }
    auto* gradient = new GNTexture2D();
    ASSERT_TRUE(gradient->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, 8, 8, GNSize(8, 8)));
    mTextures.push_back(gradient);

    // The first three entries are just moved, one with part of the texture and one flipped; the
    // other three turn, scale or skew. Fractional positions such as 60.5 are there so that any
    // difference in rounding between the two paths can show.
    struct Placed {
        const char* what;
        GNPoint position;
        float rotation, scale, skew;
        bool flipX;
        GNRect rect;
    } const scene[] = {
        {"plain", {60.5f, 50.25f}, 0, 1, 0, false, {0, 0, 8, 8}},
        {"plain, part of the texture", {100, 60}, 0, 1, 0, false, {2, 1, 5, 6}},
        {"plain, flipped", {140.75f, 70}, 0, 1, 0, true, {0, 0, 8, 8}},
        {"turned", {200, 100}, 30, 1, 0, false, {0, 0, 8, 8}},
        {"scaled", {260, 120}, 0, 5, 0, false, {0, 0, 8, 8}},
        {"skewed", {320, 140}, 0, 3, 15, false, {0, 0, 8, 8}},
    };
    // forceFullTransform gives every sprite an identity additional transform: it then takes the general
    // path, as sprites that turn or scale do.
    auto draw = [&](bool forceFullTransform, const char* name, std::vector<gnV3F_C4B_T2F_Quad>* quads) {
        GNSpriteBatchNode* node = GNSpriteBatchNode::createWithTexture(gradient, 0);
        for (const Placed& placed : scene) {
            GNSprite* sprite = GNSprite::createWithTexture(gradient, placed.rect);
            sprite->setPosition(placed.position);
            sprite->setRotation(placed.rotation);
            sprite->setScale(placed.scale);
            sprite->setSkewX(placed.skew);
            sprite->setFlipX(placed.flipX);
            if (forceFullTransform) {
                // The identity leaves the geometry as it is, so any difference between the two
                // runs comes from the path taken.
                sprite->setAdditionalTransform(GNAffineTransformIdentity);
            }
            node->addChild(sprite);
            // A child of a plain sprite is placed through its parent's transform.
            GNSprite* child = GNSprite::createWithTexture(gradient, GNRect(0, 0, 4, 4));
            // At height 30 the child stands clear of its 8-pixel parent, so neither covers the
            // other in the picture.
            child->setPosition(GNPoint(2, 30));
            sprite->addChild(child);
        }
        std::vector<uint8_t> drawn = drawnFrame(node, name);
        GNTextureAtlas* atlas = node->getTextureAtlas();
        // The quads are copied out because the pointer belongs to the atlas, which goes away with
        // its batch. Six sprites with one child each give 12 quads.
        quads->assign(atlas->getQuads(), atlas->getQuads() + atlas->getTotalQuads());
        return drawn;
    };
    std::vector<gnV3F_C4B_T2F_Quad> fastQuads;
    std::vector<gnV3F_C4B_T2F_Quad> fullQuads;
    const std::vector<uint8_t> fast = draw(false, "sprite-batch-only-moved-fast", &fastQuads);
    const std::vector<uint8_t> full = draw(true, "sprite-batch-only-moved-full", &fullQuads);

    EXPECT_TRUE(fast == full) << "the pictures differ";
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(fastQuads.size(), fullQuads.size());
    for (size_t i = 0; i < fastQuads.size(); ++i) {
        const gnV3F_C4B_T2F* a[] = {&fastQuads[i].bl, &fastQuads[i].br, &fastQuads[i].tl, &fastQuads[i].tr};
        const gnV3F_C4B_T2F* b[] = {&fullQuads[i].bl, &fullQuads[i].br, &fullQuads[i].tl, &fullQuads[i].tr};
        for (int corner = 0; corner < 4; ++corner) {
            // Compared for exact equality, not nearness: a sprite may change path as soon as it
            // starts to turn or scale, and both paths have to round alike to keep it from jumping.
            EXPECT_EQ(a[corner]->vertices.x, b[corner]->vertices.x) << "quad " << i << " corner " << corner;
            EXPECT_EQ(a[corner]->vertices.y, b[corner]->vertices.y) << "quad " << i << " corner " << corner;
            EXPECT_EQ(std::memcmp(&a[corner]->colors, &b[corner]->colors, sizeof(gnColor4B)), 0);
            EXPECT_EQ(a[corner]->texCoords.u, b[corner]->texCoords.u) << "quad " << i;
            EXPECT_EQ(a[corner]->texCoords.v, b[corner]->texCoords.v) << "quad " << i;
        }
    }
    // The plain sprite's quad is its rectangle moved to the place: the fast path really ran.
    EXPECT_FLOAT_EQ(fastQuads[0].bl.vertices.x, 60.5f - 4.0f);
    // The first sprite is 8 high and centred on y 50.25, so its top edge is at 54.25. It stands at
    // index 0 because it was added first and its child, having z 0, comes after it.
    EXPECT_FLOAT_EQ(fastQuads[0].tr.vertices.y, 50.25f + 4.0f);
}
