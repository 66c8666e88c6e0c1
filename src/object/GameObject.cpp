#include "src/object/GameObject.h"

#include "gannet/base/GNAssert.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/Component.h"
#include "src/object/ComponentTaskData.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"

#include <algorithm>
#include <iterator>
#include <utility>

using gannet::GNRetained;

namespace kestrelmoor {

namespace {

// Task walks copy up to this many handlers without allocating.
constexpr size_t kHandlersCopiedInPlace = 32;
// The second sprite is drawn turned this much against the main one.
constexpr float kSecondSpriteTurn = -10.0f;

// Top-down merge sort by ascending priority in which an element counts as belonging before another when
// its priority is not greater: with equal priorities the order of insertion is not kept, and tasks reach
// handlers of equal priority in exactly the order this gives.
template <typename Element, typename PriorityOf>
void sortByPriority(std::vector<Element>& list, PriorityOf priorityOf) {
    if (list.size() < 2) {
        return;
    }
    const auto middle = list.begin() + static_cast<std::ptrdiff_t>(list.size() / 2);
    std::vector<Element> first(std::make_move_iterator(list.begin()), std::make_move_iterator(middle));
    std::vector<Element> second(std::make_move_iterator(middle), std::make_move_iterator(list.end()));
    sortByPriority(first, priorityOf);
    sortByPriority(second, priorityOf);
    list.clear();
    size_t next = 0;
    for (Element& element : first) {
        const int32_t priority = priorityOf(element);
        while (next < second.size() && priorityOf(second[next]) <= priority) {
            list.push_back(std::move(second[next++]));
        }
        list.push_back(std::move(element));
    }
    while (next < second.size()) {
        list.push_back(std::move(second[next++]));
    }
}

// Moves the node by half its size, so that from (0, 0) it sits on the owner's centre.
void centreOnOwner(gannet::GNNode* node) {
    const gannet::GNSize& size = node->getContentSize();
    const gannet::GNPoint& position = node->getPosition();
    node->setPosition(position.x + size.width * 0.5f, position.y + size.height * 0.5f);
}

} // namespace

GameObject::~GameObject() {
    // Only the object model's part: the node's clean-up would also clean up children that others may hold.
    tearDown();
}

bool GameObject::initWithContext(Context* parentContext) {
    mContext = Context::create(parentContext);
    setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    return true;
}

void GameObject::onGameEvent(Message* /*message*/) {}

void GameObject::setDrawable(BaseVisualComponent* drawable) {
    mDrawable = drawable;
    if (!drawable) {
        return;
    }
    gannet::GNSprite* mainSprite = drawable->getSprite();
    gannet::GNSprite* secondSprite = drawable->getHighlightSprite();
    const float angle = drawable->getRotation();
    if (secondSprite) {
        secondSprite->setRotation(angle + kSecondSpriteTurn);
        centreOnOwner(secondSprite);
        secondSprite->setColor(gannet::gnColor3B{255, 0, 0});
    }
    if (!gannet::gnCheck(mainSprite != nullptr, "A drawable needs a main sprite")) {
        return;
    }
    mainSprite->setRotation(angle);
    centreOnOwner(mainSprite);
    setContentSize(mainSprite->getContentSize());
}

void GameObject::addComponent(Component* component) {
    if (!component) {
        return;
    }
    mComponents.emplace_back(component);
    sortByPriority(mComponents, [](const GNRetained<Component>& entry) { return entry->getPriority(); });
    const std::string name = component->getName();
    if (!name.empty()) {
        mComponentsByName.emplace(name, component);
    }
    ComponentTaskData added(kComponentAddedTask, component);
    sendTask(&added);
}

Component* GameObject::getComponentByName(std::string_view name) const {
    if (name.empty()) {
        return nullptr;
    }
    const auto found = mComponentsByName.find(name);
    return found == mComponentsByName.end() ? nullptr : found->second;
}

std::vector<Component*> GameObject::getComponents() const {
    return std::vector<Component*>(mComponents.begin(), mComponents.end());
}

void GameObject::removeComponent(Component* component) {
    const auto found = std::find(mComponents.begin(), mComponents.end(), component);
    if (found == mComponents.end()) {
        return;
    }
    // Out of the list before the release, which may run the component's destructor.
    GNRetained<Component> removed = std::move(*found);
    mComponents.erase(found);
    releaseAfterTaskWalks(removed);
}

void GameObject::removeComponentByName(std::string_view name) {
    if (name.empty()) {
        return;
    }
    const auto found = mComponentsByName.find(name);
    if (found == mComponentsByName.end()) {
        return;
    }
    Component* component = found->second;
    mComponentsByName.erase(found);
    if (component) {
        removeComponent(component);
    }
}

void GameObject::subscribeTask(int32_t taskId, ITaskHandler* handler) {
    if (!handler) {
        return;
    }
    std::vector<HandlerEntry>& handlers = mTaskHandlers[taskId];
    handlers.push_back(HandlerEntry{handler, dynamic_cast<gannet::GNObject*>(handler)});
    sortByPriority(handlers, [](const HandlerEntry& entry) { return entry.handler->getPriority(); });
}

void GameObject::removeTaskHandlerForId(ITaskHandler* handler, int32_t taskId) {
    const auto list = mTaskHandlers.find(taskId);
    if (list == mTaskHandlers.end()) {
        return;
    }
    std::vector<HandlerEntry>& handlers = list->second;
    const auto found = std::find_if(handlers.begin(), handlers.end(), [handler](const HandlerEntry& entry) {
        return entry.handler == handler;
    });
    if (found == handlers.end()) {
        return;
    }
    // Out of the list before the release, which may run the handler's destructor.
    GNRetained<gannet::GNObject> removed = std::move(found->object);
    handlers.erase(found);
    releaseAfterTaskWalks(removed);
}

void GameObject::removeTaskHandler(ITaskHandler* handler) {
    std::vector<int32_t> taskIds;
    taskIds.reserve(mTaskHandlers.size());
    for (const auto& list : mTaskHandlers) {
        taskIds.push_back(list.first);
    }
    for (const int32_t taskId : taskIds) {
        removeTaskHandlerForId(handler, taskId);
    }
}

bool GameObject::hasTaskHandler(const ITaskHandler* handler, int32_t taskId) const {
    const auto list = mTaskHandlers.find(taskId);
    if (list == mTaskHandlers.end()) {
        return false;
    }
    return std::any_of(list->second.begin(), list->second.end(),
                       [handler](const HandlerEntry& entry) { return entry.handler == handler; });
}

template <typename Object> void GameObject::releaseAfterTaskWalks(GNRetained<Object>& reference) {
    if (mTaskWalkDepth > 0 && reference) {
        mKeptForTaskWalks.emplace_back(reference.get());
    }
    reference.reset();
}

void GameObject::sendTask(TaskData* task) {
    if (!task) {
        return;
    }
    const auto list = mTaskHandlers.find(task->getId());
    if (list == mTaskHandlers.end() || list->second.empty()) {
        return;
    }
    const GNRetained<GameObject> keepAlive(this);
    // Handlers added or removed during the walk do not change it.
    const size_t count = list->second.size();
    ITaskHandler* inPlace[kHandlersCopiedInPlace];
    std::vector<ITaskHandler*> allocated(count > kHandlersCopiedInPlace ? count : 0);
    ITaskHandler** handlers = allocated.empty() ? inPlace : allocated.data();
    for (size_t i = 0; i < count; ++i) {
        handlers[i] = list->second[i].handler;
    }
    ++mTaskWalkDepth;
    for (size_t i = 0; i < count; ++i) {
        handlers[i]->handleTask(task);
    }
    if (--mTaskWalkDepth == 0 && !mKeptForTaskWalks.empty()) {
        std::vector<GNRetained<gannet::GNObject>> kept;
        kept.swap(mKeptForTaskWalks);
    }
}

void GameObject::tearDown() {
    // Each step takes its container out first: what the releases run may reach back into this object.
    std::vector<GNRetained<Component>> components;
    components.swap(mComponents);
    for (const GNRetained<Component>& component : components) {
        component->disable();
        component->cleanup();
        component->forgetOwner();
    }
    for (GNRetained<Component>& component : components) {
        releaseAfterTaskWalks(component);
    }
    mComponentsByName.clear();
    mDrawable = nullptr;

    std::map<int32_t, std::vector<HandlerEntry>> handlers;
    handlers.swap(mTaskHandlers);
    for (auto& list : handlers) {
        for (HandlerEntry& entry : list.second) {
            releaseAfterTaskWalks(entry.object);
        }
    }

    GameEventDispatcher::sharedInstance()->removeReceiver(this);
    mContext.reset();
}

void GameObject::cleanup() {
    tearDown();
    gannet::GNNode::cleanup();
}

} // namespace kestrelmoor
