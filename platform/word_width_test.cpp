// The width of a message parameter on the build's target: on a 32-bit build
// every parameter and answer is exactly 32 bits, the widest value travels
// through a send and a post unchanged, and the platform library itself was
// built for that width (its ELF class), not only this test.
#include <elf.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>

#include "platform/window_test_support.h"

namespace {

using window_test::WindowSystemTest;

constexpr unsigned kWordBits = ERRTXT_WORD_BITS;

TEST(WordWidth, EveryMessageParameterHasTheTargetsWidth) {
    EXPECT_EQ(sizeof(MessageParam) * CHAR_BIT, kWordBits);
    EXPECT_EQ(sizeof(MessageResult) * CHAR_BIT, kWordBits);
    EXPECT_EQ(sizeof(uintptr_t) * CHAR_BIT, kWordBits);
    EXPECT_EQ(sizeof(WindowProcedure) * CHAR_BIT, kWordBits);
}

TEST(WordWidth, ThePlatformLibraryIsBuiltForTheTargetsWidth) {
    std::ifstream library(ERRTXT_PLATFORM_LIBRARY, std::ios::binary);
    ASSERT_TRUE(library) << ERRTXT_PLATFORM_LIBRARY;
    unsigned char ident[EI_NIDENT] = {};
    library.read(reinterpret_cast<char*>(ident), sizeof ident);
    ASSERT_TRUE(library);
    ASSERT_EQ(ident[EI_MAG0], ELFMAG0);
    EXPECT_EQ(ident[EI_CLASS], kWordBits == 32 ? ELFCLASS32 : ELFCLASS64);
}

TEST_F(WindowSystemTest, TheWidestParametersTravelUnchanged) {
    constexpr MessageParam widest = static_cast<MessageParam>(-1);
    const WindowHandle window = make(WINDOW_DESKTOP, 1);
    MessageParam seen1 = 0;
    MessageParam seen2 = 0;
    recorder().on("win1", WN_USER, [&](WindowHandle, MessageParam p1, MessageParam p2) {
        seen1 = p1;
        seen2 = p2;
        return MessageResult{widest - 1};
    });
    EXPECT_EQ(send_message(window, WN_USER, widest, widest - 2), widest - 1);
    EXPECT_EQ(seen1, widest);
    EXPECT_EQ(seen2, widest - 2);

    seen1 = seen2 = 0;
    ASSERT_EQ(post_message(window, WN_USER, widest - 3, widest), 1u);
    run_until_idle();
    EXPECT_EQ(seen1, widest - 3);
    EXPECT_EQ(seen2, widest);
}

}  // namespace
