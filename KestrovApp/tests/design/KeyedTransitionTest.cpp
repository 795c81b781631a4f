#include "design/motion/KeyedTransition.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using Item = KeyedTransition::Item;

QStringList keysOf(const QList<Item>& items)
{
    QStringList keys;
    for (const Item& item : items)
        keys << item.key;
    return keys;
}

const Item* find(const QList<Item>& items, const QString& key)
{
    for (const Item& item : items) {
        if (item.key == key)
            return &item;
    }
    return nullptr;
}

TEST(KeyedTransition, TheFirstListShowsAtOnce)
{
    KeyedTransition list;
    list.update({"a", "b"}, {0, 20}, Motion::easeOut(0.25), 1000);
    const QList<Item> items = list.items(1000);
    ASSERT_EQ(keysOf(items), (QStringList{"a", "b"}));
    EXPECT_DOUBLE_EQ(items[0].presence, 1);
    EXPECT_DOUBLE_EQ(items[1].place, 20);
    EXPECT_FALSE(list.isMoving(1000));
}

TEST(KeyedTransition, ANewItemFadesInWhileTheOthersKeepTheirIdentityAndGlide)
{
    KeyedTransition list;
    list.update({"a", "b", "c"}, {0, 20, 40}, Motion::easeOut(0.25), 0);
    list.update({"n", "a", "b"}, {0, 20, 40}, Motion::easeOut(0.25), 1000);

    const QList<Item> start = list.items(1000);
    EXPECT_EQ(keysOf(start), (QStringList{"n", "a", "b", "c"})) << "the leaving item is drawn last";
    EXPECT_DOUBLE_EQ(find(start, "n")->presence, 0);
    EXPECT_DOUBLE_EQ(find(start, "a")->presence, 1) << "a row that stays is not inserted again";
    EXPECT_DOUBLE_EQ(find(start, "a")->place, 0);
    EXPECT_EQ(find(start, "c")->index, -1);
    EXPECT_DOUBLE_EQ(find(start, "c")->presence, 1);

    const QList<Item> midway = list.items(1125);
    EXPECT_GT(find(midway, "n")->presence, 0);
    EXPECT_LT(find(midway, "n")->presence, 1);
    EXPECT_GT(find(midway, "a")->place, 0);
    EXPECT_LT(find(midway, "a")->place, 20);
    EXPECT_LT(find(midway, "c")->presence, 1);

    const QList<Item> end = list.items(1250);
    EXPECT_EQ(keysOf(end), (QStringList{"n", "a", "b"}));
    EXPECT_DOUBLE_EQ(find(end, "n")->presence, 1);
    EXPECT_DOUBLE_EQ(find(end, "b")->place, 40);
    EXPECT_FALSE(list.isMoving(1250));
}

TEST(KeyedTransition, WithoutMotionChangesShowAtOnce)
{
    KeyedTransition list;
    list.update({"a", "b"}, {0, 20}, Motion::easeOut(0.25), 0);
    list.update({"b", "z"}, {0, 20}, Motion::none(), 1000);
    EXPECT_EQ(keysOf(list.items(1000)), (QStringList{"b", "z"}));
    EXPECT_DOUBLE_EQ(list.items(1000)[1].presence, 1);
}

TEST(KeyedTransition, RepeatedKeysStayApart)
{
    EXPECT_EQ(KeyedTransition::distinct({"x", "y", "x", "x"}), (QList<QString>{"x", "y", "x#2", "x#3"}));
    KeyedTransition list;
    list.update({"x", "x"}, {0, 10}, Motion::easeOut(0.25), 0);
    EXPECT_EQ(list.items(0).size(), 2);
}

} // namespace
} // namespace kestrov
