#pragma once

namespace gannet {

class GNComponent;
class GNDictionary;
class GNNode;

// The components of one node by name; the node creates it and deletes it.
class GNComponentContainer {
public:
    explicit GNComponentContainer(GNNode* owner);
    virtual ~GNComponentContainer();

    GNComponentContainer(const GNComponentContainer&) = delete;
    GNComponentContainer& operator=(const GNComponentContainer&) = delete;

    // Null when no component has the name.
    virtual GNComponent* get(const char* name) const;
    // False, changing nothing, when the name is taken.
    virtual bool add(GNComponent* component);
    // False when no component has the name.
    virtual bool remove(const char* name);
    // True also when the component is not found.
    virtual bool remove(GNComponent* component);
    // Also unschedules the owner's per-frame update.
    virtual void removeAll();
    // Updates every component in the order they were added, enabled or not.
    virtual void visit(float dt);

    bool isEmpty() const;

private:
    void alloc();

    GNDictionary* mComponents = nullptr;
    GNNode* mOwner;
};

} // namespace gannet
