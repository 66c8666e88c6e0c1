#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "src/object/Context.h"
#include "src/object/IGameEventReceiver.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelmoor {

class BaseVisualComponent;
class Component;
class ITaskHandler;
class TaskData;

// The base of everything that takes part in a battle (units, players, the map, the HUD root): a node that
// receives messages, owns a context below a parent context, stands on a map column and row in a drawing
// layer and is built from components that it keeps in priority order, finds by name and addresses with
// tasks. Main thread only.
//
// Lists ordered by priority (components, each task's handlers) are merge-sorted after every insertion so
// that, among equal priorities, four entries added one after the other end up 3, 1, 0, 2 and five end up
// 4, 2, 0, 1, 3; tasks reach handlers of equal priority in that order.
class GameObject : public gannet::GNNode, public IGameEventReceiver {
public:
    GameObject() = default;
    ~GameObject() override;

    // Creates the own context below the given one (null allowed) and centres the anchor point.
    virtual bool initWithContext(Context* parentContext);
    // Nothing in the base; units, the map and players take their messages here.
    void onGameEvent(Message* message) override;
    // Keeps the component as the object's drawable (it is also one of its components), turns and centres
    // its sprites and takes the main sprite's size as the object's content size. Null clears it.
    virtual void setDrawable(BaseVisualComponent* drawable);
    virtual BaseVisualComponent* getDrawable() const { return mDrawable; }

    Context* getContext() const { return mContext; }
    // The drawing layer on the map; a higher layer is drawn above a lower one.
    int32_t getLayer() const { return mLayer; }
    void setLayer(int32_t layer) {
        mLayer = layer;
        onMapPlaceChanged();
    }
    int32_t getColumn() const { return mColumn; }
    int32_t getRow() const { return mRow; }
    void setColumn(int32_t column) {
        mColumn = column;
        onMapPlaceChanged();
    }
    void setRow(int32_t row) {
        mRow = row;
        onMapPlaceChanged();
    }
    void setMapPosition(int32_t column, int32_t row) {
        mColumn = column;
        mRow = row;
        onMapPlaceChanged();
    }

    // addComponent and removeComponent hide the node's own component container on purpose: game objects
    // are built from game components only.
    // Keeps (retains) the component in priority order, registers its name unless a component already has
    // it, then sends task 121 carrying it. Null is ignored.
    void addComponent(Component* component);
    // Null for an empty or unknown name.
    Component* getComponentByName(std::string_view name) const;
    std::vector<Component*> getComponents() const;
    // Drops the component's first entry from the list; its name entry and task subscriptions stay.
    void removeComponent(Component* component);
    // Erases the name entry, then removes the component it named.
    void removeComponentByName(std::string_view name);

    // Appends the handler for the task id without looking for an earlier subscription, so a handler
    // subscribed twice is called twice and must be removed twice. Null is ignored.
    void subscribeTask(int32_t taskId, ITaskHandler* handler);
    // Removes the handler's first subscription for the id.
    void removeTaskHandlerForId(ITaskHandler* handler, int32_t taskId);
    // Removes one subscription of the handler for every id.
    void removeTaskHandler(ITaskHandler* handler);
    bool hasTaskHandler(const ITaskHandler* handler, int32_t taskId) const;
    // Calls, in priority order, every handler subscribed for the task's id when the call began; the object
    // and those handlers stay alive until the last one has run, whatever the handlers tear down.
    // Handlers that are not engine objects are the caller's to keep alive.
    void sendTask(TaskData* task);

    // Disables, cleans up and lets go of every component and subscription, unregisters from the game
    // event dispatcher and lets the context go; then the node's own clean-up.
    void cleanup() override;

protected:
    // After the layer, column or row changed.
    virtual void onMapPlaceChanged() {}

private:
    struct HandlerEntry {
        ITaskHandler* handler;
        // The handler as an engine object (null when it is none): one reference per subscription.
        gannet::GNRetained<gannet::GNObject> object;
    };
    // The handlers subscribed for the id, or null when none ever were.
    std::vector<HandlerEntry>* handlersFor(int32_t taskId);
    const std::vector<HandlerEntry>* handlersFor(int32_t taskId) const;

    void tearDown();
    // Gives up the reference; while a task walk runs it is kept until the outermost walk ends, so that no
    // handler of a walk's copy goes before the walk is over.
    template <typename Object> void releaseAfterTaskWalks(gannet::GNRetained<Object>& reference);

    gannet::GNRetained<Context> mContext;
    int32_t mLayer = 0;
    int32_t mColumn = 0;
    int32_t mRow = 0;
    std::vector<gannet::GNRetained<Component>> mComponents;
    BaseVisualComponent* mDrawable = nullptr;
    std::map<std::string, Component*, std::less<>> mComponentsByName;
    // The task ids subscribed, ascending, and each one's handlers at the same index: a send looks its id up
    // in one short array of ids.
    std::vector<int32_t> mTaskIds;
    std::vector<std::vector<HandlerEntry>> mTaskHandlers;
    // Task walks now running on this object, and the references given up meanwhile.
    int32_t mTaskWalkDepth = 0;
    std::vector<gannet::GNRetained<gannet::GNObject>> mKeptForTaskWalks;
};

} // namespace kestrelmoor
