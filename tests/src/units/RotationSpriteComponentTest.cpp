/*
 * Checks by colour which sprite frame a unit shows when it turns, is camouflaged or revealed, or
 * fortifies. The fixture builds one texture as a strip of solid cells and registers a named frame
 * for each cell. A test attaches a drawable to a unit, puts it at a fixed window position, sends
 * it tasks, and compares the pixel drawn there with the colour listed for the expected frame.
 */
#include "src/units/RotationSpriteComponent.h"

#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/textures/GNTexture2D.h"
#include "src/object/TaskData.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitFortify.h"
#include "support/DrawnOnBlack.h"
#include "support/RulesFixture.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using kestrelmoor::RotationSpriteComponent;
using kestrelmoor::TaskData;
using kmtest::TestUnit;

namespace {

// The name is the key in the frame cache, and the colour is what a drawn pixel is compared with,
// so each entry needs a colour of its own.
struct SolidFrame {
    const char* name;
    uint8_t r, g, b;
};

// One solid colour per facing frame, the camouflaged frame (the test ship's template has no sprite name)
// and the fortification's front sprite.
const SolidFrame kFrames[] = {
    {"Ship1", 255, 0, 0},   {"Ship2", 0, 255, 0},     {"Ship3", 0, 0, 255},      {"Ship4", 255, 255, 0},
    {"Ship5", 255, 0, 255}, {"Ship6", 0, 255, 255},   {"Camouflaged", 128, 64, 0}, {"FortifyFront", 64, 128, 192},
    {"Wake2", 10, 10, 10},  {"Wake5", 20, 20, 20},
};

class RotationSpriteComponentTest : public kmtest::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        constexpr int kCell = 16;
        const int count = static_cast<int>(std::size(kFrames));
        // Ten cells of 16 by 16 pixels side by side make a strip of 160 by 16, at four bytes a
        // pixel 10240 bytes.
        std::vector<unsigned char> pixels(static_cast<size_t>(kCell * count * kCell * 4));
        for (int frame = 0; frame < count; ++frame) {
            for (int y = 0; y < kCell; ++y) {
                for (int x = 0; x < kCell; ++x) {
                    // Rows run across the whole strip, not a single cell. For frame 2, x 3, y 1
                    // the offset is (160 + 32 + 3) * 4 = 780.
                    unsigned char* p = &pixels[(static_cast<size_t>(y) * kCell * count + frame * kCell + x) * 4];
                    p[0] = kFrames[frame].r;
                    p[1] = kFrames[frame].g;
                    p[2] = kFrames[frame].b;
                    p[3] = 255;
                }
            }
        }
        auto* texture = new gannet::GNTexture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), gannet::kGNTexture2DPixelFormat_RGBA8888, kCell * count, kCell,
                                          gannet::GNSize(kCell * count, kCell)));
        for (int frame = 0; frame < count; ++frame) {
            // Cuts out the cell filled above for the same index: Ship3 is frame 2 and starts at x
            // 32.
            const gannet::GNRect rect(static_cast<float>(frame * kCell), 0, kCell, kCell);
            gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
                gannet::GNSpriteFrame::createWithTexture(texture, rect, false, gannet::GNPointZero, rect.size),
                kFrames[frame].name);
        }
        // Gives up the reference from new, which is possible only after the frames have been
        // created from the texture.
        texture->release();
        makeRulesMap(uniformRows(6, 4, 1));
    }

    // Drawn at the window's centre.
    static void showAtCentre(TestUnit* unit, kestrelmoor::SingleSpriteComponent* drawable) {
        unit->addComponent(drawable);
        drawable->enable();
        unit->setDrawable(drawable);
        // Must match the point that centre() samples. It is set after the unit was placed on the
        // map and overrides the position it had in the window.
        unit->setPosition(gannet::GNPoint(240, 160));
    }
    static std::array<uint8_t, 3> centre(TestUnit* unit) {
        const kmtest::Rgba pixel = kmtest::windowPixelAt(kmtest::drawnOnBlack(unit), 240, 160);
        return {static_cast<uint8_t>(pixel[0]), static_cast<uint8_t>(pixel[1]), static_cast<uint8_t>(pixel[2])};
    }
    // A name that is not in kFrames gives {0, 0, 0}, the same as the black background, so pass
    // only listed names.
    static std::array<uint8_t, 3> colourOf(const char* name) {
        for (const SolidFrame& frame : kFrames) {
            if (std::string(frame.name) == name) {
                return {frame.r, frame.g, frame.b};
            }
        }
        return {};
    }
};

TEST_F(RotationSpriteComponentTest, AfterATurnTheUnitShowsTheFrameOfItsNewFacing) {
    RotationSpriteComponent* drawable = RotationSpriteComponent::create(nullptr, "Ship1", "", "");
    EXPECT_EQ(drawable, nullptr) << "no owner";
    TestUnit* ship = placeUnit(kShip, me, 2, 1);
    // The last character of the name is replaced by the facing plus one. ShipX itself is no frame,
    // yet the unit shows Ship1 at facing 0.
    drawable = RotationSpriteComponent::create(ship, "ShipX", "Wake1", "");
    ASSERT_NE(drawable, nullptr);
    showAtCentre(ship, drawable);
    kmtest::TestRotation::addTo(ship);
    EXPECT_EQ(centre(ship), colourOf("Ship1"));

    // Rotation 3 must show Ship4, for example. The last step goes back to 0, so the first frame is
    // also checked after a turn.
    for (const int32_t rotation : {1, 3, 5, 0}) {
        TaskData turn(70, 0, rotation);
        ship->sendTask(&turn);
        // The turn takes time, so the game runs on before the facing and the colour are read.
        runFor(0.5f);
        ASSERT_EQ(ship->getFacing(), rotation);
        EXPECT_EQ(centre(ship), colourOf(("Ship" + std::to_string(rotation + 1)).c_str())) << rotation;
    }
    // Second frames only for facings 2 and 5: the others keep an empty slot, nothing shifts.
    ship->setFacing(1);
    TaskData refresh(72);
    ship->sendTask(&refresh);
    EXPECT_EQ(drawable->getCurrentSecondFrame(),
              gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("Wake2"));
    ship->setFacing(2);
    ship->sendTask(&refresh);
    EXPECT_EQ(drawable->getCurrentSecondFrame(), nullptr);
}

TEST_F(RotationSpriteComponentTest, AMissingFacingFrameRefusesTheDrawable) {
    TestUnit* ship = placeUnit(kShip, me, 2, 1);
    // Wake2 and Wake5 are the only frames of this series. As main frames the gaps make create()
    // fail, while the same series was accepted as second frames above.
    EXPECT_EQ(RotationSpriteComponent::create(ship, "Wake1", "", ""), nullptr);
}

TEST_F(RotationSpriteComponentTest, TheCamouflagedFrameAndTheFortificationShowTheirColours) {
    TestUnit* ship = placeUnit(kShip, me, 3, 1);
    RotationSpriteComponent* drawable = RotationSpriteComponent::create(ship, "Ship1", "", "");
    ASSERT_NE(drawable, nullptr);
    showAtCentre(ship, drawable);
    kmtest::attachComponent<kestrelmoor::UnitCamouflage>(ship, "camouflage");
    // Task 97 switches to the camouflaged frame, and task 99 has to bring back the frame of the
    // current facing, still Ship1.
    TaskData camouflage(97, 0, 1);
    ship->sendTask(&camouflage);
    EXPECT_EQ(centre(ship), colourOf("Camouflaged"));
    TaskData reveal(99, 1);
    ship->sendTask(&reveal);
    EXPECT_EQ(centre(ship), colourOf("Ship1"));

    TestUnit* infantry = placeUnit(kTank, me, 4, 2);
    // This unit has a plain single sprite, so the fortification is shown to work without a
    // drawable that follows the facing.
    showAtCentre(infantry, kestrelmoor::SingleSpriteComponent::create(infantry, "Ship3", ""));
    kmtest::attachComponent<kestrelmoor::UnitFortify>(infantry, "fortify");
    EXPECT_EQ(centre(infantry), colourOf("Ship3"));
    TaskData fortify(91);
    infantry->sendTask(&fortify);
    // The colour is checked after both tasks, 91 and then 90. The front sprite must then cover the
    // unit's own Ship3 at the centre.
    TaskData finish(90);
    infantry->sendTask(&finish);
    EXPECT_EQ(centre(infantry), colourOf("FortifyFront"));
}

} // namespace
