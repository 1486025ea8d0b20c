// Tests of the module loader with the small modules of test_modules/: the
// module path, the definition record, the start-and-end routine, exports by
// ordinal and by name, use counts, and every refusal as a status.
#include "platform/module_loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string MODULE_DIR = ERRTXT_TEST_MODULE_DIR;

using TestExport = uint32_t (*)(void);

// Every test has a log file for the test modules' starts and ends, and the
// module path set to the test modules' folder unless it says otherwise.
class ModuleLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "errtxt-loader-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        log_path_ = (scratch_ / "calls.log").string();
        setenv("ERRTXT_TEST_MODULE_LOG", log_path_.c_str(), 1);
        setenv(MODULE_PATH_VARIABLE, MODULE_DIR.c_str(), 1);
    }

    void TearDown() override {
        unsetenv("ERRTXT_TEST_MODULE_LOG");
        unsetenv(MODULE_PATH_VARIABLE);
        fs::remove_all(scratch_);
    }

    std::string log() const {
        std::ifstream in(log_path_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    uint32_t load(const char* name, ModuleHandle& handle) {
        message_.fill('\0');
        return load_module(name, &handle, message_.data(), static_cast<uint32_t>(message_.size()));
    }

    std::string message() const { return message_.data(); }

    fs::path scratch_;
    std::string log_path_;
    std::array<char, 512> message_{};
};

// Whether the file is mapped into the process (dlopen with RTLD_NOLOAD loads
// nothing; it only finds a library that is loaded already).
bool is_mapped(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return false;
    }
    dlclose(library);
    return true;
}

uint32_t call(ModuleProcedure procedure) { return reinterpret_cast<TestExport>(procedure)(); }

TEST_F(ModuleLoaderTest, LoadsFindsExportsAndFrees) {
    ModuleHandle module = 0;
    ASSERT_EQ(load("good_module", module), MODULE_LOADED) << message();
    ASSERT_NE(module, 0u);

    const ModuleDefinition* definition = query_module_definition(module);
    ASSERT_NE(definition, nullptr);
    EXPECT_STREQ(definition->name, "good_module");
    EXPECT_STREQ(definition->description, "Loader test module");
    ASSERT_NE(query_module_path(module), nullptr);
    EXPECT_EQ(std::string(query_module_path(module)), MODULE_DIR + "/good_module.so");

    struct Case {
        uint32_t ordinal;
        const char* name;
        uint32_t status;
        uint32_t answer;  // of the procedure found
    };
    const Case cases[] = {
        {1, nullptr, MODULE_LOADED, 101},
        {2, nullptr, MODULE_LOADED, 202},
        {0, "test_module_first", MODULE_LOADED, 101},
        {0, "test_module_second", MODULE_LOADED, 202},
        {1, "test_module_second", MODULE_LOADED, 101},  // an ordinal wins over the name
        {3, nullptr, MODULE_EXPORT_NOT_FOUND, 0},
        {0xFFFFFFFFu, "test_module_first", MODULE_EXPORT_NOT_FOUND, 0},
        {0, "test_module_third", MODULE_EXPORT_NOT_FOUND, 0},
        {0, "test_module_firs", MODULE_EXPORT_NOT_FOUND, 0},
        {0, "", MODULE_EXPORT_NOT_FOUND, 0},
        {0, nullptr, MODULE_INVALID_ARGUMENT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ordinal " + std::to_string(c.ordinal) + ", name " +
                     (c.name != nullptr ? c.name : "(null)"));
        ModuleProcedure procedure = reinterpret_cast<ModuleProcedure>(&is_mapped);
        ASSERT_EQ(query_procedure_address(module, c.ordinal, c.name, &procedure), c.status);
        if (c.status == MODULE_LOADED) {
            ASSERT_NE(procedure, nullptr);
            EXPECT_EQ(call(procedure), c.answer);
        } else {
            EXPECT_EQ(procedure, nullptr);
        }
    }
    EXPECT_EQ(query_procedure_address(module, 1, nullptr, nullptr), MODULE_INVALID_ARGUMENT);

    const std::string path = query_module_path(module);
    EXPECT_TRUE(is_mapped(path));
    EXPECT_EQ(free_module(module), MODULE_LOADED);
    EXPECT_FALSE(is_mapped(path));
    const std::string handle = std::to_string(module);
    EXPECT_EQ(log(), "good_module start " + handle + "\ngood_module end " + handle + "\n");

    // The handle is stale now, for every operation.
    ModuleProcedure procedure = nullptr;
    EXPECT_EQ(query_procedure_address(module, 1, nullptr, &procedure), MODULE_INVALID_HANDLE);
    EXPECT_EQ(query_module_definition(module), nullptr);
    EXPECT_EQ(query_module_path(module), nullptr);
    EXPECT_EQ(free_module(module), MODULE_INVALID_HANDLE);
    EXPECT_EQ(log(), "good_module start " + handle + "\ngood_module end " + handle + "\n");
}

// A module loaded from its file, outside the module path: named by the
// file, shared with a load of the same file, refused when there is none.
TEST_F(ModuleLoaderTest, LoadsAModuleFromItsFile) {
    unsetenv(MODULE_PATH_VARIABLE);
    const std::string path = MODULE_DIR + "/good_module.so";
    ModuleHandle handle = 0;
    ASSERT_EQ(load_module_file(path.c_str(), &handle, message_.data(),
                               static_cast<uint32_t>(message_.size())),
              MODULE_LOADED)
        << message();
    EXPECT_EQ(std::string(query_module_path(handle)), path);
    ModuleHandle again = 0;
    EXPECT_EQ(load_module_file(path.c_str(), &again, message_.data(),
                               static_cast<uint32_t>(message_.size())),
              MODULE_LOADED);
    EXPECT_EQ(again, handle);
    EXPECT_EQ(log(), "good_module start " + std::to_string(handle) + "\n") << "started once";
    EXPECT_EQ(free_module(again), MODULE_LOADED);
    EXPECT_EQ(free_module(handle), MODULE_LOADED);
    EXPECT_FALSE(is_mapped(path));

    const std::string missing = scratch_.string() + "/none.so";
    EXPECT_EQ(load_module_file(missing.c_str(), &handle, message_.data(),
                               static_cast<uint32_t>(message_.size())),
              MODULE_NOT_FOUND);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(message(), missing + ": No such file or directory");
    EXPECT_EQ(
        load_module_file(nullptr, &handle, message_.data(), static_cast<uint32_t>(message_.size())),
        MODULE_INVALID_ARGUMENT);
}

TEST_F(ModuleLoaderTest, RefusedStartClosesTheLibrary) {
    ModuleHandle module = 12345;
    EXPECT_EQ(load("refusing_module", module), MODULE_START_FAILED);
    EXPECT_EQ(module, 0u);
    EXPECT_NE(message().find("start"), std::string::npos) << message();
    EXPECT_FALSE(is_mapped(MODULE_DIR + "/refusing_module.so"));
    // Started once, never ended: a refused module has not been loaded.
    const std::string log_text = log();
    EXPECT_EQ(log_text.rfind("refusing_module start ", 0), 0u) << log_text;
    EXPECT_EQ(log_text.find("end"), std::string::npos) << log_text;
    EXPECT_EQ(std::count(log_text.begin(), log_text.end(), '\n'), 1);
}

TEST_F(ModuleLoaderTest, SecondLoadCountsAUseAndEndsOnce) {
    ModuleHandle first = 0;
    ModuleHandle second = 0;
    ASSERT_EQ(load("good_module", first), MODULE_LOADED) << message();
    ASSERT_EQ(load("good_module", second), MODULE_LOADED) << message();
    EXPECT_EQ(first, second);
    const std::string handle = std::to_string(first);
    const std::string started = "good_module start " + handle + "\n";
    EXPECT_EQ(log(), started);

    ASSERT_EQ(free_module(first), MODULE_LOADED);
    EXPECT_EQ(log(), started);  // still in use
    ASSERT_NE(query_module_definition(second), nullptr);
    ModuleProcedure procedure = nullptr;
    ASSERT_EQ(query_procedure_address(second, 2, nullptr, &procedure), MODULE_LOADED);
    EXPECT_EQ(call(procedure), 202u);

    ASSERT_EQ(free_module(second), MODULE_LOADED);
    EXPECT_EQ(log(), started + "good_module end " + handle + "\n");
    EXPECT_EQ(free_module(second), MODULE_INVALID_HANDLE);
    EXPECT_FALSE(is_mapped(MODULE_DIR + "/good_module.so"));

    // Loaded afresh, it starts again, under a handle that differs from the old one.
    ModuleHandle third = 0;
    ASSERT_EQ(load("good_module", third), MODULE_LOADED) << message();
    EXPECT_NE(third, first);
    EXPECT_EQ(free_module(third), MODULE_LOADED);
    const std::string log_text = log();
    EXPECT_EQ(std::count(log_text.begin(), log_text.end(), '\n'), 4);
}

TEST_F(ModuleLoaderTest, LinkUnderAnotherNameSharesTheModule) {
    fs::create_symlink(MODULE_DIR + "/good_module.so", scratch_ / "alias.so");
    setenv(MODULE_PATH_VARIABLE, (MODULE_DIR + ":" + scratch_.string()).c_str(), 1);
    ModuleHandle direct = 0;
    ModuleHandle aliased = 0;
    ASSERT_EQ(load("good_module", direct), MODULE_LOADED) << message();
    ASSERT_EQ(load("alias", aliased), MODULE_LOADED) << message();
    EXPECT_EQ(direct, aliased);
    EXPECT_EQ(free_module(aliased), MODULE_LOADED);
    EXPECT_EQ(free_module(direct), MODULE_LOADED);
    const std::string handle = std::to_string(direct);
    EXPECT_EQ(log(), "good_module start " + handle + "\ngood_module end " + handle + "\n");
}

// Files that are no module, or no module of ours: each a status and one line
// of reason, nothing left loaded.
TEST_F(ModuleLoaderTest, RefusesWhatIsNoModule) {
    std::ofstream(scratch_ / "not_a_module.so") << "plain text, no shared object\n";
    std::ofstream(scratch_ / "empty_module.so");
    fs::create_directory(scratch_ / "folder_module.so");
    setenv(MODULE_PATH_VARIABLE, (MODULE_DIR + ":" + scratch_.string()).c_str(), 1);
    struct Case {
        const char* name;
        uint32_t status;
        const char* reason;  // a part of the message
        std::string path;    // of the file refused
    };
    const Case cases[] = {
        {"no_record_module", MODULE_BAD_FORMAT, MODULE_DEFINITION_SYMBOL,
         MODULE_DIR + "/no_record_module.so"},
        {"wrong_version_module", MODULE_BAD_FORMAT, "version 7",
         MODULE_DIR + "/wrong_version_module.so"},
        {"nameless_module", MODULE_BAD_FORMAT, "without a name",
         MODULE_DIR + "/nameless_module.so"},
        {"no_procedure_module", MODULE_BAD_FORMAT, "export 2",
         MODULE_DIR + "/no_procedure_module.so"},
        {"not_a_module", MODULE_BAD_FORMAT, "cannot be loaded",
         (scratch_ / "not_a_module.so").string()},
        {"empty_module", MODULE_BAD_FORMAT, "cannot be loaded",
         (scratch_ / "empty_module.so").string()},
        {"folder_module", MODULE_NOT_FOUND, "folder_module.so", ""},
        {"missing_module", MODULE_NOT_FOUND, "missing_module.so", ""},
        {"missing_module", MODULE_NOT_FOUND, scratch_.c_str(), ""},  // the folders searched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleHandle module = 99;
        EXPECT_EQ(load(c.name, module), c.status);
        EXPECT_EQ(module, 0u);
        const std::string text = message();
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        if (!c.path.empty()) {
            EXPECT_NE(text.find(c.path), std::string::npos) << text;
            EXPECT_FALSE(is_mapped(c.path));
        }
    }
    EXPECT_EQ(log(), "");  // no start ran
}

TEST_F(ModuleLoaderTest, InvalidArguments) {
    ModuleHandle module = 0;
    for (const char* name :
         {static_cast<const char*>(nullptr), "", "test_modules/good_module", "/good_module"}) {
        SCOPED_TRACE(name != nullptr ? name : "(null)");
        EXPECT_EQ(load(name, module), MODULE_INVALID_ARGUMENT);
        EXPECT_NE(message(), "");
    }
    EXPECT_EQ(load_module("good_module", nullptr, nullptr, 0), MODULE_INVALID_ARGUMENT);
    EXPECT_EQ(free_module(0), MODULE_INVALID_HANDLE);
    EXPECT_EQ(free_module(0xDEADBEEFu), MODULE_INVALID_HANDLE);
    EXPECT_EQ(query_module_definition(0), nullptr);
    EXPECT_EQ(log(), "");
}

// The reason is cut to the buffer given, NUL included; no byte beyond it is
// written, and no buffer at all is fine too.
TEST_F(ModuleLoaderTest, MessageIsCutToItsBuffer) {
    ModuleHandle module = 0;
    std::array<char, 32> buffer{};
    for (uint32_t length : {8u, 1u, 0u}) {
        SCOPED_TRACE("buffer of " + std::to_string(length));
        buffer.fill('#');
        EXPECT_EQ(load_module("missing_module", &module, buffer.data(), length), MODULE_NOT_FOUND);
        if (length > 0) {
            EXPECT_EQ(std::strlen(buffer.data()), length - 1);
        }
        for (size_t i = length; i < buffer.size(); ++i) {
            ASSERT_EQ(buffer[i], '#') << "byte " << i << " written";
        }
    }
    EXPECT_EQ(load_module("missing_module", &module, nullptr, 100), MODULE_NOT_FOUND);
}

TEST_F(ModuleLoaderTest, TableOfLoadedModulesIsBounded) {
    // Copies are distinct files, so each one is a module of its own.
    std::vector<ModuleHandle> loaded;
    setenv(MODULE_PATH_VARIABLE, scratch_.c_str(), 1);
    uint32_t status = MODULE_LOADED;
    std::string refused;
    for (int i = 0; i < 64 && status == MODULE_LOADED; ++i) {
        const std::string name = "copy" + std::to_string(i);
        fs::copy_file(MODULE_DIR + "/good_module.so", scratch_ / (name + ".so"));
        ModuleHandle module = 0;
        status = load(name.c_str(), module);
        if (status == MODULE_LOADED) {
            loaded.push_back(module);
        } else {
            refused = (scratch_ / (name + ".so")).string();
        }
    }
    EXPECT_EQ(status, MODULE_TOO_MANY) << message();
    EXPECT_EQ(loaded.size(), 16u);
    EXPECT_FALSE(is_mapped(refused));
    // A free makes room again.
    ASSERT_EQ(free_module(loaded.back()), MODULE_LOADED);
    loaded.pop_back();
    ModuleHandle module = 0;
    fs::copy_file(MODULE_DIR + "/good_module.so", scratch_ / "last.so");
    ASSERT_EQ(load("last", module), MODULE_LOADED) << message();
    loaded.push_back(module);
    for (ModuleHandle handle : loaded) {
        EXPECT_EQ(free_module(handle), MODULE_LOADED);
    }
    const std::string log_text = log();
    EXPECT_EQ(std::count(log_text.begin(), log_text.end(), '\n'), 2 * 17);
}

// The folders of the variable in their order; empty elements, missing folders
// and a folder holding a directory of the module's file name are passed over.
TEST_F(ModuleLoaderTest, VariableFoldersInTheirOrder) {
    fs::create_directory(scratch_ / "order_probe.so");
    const std::string first = MODULE_DIR + "/first";
    const std::string second = MODULE_DIR + "/second";
    struct Case {
        std::string path;
        const char* description;
    };
    const Case cases[] = {
        {first + ":" + second, "first"},
        {second + ":" + first, "second"},
        {"::/nonexistent/folder:" + second + "/::" + first, "second"},
        {scratch_.string() + ":" + first, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        setenv(MODULE_PATH_VARIABLE, c.path.c_str(), 1);
        ModuleHandle module = 0;
        ASSERT_EQ(load("order_probe", module), MODULE_LOADED) << message();
        EXPECT_STREQ(query_module_definition(module)->description, c.description);
        EXPECT_EQ(std::string(query_module_path(module)),
                  MODULE_DIR + "/" + c.description + "/order_probe.so");
        EXPECT_EQ(free_module(module), MODULE_LOADED);
    }
    unsetenv(MODULE_PATH_VARIABLE);
    ModuleHandle module = 0;
    EXPECT_EQ(load("order_probe", module), MODULE_NOT_FOUND);
}

// The program's own module folder, lib/errtxt beside its bin/ folder, comes
// before the variable's: a copy of the probe program in a bin/ folder of its
// own tells which module it found.
TEST_F(ModuleLoaderTest, ProgramFolderComesFirst) {
    const fs::path install = scratch_ / "install";
    fs::create_directories(install / "bin");
    fs::create_directories(install / "lib" / "errtxt");
    const fs::path probe = install / "bin" / "module_path_probe";
    fs::copy_file(ERRTXT_MODULE_PATH_PROBE, probe);
    fs::permissions(probe, fs::perms::owner_all);

    auto run_probe = [&]() {
        std::string command = "'";
        command.append(probe.string()).append("' order_probe");
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        if (pipe == nullptr) {
            return output;
        }
        std::array<char, 256> chunk{};
        size_t got = 0;
        while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
            output.append(chunk.data(), got);
        }
        pclose(pipe);
        return output;
    };

    setenv(MODULE_PATH_VARIABLE, (MODULE_DIR + "/first").c_str(), 1);
    EXPECT_EQ(run_probe(), "first\n" + MODULE_DIR + "/first/order_probe.so\n");

    const fs::path own = install / "lib" / "errtxt" / "order_probe.so";
    fs::copy_file(MODULE_DIR + "/program/order_probe.so", own);
    EXPECT_EQ(run_probe(), "program\n" + own.string() + "\n");
}

}  // namespace
