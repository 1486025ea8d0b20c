// What the built errtxt.so shows the dynamic linker: its three exported
// symbols, and no allocation or exception among the symbols it needs.
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct DynamicSymbol {
    std::string name;      // without its version
    std::string version;   // after '@', empty when unversioned
    char type = '?';
};

// The dynamic symbols of `file` as nm lists them (`which`: --defined-only
// or --undefined-only).
std::vector<DynamicSymbol> dynamic_symbols(const std::string& file, const char* which) {
    const std::string command = "nm -D " + std::string(which) + " '" + file + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::vector<DynamicSymbol> symbols;
    if (pipe == nullptr) return symbols;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        if (words.size() < 2) continue;
        DynamicSymbol symbol;
        const std::string& full = words.back();
        symbol.type = words[words.size() - 2][0];
        const auto at = full.find('@');
        symbol.name = full.substr(0, at);
        if (at != std::string::npos) symbol.version = full.substr(full.find_first_not_of('@', at));
        symbols.push_back(symbol);
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return symbols;
}

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(ModuleSymbols, DefinesExactlyItsExportsAndTheRecord) {
    std::set<std::string> defined;
    for (const DynamicSymbol& symbol : dynamic_symbols(ERRTXT_MODULE_FILE, "--defined-only"))
        defined.insert(symbol.name);
    EXPECT_EQ(defined, (std::set<std::string>{"ZORMain", "ZORWinProc", "module_definition"}));
}

TEST(ModuleSymbols, NeedsNoAllocationAndNoException) {
    const std::vector<DynamicSymbol> needed =
        dynamic_symbols(ERRTXT_MODULE_FILE, "--undefined-only");
    // The list is real: the module calls the window system and ends the
    // process through the C library.
    std::set<std::string> names;
    for (const DynamicSymbol& symbol : needed) names.insert(symbol.name);
    ASSERT_TRUE(names.count("create_frame_window")) << "nm gave no usable list";
    ASSERT_TRUE(names.count("exit"));

    const std::set<std::string> forbidden = {"malloc", "calloc", "realloc", "aligned_alloc",
                                             "posix_memalign", "strdup", "__cxa_throw",
                                             "__cxa_allocate_exception", "__cxa_rethrow",
                                             "__cxa_begin_catch"};
    // operator new, new[], delete and delete[] in every form.
    const std::vector<std::string> forbidden_prefixes = {"_Znw", "_Zna", "_Zdl", "_Zda"};
    for (const DynamicSymbol& symbol : needed) {
        EXPECT_FALSE(forbidden.count(symbol.name)) << symbol.name;
        for (const std::string& prefix : forbidden_prefixes)
            EXPECT_FALSE(starts_with(symbol.name, prefix)) << symbol.name;
    }
}

TEST(ModuleSymbols, NeedsOnlyThePlatformAndTheStandardLibrary) {
    std::set<std::string> platform;
    for (const DynamicSymbol& symbol : dynamic_symbols(ERRTXT_PLATFORM_FILE, "--defined-only"))
        platform.insert(symbol.name);
    ASSERT_TRUE(platform.count("send_message"));

    const std::vector<std::string> standard_versions = {"GLIBC_", "GLIBCXX_", "CXXABI_", "GCC_"};
    // The sanitizers' run time, when the build has them.
    const std::vector<std::string> sanitizer_prefixes = {"__asan", "__ubsan", "__lsan",
                                                         "__sanitizer"};
    for (const DynamicSymbol& symbol : dynamic_symbols(ERRTXT_MODULE_FILE, "--undefined-only")) {
        if (symbol.type == 'w' || symbol.type == 'v') continue;  // weak: none needed
        bool known = platform.count(symbol.name) > 0;
        for (const std::string& version : standard_versions)
            known = known || starts_with(symbol.version, version);
        for (const std::string& prefix : sanitizer_prefixes)
            known = known || starts_with(symbol.name, prefix);
        EXPECT_TRUE(known) << symbol.name << "@" << symbol.version;
    }
}

}  // namespace
