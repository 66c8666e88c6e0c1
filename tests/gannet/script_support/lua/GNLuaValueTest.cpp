/*
 * Follows one object's retain count while a nested value holding it is copied, assigned to itself,
 * replaced by its own element and finally overwritten, which shows when references are taken and
 * given back.
 */
#include "gannet/script_support/lua/GNLuaValue.h"

#include "gannet/base/GNObject.h"

#include <gtest/gtest.h>

using namespace gannet;

TEST(GNLuaValueTest, CopiesAreDeepAndHoldTheirOwnObjectReferences) {
    auto* object = new GNObject();
    GNLuaValue value = GNLuaValue::arrayValue(
        {GNLuaValue::dictValue({{"o", GNLuaValue::gnobjectValue(object, "GNObject")}}), GNLuaValue::stringValue(nullptr)});
    EXPECT_EQ(object->retainCount(), 2u);
    {
        GNLuaValue copy = value;
        EXPECT_EQ(object->retainCount(), 3u);
        EXPECT_NE(&copy.arrayValue(), &value.arrayValue());
        EXPECT_EQ(copy.arrayValue()[0].dictValue().at("o").getObjectTypename(), "GNObject");
        EXPECT_EQ(copy.arrayValue()[1].stringValue(), "");
    }
    EXPECT_EQ(object->retainCount(), 2u);

    value = value;
    EXPECT_EQ(object->retainCount(), 2u);
    EXPECT_EQ(value.getType(), GNLuaValueTypeArray);
    // Assigning a part of the value to the value itself.
    value = value.arrayValue()[0];
    // The source sat inside the array being replaced, so its contents had to survive the array's
    // release. The count stays 2: one for the test, one for the value.
    EXPECT_EQ(value.getType(), GNLuaValueTypeDict);
    EXPECT_EQ(object->retainCount(), 2u);
    value = GNLuaValue::intValue(4);
    EXPECT_EQ(object->retainCount(), 1u);
    EXPECT_EQ(value.intValue(), 4);
    object->release();
}
