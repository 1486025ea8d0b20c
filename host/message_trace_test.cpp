// How the trace names a message number: the platform's and the module's
// names, a name with the full number for one with upper bits set, else hex.
#include "host/message_trace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "state/message_names.h"

namespace {

struct NameCase {
    std::uint32_t message;
    std::string name;
};

const NameCase NAME_CASES[] = {
    {WN_CREATE, "WN_CREATE"},
    {ED_IMPORT, "ED_IMPORT"},
    {ED_SET_SELECTION, "ED_SET_SELECTION"},
    {HV_QUERY, "HV_QUERY"},
    {WN_FOCUS_EDITOR, "WN_FOCUS_EDITOR"},
    {WN_LOAD_ENTRY, "WN_LOAD_ENTRY"},
    {0x00010000u | WN_KEY, "WN_KEY(0x0001007A)"},
    {0xBEEF0000u | WN_LOAD_ENTRY, "WN_LOAD_ENTRY(0xBEEF2389)"},
    {0x0003u, "0x0003"},
    {WN_USER, "0x1000"},
    {0xBEEF0123u, "0xBEEF0123"},
};

TEST(MessageTraceTest, NamesEachKindOfNumber) {
    for (const NameCase& c : NAME_CASES) {
        EXPECT_EQ(message_name(c.message), c.name) << std::hex << c.message;
    }
}

// The platform's names are for the exact number alone; the module's names
// come beside them and fall back to them.
TEST(MessageTraceTest, NamesAreForExactNumbers) {
    EXPECT_STREQ(window_message_name(WN_SIZE), "WN_SIZE");
    EXPECT_EQ(window_message_name(0x00010000u | WN_SIZE), nullptr);
    EXPECT_EQ(window_message_name(WN_LOAD_ENTRY), nullptr);
    EXPECT_STREQ(module_message_name(WN_LOAD_ENTRY), "WN_LOAD_ENTRY");
    EXPECT_STREQ(module_message_name(HV_UPDATE_OBJECT_COMM_CHAIN), "HV_UPDATE_OBJECT_COMM_CHAIN");
    EXPECT_EQ(module_message_name(0x00010000u | WN_LOAD_ENTRY), nullptr);
}

}  // namespace
