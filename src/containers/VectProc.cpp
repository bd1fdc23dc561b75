/*
 * Runs the element-wise loops of the number vectors over raw memory blocks and picks which loop
 * serves each operation and item type. Templates hold the plain arithmetic; thin named wrappers
 * fix the item type, and a second set of loops handles 8-bit and 16-bit items in 64-bit words.
 * VectProcTable builds one shared table on first use: plain procedures go in first, then the
 * packed ones replace some of them if the processor reports MMX. Packed loops hand leftover items
 * to the plain ones, so both must give the same bits. The Boolean byte loops at the end stay
 * outside the table.
 */
#include "VectProc.h"

#include "CheckCPU.h"
#include "Vectors.h"

#include <cstring>
#include <type_traits>

namespace {

// Kept apart from the loops so that every integer division path raises the same error; it never
// returns, so callers need no code after it.
[[noreturn]] void divisionByZero() {
    throw EVectorError(QStringLiteral("Class TVectProcTable: Division by zero"));
}

// Signed overflow is undefined in C++ while unsigned arithmetic wraps, so the wrapping helpers
// compute in this type and convert back at the end.
template <class T> using U = std::make_unsigned_t<T>;

// The conversion back to T keeps only the low bits: for int8_t, 127 + 1 gives 128, which is stored
// as -128.
template <class T> T wrapAdd(T a, T b) {
    return T(U<T>(a) + U<T>(b));
}
template <class T> T wrapSub(T a, T b) {
    return T(U<T>(a) - U<T>(b));
}
// The low half of a product is the same for signed and unsigned operands. With int16_t, -1 becomes
// 65535, times 2 is 131070, and its low 16 bits are 65534, which reads back as -2.
template <class T> T wrapMul(T a, T b) {
    // Promote through unsigned int so that 16-bit products do not overflow int.
    using W = std::conditional_t<(sizeof(T) < sizeof(unsigned)), unsigned, U<T>>;
    // 65535 * 65535 is 4294836225, too large for int but within unsigned, hence the multiplication
    // in W.
    return T(W(U<T>(a)) * W(U<T>(b)));
}
template <class T> T checkedDiv(T a, T b) {
    if (b == 0)
        divisionByZero();
    // Only signed types have a divisor of -1; for unsigned types the branch is dropped at compile
    // time, where T(-1) would be the largest value and a valid divisor.
    if constexpr (std::is_signed_v<T>) {
        // The quotient of -2147483648 and -1 does not fit int32_t, and the processor may trap on
        // it. Subtracting from 0 with wrapping gives the right answer for every other value and
        // leaves this one unchanged.
        if (b == T(-1))
            return wrapSub<T>(0, a);
    }
    return T(a / b);
}

// Source and destination need room for n items of T and suitable alignment, because items are
// accessed directly through typed pointers. The result replaces the destination.
template <class T> void addArrays(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<T*>(d);
    const auto* src = static_cast<const T*>(s);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = wrapAdd(dst[i], src[i]);
}
template <class T> void subArrays(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<T*>(d);
    const auto* src = static_cast<const T*>(s);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = wrapSub(dst[i], src[i]);
}
// The scalar arrives by address so that one procedure type serves every item size.
template <class T> void addScalar(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<T*>(d);
    T v;
    // Copying the scalar before the loop allows an unaligned address and keeps the value fixed
    // even if s points at one of the items being changed.
    std::memcpy(&v, s, sizeof v);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = wrapAdd(dst[i], v);
}
template <class T> void subScalar(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<T*>(d);
    T v;
    std::memcpy(&v, s, sizeof v);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = wrapSub(dst[i], v);
}
template <class T> void mulScalar(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<T*>(d);
    T v;
    std::memcpy(&v, s, sizeof v);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = wrapMul(dst[i], v);
}
template <class T> void divScalar(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<T*>(d);
    T v;
    std::memcpy(&v, s, sizeof v);
    // Tested before the loop so that the error comes before any item has been altered. The test on
    // n lets an empty block pass with a zero divisor.
    if (n > 0 && v == 0)
        divisionByZero();
    for (int32_t i = 0; i < n; ++i)
        dst[i] = checkedDiv(dst[i], v);
}
// Each item is widened as its unsigned counterpart, so a byte 0xFF adds 255 whichever T is named.
// The total wraps modulo 2^32 and is returned as the same 32 bits in int32_t.
template <class T> int32_t sumUnsigned(const void* b, int32_t n) {
    const auto* p = static_cast<const U<T>*>(b);
    uint32_t total = 0;
    for (int32_t i = 0; i < n; ++i)
        total += uint32_t(p[i]);
    return int32_t(total);
}
// Unsigned addition gives the same result in any order, so four independent sums equal one running
// sum. The same bits also serve signed and unsigned items, since both agree modulo 2^32.
int32_t sumInt32(const void* b, int32_t n) {
    const auto* p = static_cast<const uint32_t*>(b);
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += p[i];
        s1 += p[i + 1];
        s2 += p[i + 2];
        s3 += p[i + 3];
    }
    // Up to three items remain; with n = 10 the main loop takes items 0 to 7 and this one adds
    // items 8 and 9.
    for (; i < n; ++i)
        s0 += p[i];
    return int32_t(s0 + s1 + s2 + s3);
}
// A single product always fits int32_t, the largest being -32768 * -32768 = 1073741824. Two of
// those already exceed it, so the running total is unsigned and wraps.
int32_t dotInt16(const void* a, const void* b, int32_t n) {
    const auto* p = static_cast<const int16_t*>(a);
    const auto* q = static_cast<const int16_t*>(b);
    uint32_t total = 0;
    for (int32_t i = 0; i < n; ++i)
        total += uint32_t(int32_t(p[i]) * int32_t(q[i]));
    return int32_t(total);
}

// The floating-point loops compute in long double and convert to T only when storing, so an
// intermediate result is not cut to the item's precision first.
template <class T> void fAdd(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<T*>(d);
    const auto* src = static_cast<const T*>(s);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = T((long double)dst[i] + (long double)src[i]);
}
template <class T> void fSub(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<T*>(d);
    const auto* src = static_cast<const T*>(s);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = T((long double)dst[i] - (long double)src[i]);
}
template <class T> void fMul(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<T*>(d);
    const auto* src = static_cast<const T*>(s);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = T((long double)dst[i] * (long double)src[i]);
}
// No divisor is tested here, unlike the integer loops: with IEEE arithmetic a zero divisor
// produces an infinity or a NaN in that item and the loop goes on.
template <class T> void fDiv(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<T*>(d);
    const auto* src = static_cast<const T*>(s);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = T((long double)dst[i] / (long double)src[i]);
}
template <class T> void fAddScalar(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<T*>(d);
    T v;
    std::memcpy(&v, s, sizeof v);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = T((long double)dst[i] + (long double)v);
}
template <class T> void fSubScalar(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<T*>(d);
    T v;
    std::memcpy(&v, s, sizeof v);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = T((long double)dst[i] - (long double)v);
}
template <class T> void fMulScalar(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<T*>(d);
    T v;
    std::memcpy(&v, s, sizeof v);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = T((long double)dst[i] * (long double)v);
}
// Four partial sums, added at the end.
template <class T> long double fSum4(const void* b, int32_t n) {
    const auto* p = static_cast<const T*>(b);
    // Floating-point addition depends on order, so how items are spread over the sums is part of
    // the result. Changing the grouping can change the last digits.
    long double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += p[i];
        s1 += p[i + 1];
        s2 += p[i + 2];
        s3 += p[i + 3];
    }
    for (; i < n; ++i)
        s0 += p[i];
    // The pairing is fixed by the brackets; for n below 4 everything is in s0 and the other three
    // sums are zero.
    return (s0 + s1) + (s2 + s3);
}
// Adds strictly in item order with one sum, so its rounding can differ from the four-sum version
// on the same values.
long double fSum80(const void* b, int32_t n) {
    const auto* p = static_cast<const long double*>(b);
    long double s = 0;
    for (int32_t i = 0; i < n; ++i)
        s += p[i];
    return s;
}
// Squares are formed in long double, so a large float or double item is widened before it is
// multiplied.
template <class T> long double fSumSquares(const void* b, int32_t n) {
    const auto* p = static_cast<const T*>(b);
    long double s = 0;
    for (int32_t i = 0; i < n; ++i)
        s += (long double)p[i] * (long double)p[i];
    return s;
}
template <class T> long double fDot(const void* a, const void* b, int32_t n) {
    const auto* p = static_cast<const T*>(a);
    const auto* q = static_cast<const T*>(b);
    long double s = 0;
    for (int32_t i = 0; i < n; ++i)
        s += (long double)p[i] * (long double)q[i];
    return s;
}
// The product is added before the conversion to T, so factor * src[i] is not first rounded to the
// item type. A factor of 0 still reads every source item, and a NaN or infinity there reaches the
// destination.
template <class T> void fAddScaled(void* d, const void* s, int32_t n, long double factor) {
    auto* dst = static_cast<T*>(d);
    const auto* src = static_cast<const T*>(s);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = T((long double)dst[i] + factor * (long double)src[i]);
}

// ---- packed versions: 8 bytes per step with the carries kept inside each lane

constexpr uint64_t kHigh8 = 0x8080808080808080ull;
// One top bit for each 16-bit lane. The mask passed as h must match the item size, or carries
// would cross between items.
constexpr uint64_t kHigh16 = 0x8000800080008000ull;

// memcpy permits any alignment. Byte order does not matter to callers, because store64 writes the
// word back in the same order.
inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void store64(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, 8);
}
// With the top bit of each lane cleared, a sum cannot leave its lane; the top bits are then added
// without carry by exclusive-or. For the bytes 0xFF + 0x01: 0x7F + 0x01 = 0x80, the exclusive-or
// term is 0x80, and the result is 0x00 with the next lane untouched.
inline uint64_t packedAdd(uint64_t a, uint64_t b, uint64_t h) {
    return ((a & ~h) + (b & ~h)) ^ ((a ^ b) & h);
}
// Setting the top bit of a and clearing that of b means no lane has to borrow from its neighbour;
// the last term then corrects the top bit. For the bytes 0x00 - 0x01: 0x80 - 0x01 = 0x7F, the term
// is 0x80, and the result is 0xFF, which is -1.
inline uint64_t packedSub(uint64_t a, uint64_t b, uint64_t h) {
    return ((a | h) - (b & ~h)) ^ ((a ^ ~b) & h);
}

// The source may be the destination itself, since both words are loaded before the store. Blocks
// that overlap only partly are not suitable, because a whole word is read before its earlier items
// are written.
template <class T, bool Sub> void packedArrays(void* d, const void* s, int32_t n, uint64_t h) {
    auto* dst = static_cast<uint8_t*>(d);
    const auto* src = static_cast<const uint8_t*>(s);
    // 8 items per step for bytes, 4 for 16-bit items.
    constexpr int32_t perStep = 8 / int32_t(sizeof(T));
    int32_t i = 0;
    for (; i + perStep <= n; i += perStep) {
        // The byte offset is computed in size_t because the item index times the item size can
        // exceed int32_t.
        const size_t at = size_t(i) * sizeof(T);
        const uint64_t a = load64(dst + at);
        const uint64_t b = load64(src + at);
        store64(dst + at, Sub ? packedSub(a, b, h) : packedAdd(a, b, h));
    }
    // The remainder is shorter than a word, and a full load or store would run past the block.
    // With 19 bytes, two steps cover 16 and the plain loop does the last 3.
    if (i < n) {
        if (Sub)
            subArrays<T>(dst + size_t(i) * sizeof(T), src + size_t(i) * sizeof(T), n - i);
        else
            addArrays<T>(dst + size_t(i) * sizeof(T), src + size_t(i) * sizeof(T), n - i);
    }
}
template <class T, bool Sub> void packedScalar(void* d, const void* s, int32_t n, uint64_t h) {
    T v;
    std::memcpy(&v, s, sizeof v);
    uint8_t lane[8];
    // Repeats the scalar through all 8 bytes, so each lane of b holds the same value and the array
    // formulas can be used unchanged.
    for (int k = 0; k < 8; k += int(sizeof(T)))
        std::memcpy(lane + k, &v, sizeof(T));
    const uint64_t b = load64(lane);
    auto* dst = static_cast<uint8_t*>(d);
    constexpr int32_t perStep = 8 / int32_t(sizeof(T));
    int32_t i = 0;
    for (; i + perStep <= n; i += perStep) {
        const size_t at = size_t(i) * sizeof(T);
        const uint64_t a = load64(dst + at);
        store64(dst + at, Sub ? packedSub(a, b, h) : packedAdd(a, b, h));
    }
    // The plain loop reads the scalar again through s, so s must not point into the destination
    // block.
    if (i < n) {
        if (Sub)
            subScalar<T>(dst + size_t(i) * sizeof(T), s, n - i);
        else
            addScalar<T>(dst + size_t(i) * sizeof(T), s, n - i);
    }
}

} // namespace

// ---- the named procedures

void AddInt8Arrays(void* d, const void* s, int32_t n) {
    // Wrapping addition and subtraction give the same bits for signed and unsigned items, so the
    // table uses these signed wrappers for the unsigned entries too.
    addArrays<int8_t>(d, s, n);
}
void SubInt8Arrays(void* d, const void* s, int32_t n) {
    subArrays<int8_t>(d, s, n);
}
void AddInt16Arrays(void* d, const void* s, int32_t n) {
    addArrays<int16_t>(d, s, n);
}
void SubInt16Arrays(void* d, const void* s, int32_t n) {
    subArrays<int16_t>(d, s, n);
}
// Does the same work as MulScalarInt16 but fills a separate table entry, and only this entry has a
// packed replacement.
void ScaleInt16Array(void* d, const void* s, int32_t n) {
    mulScalar<int16_t>(d, s, n);
}
void AddInt32Arrays(void* d, const void* s, int32_t n) {
    addArrays<int32_t>(d, s, n);
}
void SubInt32Arrays(void* d, const void* s, int32_t n) {
    subArrays<int32_t>(d, s, n);
}
void AddInt64Arrays(void* d, const void* s, int32_t n) {
    addArrays<int64_t>(d, s, n);
}
void SubInt64Arrays(void* d, const void* s, int32_t n) {
    subArrays<int64_t>(d, s, n);
}
void AddScalarInt8(void* d, const void* s, int32_t n) {
    addScalar<int8_t>(d, s, n);
}
void SubScalarInt8(void* d, const void* s, int32_t n) {
    subScalar<int8_t>(d, s, n);
}
void AddScalarInt16(void* d, const void* s, int32_t n) {
    addScalar<int16_t>(d, s, n);
}
void SubScalarInt16(void* d, const void* s, int32_t n) {
    subScalar<int16_t>(d, s, n);
}
void AddScalarInt32(void* d, const void* s, int32_t n) {
    addScalar<int32_t>(d, s, n);
}
void SubScalarInt32(void* d, const void* s, int32_t n) {
    subScalar<int32_t>(d, s, n);
}
void AddScalarInt64(void* d, const void* s, int32_t n) {
    addScalar<int64_t>(d, s, n);
}
void SubScalarInt64(void* d, const void* s, int32_t n) {
    subScalar<int64_t>(d, s, n);
}
void MulScalarInt8(void* d, const void* s, int32_t n) {
    mulScalar<int8_t>(d, s, n);
}
void DivScalarInt8(void* d, const void* s, int32_t n) {
    // Division, unlike addition, depends on the sign, so signed and unsigned items need their own
    // wrappers: the byte 0xFE divided by 2 is -1 here but 127 in DivScalarUInt8.
    divScalar<int8_t>(d, s, n);
}
void MulScalarUInt8(void* d, const void* s, int32_t n) {
    mulScalar<uint8_t>(d, s, n);
}
void DivScalarUInt8(void* d, const void* s, int32_t n) {
    divScalar<uint8_t>(d, s, n);
}
void MulScalarInt16(void* d, const void* s, int32_t n) {
    mulScalar<int16_t>(d, s, n);
}
void DivScalarInt16(void* d, const void* s, int32_t n) {
    divScalar<int16_t>(d, s, n);
}
void MulScalarUInt16(void* d, const void* s, int32_t n) {
    mulScalar<uint16_t>(d, s, n);
}
void DivScalarUInt16(void* d, const void* s, int32_t n) {
    divScalar<uint16_t>(d, s, n);
}
void MulScalarInt32(void* d, const void* s, int32_t n) {
    mulScalar<int32_t>(d, s, n);
}
void DivScalarInt32(void* d, const void* s, int32_t n) {
    divScalar<int32_t>(d, s, n);
}
void MulScalarUInt32(void* d, const void* s, int32_t n) {
    mulScalar<uint32_t>(d, s, n);
}
void DivScalarUInt32(void* d, const void* s, int32_t n) {
    divScalar<uint32_t>(d, s, n);
}
void MulScalarInt64(void* d, const void* s, int32_t n) {
    mulScalar<int64_t>(d, s, n);
}
void DivScalarInt64(void* d, const void* s, int32_t n) {
    divScalar<int64_t>(d, s, n);
}
int32_t SumInt8(const void* b, int32_t n) {
    return sumUnsigned<int8_t>(b, n);
}
int32_t SumInt16(const void* b, int32_t n) {
    return sumUnsigned<int16_t>(b, n);
}
int32_t SumInt32(const void* b, int32_t n) {
    return sumInt32(b, n);
}
int32_t DotInt16(const void* a, const void* b, int32_t n) {
    return dotInt16(a, b, n);
}

void AddInt8ArraysMmx(void* d, const void* s, int32_t n) {
    // The item type and the mask have to be changed together: int8_t goes with kHigh8 and int16_t
    // with kHigh16.
    packedArrays<int8_t, false>(d, s, n, kHigh8);
}
void SubInt8ArraysMmx(void* d, const void* s, int32_t n) {
    packedArrays<int8_t, true>(d, s, n, kHigh8);
}
void AddInt16ArraysMmx(void* d, const void* s, int32_t n) {
    packedArrays<int16_t, false>(d, s, n, kHigh16);
}
void SubInt16ArraysMmx(void* d, const void* s, int32_t n) {
    packedArrays<int16_t, true>(d, s, n, kHigh16);
}
void AddScalarInt8Mmx(void* d, const void* s, int32_t n) {
    packedScalar<int8_t, false>(d, s, n, kHigh8);
}
void SubScalarInt8Mmx(void* d, const void* s, int32_t n) {
    packedScalar<int8_t, true>(d, s, n, kHigh8);
}
void AddScalarInt16Mmx(void* d, const void* s, int32_t n) {
    packedScalar<int16_t, false>(d, s, n, kHigh16);
}
void SubScalarInt16Mmx(void* d, const void* s, int32_t n) {
    packedScalar<int16_t, true>(d, s, n, kHigh16);
}
// Four 16-bit low-half products per step.
void ScaleInt16ArrayMmx(void* d, const void* s, int32_t n) {
    // Works on unsigned values because only the low 16 bits are kept. For -2 * 3, 65534 * 3 =
    // 196602, whose low 16 bits are 65530, which reads as -6.
    uint16_t v;
    std::memcpy(&v, s, 2);
    auto* dst = static_cast<uint16_t*>(d);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        dst[i] = uint16_t(unsigned(dst[i]) * v);
        dst[i + 1] = uint16_t(unsigned(dst[i + 1]) * v);
        dst[i + 2] = uint16_t(unsigned(dst[i + 2]) * v);
        dst[i + 3] = uint16_t(unsigned(dst[i + 3]) * v);
    }
    // One to three items are left to the plain procedure, which reads the scalar through s once
    // more, so s must lie outside the destination.
    if (i < n)
        ScaleInt16Array(dst + i, s, n - i);
}
// Multiply-and-add of signed pairs, two pairs per partial sum.
int32_t DotInt16Mmx(const void* a, const void* b, int32_t n) {
    const auto* p = static_cast<const int16_t*>(a);
    const auto* q = static_cast<const int16_t*>(b);
    uint32_t lo = 0, hi = 0;
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        // Each product is made unsigned before the pair is added, since two products of -32768 *
        // -32768 sum to 2147483648, one more than int32_t can hold.
        lo += uint32_t(int32_t(p[i]) * q[i]) + uint32_t(int32_t(p[i + 1]) * q[i + 1]);
        hi += uint32_t(int32_t(p[i + 2]) * q[i + 2]) + uint32_t(int32_t(p[i + 3]) * q[i + 3]);
    }
    // All sums wrap modulo 2^32, so splitting them into two halves gives the same total as the
    // plain loop.
    uint32_t total = lo + hi;
    if (i < n)
        total += uint32_t(DotInt16(p + i, q + i, n - i));
    return int32_t(total);
}

// Has to cover the whole table: VectProcTable starts from null pointers, so an entry added to the
// structure but not here would be null when called.
void InitPlainVectProcs(TVectProcTable& t) {
    t.Int8Add = t.UInt8Add = AddInt8Arrays;
    t.Int8Sub = t.UInt8Sub = SubInt8Arrays;
    t.Int16Add = t.UInt16Add = AddInt16Arrays;
    t.Int16Sub = t.UInt16Sub = SubInt16Arrays;
    t.Int16Scale = ScaleInt16Array;
    t.Int32Add = t.UInt32Add = AddInt32Arrays;
    t.Int32Sub = t.UInt32Sub = SubInt32Arrays;
    t.Int64Add = AddInt64Arrays;
    t.Int64Sub = SubInt64Arrays;
    t.Int8AddScalar = t.UInt8AddScalar = AddScalarInt8;
    t.Int8SubScalar = t.UInt8SubScalar = SubScalarInt8;
    t.Int16AddScalar = t.UInt16AddScalar = AddScalarInt16;
    t.Int16SubScalar = t.UInt16SubScalar = SubScalarInt16;
    t.Int32AddScalar = t.UInt32AddScalar = AddScalarInt32;
    t.Int32SubScalar = t.UInt32SubScalar = SubScalarInt32;
    t.Int64AddScalar = AddScalarInt64;
    t.Int64SubScalar = SubScalarInt64;
    t.Float32Mul = fMul<float>;
    t.Float64Mul = fMul<double>;
    t.Float80Mul = fMul<long double>;
    t.Float32Div = fDiv<float>;
    t.Float64Div = fDiv<double>;
    t.Float80Div = fDiv<long double>;
    // Multiplication and division by a scalar are assigned separately for signed and unsigned
    // items, unlike the shared entries above.
    t.Int8MulScalar = MulScalarInt8;
    t.Int8DivScalar = DivScalarInt8;
    t.UInt8MulScalar = MulScalarUInt8;
    t.UInt8DivScalar = DivScalarUInt8;
    t.Int16MulScalar = MulScalarInt16;
    t.Int16DivScalar = DivScalarInt16;
    t.UInt16MulScalar = MulScalarUInt16;
    t.UInt16DivScalar = DivScalarUInt16;
    t.Int32MulScalar = MulScalarInt32;
    t.Int32DivScalar = DivScalarInt32;
    t.UInt32MulScalar = MulScalarUInt32;
    t.UInt32DivScalar = DivScalarUInt32;
    t.Int64MulScalar = MulScalarInt64;
    t.Int64DivScalar = DivScalarInt64;
    t.Float32Add = fAdd<float>;
    t.Float32Sub = fSub<float>;
    t.Float64Add = fAdd<double>;
    t.Float64Sub = fSub<double>;
    t.Float80Add = fAdd<long double>;
    t.Float80Sub = fSub<long double>;
    t.Float32AddScalar = fAddScalar<float>;
    t.Float32SubScalar = fSubScalar<float>;
    t.Float64AddScalar = fAddScalar<double>;
    t.Float64SubScalar = fSubScalar<double>;
    t.Float80AddScalar = fAddScalar<long double>;
    t.Float80SubScalar = fSubScalar<long double>;
    t.Float32MulScalar = fMulScalar<float>;
    t.Float64MulScalar = fMulScalar<double>;
    t.Float80MulScalar = fMulScalar<long double>;
    // The signed and unsigned entries share one procedure, so they return identical totals for the
    // same bytes.
    t.Int8Sum = t.UInt8Sum = SumInt8;
    t.Int16Sum = t.UInt16Sum = SumInt16;
    t.Int32Sum = t.UInt32Sum = SumInt32;
    t.Int16Dot = DotInt16;
    t.Float32Sum = fSum4<float>;
    t.Float64Sum = fSum4<double>;
    t.Float80Sum = fSum80;
    t.Float32SumSquares = fSumSquares<float>;
    t.Float64SumSquares = fSumSquares<double>;
    t.Float80SumSquares = fSumSquares<long double>;
    t.Float32Dot = fDot<float>;
    t.Float64Dot = fDot<double>;
    t.Float80Dot = fDot<long double>;
    t.Float32AddScaled = fAddScaled<float>;
    t.Float64AddScaled = fAddScaled<double>;
    t.Float80AddScaled = fAddScaled<long double>;
}

// Expects a table already filled by InitPlainVectProcs, as it touches only some entries. Without
// MMX it leaves the table as it was; the 32-bit, 64-bit and floating-point entries stay plain in
// either case.
void InstallMmxVectProcs(TVectProcTable& t, bool hasMmx) {
    if (!hasMmx)
        return;
    t.Int8Add = t.UInt8Add = AddInt8ArraysMmx;
    t.Int8Sub = t.UInt8Sub = SubInt8ArraysMmx;
    t.Int16Add = t.UInt16Add = AddInt16ArraysMmx;
    t.Int16Sub = t.UInt16Sub = SubInt16ArraysMmx;
    t.Int16Scale = ScaleInt16ArrayMmx;
    t.Int8AddScalar = t.UInt8AddScalar = AddScalarInt8Mmx;
    t.Int8SubScalar = t.UInt8SubScalar = SubScalarInt8Mmx;
    t.Int16AddScalar = t.UInt16AddScalar = AddScalarInt16Mmx;
    t.Int16SubScalar = t.UInt16SubScalar = SubScalarInt16Mmx;
    t.Int16Dot = DotInt16Mmx;
}

const TVectProcTable& VectProcTable() {
    // A local static is initialised once even when several threads make the first call together,
    // so the table can be read later without locking.
    static const TVectProcTable table = [] {
        TVectProcTable t{};
        InitPlainVectProcs(t);
        // Must follow the plain fill, which would otherwise overwrite the packed entries.
        InstallMmxVectProcs(t, CpuInfo().Mmx);
        return t;
    }();
    return table;
}

// Bits do not affect one another in a logical operation, so four bytes can be combined as one word
// with no lane masks. memcpy allows unaligned blocks, and the same block may be passed twice.
void AndByteArrays(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<uint8_t*>(d);
    const auto* src = static_cast<const uint8_t*>(s);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t a, b;
        std::memcpy(&a, dst + i, 4);
        std::memcpy(&b, src + i, 4);
        a &= b;
        std::memcpy(dst + i, &a, 4);
    }
    // Finishes the last one to three bytes; with n = 7, one word is followed by three single
    // bytes.
    for (; i < n; ++i)
        dst[i] &= src[i];
}

void OrByteArrays(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<uint8_t*>(d);
    const auto* src = static_cast<const uint8_t*>(s);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t a, b;
        std::memcpy(&a, dst + i, 4);
        std::memcpy(&b, src + i, 4);
        a |= b;
        std::memcpy(dst + i, &a, 4);
    }
    for (; i < n; ++i)
        dst[i] |= src[i];
}

// Passing the same block as source and destination clears it.
void XorByteArrays(void* d, const void* s, int32_t n) {
    auto* dst = static_cast<uint8_t*>(d);
    const auto* src = static_cast<const uint8_t*>(s);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t a, b;
        std::memcpy(&a, dst + i, 4);
        std::memcpy(&b, src + i, 4);
        a ^= b;
        std::memcpy(dst + i, &a, 4);
    }
    for (; i < n; ++i)
        dst[i] ^= src[i];
}

void NotBoolArray(void* block, int32_t n) {
    auto* p = static_cast<uint8_t*>(block);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t a;
        std::memcpy(&a, p + i, 4);
        // Flips the lowest bit of each of the four bytes. A byte other than 0 or 1 keeps its
        // remaining bits, so 0xFF becomes 0xFE and is still nonzero; the block should therefore
        // hold only 0 and 1.
        a ^= 0x01010101u;
        std::memcpy(p + i, &a, 4);
    }
    for (; i < n; ++i)
        p[i] ^= 1;
}
