#include "text/encoding_option.h"

#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

namespace {

// The option wins over the variable, the variable over auto; the name comes
// back spelt as the decoder names it.
TEST(EncodingOption, OptionThenVariableThenAuto) {
    const struct {
        const char* option;
        const char* variable;  // null: unset
        bool known;
        const char* chosen;
    } cases[] = {
        {"", nullptr, true, "auto"},
        {"", "", true, "auto"},
        {"", "cp437", true, "CP437"},
        {"utf8", "cp437", true, "UTF-8"},
        {"ISO-8859-15", nullptr, true, "ISO-8859-15"},
        {"", "KLINGON", false, ""},
        {"no-such-code", "UTF-8", false, ""},
    };
    for (const auto& c : cases) {
        if (c.variable != nullptr) {
            setenv(text::ENCODING_VARIABLE, c.variable, 1);
        } else {
            unsetenv(text::ENCODING_VARIABLE);
        }
        std::string name;
        std::string message;
        EXPECT_EQ(text::choose_encoding(c.option, name, message), c.known) << c.option;
        if (c.known) {
            EXPECT_EQ(name, c.chosen) << c.option;
            EXPECT_EQ(message, "") << c.option;
        } else {
            EXPECT_NE(message.find("unknown encoding '"), std::string::npos) << message;
        }
    }
    unsetenv(text::ENCODING_VARIABLE);
}

}  // namespace
