/*
 * Checks key lookup through a chain of Context objects: a getter asks the called context first and
 * then its parents, and the nearest one that holds the key decides the result, even with a null.
 * Children hold a reference on their parent, while the parent lists them without one, so lifetimes
 * are read from retain counts and from tracked values that log their destruction. The global
 * context outlives a single test, so the fixture resets it before and after.
 */
#include "src/object/Context.h"

#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNString.h"
#include "src/object/Float.h"
#include "src/object/Integer.h"
#include "support/TrackedObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;
using gannet::GNPoolManager;

namespace {

class ContextTest : public testing::Test {
protected:
    void SetUp() override { resetGameContext(); }
    void TearDown() override {
        resetGameContext();
        GNPoolManager::sharedPoolManager()->pop();
    }

    // A context owned by the test alone, as a game object owns its own.
    static Context* owned(Context* parent) {
        Context* context = Context::create(parent);
        // The pop drops the pool's reference, so the retain has to come first or the context would
        // die here. The pop also takes whatever else is waiting in the pool.
        context->retain();
        GNPoolManager::sharedPoolManager()->pop();
        return context;
    }

    std::vector<std::string> destroyed;
};

TEST_F(ContextTest, TypedGettersReadOnlyTheirOwnClassAndStopAtTheDecidingValue) {
    Context* root = owned(nullptr);
    Context* child = owned(root);
    root->setInt("count", 7);
    root->setFloat("speed", 0.5f);
    root->setString("name", "gull");
    root->setInt("number", 3);
    child->setFloat("number", 2.5f);
    root->setInt("hidden", 9);
    child->setObject("hidden", nullptr);

    // What the child's getters return for one key. An object of another class counts as absent for
    // a typed getter: asInt is 0 for the Float 2.5, where a conversion would give 2.
    struct Case {
        const char* key;
        bool objectIsNull;
        int32_t asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"count", false, 7, 0.0f, ""},
        {"speed", false, 0, 0.5f, ""},
        {"name", false, 0, 0.0f, "gull"},
        // The child's Float decides: no conversion, and the walk does not go on to the parent's Integer.
        {"number", false, 0, 2.5f, ""},
        // A null entry hides the parent's value.
        {"hidden", true, 0, 0.0f, ""},
        {"missing", true, 0, 0.0f, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(child->getObject(c.key) == nullptr, c.objectIsNull) << c.key;
        EXPECT_EQ(child->getInt(c.key), c.asInt) << c.key;
        EXPECT_EQ(child->getFloat(c.key), c.asFloat) << c.key;
        EXPECT_EQ(child->getString(c.key), c.asString) << c.key;
    }
    EXPECT_EQ(root->getInt("hidden"), 9);
    EXPECT_EQ(root->getInt("number"), 3);
    child->release();
    root->release();
}

TEST_F(ContextTest, UpdateObjectReplacesWhereTheKeyIsHeldOrCreatesItHere) {
    Context* grandparent = owned(nullptr);
    Context* parent = owned(grandparent);
    Context* child = owned(parent);
    grandparent->setInt("active.player", 1);

    // The walk goes up from the child past the parent to the grandparent, which holds the key, and
    // replaces the 1 with 2 there.
    child->updateObject("active.player", Integer::create(2));
    EXPECT_EQ(grandparent->getInt("active.player"), 2);
    EXPECT_EQ(parent->getObject("active.player"), grandparent->getObject("active.player"));
    parent->setObject("probe", nullptr);
    EXPECT_EQ(parent->getObject("probe"), nullptr);

    // No context in the chain holds this key, so the entry is made in the child, where the call
    // began. Lookups go upwards, so the two above do not see it.
    child->updateObject("unit.path", Integer::create(5));
    EXPECT_EQ(child->getInt("unit.path"), 5);
    EXPECT_EQ(parent->getInt("unit.path"), 0);
    EXPECT_EQ(grandparent->getObject("unit.path"), nullptr);

    // An empty key is a key like any other.
    child->setInt("", 4);
    EXPECT_EQ(child->getInt(""), 4);
    child->release();
    parent->release();
    grandparent->release();
}

TEST_F(ContextTest, StoringTheHeldObjectAgainKeepsItAliveAndReplacingReleasesTheOld) {
    Context* context = owned(nullptr);
    auto* only = new kmtest::Tracked(&destroyed, "only");
    context->setObject("key", only);
    // The context now has the sole reference. Storing the same object again must not let go of the
    // old value before the new one is held, or it would be destroyed in between.
    only->release();
    context->setObject("key", only);
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(context->getObject("key"), only);

    context->setObject("key", nullptr);
    EXPECT_EQ(destroyed, std::vector<std::string>{"only"});
    context->release();
}

TEST_F(ContextTest, ReleaseValuesKeepsTheKeysWithNullValues) {
    Context* parent = owned(nullptr);
    Context* child = owned(parent);
    parent->setInt("damage.modifier", 100);
    child->releaseValues();
    auto* value = new kmtest::Tracked(&destroyed, "value");
    child->setObject("damage.modifier", value);
    value->release();
    child->releaseValues();
    EXPECT_EQ(destroyed, std::vector<std::string>{"value"});
    // The key stays in the child and keeps hiding the parent's value.
    EXPECT_EQ(child->getInt("damage.modifier"), 0);
    EXPECT_EQ(child->getObject("damage.modifier"), nullptr);
    child->release();
    parent->release();
}

TEST_F(ContextTest, ResetGivesANewEmptyGlobalWhileOlderChildrenSeeTheOldKeysAsNull) {
    Context* global = getGameContext();
    EXPECT_EQ(getGameContext(), global);
    global->setInt("game.mode", 2);
    global->setFloat("animation.speed", 0.75f);
    Context* unit = owned(global);
    EXPECT_EQ(unit->getInt("game.mode"), 2);

    resetGameContext();
    Context* fresh = getGameContext();
    EXPECT_EQ(fresh->getObject("game.mode"), nullptr);
    EXPECT_EQ(fresh->getParent(), nullptr);
    // unit holds a reference on the old global, so this pointer is still valid after the reset.
    EXPECT_EQ(unit->getParent(), global);
    EXPECT_EQ(unit->getInt("game.mode"), 0);
    // The old key still decides, so the walk stops at its null.
    fresh->setInt("game.mode", 1);
    EXPECT_EQ(unit->getObject("game.mode"), nullptr);
    unit->release();
}

TEST_F(ContextTest, ChildrenKeepTheirParentAliveButParentsDoNotKeepTheirChildren) {
    Context* parent = owned(nullptr);
    // A baseline, so that the checks count just the references that children add.
    const uint32_t alone = parent->retainCount();
    Context* first = owned(parent);
    Context* second = owned(parent);
    EXPECT_EQ(parent->retainCount(), alone + 2);
    EXPECT_EQ(parent->getChildren(), (std::vector<Context*>{first, second}));
    // Being listed by the parent adds no reference, so the test's own is the one counted.
    EXPECT_EQ(first->retainCount(), 1u);

    // Setting the parent to null takes the child off the list and drops its hold on the parent.
    first->setParent(nullptr);
    EXPECT_EQ(parent->getChildren(), std::vector<Context*>{second});
    EXPECT_EQ(parent->retainCount(), alone + 1);
    EXPECT_EQ(first->getParent(), nullptr);

    // A context that dies leaves its parent's list; the parent then goes with its last holder.
    second->release();
    EXPECT_TRUE(parent->getChildren().empty());
    // The value has the reference from new and gains the context's; the release on the next line
    // leaves the context's alone, so the value's destruction shows when the parent dies.
    parent->setObject("marker", new kmtest::Tracked(&destroyed, "parent value"));
    parent->getObject("marker")->release();
    first->setParent(parent);
    // first still holds the parent, which therefore dies later, when first lets go.
    parent->release();
    EXPECT_TRUE(destroyed.empty());
    first->release();
    EXPECT_EQ(destroyed, std::vector<std::string>{"parent value"});
}

TEST_F(ContextTest, MovingToAnotherParentChangesBothLists) {
    Context* a = owned(nullptr);
    Context* b = owned(nullptr);
    Context* child = owned(a);
    a->setInt("side", 1);
    b->setInt("side", 2);
    // The move takes the child off one list and puts it on the other, and lookups follow the new
    // parent: side changes from 1 to 2.
    child->setParent(b);
    EXPECT_TRUE(a->getChildren().empty());
    EXPECT_EQ(b->getChildren(), std::vector<Context*>{child});
    EXPECT_EQ(child->getInt("side"), 2);
    child->release();
    b->release();
    a->release();
}

} // namespace
