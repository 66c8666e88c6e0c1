#include "src/object/Context.h"

#include "gannet/base/GNString.h"
#include "src/object/Float.h"
#include "src/object/Integer.h"

#include <algorithm>

using gannet::GNObject;
using gannet::GNRetained;

namespace kestrelmoor {

namespace {

Context* gameContext = nullptr;

// The deciding value when it has the asked class, else null.
template <typename Value> const Value* valueOfClass(const GNRetained<GNObject>* entry) {
    return entry ? dynamic_cast<const Value*>(entry->get()) : nullptr;
}

} // namespace

Context::~Context() {
    // Values first: what they hold may still read this context while it goes.
    releaseValues();
    leaveParent();
}

Context* Context::create(Context* parent) {
    return gannet::gnCreateAutoreleased<Context>([parent](Context* context) {
        context->setParent(parent);
        return true;
    });
}

void Context::leaveParent() {
    if (!mParent) {
        return;
    }
    std::vector<Context*>& siblings = mParent->mChildren;
    const auto listed = std::find(siblings.begin(), siblings.end(), this);
    if (listed != siblings.end()) {
        siblings.erase(listed);
    }
    mParent.reset();
}

void Context::setParent(Context* parent) {
    // Held across the change so that the new parent cannot go with the old one.
    const GNRetained<Context> keep(parent);
    leaveParent();
    mParent = parent;
    if (parent) {
        parent->mChildren.push_back(this);
    }
}

const GNRetained<GNObject>* Context::findDeciding(std::string_view key) const {
    for (const Context* context = this; context; context = context->mParent) {
        const auto found = context->mEntries.find(key);
        if (found != context->mEntries.end()) {
            return &found->second;
        }
    }
    return nullptr;
}

Context* Context::findHolder(std::string_view key) {
    for (Context* context = this; context; context = context->mParent) {
        if (context->mEntries.find(key) != context->mEntries.end()) {
            return context;
        }
    }
    return nullptr;
}

GNObject* Context::getObject(std::string_view key) const {
    const GNRetained<GNObject>* entry = findDeciding(key);
    return entry ? entry->get() : nullptr;
}

std::string Context::getString(std::string_view key) const {
    const auto* text = valueOfClass<gannet::GNString>(findDeciding(key));
    return text ? std::string(text->getCString()) : std::string();
}

int32_t Context::getInt(std::string_view key) const {
    const Integer* value = valueOfClass<Integer>(findDeciding(key));
    return value ? value->getValue() : 0;
}

float Context::getFloat(std::string_view key) const {
    const Float* value = valueOfClass<Float>(findDeciding(key));
    return value ? value->getValue() : 0.0f;
}

void Context::setObject(std::string_view key, GNObject* value) {
    auto found = mEntries.find(key);
    if (found == mEntries.end()) {
        found = mEntries.emplace(std::string(key), GNRetained<GNObject>()).first;
    }
    found->second.assign(value);
}

void Context::setString(std::string_view key, const std::string& text) {
    setObject(key, gannet::GNString::create(text));
}

void Context::setInt(std::string_view key, int32_t value) {
    setObject(key, Integer::create(value));
}

void Context::setFloat(std::string_view key, float value) {
    setObject(key, Float::create(value));
}

void Context::updateObject(std::string_view key, GNObject* value) {
    Context* holder = findHolder(key);
    (holder ? holder : this)->setObject(key, value);
}

void Context::releaseValues() {
    // Entries are never erased here, so the walk stays valid while released values run their clean-up.
    for (auto& entry : mEntries) {
        entry.second.reset();
    }
}

Context* getGameContext() {
    if (!gameContext) {
        gameContext = Context::create(nullptr);
        gameContext->retain();
    }
    return gameContext;
}

void resetGameContext() {
    if (!gameContext) {
        return;
    }
    // Values still going find the old context; the context itself goes once the pointer no longer leads
    // to it.
    gameContext->releaseValues();
    Context* old = gameContext;
    gameContext = nullptr;
    old->release();
}

} // namespace kestrelmoor
