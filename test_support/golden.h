// Golden files: expected output kept in host/testdata/ and compared exactly.
//
// To regenerate them after a deliberate change of the drawing, run the tests
// with ERRTXT_UPDATE_GOLDEN=1 in the environment, e.g.
//   ERRTXT_UPDATE_GOLDEN=1 ctest --test-dir build -L host
// and review the difference in git before committing it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

inline std::string golden_path(const std::string& name) {
    return std::string(ERRTXT_SOURCE_DIR) + "/host/testdata/" + name;
}

inline std::string read_file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares `actual` with the golden file `name`, or writes it there when
// ERRTXT_UPDATE_GOLDEN is set and not empty.
inline void expect_golden(const std::string& name, const std::string& actual) {
    const char* update = std::getenv("ERRTXT_UPDATE_GOLDEN");
    if (update != nullptr && update[0] != '\0') {
        std::ofstream out(golden_path(name), std::ios::binary | std::ios::trunc);
        out << actual;
        return;
    }
    std::ifstream probe(golden_path(name), std::ios::binary);
    ASSERT_TRUE(probe.good()) << "no golden file " << golden_path(name)
                              << " (run with ERRTXT_UPDATE_GOLDEN=1 to write it)";
    EXPECT_EQ(actual, read_file_bytes(golden_path(name))) << "golden file " << name;
}
