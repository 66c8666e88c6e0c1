#pragma once

// Tests of the cloud popups: a battle fixture's director and folders, the long buttons' frames, the game's
// cloud module on the scripted backend and a saved profile; the popups left on the notification layer, the
// cloud manager and the storage manager go at the end.

#include "service/cloud/CloudStorageManager.h"
#include "service/core/Framework.h"
#include "src/hud/NotificationManager.h"
#include "src/profile/KestrelMoorCloudManager.h"
#include "src/profile/PlayerProfile.h"
#include "support/BattleFixture.h"
#include "support/CloudSaveSupport.h"
#include "support/PlaceholderMapFrames.h"

#include <gtest/gtest.h>

namespace kmtest {

class CloudPopupFixture : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        addPopupFrames();
        mvutil::CloudStorageManager::purgeSharedInstance();
        storage = startScriptedCloud();
        ASSERT_NE(storage, nullptr);
        kestrelmoor::PlayerProfile::sharedInstance()->save();
    }
    void TearDown() override {
        runFor(1.0f);
        deliverAnswers();
        gannet::GNNode* layer = kestrelmoor::NotificationManager::sharedInstance();
        while (gannet::GNNode* popup = layer->getChildByTag(kestrelmoor::NotificationManager::kSyncPopupTag)) {
            popup->removeFromParentAndCleanup(true);
        }
        runFor(1.0f);
        kestrelmoor::KestrelMoorCloudManager::purgeSharedInstance();
        mvutil::CloudStorageManager::purgeSharedInstance();
        BattleFixture::TearDown();
    }

    // The long buttons' frames as plain placeholders.
    virtual void addPopupFrames() {
        for (const char* name : {"ButtonLongEdgeLeft", "ButtonLongBody", "ButtonLongEdgeLeftSelect",
                                 "ButtonLongBodySelect", "ButtonLongEdgeLeftPressed", "ButtonLongBodyPressed"}) {
            addSizedFrame(name, 16.0f, 44.0f);
        }
    }
    // The answers posted so far and those they post, as the next frames would run them.
    static void deliverAnswers() {
        mvutil::Framework::runMainThreadTasks();
        mvutil::Framework::runMainThreadTasks();
    }

    ScriptedCloudStorage* storage = nullptr;
};

} // namespace kmtest
