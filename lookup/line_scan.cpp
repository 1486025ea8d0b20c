// Which scan runs: the widest one this processor supports, found once.
#include "lookup/line_scan.h"

namespace {

bool chosen = false;
LineScanPath path_in_use = LineScanPath::PORTABLE;
LineScanKernel kernel_in_use = scan_lines_portable;

LineScanKernel kernel_of(LineScanPath path) {
    switch (path) {
        case LineScanPath::SSE2: return scan_lines_sse2;
        case LineScanPath::AVX2: return scan_lines_avx2;
        case LineScanPath::PORTABLE: break;
    }
    return scan_lines_portable;
}

void choose(LineScanPath path) {
    path_in_use = path;
    kernel_in_use = kernel_of(path);
    chosen = true;
}

void choose_widest() {
    if (line_scan_path_available(LineScanPath::AVX2)) {
        choose(LineScanPath::AVX2);
    } else if (line_scan_path_available(LineScanPath::SSE2)) {
        choose(LineScanPath::SSE2);
    } else {
        choose(LineScanPath::PORTABLE);
    }
}

}  // namespace

bool line_scan_path_available(LineScanPath path) {
    switch (path) {
        case LineScanPath::PORTABLE: return true;
#if defined(__x86_64__) || defined(__i386__)
        case LineScanPath::SSE2: __builtin_cpu_init(); return __builtin_cpu_supports("sse2");
        case LineScanPath::AVX2:
            // Also false where the system does not save the wide registers.
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2");
#else
        case LineScanPath::SSE2:
        case LineScanPath::AVX2: return false;
#endif
    }
    return false;
}

LineScanKernel line_scan_kernel() {
    if (!chosen) choose_widest();
    return kernel_in_use;
}

LineScanPath line_scan_path() {
    if (!chosen) choose_widest();
    return path_in_use;
}

bool use_line_scan_path(LineScanPath path) {
    if (!line_scan_path_available(path)) return false;
    choose(path);
    return true;
}

const char* line_scan_path_name(LineScanPath path) {
    switch (path) {
        case LineScanPath::PORTABLE: return "portable";
        case LineScanPath::SSE2: return "sse2";
        case LineScanPath::AVX2: return "avx2";
    }
    return "unknown";
}
