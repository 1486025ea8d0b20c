// ERRTXT_SCAN, run as a program: each path the processor has gives the same
// bytes as the widest, on a file with long lines; a value that names no path
// is refused before anything runs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lookup/line_scan.h"
#include "test_support/program_runner.h"
#include "test_support/temp_directory.h"

namespace {

const std::string PROGRAM = ERRTXT_PROGRAM;

// Entries with body lines of many lengths, some far longer than a piece,
// and the key of the last one also at a piece start inside a long line.
std::string long_lines_file() {
    std::string file;
    for (int entry = 1; entry <= 400; ++entry) {
        file += std::to_string(1000 + entry) + " Entry\r\n";
        for (int line = 0; line < 5; ++line)
            file += "   " +
                    std::string(static_cast<std::size_t>((entry * 37 + line * 101) % 900), 'w') +
                    (entry % 3 == 0 ? "\n" : "\r\n");
        file += "---------\r\n";
    }
    file += "   " + std::string(215, 'z') + "1400 at a piece start\r\n";
    return file;
}

ProgramRun lookup_with(const std::string& file, const std::string& key,
                       const std::vector<std::pair<std::string, std::string>>& env) {
    ProgramOptions options;
    options.set_env = env;
    if (env.empty()) options.unset_env = {LINE_SCAN_VARIABLE};
    return run_program(PROGRAM, {"lookup", "--raw", file, key}, options);
}

TEST(ScanVariable, EveryAvailablePathFindsWhatTheWidestFinds) {
    TempDirectory directory;
    const std::string file = directory.write("ERROR.TXT", long_lines_file());
    for (const std::string key : {"1400", "1399", "1002", "9999", "   ww"}) {
        const ProgramRun widest = lookup_with(file, key, {});
        ASSERT_NE(widest.status, 2) << key << ": " << widest.err;
        for (LineScanPath path : LINE_SCAN_PATHS) {
            if (!line_scan_path_available(path)) continue;
            const ProgramRun forced =
                lookup_with(file, key, {{LINE_SCAN_VARIABLE, line_scan_path_name(path)}});
            EXPECT_EQ(forced.status, widest.status) << key << " " << line_scan_path_name(path);
            EXPECT_EQ(forced.out, widest.out) << key << " " << line_scan_path_name(path);
            EXPECT_EQ(forced.err, widest.err) << key << " " << line_scan_path_name(path);
        }
    }
}

TEST(ScanVariable, ValueThatNamesNoPathIsRefused) {
    TempDirectory directory;
    const std::string file = directory.write("ERROR.TXT", long_lines_file());
    for (const std::string value : {"AVX2", "avx", "sse2 ", "neon", "widest"}) {
        const ProgramRun run = lookup_with(file, "1400", {{LINE_SCAN_VARIABLE, value}});
        EXPECT_EQ(run.status, 2) << value;
        EXPECT_EQ(run.out, "") << value;
        EXPECT_EQ(run.err, "errtxt: ERRTXT_SCAN is \"" + value +
                               "\", which names no scan path; the paths are avx2, sse2 and "
                               "portable\n")
            << value;
    }
}

TEST(ScanVariable, PathTheProcessorLacksIsRefused) {
    bool lacking = false;
    for (LineScanPath path : LINE_SCAN_PATHS) {
        if (line_scan_path_available(path)) continue;
        lacking = true;
        ProgramOptions options;
        options.set_env = {{LINE_SCAN_VARIABLE, line_scan_path_name(path)}};
        const ProgramRun run = run_program(PROGRAM, {"lookup", "--raw", "/dev/null", "1"}, options);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("a scan path this processor lacks"), std::string::npos) << run.err;
    }
    if (!lacking) GTEST_SKIP() << "this processor has every scan path";
}

}  // namespace
