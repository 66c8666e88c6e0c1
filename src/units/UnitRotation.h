#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/ComponentTypeIds.h"
#include "src/rules/HexGrid.h"
#include "src/units/UnitAbilityComponent.h"

#include <cstdint>

namespace mvskeleton {
struct Event;
}
namespace spine {
class GNSpineSkeletonData;
class GNSpineSkeletonNode;
} // namespace spine

namespace kestrelmoor {

class HexMap;
class HexTile;
class MenuButtonToggleSprite;
class Unit;

// Turns a multi-tile unit (a large ship along a hex line) in 60-degree steps: on the player's request
// through the rotate mode's arrows and on the movement's request before a step in another direction.
// Three steps swap the facing behind two short fades, two steps flip to the opposite facing and turn one
// step from there; one step plays the template's turning skeleton on the unit's skeleton socket. The
// factory adds it as "rotation" to units with a footprint above 2 tiles. Main thread only.
class UnitRotation : public UnitAbilityComponent {
public:
    UnitRotation();
    ~UnitRotation() override;

    // Also loads the template's turning skeleton, from the faction's ship atlas.
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;

    // 0 to 5 become 4, 3, 2, 1, 0, 5; -1 for any other direction.
    static int32_t getMirroredDirection(int32_t direction) { return getMirroredHexDirection(direction); }
    // The signed 60-degree steps (positive counter-clockwise) of the shortest turn: +1, +2, -1, -2 or -3.
    static int32_t getShortestSteps(int32_t from, int32_t to);

    // Whether the unit can turn to a rotation that is neither its own nor the opposite one.
    bool canRotate() const;
    // Whether the footprint line of the rotation fits through the tile.
    bool canRotateTo(int32_t rotation, const HexTile* tile) const;
    bool isRotating() const { return mRotating; }
    // The rotate button of the unit in "active.selection" while its rotation is on, else null.
    static MenuButtonToggleSprite* getSelectedRotateButton();
    MenuButtonToggleSprite* getRotateButton() const { return mButton.get(); }
    int32_t getSpinCount() const { return mSpinCount; }
    // The turning animation while it plays, else null.
    spine::GNSpineSkeletonNode* getRotationNode() const { return mRotationNode.get(); }

private:
    void createButtons() override;
    void rotateTo(int32_t rotation);
    void countSpin();
    // Without a skeleton socket or turning skeleton the step ends next frame.
    void playSpineRotationAnimation(int32_t rotation);
    void onRotationEvent(const mvskeleton::Event& event);
    // The animation reached its end without the event of its target facing.
    void endUnkeyedAnimation();
    void removeRotationNode();
    void endStep();
    void flipShown();
    void turnLastStep();
    void finishTurn();
    void finishAtOnce();
    void runAfter(float seconds, void (UnitRotation::*step)());

    bool isLocked() const;
    bool isRotateMode() const;
    bool isSelectedOwnUnit() const;
    void showOptions();
    void clearMarkers();
    void showFootprintOptions();
    void clearFootprintOptions();
    void showArrows(int32_t firstMarker);
    void removeArrows();
    void showPreview(int32_t rotation);
    void removePreview();
    void setFacing(int32_t rotation);
    bool isTileSeen() const;

    int32_t mPreviewDirection = 0;
    bool mPreviewShown = false;
    int32_t mAnimatedDirection = -1;
    int32_t mRotationSteps = 0;
    bool mMoving = false;
    bool mRotating = false;
    int32_t mSpinCount = 0;
    int32_t mRotationBefore = -1;
    int32_t mRotationTarget = -1;
    gannet::GNRetained<spine::GNSpineSkeletonData> mRotationSkeleton;
    gannet::GNRetained<spine::GNSpineSkeletonNode> mRotationNode;
    bool mSeeking = false;
};

} // namespace kestrelmoor
