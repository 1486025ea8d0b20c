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

// An encoding in which the lookup's bytes of ASCII and LF are not
// characters of their own is refused: nothing could ever be found in it.
TEST(EncodingOption, RefusesEncodingsWithoutASCIIBytes) {
    unsetenv(text::ENCODING_VARIABLE);
    const struct {
        const char* name;
        bool usable;
    } cases[] = {
        {"auto", true},      {"UTF-8", true},   {"CP437", true},  {"ISO-8859-1", true},
        {"SHIFT_JIS", true}, {"EUC-JP", true},  {"CP1252", true}, {"UTF-16LE", false},
        {"UTF-16", false},   {"UTF-32", false}, {"UCS-2", false}, {"IBM037", false},
        {"UTF-7", false},
    };
    for (const auto& c : cases) {
        std::string name;
        std::string message;
        EXPECT_EQ(text::choose_encoding(c.name, name, message), c.usable) << c.name;
        if (c.usable) continue;
        EXPECT_EQ(message.rfind(std::string("encoding '") + c.name + "' cannot be used", 0), 0u)
            << message;
        setenv(text::ENCODING_VARIABLE, c.name, 1);
        EXPECT_FALSE(text::choose_encoding("", name, message)) << c.name << " from the variable";
        unsetenv(text::ENCODING_VARIABLE);
    }
}

}  // namespace
