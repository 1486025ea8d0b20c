// Tests of the control program: the path search over the current directory
// and a ':' list of directories, and the tone.
#include "platform/control_program.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/window_host.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* VARIABLE = "ERRTXT_TEST_SEARCH_LIST";
constexpr const char* FILE_NAME = "ERROR.TXT";
constexpr uint32_t BOTH_FLAGS = SEARCH_PATH_CURRENT_DIRECTORY | SEARCH_PATH_ENVIRONMENT;

// Each test runs in a fresh directory of its own (the current directory
// during the test), with the directories a, b and c inside it.
class SearchPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "errtxt-search-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        previous_directory_ = fs::current_path();
        fs::current_path(root_);
        for (const char* name : {"a", "b", "c"}) {
            fs::create_directory(root_ / name);
        }
        unsetenv(VARIABLE);
    }

    void TearDown() override {
        unsetenv(VARIABLE);
        fs::current_path(previous_directory_);
        fs::remove_all(root_);
    }

    // A file `name` in the directory `folder` (relative to the root).
    void make_file(const std::string& folder, const std::string& name = FILE_NAME) {
        std::ofstream(root_ / folder / name) << "100 entry\n";
    }

    std::string dir(const char* name) const { return (root_ / name).string(); }

    // Runs the search with a generous buffer; answers the status and, when
    // found, the path.
    uint32_t search(uint32_t flags, const char* source, std::string& found,
                    const char* file_name = FILE_NAME) {
        std::array<char, 4096> buffer{};
        const uint32_t status = search_path(flags, source, file_name, buffer.data(),
                                            static_cast<uint32_t>(buffer.size()));
        found = status == SEARCH_PATH_FOUND ? std::string(buffer.data()) : std::string();
        return status;
    }

    fs::path root_;
    fs::path previous_directory_;
};

TEST_F(SearchPathTest, CurrentDirectoryComesBeforeTheList) {
    make_file(".");
    make_file("a");
    setenv(VARIABLE, dir("a").c_str(), 1);
    std::string found;
    ASSERT_EQ(search(BOTH_FLAGS, VARIABLE, found), SEARCH_PATH_FOUND);
    EXPECT_EQ(found, "ERROR.TXT");  // the bare name, which opens relative to the current directory
}

TEST_F(SearchPathTest, CurrentDirectoryOnlyWithItsFlag) {
    make_file(".");
    make_file("b");
    setenv(VARIABLE, dir("b").c_str(), 1);
    std::string found;
    ASSERT_EQ(search(SEARCH_PATH_ENVIRONMENT, VARIABLE, found), SEARCH_PATH_FOUND);
    EXPECT_EQ(found, dir("b") + "/ERROR.TXT");
}

// Which directory of the list wins: the first one, in the order listed, that
// holds the file; empty elements are skipped, never read as the current
// directory; a trailing '/' of a listed directory gives no "//".
TEST_F(SearchPathTest, ListIsSearchedInItsOrder) {
    make_file("a");
    make_file("b");
    make_file(".");  // must not be found through an empty element
    struct Case {
        std::string list;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {dir("a") + ":" + dir("b"), dir("a") + "/ERROR.TXT"},
        {dir("b") + ":" + dir("a"), dir("b") + "/ERROR.TXT"},
        {dir("c") + ":" + dir("b") + ":" + dir("a"), dir("b") + "/ERROR.TXT"},
        {"::" + dir("c") + "::" + dir("a") + ":", dir("a") + "/ERROR.TXT"},
        {dir("a") + "/", dir("a") + "/ERROR.TXT"},
        {dir("c") + "/:" + dir("b") + "/", dir("b") + "/ERROR.TXT"},
        {"c:b", "b/ERROR.TXT"},  // relative directories as listed
        {"/nonexistent/dir:" + dir("a"), dir("a") + "/ERROR.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("list \"" + c.list + "\"");
        setenv(VARIABLE, c.list.c_str(), 1);
        std::string found;
        ASSERT_EQ(search(SEARCH_PATH_ENVIRONMENT, VARIABLE, found), SEARCH_PATH_FOUND);
        EXPECT_EQ(found, c.expected);
    }
}

TEST_F(SearchPathTest, WithoutTheEnvironmentFlagTheSourceIsTheList) {
    make_file("c");
    setenv(VARIABLE, dir("a").c_str(), 1);  // must not be read
    const std::string list = dir("b") + ":" + dir("c");
    std::string found;
    ASSERT_EQ(search(0, list.c_str(), found), SEARCH_PATH_FOUND);
    EXPECT_EQ(found, dir("c") + "/ERROR.TXT");
    EXPECT_EQ(search(0, VARIABLE, found), SEARCH_PATH_NOT_FOUND);  // a name, not a list
}

TEST_F(SearchPathTest, MissingVariable) {
    make_file("a");
    std::string found;
    EXPECT_EQ(search(BOTH_FLAGS, VARIABLE, found), SEARCH_PATH_NO_VARIABLE);
    EXPECT_EQ(search(SEARCH_PATH_ENVIRONMENT, VARIABLE, found), SEARCH_PATH_NO_VARIABLE);
    // The current directory is searched before the variable is read.
    make_file(".");
    ASSERT_EQ(search(BOTH_FLAGS, VARIABLE, found), SEARCH_PATH_FOUND);
    EXPECT_EQ(found, "ERROR.TXT");
}

TEST_F(SearchPathTest, EmptyListFindsNothing) {
    make_file(".");  // not searched: the current directory's flag is not given
    for (const char* list : {"", ":", ":::"}) {
        SCOPED_TRACE(std::string("list \"") + list + "\"");
        setenv(VARIABLE, list, 1);
        std::string found;
        EXPECT_EQ(search(SEARCH_PATH_ENVIRONMENT, VARIABLE, found), SEARCH_PATH_NOT_FOUND);
    }
}

TEST_F(SearchPathTest, NameIsMatchedExactly) {
    make_file("a", "error.txt");
    make_file("a", "ERROR.TXT.BAK");
    make_file("a", "ERROR.TX");
    setenv(VARIABLE, dir("a").c_str(), 1);
    std::string found;
    EXPECT_EQ(search(SEARCH_PATH_ENVIRONMENT, VARIABLE, found), SEARCH_PATH_NOT_FOUND);
}

TEST_F(SearchPathTest, DirectoryOfThatNameIsNotTheFile) {
    fs::create_directory(root_ / FILE_NAME);
    fs::create_directory(root_ / "a" / FILE_NAME);
    make_file("b");
    setenv(VARIABLE, (dir("a") + ":" + dir("b")).c_str(), 1);
    std::string found;
    ASSERT_EQ(search(BOTH_FLAGS, VARIABLE, found), SEARCH_PATH_FOUND);
    EXPECT_EQ(found, dir("b") + "/ERROR.TXT");
}

TEST_F(SearchPathTest, LinkCountsOnlyWhenItLeadsToAFile) {
    make_file("c", "target");
    fs::create_symlink(root_ / "missing", root_ / "a" / FILE_NAME);
    fs::create_symlink(root_ / "c" / "target", root_ / "b" / FILE_NAME);
    setenv(VARIABLE, (dir("a") + ":" + dir("b")).c_str(), 1);
    std::string found;
    ASSERT_EQ(search(SEARCH_PATH_ENVIRONMENT, VARIABLE, found), SEARCH_PATH_FOUND);
    EXPECT_EQ(found, dir("b") + "/ERROR.TXT");
}

// The buffer takes the path with its NUL: exactly that size fits, one byte
// less is refused, and no byte beyond the length given is ever written.
TEST_F(SearchPathTest, PathMustFitTheBufferWithItsNul) {
    make_file("a");
    make_file(".");
    setenv(VARIABLE, dir("a").c_str(), 1);
    const std::string listed = dir("a") + "/ERROR.TXT";
    struct Case {
        uint32_t flags;
        std::string expected;
    };
    for (const Case& c : {Case{BOTH_FLAGS, "ERROR.TXT"}, Case{SEARCH_PATH_ENVIRONMENT, listed}}) {
        const uint32_t needed = static_cast<uint32_t>(c.expected.size() + 1);
        for (uint32_t length : {needed + 1, needed, needed - 1, 1u, 0u}) {
            SCOPED_TRACE("path \"" + c.expected + "\", buffer " + std::to_string(length));
            std::vector<char> buffer(needed + 8, '#');
            const uint32_t status =
                search_path(c.flags, VARIABLE, FILE_NAME, buffer.data(), length);
            if (length >= needed) {
                ASSERT_EQ(status, SEARCH_PATH_FOUND);
                EXPECT_STREQ(buffer.data(), c.expected.c_str());
            } else {
                EXPECT_EQ(status, SEARCH_PATH_BUFFER_TOO_SMALL);
            }
            for (size_t i = length; i < buffer.size(); ++i) {
                ASSERT_EQ(buffer[i], '#') << "byte " << i << " written";
            }
        }
    }
}

TEST_F(SearchPathTest, InvalidArguments) {
    make_file(".");
    setenv(VARIABLE, dir("a").c_str(), 1);
    std::array<char, 128> buffer{};
    struct Case {
        const char* what;
        uint32_t flags;
        const char* source;
        const char* file_name;
        char* buffer;
    };
    const Case cases[] = {
        {"null source", BOTH_FLAGS, nullptr, FILE_NAME, buffer.data()},
        {"null file name", BOTH_FLAGS, VARIABLE, nullptr, buffer.data()},
        {"null buffer", BOTH_FLAGS, VARIABLE, FILE_NAME, nullptr},
        {"empty file name", BOTH_FLAGS, VARIABLE, "", buffer.data()},
        {"file name with a directory", BOTH_FLAGS, VARIABLE, "a/ERROR.TXT", buffer.data()},
        {"absolute file name", BOTH_FLAGS, VARIABLE, "/etc/passwd", buffer.data()},
        {"unknown flag", BOTH_FLAGS | 0x4u, VARIABLE, FILE_NAME, buffer.data()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(search_path(c.flags, c.source, c.file_name, c.buffer,
                              static_cast<uint32_t>(buffer.size())),
                  SEARCH_PATH_INVALID_ARGUMENT);
    }
}

struct ToneLog {
    std::vector<std::pair<uint32_t, uint32_t>> tones;
};

// The host's answer for a name: that path, whatever the flags and lists,
// while it is a regular file; removed again, the search is as before.
TEST_F(SearchPathTest, HostAnswerForAName) {
    make_file(".");
    make_file("c", "other.msg");
    std::string found;
    ASSERT_EQ(set_search_path_answer(FILE_NAME, "c/other.msg"), 1u);
    EXPECT_EQ(search(BOTH_FLAGS, VARIABLE, found), SEARCH_PATH_FOUND);
    EXPECT_EQ(found, "c/other.msg");
    EXPECT_EQ(std::string(query_last_found_path()), "c/other.msg");
    EXPECT_EQ(search(SEARCH_PATH_ENVIRONMENT, VARIABLE, found), SEARCH_PATH_FOUND)
        << "the variable is not looked at";
    EXPECT_EQ(search(BOTH_FLAGS, VARIABLE, found, "OTHER.TXT"), SEARCH_PATH_NO_VARIABLE)
        << "other names are searched as before";
    std::array<char, 8> small{};
    EXPECT_EQ(search_path(BOTH_FLAGS, VARIABLE, FILE_NAME, small.data(), small.size()),
              SEARCH_PATH_BUFFER_TOO_SMALL);
    ASSERT_EQ(set_search_path_answer(FILE_NAME, "c/missing.msg"), 1u);
    EXPECT_EQ(search(BOTH_FLAGS, VARIABLE, found), SEARCH_PATH_NOT_FOUND);
    ASSERT_EQ(set_search_path_answer(FILE_NAME, "c"), 1u);
    EXPECT_EQ(search(BOTH_FLAGS, VARIABLE, found), SEARCH_PATH_NOT_FOUND) << "a directory";
    ASSERT_EQ(set_search_path_answer(FILE_NAME, nullptr), 1u);
    EXPECT_EQ(search(BOTH_FLAGS, VARIABLE, found), SEARCH_PATH_FOUND);
    EXPECT_EQ(found, "ERROR.TXT");
    EXPECT_EQ(set_search_path_answer("a/ERROR.TXT", "x"), 0u);
    EXPECT_EQ(set_search_path_answer("", "x"), 0u);
    EXPECT_EQ(set_search_path_answer(nullptr, "x"), 0u);
}

TEST(BeepTest, SoundsThroughThePresenter) {
    ToneLog log;
    Presenter presenter{};
    presenter.context = &log;
    presenter.sound_tone = [](void* context, uint32_t frequency, uint32_t duration) {
        static_cast<ToneLog*>(context)->tones.emplace_back(frequency, duration);
    };
    set_presenter(&presenter);
    const uint32_t count_before = query_tone_count();

    EXPECT_EQ(beep(60, 100), 0u);
    EXPECT_EQ(beep(440, 5), 0u);
    set_presenter(nullptr);

    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{60, 100}, {440, 5}};
    EXPECT_EQ(log.tones, expected);
    EXPECT_EQ(query_tone_count(), count_before + 2);
    uint32_t frequency = 0;
    uint32_t duration = 0;
    ASSERT_EQ(query_last_tone(&frequency, &duration), 1u);
    EXPECT_EQ(frequency, 440u);
    EXPECT_EQ(duration, 5u);
}

}  // namespace
