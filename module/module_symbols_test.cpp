// What the built errtxt.so shows the dynamic linker: its three exported
// symbols, and no allocation or exception among the symbols it needs.
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct DynamicSymbol {
    std::string name;     // without its version
    std::string version;  // after '@', empty when unversioned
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
    ASSERT_TRUE(names.count("errtxt_create_frame_window")) << "nm gave no usable list";
    ASSERT_TRUE(names.count("exit"));

    const std::set<std::string> forbidden = {
        "malloc",         "calloc",           "realloc",     "aligned_alloc",
        "posix_memalign", "strdup",           "__cxa_throw", "__cxa_allocate_exception",
        "__cxa_rethrow",  "__cxa_begin_catch"};
    // operator new, new[], delete and delete[] in every form.
    const std::vector<std::string> forbidden_prefixes = {"_Znw", "_Zna", "_Zdl", "_Zda"};
    for (const DynamicSymbol& symbol : needed) {
        EXPECT_FALSE(forbidden.count(symbol.name)) << symbol.name;
        for (const std::string& prefix : forbidden_prefixes)
            EXPECT_FALSE(starts_with(symbol.name, prefix)) << symbol.name;
    }
}

// The libraries the dynamic linker finds for `file`: name and path.
std::vector<std::pair<std::string, std::string>> dependencies(const std::string& file) {
    std::vector<std::pair<std::string, std::string>> found;
    std::FILE* pipe = popen(("ldd '" + file + "' 2>&1").c_str(), "r");
    if (pipe == nullptr) return found;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream fields(line);
        std::string name, arrow, path;
        fields >> name >> arrow >> path;
        if (arrow == "=>" && !path.empty() && path[0] == '/') found.emplace_back(name, path);
    }
    pclose(pipe);
    return found;
}

TEST(ModuleSymbols, NeedsOnlyThePlatformAndTheStandardLibrary) {
    // The platform, the C and C++ libraries and their run time, and the
    // sanitizers' run time when the build has them.
    const std::vector<std::string> allowed = {
        "liberrtxt-platform.so", "libc.so",    "libm.so",    "libstdc++.so",
        "libgcc_s.so",           "libasan.so", "libubsan.so"};
    std::set<std::string> provided;
    const auto needed = dependencies(ERRTXT_MODULE_FILE);
    ASSERT_FALSE(needed.empty()) << "ldd gave no list";
    bool platform_seen = false;
    for (const auto& [name, path] : needed) {
        bool known = false;
        for (const std::string& prefix : allowed) known = known || starts_with(name, prefix);
        EXPECT_TRUE(known) << "the module needs " << name;
        platform_seen = platform_seen || starts_with(name, "liberrtxt-platform.so");
        for (const DynamicSymbol& symbol : dynamic_symbols(path, "--defined-only"))
            provided.insert(symbol.name);
    }
    EXPECT_TRUE(platform_seen);

    for (const DynamicSymbol& symbol : dynamic_symbols(ERRTXT_MODULE_FILE, "--undefined-only")) {
        if (symbol.type == 'w' || symbol.type == 'v') continue;  // weak: none needed
        EXPECT_TRUE(provided.count(symbol.name)) << symbol.name << " comes from elsewhere";
    }
}

// The libraries the module names itself (its DT_NEEDED entries), from
// readelf's dynamic section.
std::set<std::string> needed_libraries(const std::string& file) {
    std::set<std::string> names;
    std::FILE* pipe = popen(("readelf -d '" + file + "' 2>&1").c_str(), "r");
    if (pipe == nullptr) return names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        const std::string text = line;
        if (text.find("(NEEDED)") == std::string::npos) continue;
        const auto open = text.find('[');
        const auto close = text.find(']', open);
        if (open != std::string::npos && close != std::string::npos)
            names.insert(text.substr(open + 1, close - open - 1));
    }
    EXPECT_EQ(pclose(pipe), 0);
    return names;
}

// Built with the C++ run time linked into the program and the platform
// (ERRTXT_STATIC_RUNTIME), the module links no C++ library at all: the
// help viewer that loads it loads libstdc++ for nothing else.
TEST(ModuleSymbols, NamesOnlyThePlatformAndTheCLibrary) {
    if (!ERRTXT_STATIC_RUNTIME_BUILD) GTEST_SKIP() << "built with the shared C++ run time";
    EXPECT_EQ(needed_libraries(ERRTXT_MODULE_FILE),
              (std::set<std::string>{"liberrtxt-platform.so.0", "libc.so.6"}));
}

}  // namespace
