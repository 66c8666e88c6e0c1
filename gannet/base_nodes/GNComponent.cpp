/*
 * Supplies the default behaviour of a node's component: the life-cycle hooks and update do
 * nothing, and init and serialize just report success. Subclasses override what they need, while
 * name, owner and enabled flag are plain stored state.
 */
#include "gannet/base_nodes/GNComponent.h"

namespace gannet {

GNComponent::GNComponent() = default;

GNComponent::~GNComponent() = default;

GNComponent* GNComponent::create() {
    auto* component = new GNComponent();
    component->autorelease();
    return component;
}

void GNComponent::update(float dt) {
    (void)dt;
}

bool GNComponent::init() {
    return true;
}

void GNComponent::onEnter() {}

void GNComponent::onExit() {}

bool GNComponent::serialize(void* data) {
    (void)data;
    return true;
}

bool GNComponent::isEnabled() const {
    return mEnabled;
}

void GNComponent::setEnabled(bool enabled) {
    mEnabled = enabled;
}

const char* GNComponent::getName() const {
    return mName.c_str();
}

void GNComponent::setName(const char* name) {
    // Assigning null to a std::string is undefined, hence the substitution.
    mName = name ? name : "";
}

GNNode* GNComponent::getOwner() const {
    return mOwner;
}

void GNComponent::setOwner(GNNode* owner) {
    mOwner = owner;
}

} // namespace gannet
