#pragma once
// The procedure table of the element-wise vector loops. The number vectors do
// not loop themselves: they call the entry for their operation and item type.
// At first use the processor is detected and, with MMX, eighteen 8-bit and
// 16-bit entries get packed versions that work on 8 bytes at a time (in plain
// C++; their results equal the plain procedures').
//
// A count of 0 or less does nothing (totals are 0). Integer arithmetic wraps;
// division truncates toward zero. A zero integer divisor raises EVectorError
// ("Division by zero") instead of faulting; the most negative value divided by
// -1 wraps to itself.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*TVectArrayProc)(void* dest, const void* source, int32_t count);
typedef void (*TVectScalarProc)(void* dest, const void* scalar, int32_t count);
typedef int32_t (*TVectIntTotalProc)(const void* block, int32_t count);
typedef int32_t (*TVectIntDotProc)(const void* a, const void* b, int32_t count);
typedef long double (*TVectFloatTotalProc)(const void* block, int32_t count);
typedef long double (*TVectFloatDotProc)(const void* a, const void* b, int32_t count);
typedef void (*TVectScaledProc)(void* dest, const void* source, int32_t count, long double factor);

typedef struct TVectProcTable {
    TVectArrayProc Int8Add, Int8Sub, UInt8Add, UInt8Sub;                              /* 0-3 */
    TVectArrayProc Int16Add, Int16Sub, UInt16Add, UInt16Sub;                          /* 4-7 */
    TVectScalarProc Int16Scale;                                                       /* 8 */
    TVectArrayProc Int32Add, Int32Sub, UInt32Add, UInt32Sub;                          /* 9-12 */
    TVectArrayProc Int64Add, Int64Sub;                                                /* 13-14 */
    TVectScalarProc Int8AddScalar, Int8SubScalar, UInt8AddScalar, UInt8SubScalar;     /* 15-18 */
    TVectScalarProc Int16AddScalar, Int16SubScalar, UInt16AddScalar, UInt16SubScalar; /* 19-22 */
    TVectScalarProc Int32AddScalar, Int32SubScalar, UInt32AddScalar, UInt32SubScalar; /* 23-26 */
    TVectScalarProc Int64AddScalar, Int64SubScalar;                                   /* 27-28 */
    TVectArrayProc Float32Mul, Float64Mul, Float80Mul;                                /* 29-31 */
    TVectArrayProc Float32Div, Float64Div, Float80Div;                                /* 32-34 */
    TVectScalarProc Int8MulScalar, Int8DivScalar, UInt8MulScalar, UInt8DivScalar;     /* 35-38 */
    TVectScalarProc Int16MulScalar, Int16DivScalar, UInt16MulScalar, UInt16DivScalar; /* 39-42 */
    TVectScalarProc Int32MulScalar, Int32DivScalar, UInt32MulScalar, UInt32DivScalar; /* 43-46 */
    TVectScalarProc Int64MulScalar, Int64DivScalar;                                   /* 47-48 */
    TVectArrayProc Float32Add, Float32Sub, Float64Add, Float64Sub, Float80Add,
        Float80Sub; /* 49-54 */
    TVectScalarProc Float32AddScalar, Float32SubScalar, Float64AddScalar, Float64SubScalar,
        Float80AddScalar, Float80SubScalar;                                      /* 55-60 */
    TVectScalarProc Float32MulScalar, Float64MulScalar, Float80MulScalar;        /* 61-63 */
    TVectIntTotalProc Int8Sum, UInt8Sum;                                         /* 64-65 */
    TVectIntTotalProc Int16Sum, UInt16Sum;                                       /* 66-67 */
    TVectIntTotalProc Int32Sum, UInt32Sum;                                       /* 68-69 */
    TVectIntDotProc Int16Dot;                                                    /* 70 */
    TVectFloatTotalProc Float32Sum, Float64Sum, Float80Sum;                      /* 71-73 */
    TVectFloatTotalProc Float32SumSquares, Float64SumSquares, Float80SumSquares; /* 74-76 */
    TVectFloatDotProc Float32Dot, Float64Dot, Float80Dot;                        /* 77-79 */
    TVectScaledProc Float32AddScaled, Float64AddScaled, Float80AddScaled;        /* 80-82 */
} TVectProcTable;

#ifdef __cplusplus
} /* extern "C" */

#define VZ_VECTPROC_SLOT(field, index)                                                             \
    static_assert(offsetof(TVectProcTable, field) == (index) * sizeof(void*),                      \
                  "slot " #index " of the vector procedure table")
VZ_VECTPROC_SLOT(Int8Add, 0);
VZ_VECTPROC_SLOT(UInt8Add, 2);
VZ_VECTPROC_SLOT(UInt8Sub, 3);
VZ_VECTPROC_SLOT(Int16Scale, 8);
VZ_VECTPROC_SLOT(Int32Add, 9);
VZ_VECTPROC_SLOT(Int32Sub, 10);
VZ_VECTPROC_SLOT(Int64Sub, 14);
VZ_VECTPROC_SLOT(UInt8AddScalar, 17);
VZ_VECTPROC_SLOT(UInt8SubScalar, 18);
VZ_VECTPROC_SLOT(Int32AddScalar, 23);
VZ_VECTPROC_SLOT(Int32SubScalar, 24);
VZ_VECTPROC_SLOT(Int64SubScalar, 28);
VZ_VECTPROC_SLOT(Float32Mul, 29);
VZ_VECTPROC_SLOT(Float64Mul, 30);
VZ_VECTPROC_SLOT(Float64Div, 33);
VZ_VECTPROC_SLOT(UInt8MulScalar, 37);
VZ_VECTPROC_SLOT(UInt8DivScalar, 38);
VZ_VECTPROC_SLOT(Int32MulScalar, 43);
VZ_VECTPROC_SLOT(Int32DivScalar, 44);
VZ_VECTPROC_SLOT(Int64DivScalar, 48);
VZ_VECTPROC_SLOT(Float32Add, 49);
VZ_VECTPROC_SLOT(Float64Add, 51);
VZ_VECTPROC_SLOT(Float64Sub, 52);
VZ_VECTPROC_SLOT(Float64AddScalar, 57);
VZ_VECTPROC_SLOT(Float64SubScalar, 58);
VZ_VECTPROC_SLOT(Float64MulScalar, 62);
VZ_VECTPROC_SLOT(Float80MulScalar, 63);
VZ_VECTPROC_SLOT(UInt8Sum, 65);
VZ_VECTPROC_SLOT(Int32Sum, 68);
VZ_VECTPROC_SLOT(Int16Dot, 70);
VZ_VECTPROC_SLOT(Float64Sum, 72);
VZ_VECTPROC_SLOT(Float64SumSquares, 75);
VZ_VECTPROC_SLOT(Float64Dot, 78);
VZ_VECTPROC_SLOT(Float64AddScaled, 81);
VZ_VECTPROC_SLOT(Float80AddScaled, 82);
#undef VZ_VECTPROC_SLOT
static_assert(sizeof(TVectProcTable) == 83 * sizeof(void*), "83 entries");

// The table as installed: the plain procedures, with the packed versions when
// the processor has MMX. Filled on first use, read-only afterwards.
const TVectProcTable& VectProcTable();

// Fills every entry with the plain procedure.
void InitPlainVectProcs(TVectProcTable& table);
// Writes the 18 packed versions into their entries when hasMmx is true.
void InstallMmxVectProcs(TVectProcTable& table, bool hasMmx);

// Byte-array procedures of the Boolean vector.
void AndByteArrays(void* dest, const void* source, int32_t count);
void OrByteArrays(void* dest, const void* source, int32_t count);
void XorByteArrays(void* dest, const void* source, int32_t count);
// Every byte exclusive-or 1: the Booleans 0 and 1 change places.
void NotBoolArray(void* block, int32_t count);
#endif
