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
#include <utility>

using gannet::GNRetained;

namespace kestrelmoor {

namespace {

// Task walks copy up to this many handlers without allocating.
constexpr size_t kHandlersCopiedInPlace = 32;
// The second sprite is drawn turned this much against the main one.
constexpr float kSecondSpriteTurn = -10.0f;

// Top-down merge sort of count elements by ascending priority in which an element counts as belonging
// before another when its priority is not greater: with equal priorities the order of insertion is not kept,
// and tasks reach handlers of equal priority in exactly the order this gives.
template <typename Element, typename PriorityOf>
void sortRangeByPriority(Element* list, size_t count, Element* scratch, PriorityOf& priorityOf) {
    if (count < 2) {
        return;
    }
    const size_t half = count / 2;
    sortRangeByPriority(list, half, scratch, priorityOf);
    sortRangeByPriority(list + half, count - half, scratch, priorityOf);
    size_t out = 0;
    size_t next = half;
    for (size_t i = 0; i < half; ++i) {
        const int32_t priority = priorityOf(list[i]);
        while (next < count && priorityOf(list[next]) <= priority) {
            scratch[out++] = std::move(list[next++]);
        }
        scratch[out++] = std::move(list[i]);
    }
    while (next < count) {
        scratch[out++] = std::move(list[next++]);
    }
    std::move(scratch, scratch + count, list);
}

// One scratch list for the whole sort, instead of two new halves at every level.
template <typename Element, typename PriorityOf>
void sortByPriority(std::vector<Element>& list, PriorityOf priorityOf) {
    if (list.size() < 2) {
        return;
    }
    std::vector<Element> scratch(list.size());
    sortRangeByPriority(list.data(), list.size(), scratch.data(), priorityOf);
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
    const auto place = std::lower_bound(mTaskIds.begin(), mTaskIds.end(), taskId);
    const auto index = place - mTaskIds.begin();
    if (place == mTaskIds.end() || *place != taskId) {
        mTaskIds.insert(place, taskId);
        mTaskHandlers.emplace(mTaskHandlers.begin() + index);
    }
    std::vector<HandlerEntry>& handlers = mTaskHandlers[static_cast<size_t>(index)];
    handlers.push_back(HandlerEntry{handler, dynamic_cast<gannet::GNObject*>(handler)});
    sortByPriority(handlers, [](const HandlerEntry& entry) { return entry.handler->getPriority(); });
}

void GameObject::removeTaskHandlerForId(ITaskHandler* handler, int32_t taskId) {
    std::vector<HandlerEntry>* list = handlersFor(taskId);
    if (!list) {
        return;
    }
    std::vector<HandlerEntry>& handlers = *list;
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
    // A copy: what the releases run may subscribe again.
    const std::vector<int32_t> taskIds = mTaskIds;
    for (const int32_t taskId : taskIds) {
        removeTaskHandlerForId(handler, taskId);
    }
}

bool GameObject::hasTaskHandler(const ITaskHandler* handler, int32_t taskId) const {
    const std::vector<HandlerEntry>* list = handlersFor(taskId);
    if (!list) {
        return false;
    }
    return std::any_of(list->begin(), list->end(),
                       [handler](const HandlerEntry& entry) { return entry.handler == handler; });
}

std::vector<GameObject::HandlerEntry>* GameObject::handlersFor(int32_t taskId) {
    return const_cast<std::vector<HandlerEntry>*>(static_cast<const GameObject*>(this)->handlersFor(taskId));
}

const std::vector<GameObject::HandlerEntry>* GameObject::handlersFor(int32_t taskId) const {
    const auto place = std::lower_bound(mTaskIds.begin(), mTaskIds.end(), taskId);
    if (place == mTaskIds.end() || *place != taskId) {
        return nullptr;
    }
    return &mTaskHandlers[static_cast<size_t>(place - mTaskIds.begin())];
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
    const std::vector<HandlerEntry>* list = handlersFor(task->getId());
    if (!list || list->empty()) {
        return;
    }
    const GNRetained<GameObject> keepAlive(this);
    // Handlers added or removed during the walk do not change it.
    const size_t count = list->size();
    ITaskHandler* inPlace[kHandlersCopiedInPlace];
    std::vector<ITaskHandler*> allocated(count > kHandlersCopiedInPlace ? count : 0);
    ITaskHandler** handlers = allocated.empty() ? inPlace : allocated.data();
    for (size_t i = 0; i < count; ++i) {
        handlers[i] = (*list)[i].handler;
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

    std::vector<std::vector<HandlerEntry>> handlers;
    handlers.swap(mTaskHandlers);
    mTaskIds.clear();
    for (std::vector<HandlerEntry>& list : handlers) {
        for (HandlerEntry& entry : list) {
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
