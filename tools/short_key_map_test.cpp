#include "tools/short_key_map.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(ShortKeyMap, FindsWhatWasInsertedAndNothingElse) {
    ShortKeyMap map;
    EXPECT_EQ(map.find("a"), nullptr);  // empty map
    EXPECT_TRUE(map.insert("a", 1));
    EXPECT_TRUE(map.insert("ab", 2));
    EXPECT_TRUE(map.insert(std::string_view("a\0", 2), 3));  // a NUL is a byte like any other
    EXPECT_TRUE(map.insert("123456789012345", 4));           // the longest key
    EXPECT_FALSE(map.insert("ab", 9));                       // there already: unchanged
    EXPECT_FALSE(map.insert("", 5));
    EXPECT_FALSE(map.insert("1234567890123456", 6));  // too long
    EXPECT_EQ(map.size(), 4u);
    const std::pair<std::string_view, std::size_t> present[] = {
        {"a", 1}, {"ab", 2}, {std::string_view("a\0", 2), 3}, {"123456789012345", 4}};
    for (const auto& [key, value] : present) {
        ASSERT_NE(map.find(key), nullptr) << key;
        EXPECT_EQ(*map.find(key), value) << key;
    }
    for (std::string_view absent : {"b", "abc", "12345678901234", "", "1234567890123456"})
        EXPECT_EQ(map.find(absent), nullptr) << absent;
    *map.find("a") = 7;
    EXPECT_EQ(*map.find("a"), 7u);
}

// Many keys that differ in one byte, beyond several growths, against a
// std::map of the same keys.
TEST(ShortKeyMap, AgreesWithAnOrderedMapThroughGrowth) {
    ShortKeyMap map;
    std::map<std::string, std::size_t> expected;
    for (std::size_t i = 0; i < 20000; ++i) {
        const std::string key = std::to_string(i * 7919 % 100003);
        EXPECT_EQ(map.insert(key, i), expected.emplace(key, i).second);
    }
    EXPECT_EQ(map.size(), expected.size());
    for (const auto& [key, value] : expected) {
        ASSERT_NE(map.find(key), nullptr) << key;
        EXPECT_EQ(*map.find(key), value);
        EXPECT_EQ(map.find(key + "x"), nullptr);
    }
}

}  // namespace
