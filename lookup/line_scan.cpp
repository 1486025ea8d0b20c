// Which scan runs: one function pointer, resolved at the first scan to the
// kernel of the path ERRTXT_SCAN names or of the widest path the processor
// has, as a dynamic linker resolves a function at its first call.
#include "lookup/line_scan.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(ERRTXT_LINE_SCAN_X86)
#include <cpuid.h>
#endif

namespace {

LineScanResult resolve_and_scan(const char* from, const LineScanRequest& request);

// Relaxed: every thread that resolves stores the same kernel.
std::atomic<LineScanKernel> kernel_in_use{resolve_and_scan};

LineScanKernel resolve() {
    LineScanPath path = LineScanPath::PORTABLE;
    line_scan_path_for(std::getenv(LINE_SCAN_VARIABLE), path);
    const LineScanKernel kernel = line_scan_kernel_of(path);
    kernel_in_use.store(kernel, std::memory_order_relaxed);
    return kernel;
}

LineScanResult resolve_and_scan(const char* from, const LineScanRequest& request) {
    return resolve()(from, request);
}

#if defined(ERRTXT_LINE_SCAN_X86)
// Whether the processor has LZCNT (CPUID leaf 0x80000001, ECX bit 5).
bool has_lzcnt() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_LZCNT) != 0;
}
#endif

}  // namespace

bool line_scan_path_available(LineScanPath path) {
    switch (path) {
        case LineScanPath::PORTABLE: return true;
#if defined(ERRTXT_LINE_SCAN_X86)
        case LineScanPath::SSE2: __builtin_cpu_init(); return __builtin_cpu_supports("sse2");
        case LineScanPath::AVX2:
            // Also false where the system does not save the wide registers.
            // The path counts bits with the BMI and LZCNT instructions too,
            // which processors with AVX2 have beside it; not every compiler
            // names LZCNT to __builtin_cpu_supports, so its bit is read.
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && has_lzcnt();
#else
        case LineScanPath::SSE2:
        case LineScanPath::AVX2: return false;
#endif
    }
    return false;
}

LineScanPath widest_line_scan_path() {
    for (LineScanPath path : {LineScanPath::AVX2, LineScanPath::SSE2})
        if (line_scan_path_available(path)) return path;
    return LineScanPath::PORTABLE;
}

LineScanChoice line_scan_path_for(const char* value, LineScanPath& path) {
    path = widest_line_scan_path();
    if (value == nullptr || value[0] == '\0') return LineScanChoice::WIDEST;
    for (LineScanPath named : LINE_SCAN_PATHS) {
        if (std::strcmp(value, line_scan_path_name(named)) != 0) continue;
        if (!line_scan_path_available(named)) return LineScanChoice::UNAVAILABLE;
        path = named;
        return LineScanChoice::NAMED;
    }
    return LineScanChoice::UNKNOWN;
}

LineScanKernel line_scan_kernel_of(LineScanPath path) {
    switch (path) {
#if defined(ERRTXT_LINE_SCAN_X86)
        case LineScanPath::SSE2: return scan_lines_sse2;
        case LineScanPath::AVX2: return scan_lines_avx2;
#else
        case LineScanPath::SSE2:
        case LineScanPath::AVX2: break;
#endif
        case LineScanPath::PORTABLE: break;
    }
    return scan_lines_portable;
}

LineScanKernel line_scan_kernel() { return kernel_in_use.load(std::memory_order_relaxed); }

LineScanPath line_scan_path() {
    LineScanKernel kernel = kernel_in_use.load(std::memory_order_relaxed);
    if (kernel == resolve_and_scan) kernel = resolve();
    for (LineScanPath path : {LineScanPath::AVX2, LineScanPath::SSE2})
        if (line_scan_path_available(path) && kernel == line_scan_kernel_of(path)) return path;
    return LineScanPath::PORTABLE;
}

bool use_line_scan_path(LineScanPath path) {
    if (!line_scan_path_available(path)) return false;
    kernel_in_use.store(line_scan_kernel_of(path), std::memory_order_relaxed);
    return true;
}

void reset_line_scan_path() { kernel_in_use.store(resolve_and_scan, std::memory_order_relaxed); }

const char* line_scan_path_name(LineScanPath path) {
    switch (path) {
        case LineScanPath::PORTABLE: return "portable";
        case LineScanPath::SSE2: return "sse2";
        case LineScanPath::AVX2: return "avx2";
    }
    return "unknown";
}
