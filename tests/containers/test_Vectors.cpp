/*
 * Tests growable vectors of numbers, pointers and booleans, together with the table of array
 * procedures and the processor detection behind its packed versions. Number vectors come in a
 * direct form (V8, V32, VF) and a generic form (G8, G32, GF), and several tests run the same
 * operation on both to show that they agree. Contents are widened to long double so that one
 * comparison serves each item type. Errors are compared by full text, which also fixes the
 * reported class name and offending size.
 */
#include "Boolv.h"
#include "CheckCPU.h"
#include "NumberVectors.h"
#include "Pointerv.h"
#include "VectProc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {
// Catches just the vector error type, so a stream error raised during a vector operation escapes
// and fails the test. A null string means nothing was raised.
template <class F> QString vectorError(F f) {
    try {
        f();
    } catch (const EVectorError& e) {
        return e.Message();
    }
    return QString();
}

using V8 = UInt8v::TNumberVector;
using G8 = UInt8g::TGenericNumberVector;
using V32 = Int32v::TNumberVector;
using G32 = Int32g::TGenericNumberVector;
using VF = F64v::TNumberVector;
using GF = F64g::TGenericNumberVector;

// Long double holds 8-bit and 32-bit integers and doubles exactly, so widening hides no
// difference.
template <class V> std::vector<long double> items(const V& v) {
    std::vector<long double> out;
    for (int32_t i = 0; i < v.Count(); ++i)
        out.push_back((long double)v.Get(i));
    return out;
}
} // namespace

// ---- core growth and shrink rules

TEST(VectorCore, GrowthByAppending) {
    V32 v(0, 0);
    EXPECT_EQ(v.Capacity(), 0);
    EXPECT_EQ(v.Data(), nullptr);
    std::vector<int32_t> caps;
    for (int i = 0; i < 30; ++i) {
        v.Insert(v.Count(), i);
        // Records a capacity only when it changes, leaving the sequence of growth steps.
        if (caps.empty() || caps.back() != v.Capacity())
            caps.push_back(v.Capacity());
    }
    // Growth goes by 4 up to 12 and then by 16. Steps of 16 carried on from 44 would give 108 for
    // 97 items, so the 120 below shows that larger vectors grow by more.
    EXPECT_EQ(caps, (std::vector<int32_t>{4, 8, 12, 28, 44}));
    for (int i = 30; i < 97; ++i)
        v.Insert(v.Count(), i);
    EXPECT_EQ(v.Capacity(), 120);
}

TEST(VectorCore, SetCountFillsDefaultsAndReleases) {
    V32 v(0, -1);
    v.SetCount(5);
    // Capacity is rounded up to a multiple of four: 5 items give 8, and 3 items give 4.
    EXPECT_EQ(v.Capacity(), 8);
    EXPECT_EQ(items(v), (std::vector<long double>{-1, -1, -1, -1, -1}));
    v.Set(3, 7);
    v.SetCount(3);
    EXPECT_EQ(v.Capacity(), 4);
    v.SetCount(4);
    // The slot held 7 before the vector shrank; growing again must refill it with the default
    // instead of exposing the old value.
    EXPECT_EQ(v.Get(3), -1);
    EXPECT_EQ(vectorError([&] { v.SetCount(-2); }), "Class TNumberVector: Wrong vector size (-2)");
}

TEST(VectorCore, SetCapacityBelowCountFails) {
    V32 v(3, 1);
    EXPECT_EQ(vectorError([&] { v.SetCapacity(2); }), "Class TNumberVector: Wrong vector size (2)");
    // The failed call must leave both count and capacity untouched.
    EXPECT_EQ(v.Count(), 3);
    EXPECT_EQ(v.Capacity(), 4);
    // The message reports bytes, not items: 300000000 * 4 = 1200000000. That still fits a signed
    // 32-bit value but is over the vector's own limit.
    EXPECT_EQ(vectorError([&] { v.SetCapacity(300000000); }),
              "Class TNumberVector: Data too large (1200000000)");
    // Three items already occupy the smallest rounded capacity, so packing changes nothing.
    v.Pack();
    EXPECT_EQ(v.Capacity(), 4);
}

TEST(VectorCore, DeleteShrinksOnlyPastAQuarter) {
    struct Case {
        int count;
        int capacityAfter;
    };
    // After the deletion, 19 items leave 9 of 28 slots spare, more than a quarter (7), and the
    // capacity drops to 20. With 21 items exactly 7 are spare, which is not enough to shrink.
    for (const Case c : {Case{20, 20}, Case{22, 28}}) {
        V32 v(0, 0);
        v.SetCapacity(28);
        for (int i = 0; i < c.count; ++i)
            v.Insert(i, i);
        ASSERT_EQ(v.Capacity(), 28);
        v.Delete(0);
        EXPECT_EQ(v.Count(), c.count - 1);
        EXPECT_EQ(v.Capacity(), c.capacityAfter);
        EXPECT_EQ(v.Get(0), 1);
    }
    V32 v(10, 5);
    // A zero length is a valid request that does nothing.
    v.DeleteRange(2, 0);
    EXPECT_EQ(v.Count(), 10);
    v.DeleteRange(2, 7);
    EXPECT_EQ(v.Count(), 3);
    EXPECT_EQ(v.Capacity(), 4);
}

TEST(VectorCore, CopyRangeOverlapAndAssignErrors) {
    V32 v(0, 0);
    for (int i = 0; i < 5; ++i)
        v.Insert(i, i);
    // The last two arguments are the first and last source index, both included, so items 0..3
    // land on 1..4. The ranges overlap; a plain ascending copy would spread the first 0 over the
    // whole vector.
    v.CopyRange(1, v, 0, 3);
    EXPECT_EQ(items(v), (std::vector<long double>{0, 0, 1, 2, 3}));
    // Two items written at index 6 extend the vector to 8, past its old end at 5.
    v.CopyRange(6, v, 0, 1);
    EXPECT_EQ(v.Count(), 8);
    V8 bytes(2, 0);
    EXPECT_EQ(vectorError([&] { v.Assign(bytes); }), "Class TNumberVector: Assign error");
    EXPECT_EQ(vectorError([&] { v.CopyRange(0, bytes, 0, 0); }),
              "Class TNumberVector: Assign error");
    // Comparing vectors of different item types raises an error; it does not just answer false.
    EXPECT_EQ(vectorError([&] { v.EqualTo(bytes); }), "Class TNumberVector: Incompatible classes");
}

TEST(VectorCore, StreamRoundTripAndRefusals) {
    V32 v(3, 9);
    v.Set(1, -4);
    TVMemStream s;
    v.WriteToStream(s);
    // The layout is a count and an item size of 4 bytes each, then three items, then the default
    // value.
    EXPECT_EQ(s.Size(), 8 + 12 + 4);
    EXPECT_EQ(v.StreamSize(), 24);
    s.Seek(0);
    // The target starts with another count and another default, so both must come from the stream.
    V32 w(1, 0);
    w.ReadFromStream(s);
    EXPECT_TRUE(w.EqualTo(v));
    EXPECT_EQ(w.DefaultValue(), 9);

    // Stored item size 1 into a 4-byte vector; a count beyond the stream.
    struct Case {
        int32_t count, itemSize;
        const char* message;
        bool streamError;
    };
    // After the header just 4 bytes remain. The count 0x40000000 times 4 is 2^32, which wraps to 0
    // in 32 bits, so an unguarded product would pass for an empty vector.
    const Case cases[] = {
        {3, 1, "Class TNumberVector: Wrong vector size (1)", false},
        {3, 8, "Class TNumberVector: Wrong vector size (8)", false},
        {1000, 4, "Class TVMemStream:\r\nRead after end error", true},
        {0x40000000, 4, "Class TVMemStream:\r\nRead after end error", true},
    };
    for (const Case& c : cases) {
        TVMemStream bad;
        bad.WriteInt32(c.count);
        bad.WriteInt32(c.itemSize);
        bad.WriteInt32(1);
        bad.Seek(0);
        V32 x(0, 0);
        try {
            x.ReadFromStream(bad);
            ADD_FAILURE();
        } catch (const EVectorError& e) {
            // A wrong item size is the vector's own error, while missing data is reported by the
            // stream; the flag checks that the right one spoke.
            EXPECT_FALSE(c.streamError);
            EXPECT_EQ(e.Message(), c.message);
        } catch (const EVStream& e) {
            EXPECT_TRUE(c.streamError);
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(VectorSort, QuicksortAndCompanion) {
    V32 v(0, 0);
    for (int x : {3, 1, 2, 1})
        v.Insert(v.Count(), x);
    v.Sort();
    EXPECT_EQ(items(v), (std::vector<long double>{1, 1, 2, 3}));
    v.SortDesc();
    EXPECT_EQ(items(v), (std::vector<long double>{3, 2, 1, 1}));
    V32 keys(0, 0);
    TPointerVector companion;
    int a, b, c;
    for (int x : {3, 1, 2})
        keys.Insert(keys.Count(), x);
    companion.Add(&a);
    companion.Add(&b);
    companion.Add(&c);
    // The companion's items follow each exchange of keys: 3, 1, 2 paired with a, b, c become 1, 2,
    // 3 paired with b, c, a.
    keys.SortWith(companion);
    EXPECT_EQ(items(keys), (std::vector<long double>{1, 2, 3}));
    EXPECT_EQ(companion.Item(0), &b);
    EXPECT_EQ(companion.Item(1), &c);
    EXPECT_EQ(companion.Item(2), &a);
    // Sorting and reversing must cope with zero items.
    V32 empty(0, 0);
    empty.Sort();
    empty.Reverse();
    EXPECT_EQ(empty.Count(), 0);
}

TEST(VectorSort, CountingSortMatchesQuicksort) {
    std::mt19937 rng(3);
    // The sizes 20 and 21 sit on either side of the switch to the counting sort, 64 is already a
    // multiple of four, and 1001 guarantees many repeated bytes.
    for (int n : {20, 21, 64, 1001}) {
        V8 fast(0, 0);
        G8 slow(0, 0);
        for (int i = 0; i < n; ++i) {
            const uint8_t x = uint8_t(rng());
            fast.Insert(i, x);
            slow.Insert(i, x);
        }
        for (bool desc : {false, true}) {
            desc ? fast.SortDesc() : fast.Sort();
            desc ? slow.SortDesc() : slow.Sort();
            EXPECT_EQ(items(fast), items(slow)) << n;
            if (n > 20) { // the counting sort leaves exactly the rounded count
                // Rounding up to a multiple of four gives 24 for 21 items, 64 for 64 and 1004 for
                // 1001.
                EXPECT_EQ(fast.Capacity(), (n + 3) / 4 * 4);
            }
        }
        // Appending shows that the sorted vector can still grow; at 64 items there is no spare
        // slot left.
        fast.Insert(fast.Count(), 255);
        EXPECT_EQ(fast.Get(n), 255);
    }
}

TEST(PointerVector, MoveFindAndErrors) {
    int p, q, r;
    struct Case {
        int from, to;
        std::vector<int*> result;
    };
    // The target is the item's final index, so moving 0 to 2 shifts the other two down by one.
    for (const Case& c :
         {Case{0, 2, {&q, &r, &p}}, Case{2, 0, {&r, &p, &q}}, Case{1, 1, {&p, &q, &r}}}) {
        TPointerVector v;
        v.Add(&p);
        v.Add(&q);
        v.Add(&r);
        v.Move(c.from, c.to);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(v.Item(i), c.result[size_t(i)]);
    }
    TPointerVector v;
    v.Add(&p);
    v.Add(&q);
    EXPECT_EQ(v.IndexOf(&r), -1);
    // A negative start is treated as 0.
    EXPECT_EQ(v.IndexFrom(-4, &p), 0);
    // The source grows while it is being appended to, so the original count of 2 has to bound the
    // copy; the result is p, q, p, q.
    v.Concat(v);
    EXPECT_EQ(v.Count(), 4);
    EXPECT_EQ(v.Item(3), &q);
    TVMemStream s;
    // Pointers cannot be stored, so both stream directions refuse.
    EXPECT_EQ(vectorError([&] { v.WriteToStream(s); }),
              "Class TPointerVector: Method not applicable");
    EXPECT_EQ(vectorError([&] { v.ReadFromStream(s); }),
              "Class TPointerVector: Method not applicable");
    V32 numbers(2, 0);
    EXPECT_EQ(vectorError([&] { v.Assign(numbers); }), "Class TPointerVector: Assign error");
    // The default of a pointer vector is null; the count stays as it was.
    v.SetToDefault();
    EXPECT_EQ(v.Count(), 4);
    EXPECT_EQ(v.Item(0), nullptr);
}

// ---- number vectors

TEST(NumberVector8, WrappingArithmeticTable) {
    struct Case {
        const char* name;
        std::vector<uint8_t> start;
        // Operations take the generic type, which the direct vector can be passed as, so one
        // lambda serves both forms.
        std::function<void(G8&)> op;
        std::vector<long double> result;
    };
    // Results keep the low 8 bits: 250 + 10 = 260 gives 4, 5 - 10 gives 251, and 100 * 3 = 300
    // gives 44. Division is unsigned, so 200 / 3 is 66; read as signed, 200 would be -56.
    const std::vector<Case> cases = {
        {"add scalar wraps", {250, 5}, [](G8& v) { v.AddScalar(10); }, {4, 15}},
        {"sub scalar wraps", {5}, [](G8& v) { v.SubScalar(10); }, {251}},
        {"mul scalar keeps low bits", {100}, [](G8& v) { v.MulScalar(3); }, {44}},
        {"div scalar unsigned", {200}, [](G8& v) { v.DivScalar(3); }, {66}},
        {"progression wraps",
         {0, 0, 0, 0},
         [](G8& v) { v.ArithmeticProgression(250, 3); },
         {250, 253, 0, 3}},
        {"items",
         {10},
         [](G8& v) {
             // 10 + 250 wraps to 4, and setting bit 0 then makes 5.
             v.IncItem(0, 250);
             v.OrItem(0, 1);
         },
         {5}},
        {"not item", {0x0F}, [](G8& v) { v.NotItem(0); }, {0xF0}},
    };
    for (const Case& c : cases) {
        for (bool direct : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (direct ? " direct" : " generic"));
            std::unique_ptr<G8> v =
                direct ? std::make_unique<V8>(0, 0) : std::make_unique<G8>(0, 0);
            for (uint8_t x : c.start)
                v->Insert(v->Count(), x);
            c.op(*v);
            EXPECT_EQ(items(*v), c.result);
        }
    }
}

TEST(NumberVector8, DefaultsStreamTotalsAndSearch) {
    V8 v(3, 7);
    v.SetCount(5);
    EXPECT_EQ(items(v), (std::vector<long double>{7, 7, 7, 7, 7}));
    TVMemStream s;
    v.WriteToStream(s);
    // Items and default value take one byte each here, and the default comes last.
    EXPECT_EQ(s.Size(), 8 + 5 + 1);
    EXPECT_EQ(s.Memory()[s.Size() - 1], 7);
    V8 sq(2, 200);
    // 2 * 200 * 200 = 80000 shows that totals are gathered in a wider type than the items.
    EXPECT_EQ(sq.SumOfSquares(), 80000);
    EXPECT_EQ(sq.Sum(), 400);
    V8 a(1, 255), b(1, 255);
    EXPECT_EQ(a.DotProduct(b), 65025);
    V8 m(0, 0);
    for (int x : {5, 2, 9, 2})
        m.Insert(m.Count(), uint8_t(x));
    uint8_t value = 0;
    // The minimum 2 occurs at indexes 1 and 3; the first one is returned and its value goes to the
    // second argument.
    EXPECT_EQ(m.MinFrom(1, value), 1);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(m.Max(), 9);
    // Starts outside the vector are clamped: -5 searches forward from 0, and 99 searches backward
    // from the last item.
    EXPECT_EQ(m.IndexFrom(-5, 2), 1);
    EXPECT_EQ(m.LastIndexFrom(99, 2), 3);
    EXPECT_EQ(m.NumberOfValues(2), 2);
    uint8_t big = 255, one = 1;
    V8 cmp(1, 255);
    // Comparison is unsigned; as a signed byte 255 would be -1 and the result would flip.
    EXPECT_EQ(cmp.Compare(0, &one), 1);
    EXPECT_EQ(cmp.Compare(0, &big), 0);
    V8 empty(0, 0);
    EXPECT_EQ(vectorError([&] { empty.Min(); }), "Class TNumberVector: Wrong vector size (0)");
    EXPECT_EQ(vectorError([&] { empty.MaxFrom(0, value); }),
              "Class TNumberVector: Wrong vector size (0)");
}

TEST(NumberVector8, MixedMembersUseGenericForm) {
    V8 bytes(2, 1);
    V32 words(2, 0x1FF);
    // The sum 1 + 0xFF is 0x100, of which the low byte 0 is kept.
    bytes.AddVector(words); // 0x1FF truncated to 0xFF
    EXPECT_EQ(items(bytes), (std::vector<long double>{0, 0}));
    V32 shortOne(1, 1);
    V8 longer(3, 1);
    // The argument must not be shorter than the vector it is added to, and the message names the
    // argument's size.
    EXPECT_EQ(vectorError([&] { longer.AddVector(shortOne); }),
              "Class TNumberVector: Wrong vector size (1)");
    TPointerVector notNumbers;
    EXPECT_EQ(vectorError([&] { longer.AddVector(notNumbers); }),
              "Class TNumberVector: Incompatible classes");
}

TEST(NumberVector32, SignedArithmeticAndDivision) {
    V32 v(1, -7);
    v.DivScalar(2);
    // Division truncates toward zero; an arithmetic shift would give -4 instead.
    EXPECT_EQ(v.Get(0), -3);
    int32_t one = 1;
    V32 neg(1, -1);
    EXPECT_EQ(neg.Compare(0, &one), -1);
    V32 minv(1, INT32_MIN);
    minv.DivScalar(-1); // wraps instead of faulting
    EXPECT_EQ(minv.Get(0), INT32_MIN);
    G32 gmin(1, INT32_MIN);
    // The item form returns the new value and wraps in the same way.
    EXPECT_EQ(gmin.DivItem(0, -1), INT32_MIN);
    V32 big(2, 0x40000000);
    // Twice 0x40000000 is 2^31, one more than the largest signed 32-bit value.
    EXPECT_EQ(big.Sum(), INT32_MIN); // wraps
}

TEST(NumberVectors, DivisionByZeroRaisesAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<void()> op;
        std::function<long double()> firstItem;
    };
    // Shared pointers are copied into the lambdas, so the operation and its check look at the same
    // vector.
    auto v8 = std::make_shared<V8>(3, 90);
    auto g8 = std::make_shared<G8>(3, 90);
    auto v32 = std::make_shared<V32>(3, 90);
    auto g32 = std::make_shared<G32>(3, 90);
    auto divisors = std::make_shared<V32>(3, 3);
    // The zero comes last on purpose: dividing item by item would already have turned the first 90
    // into 30 before meeting it. Finding 90 afterwards proves that the divisors are checked first.
    divisors->Set(2, 0);
    const std::vector<Case> cases = {
        {"8-bit direct scalar", [=] { v8->DivScalar(0); }, [=] { return v8->Get(0); }},
        {"8-bit generic scalar", [=] { g8->DivScalar(0); }, [=] { return g8->Get(0); }},
        {"32-bit direct scalar", [=] { v32->DivScalar(0); }, [=] { return v32->Get(0); }},
        {"32-bit generic scalar", [=] { g32->DivScalar(0); }, [=] { return g32->Get(0); }},
        {"32-bit vector with a zero", [=] { v32->DivVector(*divisors); },
         [=] { return v32->Get(0); }},
        {"8-bit item", [=] { v8->DivItem(0, 0); }, [=] { return v8->Get(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString msg = vectorError(c.op);
        // The class name differs between the forms, so just the ending is compared.
        EXPECT_TRUE(msg.endsWith(": Division by zero")) << msg.toStdString();
        EXPECT_EQ(c.firstItem(), 90);
    }
    int32_t zero = 0;
    int32_t data[2] = {5, 6};
    // The table procedure checks its divisor itself, without a vector around it.
    EXPECT_EQ(vectorError([&] { VectProcTable().Int32DivScalar(data, &zero, 2); }),
              "Class TVectProcTable: Division by zero");
    EXPECT_EQ(data[0], 5);
    VectProcTable().Int32DivScalar(data, &zero, 0); // nothing to divide
}

TEST(NumberVectorF64, FloatMember) {
    VF v(3, 1.7e308);
    EXPECT_EQ(v.Get(2), 1.7e308);
    TVMemStream s;
    v.WriteToStream(s);
    EXPECT_EQ(s.Size(), 8 + 24 + 8);
    VF z(0, 0);
    z.Insert(0, 0.0);
    z.Insert(1, -0.0);
    z.Insert(2, 1.0);
    // Values are matched as numbers, so +0 and -0 both count.
    EXPECT_EQ(z.NumberOfValues(0.0), 2);
    EXPECT_EQ(z.IndexFrom(-5, -0.0), 0);
    VF empty(0, 0);
    EXPECT_EQ(vectorError([&] { empty.Min(); }), "Class TNumberVector: Wrong vector size (0)");
    VF prog(10, 0);
    prog.ArithmeticProgression(0, 0.1);
    double expected = 0;
    // Mirrors the progression: each term is the previous one plus the step, added in long double
    // and rounded to double before the next. The rounding error builds up, so term 9 is not
    // exactly 0.9.
    for (int i = 0; i < 9; ++i)
        expected = double((long double)expected + (long double)0.1);
    EXPECT_EQ(prog.Get(9), (long double)expected);
    EXPECT_NE(prog.Get(9), 0.9L);
    VF third(1, 1);
    third.DivScalar(3);
    // Dividing by a scalar is done by multiplying with its reciprocal, rounded to double first;
    // the expected value repeats those steps because a true division may round differently.
    EXPECT_EQ(third.Get(0), (long double)(1.0 * double(1.0L / 3)));
    VF pos(1, 0.0), negz(1, -0.0);
    GF gneg(1, -0.0);
    // Two direct vectors are compared by representation, where +0 and -0 differ. Against a generic
    // vector the values are compared as numbers and are equal.
    EXPECT_FALSE(pos.EqualTo(negz));
    EXPECT_TRUE(pos.EqualTo(gneg));
    VF a(3, 2), b(3, 4);
    EXPECT_EQ(a.DotProduct(b), 24);
    // These steps build on each other: 2 + 0.5 * 4 = 4, then 4 / 4 = 1. Each item is then 3 away
    // from b, giving 3 * 9 = 27 squared and 3 * 3 = 9 absolute.
    a.AddScaled(0.5, b);
    EXPECT_EQ(a.Get(1), 4);
    a.DivVector(b);
    EXPECT_EQ(a.Get(0), 1);
    EXPECT_EQ(a.SqrDistance(b), 27);
    EXPECT_EQ(a.AbsDistance(b), 9);
    double nan = std::nan("");
    VF withNan(0, 0);
    withNan.Insert(0, 5);
    withNan.Insert(1, nan);
    EXPECT_TRUE(std::isnan((double)withNan.Min())); // unordered takes the minimum
    // The same NaN does not displace the maximum, so the two results treat it differently.
    EXPECT_EQ(withNan.Max(), 5);
}

// ---- Boolean vector

TEST(BoolVector, OperationsAndErrors) {
    TBoolVector v(4, true);
    EXPECT_EQ(v.NumberOfTrue(), 4);
    v.NotVector();
    EXPECT_EQ(v.NumberOfTrue(), 0);
    struct Case {
        std::vector<bool> a, b;
        // Selects the operation: 0 for and, 1 for or, 2 for exclusive or.
        int op;
        std::vector<uint8_t> result;
    };
    const Case cases[] = {
        {{1, 1, 0}, {1, 0, 0}, 0, {1, 0, 0}},
        {{1, 0, 0}, {0, 0, 1}, 1, {1, 0, 1}},
        {{1, 1, 0}, {1, 0, 0}, 2, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        TBoolVector a(0, false), b(0, false);
        for (size_t i = 0; i < c.a.size(); ++i) {
            a.Insert(int32_t(i), c.a[i]);
            b.Insert(int32_t(i), c.b[i]);
        }
        c.op == 0 ? a.AndVector(b) : c.op == 1 ? a.OrVector(b) : a.XorVector(b);
        for (size_t i = 0; i < c.result.size(); ++i)
            EXPECT_EQ(a.Byte(int32_t(i)), c.result[i]);
    }
    TBoolVector one(1, true);
    one.XorItem(0, 1);
    EXPECT_EQ(one.Byte(0), 0);
    VF floats(1, 0);
    EXPECT_EQ(vectorError([&] { one.Assign(floats); }), "Class TBoolVector: Assign error");
    EXPECT_EQ(vectorError([&] { one.EqualTo(floats); }), "Class TBoolVector: Incompatible classes");
    TBoolVector three(3, true);
    // As with numbers, a shorter argument is refused and its size is reported.
    EXPECT_EQ(vectorError([&] { three.AndVector(one); }),
              "Class TBoolVector: Wrong vector size (1)");
    TVMemStream s;
    three.WriteToStream(s);
    // Each boolean takes one byte, as does the default value at the end.
    EXPECT_EQ(s.Size(), 8 + 3 + 1);
    s.Seek(0);
    // Starts with the opposite default, so the final check shows that it was restored from the
    // stream.
    TBoolVector back(0, false);
    back.ReadFromStream(s);
    EXPECT_TRUE(back.EqualTo(three));
    EXPECT_TRUE(back.DefaultValue());
}

// ---- procedure table and processor detection

namespace {
// Stands for a processor that cannot answer identification queries at all.
bool noCpuId(uint32_t, TCpuIdRegs&) {
    return false;
}
bool fakeCpu(uint32_t leaf, TCpuIdRegs& r) {
    if (leaf == 0) {
        // The vendor text is spread over ebx, edx and ecx in that order, four characters each.
        std::memcpy(&r.ebx, "Genu", 4);
        std::memcpy(&r.edx, "ineI", 4);
        std::memcpy(&r.ecx, "ntel", 4);
    } else if (leaf == 1) {
        // Bit 23 of edx in leaf 1 reports MMX; bit 31 of edx in leaf 0x80000001 reports 3DNow.
        r.edx = 1u << 23;
    } else if (leaf == 0x80000001u) {
        r.edx = 1u << 31;
    }
    return true;
}
bool fakeCpuNoMmx(uint32_t leaf, TCpuIdRegs& r) {
    // Without MMX the detection must stop before the extended leaf, so a query for it fails the
    // test on the spot.
    if (leaf == 0x80000001u)
        ADD_FAILURE() << "extended leaf asked without MMX";
    if (leaf == 1) {
        r.edx = 0;
        return true;
    }
    return fakeCpu(leaf, r);
}
} // namespace

TEST(CpuDetection, Cases) {
    const TCpuInfo none = DetectCpuFeatures(noCpuId);
    // The fallback is padded to 12 characters, the length of a real vendor text.
    EXPECT_STREQ(none.Vendor, "Unknown CPU ");
    EXPECT_FALSE(none.Mmx);
    const TCpuInfo fake = DetectCpuFeatures(fakeCpu);
    EXPECT_STREQ(fake.Vendor, "GenuineIntel");
    EXPECT_TRUE(fake.Mmx);
    EXPECT_TRUE(fake.Has3DNow);
    const TCpuInfo noMmx = DetectCpuFeatures(fakeCpuNoMmx);
    EXPECT_FALSE(noMmx.Mmx);
    EXPECT_FALSE(noMmx.Has3DNow);
#if defined(__x86_64__)
    // MMX belongs to the x86-64 baseline, so real detection must find it there.
    EXPECT_TRUE(CpuInfo().Mmx);
    EXPECT_STRNE(CpuInfo().Vendor, "Unknown CPU ");
#endif
}

TEST(VectProc, PackedVersionsEqualPlainOnes) {
    TVectProcTable plain{}, packed{};
    InitPlainVectProcs(plain);
    InitPlainVectProcs(packed);
    // Both tables are first filled with plain procedures; installing with false must leave them in
    // place, and true replaces them.
    InstallMmxVectProcs(packed, false);
    EXPECT_EQ(packed.Int8Add, plain.Int8Add);
    InstallMmxVectProcs(packed, true);
    EXPECT_NE(packed.Int8Add, plain.Int8Add);
    std::mt19937 rng(11);
    using ArrayEntry = TVectArrayProc TVectProcTable::*;
    using ScalarEntry = TVectScalarProc TVectProcTable::*;
    // Pointers to members let one loop run the same table entry in both tables.
    const ArrayEntry arrays[] = {&TVectProcTable::Int8Add,   &TVectProcTable::Int8Sub,
                                 &TVectProcTable::UInt8Add,  &TVectProcTable::UInt8Sub,
                                 &TVectProcTable::Int16Add,  &TVectProcTable::Int16Sub,
                                 &TVectProcTable::UInt16Add, &TVectProcTable::UInt16Sub};
    const ScalarEntry scalars[] = {
        &TVectProcTable::Int16Scale,     &TVectProcTable::Int8AddScalar,
        &TVectProcTable::Int8SubScalar,  &TVectProcTable::UInt8AddScalar,
        &TVectProcTable::UInt8SubScalar, &TVectProcTable::Int16AddScalar,
        &TVectProcTable::Int16SubScalar, &TVectProcTable::UInt16AddScalar,
        &TVectProcTable::UInt16SubScalar};
    // Counts fall below, on and just past multiples of eight, so that leftover items after whole
    // packed blocks are covered. The largest, 17 items of 16 bits, uses 34 of the 64 bytes.
    for (int count : {0, 1, 7, 8, 9, 17}) {
        std::vector<uint8_t> a(64), b(64);
        for (auto& x : a)
            x = uint8_t(rng());
        for (auto& x : b)
            x = uint8_t(rng());
        for (ArrayEntry e : arrays) {
            auto x = a, y = a;
            (plain.*e)(x.data(), b.data(), count);
            (packed.*e)(y.data(), b.data(), count);
            // The whole 64-byte buffer is compared, which also catches a packed version writing
            // beyond the count.
            EXPECT_EQ(x, y) << count;
        }
        for (ScalarEntry e : scalars) {
            auto x = a, y = a;
            (plain.*e)(x.data(), b.data(), count);
            (packed.*e)(y.data(), b.data(), count);
            EXPECT_EQ(x, y) << count;
        }
        EXPECT_EQ(plain.Int16Dot(a.data(), b.data(), count),
                  packed.Int16Dot(a.data(), b.data(), count));
    }
    uint8_t x[1] = {200}, y[1] = {100};
    packed.UInt8Add(x, y, 1);
    // 200 + 100 = 300 wraps to 44; a saturating addition would give 255.
    EXPECT_EQ(x[0], 44);
    int16_t m1[1] = {-1}, two[1] = {2};
    // The 16-bit items are signed: read as unsigned, -1 would be 65535 and the result 131070.
    EXPECT_EQ(plain.Int16Dot(m1, two, 1), -2);
    EXPECT_EQ(packed.Int16Dot(m1, two, 1), -2);
    const uint8_t bytes[2] = {255, 1};
    // This entry also adds bytes as unsigned, 255 + 1 = 256; as signed values they would cancel to
    // 0.
    EXPECT_EQ(plain.Int8Sum(bytes, 2), 256);
    EXPECT_EQ(plain.UInt8Sum(bytes, 2), 256);
    uint8_t bools[3] = {0, 1, 1};
    NotBoolArray(bools, 3);
    // Negation swaps 0 and 1 and keeps to those two values; inverting all bits would turn 0 into
    // 255.
    EXPECT_EQ(bools[0], 1);
    EXPECT_EQ(bools[2], 0);
}
