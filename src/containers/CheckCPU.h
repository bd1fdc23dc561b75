#pragma once
// Processor detection through the compiler's cpuid support. Runs once, before
// the vector procedure table is installed.

#include <cstdint>

struct TCpuIdRegs {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// One identification leaf; false when the processor cannot answer it.
using TCpuIdQuery = bool (*)(uint32_t leaf, TCpuIdRegs& regs);

struct TCpuInfo {
    char Vendor[13] = "Unknown CPU ";
    bool Mmx = false;
    bool Has3DNow = false;
};

// The processor's own answers (false everywhere off x86).
bool QueryCpuId(uint32_t leaf, TCpuIdRegs& regs);

// Leaf 0 gives the vendor text (EBX, EDX, ECX); leaf 1 EDX bit 23 the MMX flag;
// only with MMX, leaf 0x80000001 EDX bit 31 the 3DNow! flag.
TCpuInfo DetectCpuFeatures(TCpuIdQuery query = QueryCpuId);

// Detected on first use.
const TCpuInfo& CpuInfo();
