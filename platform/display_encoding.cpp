#include "platform/display_encoding.h"

#include <new>

#include "platform/window_host.h"

namespace platform {

namespace {

// Made on first use and never destroyed: windows may paint from exit
// handlers that run after the library's static objects are gone.
text::TextCodec*& current() {
    static text::TextCodec* codec = new text::TextCodec(text::TextCodec::open("auto"));
    return codec;
}

}  // namespace

const text::TextCodec& display_codec() { return *current(); }

void reset_display_encoding() { *current() = text::TextCodec::open("auto"); }

}  // namespace platform

extern "C" PLATFORM_API uint32_t errtxt_set_display_encoding(const char* name) {
    if (name == nullptr) return 0;
    try {
        *platform::current() = text::TextCodec::open(name);
        return 1;
    } catch (const text::UnknownEncoding&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
