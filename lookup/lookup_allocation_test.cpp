// Proves that opening the stream and looking up an entry allocate nothing:
// this test binary replaces the global allocation functions with counting
// ones.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "lookup/entry_lookup.h"
#include "lookup/string_source.h"
#include "lookup/text_stream.h"

namespace {

bool counting = false;
long allocations = 0;

void* counted_allocation(std::size_t size) {
    if (counting) ++allocations;
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

void* operator new(std::size_t size) { return counted_allocation(size); }
void* operator new[](std::size_t size) { return counted_allocation(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

TextStream stream;
LineBuffer lineBuffer;
TextBuffer textBuffer;

struct CountAllocations {
    CountAllocations() {
        allocations = 0;
        counting = true;
    }
    ~CountAllocations() { counting = false; }
};

TEST(LookupAllocationTest, CounterSeesAnAllocation) {
    long seen = 0;
    {
        CountAllocations scope;
        void* memory = ::operator new(32);
        seen = allocations;
        ::operator delete(memory);
    }
    EXPECT_EQ(seen, 1);
}

TEST(LookupAllocationTest, OpenAndLookupAllocateNothing) {
    char path[] = "/tmp/errtxt-allocation-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    std::string contents;
    for (int key = 100; key < 400; ++key)
        contents +=
            std::to_string(key) + " Title of the entry\r\n   A body line.\r\n\r\n---------\r\n";
    contents += "400 " + std::string(500, 'x') + "\r\n" + std::string(6000, '\n');
    ASSERT_EQ(write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    close(fd);

    struct Case {
        const char* key;
        bool found;
    };
    const Case cases[] = {{"399", true}, {"400", true}, {"", true}, {"999", false}};
    for (const auto& c : cases) {
        for (std::size_t block_size : {std::size_t{1}, std::size_t{7}, TEXT_STREAM_BLOCK_SIZE}) {
            SCOPED_TRACE(testing::Message() << "key \"" << c.key << "\" block size " << block_size);
            std::int32_t textLength = 0;
            bool found = false;
            int error = 0;
            {
                CountAllocations scope;
                error = stream.open(path, block_size);
                if (error == 0)
                    found = lookup_entry(c.key, stream, lineBuffer, textBuffer, textLength);
                stream.close();
            }
            ASSERT_EQ(error, 0);
            EXPECT_EQ(found, c.found);
            EXPECT_EQ(allocations, 0);
        }
    }
    unlink(path);
}

TEST(LookupAllocationTest, LookupOverASourceAllocatesNothing) {
    StringSource source("5 e\n" + std::string(6000, 'b') + "\n");
    std::int32_t textLength = 0;
    bool found = false;
    {
        CountAllocations scope;
        stream.open_source(source, 3);
        found = lookup_entry("5", stream, lineBuffer, textBuffer, textLength);
        stream.close();
    }
    EXPECT_TRUE(found);
    EXPECT_GT(textLength, TEXT_FILL_LIMIT);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
