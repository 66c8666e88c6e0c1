#pragma once

// Asks a player with cloud sync off whether to save in the cloud. On yes it switches sync on and
// downloads the cloud save, or uploads the local one when the cloud has none; it shows the outcome and,
// on closing, notes that the question was answered and hands control back to the main menu, optionally
// through a main-menu operation. Any failure, or no answer within a minute, ends with an error whose
// only button switches sync off again. Main thread only.

#include "src/menus/CloudSyncPopup.h"

namespace kestrelmoor {

class MainMenu;

class InitialCloudsyncPopup : public CloudSyncPopup {
public:
    using MenuCallback = void (MainMenu::*)();
    static constexpr float kQuestionDelay = 0.1f;
    static constexpr float kAnswerSeconds = 60.0f;

    // Autoreleased; null when the initialisation fails. The menu may be null, the callback empty.
    static InitialCloudsyncPopup* create(MainMenu* menu, MenuCallback callback);
    bool initWithMenu(MainMenu* menu, MenuCallback callback);

    void close(MenuButton* sender) override;
    void onSnapshotInfo(CloudDataAdapter* adapter, const SnapshotInfo& info) override;
    void onDataReceived(CloudDataAdapter* adapter, mvutil::CloudStorageSnapshot* snapshot) override;
    void onDataReceiveFailed(CloudDataAdapter* adapter) override;
    void onDataSent(CloudDataAdapter* adapter) override;
    void onDataSendFailed(CloudDataAdapter* adapter) override;

    void showQuestion(float dt = 0.0f);
    void confirm();
    void cancel();

    bool isWaiting() const { return mWaiting; }
    MenuButton* getButton() const { return mButton; }

private:
    void onAnswerOverdue(float dt);
    // Shows the node with a new cancel button running the operation in place of the old one.
    void show(gannet::GNNode* content, void (InitialCloudsyncPopup::*onCancel)());
    void closeFromButton();
    static gannet::GNNode* text(const char* key, float width);

    MainMenu* mMenu = nullptr;
    MenuButton* mButton = nullptr;
    MenuCallback mCallback = nullptr;
    bool mWaiting = false;
};

} // namespace kestrelmoor
