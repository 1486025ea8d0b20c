// What the built platform library shows the dynamic linker: the errtxt_
// functions its headers declare and nothing else; no test control.
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

const char* const PLATFORM_HEADERS[] = {"window_system.h",   "help_viewer.h",   "window_host.h",
                                        "control_program.h", "module_loader.h", "test_hooks.h"};

// The names of the dynamic symbols that `file` defines, as nm lists them,
// without their versions.
std::set<std::string> defined_dynamic_symbols(const std::string& file) {
    const std::string command = "nm -D --defined-only '" + file + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::set<std::string> names;
    if (pipe == nullptr) return names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream fields(line);
        std::string word, last;
        while (fields >> word) last = word;
        names.insert(last.substr(0, last.find('@')));
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return names;
}

std::string read_source(const std::string& name) {
    std::ifstream in(std::string(ERRTXT_SOURCE_DIR) + "/platform/" + name);
    EXPECT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names of the functions that a header declares in the form `pattern`
// matches (its first group).
std::set<std::string> declared_functions(const std::string& header, const std::regex& pattern) {
    std::set<std::string> names;
    const std::string text = read_source(header);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

// An exported declaration begins a line with PLATFORM_API; a test control
// with its return type, and ends with ';' (the forwarding functions of the
// plain names begin with ERRTXT_PLAIN_NAME and have bodies).
const std::regex EXPORTED_DECLARATION(R"((?:^|\n)PLATFORM_API\s[^;{(]*\b(\w+)\()");
const std::regex PLAIN_DECLARATION(R"((?:^|\n)(?:void|uint32_t)\s+(\w+)\([^)]*\);)");

TEST(PlatformExports, AreExactlyTheDeclaredPrefixedFunctions) {
    std::set<std::string> declared;
    for (const char* header : PLATFORM_HEADERS)
        declared.merge(declared_functions(header, EXPORTED_DECLARATION));
    ASSERT_TRUE(declared.count("errtxt_send_message")) << "no declarations read";
    ASSERT_TRUE(declared.count("errtxt_beep"));

    const std::set<std::string> exported = defined_dynamic_symbols(ERRTXT_PLATFORM_FILE);
    EXPECT_EQ(exported, declared);
    for (const std::string& name : exported)
        EXPECT_EQ(name.rfind("errtxt_", 0), 0u) << name << " lacks the prefix";
}

TEST(PlatformExports, HoldNoTestControl) {
    const std::set<std::string> controls = declared_functions("test_controls.h", PLAIN_DECLARATION);
    ASSERT_EQ(controls, (std::set<std::string>{"platform_fail_next", "platform_reset"}));

    const std::set<std::string> exported = defined_dynamic_symbols(ERRTXT_PLATFORM_FILE);
    ASSERT_FALSE(exported.empty()) << "nm gave no usable list";
    for (const std::string& control : controls) {
        EXPECT_FALSE(exported.count(control)) << control;
        EXPECT_FALSE(exported.count("errtxt_" + control)) << control;
    }
}

}  // namespace
