#pragma once

// The rank insignia of the end screen's top panel with a star for each star reached: a star flies onto
// it when one is gained, and a rank-up flashes the new rank in over the old one. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"

#include <cstdint>

namespace gannet {
class GNNode;
class GNSprite;
} // namespace gannet

namespace kestrelmoor {

struct RankProgress;

class RankInsignia {
public:
    RankInsignia();
    ~RankInsignia();
    RankInsignia(const RankInsignia&) = delete;
    RankInsignia& operator=(const RankInsignia&) = delete;

    // Into the panel (not retained; it holds what is built), for the progress, which is read again each time
    // the insignia changes (the owner keeps it).
    void build(gannet::GNNode* panel, float layoutUnit, const RankProgress* progress);
    // A new insignia of the progress's rank with its stars.
    void rebuild();
    // P: (0, 0.6 H - 0.25 u - insignia height / 2).
    gannet::GNPoint place() const;
    // The star of the progress flies onto the insignia; where it lands, in the insignia.
    gannet::GNPoint showStarGained();
    // The new rank is already the progress's.
    void showRankUp();
    void fadeInNewRank();
    void replaceRankInsignia();

    gannet::GNSprite* getSprite() const { return mSprite.get(); }

private:
    // Stars 0 to stars of the rank on the insignia.
    static void addStars(gannet::GNSprite* insignia, int32_t stars, int32_t rank);
    gannet::GNSprite* makeInsignia(int32_t stars);

    gannet::GNNode* mPanel = nullptr;
    float mLayoutUnit = 0.0f;
    const RankProgress* mProgress = nullptr;
    gannet::GNRetained<gannet::GNSprite> mSprite;
};

} // namespace kestrelmoor
