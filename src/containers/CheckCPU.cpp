/*
 * Asks the processor for its vendor text and two feature flags through a replaceable query
 * function, then caches the answer for the process.
 */
#include "CheckCPU.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

bool QueryCpuId(uint32_t leaf, TCpuIdRegs& regs) {
#if defined(__x86_64__) || defined(__i386__)
    // __get_cpuid checks the highest leaf of the range (and, on 32-bit
    // processors, that the identification instruction exists at all).
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(leaf, &a, &b, &c, &d))
        return false;
    regs.eax = a;
    regs.ebx = b;
    regs.ecx = c;
    regs.edx = d;
    return true;
#else
    (void)leaf;
    (void)regs;
    return false;
#endif
}

TCpuInfo DetectCpuFeatures(TCpuIdQuery query) {
    TCpuInfo info;
    TCpuIdRegs r;
    // A null query or a failed leaf 0 returns the defaults, with the vendor left as "Unknown CPU "
    // and both flags false.
    if (!query || !query(0, r))
        return info;
    std::memcpy(info.Vendor, &r.ebx, 4);
    std::memcpy(info.Vendor + 4, &r.edx, 4);
    std::memcpy(info.Vendor + 8, &r.ecx, 4);
    info.Vendor[12] = '\0';
    TCpuIdRegs l1;
    if (query(1, l1) && (l1.edx & (1u << 23))) {
        info.Mmx = true;
        TCpuIdRegs ext;
        if (query(0x80000001u, ext) && (ext.edx & (1u << 31)))
            info.Has3DNow = true;
    }
    return info;
}

const TCpuInfo& CpuInfo() {
    // The local static is initialised once, even with concurrent first callers, and the returned
    // reference stays valid afterwards.
    static const TCpuInfo info = DetectCpuFeatures();
    return info;
}
