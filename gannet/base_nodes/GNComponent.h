#pragma once

#include "gannet/base/GNObject.h"

#include <string>

namespace gannet {

class GNNode;

// A named part of a node, told when it joins and leaves the node and given the node's update time.
class GNComponent : public GNObject {
public:
    GNComponent();
    ~GNComponent() override;

    // Autoreleased, with the initial values (init is not called).
    static GNComponent* create();

    void update(float dt) override;

    virtual bool init();
    virtual void onEnter();
    virtual void onExit();
    virtual bool serialize(void* data);
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);

    const char* getName() const;
    // A null name is taken as the empty name.
    void setName(const char* name);
    GNNode* getOwner() const;
    // Not retained.
    void setOwner(GNNode* owner);

protected:
    GNNode* mOwner = nullptr;
    std::string mName;
    // Only stored: the container updates disabled components too.
    bool mEnabled = true;
};

} // namespace gannet
