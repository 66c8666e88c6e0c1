// The cloud-save popups drawn from the resource kit in the headless context, answered by the scripted
// cloud backend, and compared with stored pictures: the first-start question, its saved picture and its
// download error, the settings popup with both saves, and the conflict popup over it. Text is hidden
// before drawing: fonts differ between machines.
#include "gannet/base/GNArray.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "service/cloud/CloudStorageConflictData.h"
#include "service/core/Framework.h"
#include "service/graphics/SpriteSheetLoader.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/CloudSyncResolveConflictPopup.h"
#include "src/menus/CloudSyncSettingsPopup.h"
#include "src/menus/InitialCloudsyncPopup.h"
#include "src/profile/KestrelMoorCloudManager.h"
#include "src/profile/PlayerProfile.h"
#include "src/profile/SnapshotPayload.h"
#include "src/util/ResourceManager.h"
#include "support/CloudPopupFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

class CloudPicturesTest : public kmtest::CloudPopupFixture {
protected:
    // The kit in the low resolution set, its own frames only.
    void addPopupFrames() override {
        // Cached lookups, frames and resources are dropped before the sheets load, so the pictures
        // are drawn from the kit directory and not from what an earlier test left behind.
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
        ResourceManager::purgeSharedInstance();
        for (const char* sheet : {"gfx/hudGlobal", "gfx/hudMenu", "gfx/artwork"}) {
            // A fatal assertion only returns from this method, so the sheets after a failed one
            // are not loaded.
            ASSERT_TRUE(mvutil::loadSpriteSheet(sheet, 0)) << sheet;
        }
    }

    // Answers go first, so the animations they start are played by the frames that follow in the
    // same call.
    static void settle(float seconds = 0.8f) {
        deliverAnswers();
        runFor(seconds);
    }
    // Walks the whole tree below the node, labels' own children included. Nothing is shown again
    // afterwards, so a label stays hidden unless its popup makes it visible.
    static void hideText(gannet::GNNode* node) {
        if (dynamic_cast<gannet::GNLabelTTF*>(node)) {
            node->setVisible(false);
        }
        for (gannet::GNNode* child : gannet::GNArrayElements<gannet::GNNode>(node->getChildren())) {
            hideText(child);
        }
    }
    // Hides the text of the live layer on each call, because popups create new labels between two
    // pictures.
    static ::testing::AssertionResult looksAsStored(const char* picture) {
        gannet::GNNode* layer = NotificationManager::sharedInstance();
        hideText(layer);
        return kmtest::matchesReference(picture, kmtest::drawnOnBlack(layer), 480, 320, 2);
    }
    // The payload is built from the profile as it is now, while the description is a separate text
    // with one value per line. Its ninth line, the version, is empty here.
    mvutil::CloudStorageSnapshot* putCloudSave() {
        const std::vector<unsigned char> bytes = SnapshotPayload::buildBytes();
        mvutil::CloudStorageSnapshot* snapshot =
            storage->putSnapshot("kestrelmoor.bundle", std::string(bytes.begin(), bytes.end()), 3725, 0);
        snapshot->setDescription("Ann\nCaptain\n120\n0\nid-1\n3\n950\nPhone\n\n");
        return snapshot;
    }
};

TEST_F(CloudPicturesTest, TheFirstStartQuestionItsSavedPictureAndItsError) {
    putCloudSave();
    InitialCloudsyncPopup* popup = InitialCloudsyncPopup::create(nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    runFor(1.0f);
    EXPECT_TRUE(looksAsStored("cloud_first_start_question"));
    popup->confirm();
    // The spinner first: the frame shows one switch at a time.
    runFor(0.6f);
    settle(1.0f);
    EXPECT_TRUE(looksAsStored("cloud_first_start_saved"));
    popup->close(nullptr);
    settle(1.0f);

    // Confirming the first popup switched sync on; it goes off again so that the second popup
    // meets a first start too.
    PlayerProfile::sharedInstance()->setCloudSyncEnabled(false);
    storage->answers = false;
    InitialCloudsyncPopup* silent = InitialCloudsyncPopup::create(nullptr, nullptr);
    runFor(1.0f);
    silent->confirm();
    // The storage stays silent, so 61 seconds outlast the popup's wait and the error comes from
    // the time-out.
    runFor(61.0f);
    EXPECT_TRUE(looksAsStored("cloud_first_start_error"));
    silent->cancel();
}

TEST_F(CloudPicturesTest, TheSettingsWithBothSavesAndTheConflictAboveThem) {
    PlayerProfile::sharedInstance()->setCloudSyncEnabled(true);
    mvutil::CloudStorageSnapshot* snapshot = putCloudSave();
    CloudSyncSettingsPopup* settings = CloudSyncSettingsPopup::create();
    ASSERT_NE(settings, nullptr);
    settle(1.0f);
    EXPECT_TRUE(looksAsStored("cloud_settings"));
    // Attached only after the settings picture is taken, so the first list arrives without a
    // conflict and both saves are drawn.
    snapshot->setConflictData(mvutil::CloudStorageConflictData::create("c-1"));
    storage->answer([snapshot](mvutil::CloudStorageDelegate* delegate, const std::string& id) {
        delegate->onSnapshotOpenConflict(id, snapshot);
    });
    // The queued conflict notice is delivered here, and its popup opens above the settings, which
    // stay on the layer.
    settle(1.0f);
    EXPECT_TRUE(looksAsStored("cloud_conflict"));
}

} // namespace
