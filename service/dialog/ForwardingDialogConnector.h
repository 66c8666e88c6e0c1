#pragma once

#include "service/dialog/DialogConnector.h"
#include "service/dialog/DialogConnectorNative.h"
#include "service/dialog/DialogManager.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mvinternal {

// A dialog module around the bridge to the platform's dialog backend: before the backend is made it puts
// the dialog's defaults into every item still missing, then hands everything on unchanged.
class ForwardingDialogConnector : public DialogConnector {
public:
    ForwardingDialogConnector(const std::string& moduleId, const std::string& backendType,
                              std::unique_ptr<DialogConnectorNative> backend);

    bool init() override;
    void initModule() override;
    bool requestDialog(int dialogType) override;
    bool checkShowDialog(int dialogType) override;
    void sendDialogButtonPressed(int button) override;

protected:
    using Items = std::map<std::string, std::string>;
    // The module's items as they were before any default was put in.
    virtual void applyDefaults(const Items& items) { (void)items; }
    // The default goes into the module's items, for every platform, when the key is not among them.
    void setDefault(const Items& items, const std::string& key, const std::string& value);
    void setItem(const std::string& key, const std::string& value);
    // An older version's state file in the writable folder: at most size bytes of it, nothing when it
    // cannot be opened. An opened file is deleted, whatever it held, so it is carried over once.
    static std::optional<std::vector<unsigned char>> takeOldStateFile(const std::string& name, size_t size);

private:
    std::unique_ptr<DialogConnectorNative> mBackend;
};

} // namespace mvinternal
