// The particle batch node: one run of atlas quads per child system, drawn with one call.

#include "gannet/particle_nodes/GNParticleBatchNode.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/particle_nodes/ParticleFixture.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "support/DrawnOnBlack.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::QuadProbe;
using testing::HasSubstr;

namespace {

// Gives each test an empty batch and helpers that look straight into its atlas. A child's run
// starts at its atlas index and is as long as its total particle count, whether or not the
// particles are alive.
class GNParticleBatchNodeTest : public kmtest::ParticleFixture {
protected:
    void SetUp() override {
        ParticleFixture::SetUp();
        texture = plainTexture();
        // The capacity of 16 is only a start. The order tests reserve 170 quads, so they also make
        // the atlas grow.
        batch = GNParticleBatchNode::createWithTexture(texture, 16);
        ASSERT_NE(batch, nullptr);
    }

    // The texture is set before the system is added, because the batch reports a child whose
    // texture differs from its own.
    QuadProbe* child(unsigned int total) {
        QuadProbe* system = QuadProbe::make(total);
        system->setTexture(texture);
        return system;
    }

    // Writes the mark into the x of every quad of the child's run, so that moves can be followed.
    void markRun(GNParticleSystem* system, float mark) {
        // The pointer is fetched on each call and not kept, since adding a child can grow the
        // atlas and move its quads.
        gnV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
        for (unsigned int i = 0; i < system->getTotalParticles(); ++i) {
            quads[system->getAtlasIndex() + i].tl.vertices.x = mark;
        }
    }

    // The index counts from the start of the atlas, not from the start of a child's run.
    float markAt(unsigned int index) { return batch->getTextureAtlas()->getQuads()[index].tl.vertices.x; }

    // The indices come in the order of the children, so one comparison checks both that order and
    // where each run starts. The cast relies on the batch refusing nodes that are not particle
    // systems.
    std::vector<unsigned int> atlasIndices() {
        std::vector<unsigned int> indices;
        for (GNObject* object : *batch->getChildren()) {
            indices.push_back(static_cast<GNParticleSystem*>(object)->getAtlasIndex());
        }
        return indices;
    }

    // Counts reserved quads, not living particles: it is 170 after addThree, before any system was
    // updated.
    unsigned int quadsInUse() { return batch->getTextureAtlas()->getTotalQuads(); }

    // The children of the order test: totals 100, 50, 20 at z 0, 0, -1.
    void addThree() {
        // The three totals differ, so the start of a run reveals which children lie before it.
        first = child(100);
        second = child(50);
        third = child(20);
        batch->addChild(first, 0);
        batch->addChild(second, 0);
        batch->addChild(third, -1);
    }

    GNTexture2D* texture = nullptr;
    GNParticleBatchNode* batch = nullptr;
    // These stay null in tests that do not call addThree. The fixture holds no reference of its
    // own, so a test that removes one and goes on using it must retain it first.
    QuadProbe* first = nullptr;
    QuadProbe* second = nullptr;
    QuadProbe* third = nullptr;
};

} // namespace

TEST_F(GNParticleBatchNodeTest, RunsFollowTheChildrenInZOrder) {
    addThree();
    ASSERT_EQ(batch->getChildrenCount(), 3u);
    EXPECT_EQ(batch->getChildren()->objectAtIndex(0), third);
    EXPECT_EQ(batch->getChildren()->objectAtIndex(1), first);
    EXPECT_EQ(batch->getChildren()->objectAtIndex(2), second);
    // Z -1 sorts before 0, and children with equal z keep the order of adding. The 20 quads of
    // third come first, then the 100 of first, which puts second at 20 + 100 = 120.
    EXPECT_EQ(atlasIndices(), (std::vector<unsigned int>{0, 20, 120}));
    EXPECT_EQ(quadsInUse(), 170u);
    EXPECT_EQ(first->getBatchNode(), batch);
    EXPECT_EQ(first->getQuads(), nullptr) << "a batched system keeps no quads";
    EXPECT_EQ(first->getBuffers()[0], 0u);
}

TEST_F(GNParticleBatchNodeTest, RemovingAChildClosesItsRunAndLetsItDrawAlone) {
    addThree();
    markRun(second, 7);
    // The batch gives up its reference on removal, and this one keeps the system alive until the
    // release at the end.
    first->retain();
    batch->removeChild(first, true);
    EXPECT_EQ(atlasIndices(), (std::vector<unsigned int>{0, 20}));
    EXPECT_EQ(quadsInUse(), 70u);
    // The run of second moves down by the 100 quads of first, from 120..169 to 20..69, and takes
    // its contents along.
    EXPECT_EQ(markAt(20), 7.0f);
    EXPECT_EQ(markAt(69), 7.0f);
    // The 100 slots freed at the tail must not keep stale copies of the moved quads.
    for (unsigned int i = 70; i < 170; ++i) {
        ASSERT_EQ(markAt(i), 0.0f) << "quad " << i << " is zeroed";
    }

    EXPECT_EQ(first->getBatchNode(), nullptr);
    // Outside the batch the system needs quads and buffers of its own again, and it keeps its
    // texture.
    ASSERT_NE(first->getQuads(), nullptr);
    EXPECT_NE(first->getBuffers()[0], 0u);
    EXPECT_EQ(first->getTexture(), texture);
    // At 1000 particles a second, one frame of 1/60 second emits about 16, so the draw call has
    // something to show.
    first->setEmissionRate(1000);
    first->setLife(10);
    first->setStartSize(4);
    first->update(1.0f / 60);
    const uint32_t drawsBefore = g_uNumberOfDraws;
    first->draw();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    first->release();
}

TEST_F(GNParticleBatchNodeTest, ReorderingMovesTheChildsRun) {
    addThree();
    markRun(third, 3);
    markRun(first, 1);
    markRun(second, 2);
    // Asking for the z it already has must not move first behind second, which shares that z.
    batch->reorderChild(first, 0);
    EXPECT_EQ(atlasIndices(), (std::vector<unsigned int>{0, 20, 120}));

    // Now first goes last: third stays at 0..19, second takes 20..69 and first 70..169. Marks at
    // both ends of a run show that it moved whole.
    batch->reorderChild(first, 5);
    EXPECT_EQ(batch->getChildren()->lastObject(), first);
    EXPECT_EQ(first->getZOrder(), 5);
    EXPECT_EQ(atlasIndices(), (std::vector<unsigned int>{0, 20, 70}));
    EXPECT_EQ(markAt(0), 3.0f);
    EXPECT_EQ(markAt(20), 2.0f);
    EXPECT_EQ(markAt(69), 2.0f);
    EXPECT_EQ(markAt(70), 1.0f);
    EXPECT_EQ(markAt(169), 1.0f);

    // The opposite direction: first takes 0..99 and pushes third to 100 and second to 120.
    batch->reorderChild(first, -5);
    EXPECT_EQ(batch->getChildren()->objectAtIndex(0), first);
    EXPECT_EQ(atlasIndices(), (std::vector<unsigned int>{0, 100, 120}));
    EXPECT_EQ(markAt(0), 1.0f);
    EXPECT_EQ(markAt(100), 3.0f);
}

TEST_F(GNParticleBatchNodeTest, FirstChildGivesTheBlendingAndMismatchesAreReportedButAdded) {
    // The batch is still empty, so it takes over the blending of this child. The systems added
    // later are measured against it.
    QuadProbe* additive = child(4);
    additive->setBlendAdditive(true);
    batch->addChild(additive);
    EXPECT_EQ(batch->getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
    EXPECT_EQ(batch->getBlendFunc().dst, static_cast<uint32_t>(GL_ONE));

    // Each case differs from the first child in one respect only, so the message can be tied to
    // that difference.
    struct Case {
        const char* name;
        bool textured;
        bool additiveBlend;
        const char* message;
    } const cases[] = {
        {"other blending", true, false, "Can't add a PaticleSystem that uses a different blending function"},
        {"no texture", false, true, "GNParticleSystem is not using the same texture id"},
    };
    for (const Case& c : cases) {
        QuadProbe* system = QuadProbe::make(4);
        if (c.textured) {
            system->setTexture(texture);
        }
        system->setBlendAdditive(c.additiveBlend);
        kmtest::LogCapture capture;
        batch->addChild(system);
        EXPECT_THAT(capture.take(), HasSubstr(std::string("Assert failed: ") + c.message)) << c.name;
        EXPECT_EQ(system->getParent(), batch) << c.name;
    }
    // Three systems of 4 quads each: the two mismatched ones got their runs as well.
    EXPECT_EQ(quadsInUse(), 12u);
}

TEST_F(GNParticleBatchNodeTest, ChildrenTheBatchCannotHoldAreRefused) {
    // With four vertices per quad, 16-bit indices reach 65536 / 4 = 16384 quads. After these 16000
    // only 384 are left, so the child of 500 further down cannot fit.
    QuadProbe* large = child(16000);
    batch->addChild(large);
    ASSERT_EQ(quadsInUse(), 16000u);
    GNNode* otherParent = GNNode::create();
    QuadProbe* adopted = child(4);
    otherParent->addChild(adopted);
    struct Case {
        const char* name;
        GNNode* node;
        const char* message;
    } const cases[] = {
        {"null", nullptr, "Argument must be non-NULL"},
        {"not a particle system", GNNode::create(), "GNParticleBatchNode only supports GNQuadParticleSystems"},
        {"a child of another node", adopted, "child already added. It can't be added again"},
        {"past what 16-bit indices reach", child(500), "no room in the atlas"},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture capture;
        batch->addChild(c.node, 0, 1);
        EXPECT_THAT(capture.take(), HasSubstr(c.message)) << c.name;
        // A refused child must leave no trace, neither in the list of children nor as reserved
        // quads.
        EXPECT_EQ(batch->getChildrenCount(), 1u) << c.name;
        EXPECT_EQ(quadsInUse(), 16000u) << c.name;
    }

    kmtest::LogCapture capture;
    // Both calls name a child of another node. Its parent and its z order must stay as they were.
    batch->removeChild(adopted, true);
    batch->reorderChild(adopted, 3);
    EXPECT_THAT(capture.take(), HasSubstr("GNParticleBatchNode doesn't contain the sprite. Can't remove it"));
    EXPECT_EQ(adopted->getParent(), otherParent);
    EXPECT_EQ(adopted->getZOrder(), 0);
}

TEST_F(GNParticleBatchNodeTest, BatchedSystemCannotGrowPastItsRun) {
    addThree();
    kmtest::LogCapture capture;
    // Both 40 and 30 exceed the 20 quads reserved for third. Its run ends at 19 and that of first
    // begins at 20, so growing in place would overwrite the neighbour.
    third->setTotalParticles(40);
    EXPECT_FALSE(third->initWithTotalParticles(30));
    EXPECT_THAT(capture.take(),
                HasSubstr("Particle: a batched system cannot grow beyond the quads its batch node reserved"));
    EXPECT_EQ(third->getTotalParticles(), 20u);

    // Filling every slot writes only inside the run: the neighbour's marks stay.
    markRun(first, 9);
    // 100000 a second over 1/60 second asks for more than 1600 particles, so all 20 slots fill and
    // the limit is put to the test.
    third->setEmissionRate(100000);
    third->setLife(10);
    third->setStartSize(2);
    third->update(1.0f / 60);
    EXPECT_EQ(third->getParticleCount(), 20u);
    EXPECT_EQ(markAt(20), 9.0f);
}

TEST_F(GNParticleBatchNodeTest, ParticlesTakeTheChildsPositionButNotItsScaleOrRotation) {
    QuadProbe* system = child(4);
    system->setPosition(GNPoint(30, 40));
    system->setScale(3);
    system->setRotation(45);
    system->setEmissionRate(1000);
    system->setLife(10);
    system->setStartSize(4);
    // Keeps the size at 4 after the update, so that the expected corners can be exact.
    system->setEndSize(kGNParticleStartSizeEqualToEndSize);
    batch->addChild(system);
    system->update(1.0f / 60);
    ASSERT_GT(system->getParticleCount(), 0u);
    const gnV3F_C4B_T2F_Quad& quad = batch->getTextureAtlas()->getQuads()[system->record(0).atlasIndex];
    // A size of 4 around (30, 40) spans 28 to 32 and 38 to 42. A scale of 3 would give 24 to 36
    // across, and the rotation would tilt the corners.
    EXPECT_FLOAT_EQ(quad.bl.vertices.x, 28);
    EXPECT_FLOAT_EQ(quad.bl.vertices.y, 38);
    EXPECT_FLOAT_EQ(quad.tr.vertices.x, 32);
    EXPECT_FLOAT_EQ(quad.tr.vertices.y, 42);
}

TEST_F(GNParticleBatchNodeTest, DeadParticleQuadsAreCollapsedAndTheirSlotsReused) {
    QuadProbe* system = child(4);
    system->setEmissionRate(1000);
    // A life of 0.05 seconds is three frames of 1/60. The first update fills all four slots, and
    // the five after it, with emission off, outlast the particles.
    system->setLife(0.05f);
    system->setStartSize(4);
    system->setPosition(GNPoint(50, 50));
    batch->addChild(system);
    system->update(1.0f / 60);
    ASSERT_EQ(system->getParticleCount(), 4u);
    system->setEmissionRate(0);
    for (int i = 0; i < 5; ++i) {
        system->update(1.0f / 60);
    }
    ASSERT_EQ(system->getParticleCount(), 0u);
    std::vector<unsigned int> slots;
    for (unsigned int i = 0; i < 4; ++i) {
        const gnV3F_C4B_T2F_Quad& quad = batch->getTextureAtlas()->getQuads()[i];
        // A living quad would lie near (50, 50), so zeros show that the dead one was collapsed.
        EXPECT_EQ(quad.tl.vertices.x, 0.0f);
        EXPECT_EQ(quad.br.vertices.y, 0.0f);
        slots.push_back(system->record(i).atlasIndex);
    }
    // The records may change places as particles die, so the slots are sorted first. A slot lost
    // or held twice would break the sequence 0 to 3.
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<unsigned int>{0, 1, 2, 3})) << "every quad of the run stays owned once";
}

TEST_F(GNParticleBatchNodeTest, AllChildrenDrawWithOneCall) {
    // The draw counter is global and keeps counting, so the tests compare differences and not
    // absolute values.
    const uint32_t emptyBefore = g_uNumberOfDraws;
    batch->visit();
    EXPECT_EQ(g_uNumberOfDraws, emptyBefore) << "a batch without children draws nothing";

    // The systems are far apart, so the dark sample at (200, 150), halfway between them, shows
    // that one call drew two separate spots.
    for (const GNPoint& place : {GNPoint(100, 100), GNPoint(300, 200)}) {
        QuadProbe* system = child(2);
        system->setPosition(place);
        system->setEmissionRate(1000);
        system->setLife(10);
        system->setStartSize(8);
        system->setStartColor({1, 1, 1, 1});
        system->setEndColor({1, 1, 1, 1});
        batch->addChild(system);
        system->update(1.0f / 60);
    }
    const uint32_t drawsBefore = g_uNumberOfDraws;
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(batch);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    EXPECT_EQ(redAt(pixels, 100, 100), 255);
    EXPECT_EQ(redAt(pixels, 300, 200), 255);
    EXPECT_EQ(redAt(pixels, 200, 150), 0);
}

TEST_F(GNParticleBatchNodeTest, ChildrenOutlivingTheirBatchDrawByThemselves) {
    QuadProbe* system = child(8);
    // Keeps the system alive beyond the batch, whose own reference goes when it is destroyed.
    system->retain();
    batch->addChild(system);
    // The batch node was only autoreleased: draining the pool destroys it.
    GNPoolManager::sharedPoolManager()->pop();
    // Puts a new pool in place of the popped one for objects autoreleased later. From here on the
    // batch pointer is dangling and must not be used.
    GNPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(system->getBatchNode(), nullptr);
    // The dying batch must leave the child with quads of its own, or the update below would have
    // nowhere to write.
    ASSERT_NE(system->getQuads(), nullptr);
    system->setEmissionRate(1000);
    system->setLife(1);
    system->update(1.0f / 60);
    EXPECT_GT(system->getParticleCount(), 0u);
    system->release();
}
