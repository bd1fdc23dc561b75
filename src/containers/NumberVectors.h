#pragma once
// Number vectors: one family per item type (unsigned 8-bit, signed 32-bit,
// Float64). TGenericNumberVector does every operation through its item
// accessors Get and Set; TNumberVector gives the same results working on the
// storage directly and hands its element-wise loops to the vector procedure
// table. The members are told apart by namespaces named after their units:
// UInt8g/UInt8v, Int32g/Int32v, F64g/F64v.
//
// Integer arithmetic wraps in the item width and divides truncating toward
// zero; integer totals are signed 32-bit and wrap. A zero integer divisor
// raises "Division by zero" before any item changes. Float64 items are read
// widened to long double (x87 extended) and stored rounded to double.
//
// Operations that read a second vector need it to be a number vector holding at
// least as many items: otherwise "Incompatible classes" or "Wrong vector size
// (%d)" with the other's count, never a read past its storage.

#include "VectProc.h"
#include "Vectors.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <vector>

// Items of any member, for operations between members.
class INumberItems {
public:
    virtual ~INumberItems() = default;
    virtual int64_t ItemAsInt(int32_t index) const = 0;
    virtual long double ItemAsFloat(int32_t index) const = 0;
};

template <class T> struct TNumberTraits;

template <> struct TNumberTraits<uint8_t> {
    using Base = TBase8Vector;
    using Value = uint8_t;
    using Total = int32_t;
    static constexpr bool Float = false;
    static constexpr TVectArrayProc TVectProcTable::*AddVec = &TVectProcTable::UInt8Add;
    static constexpr TVectArrayProc TVectProcTable::*SubVec = &TVectProcTable::UInt8Sub;
    static constexpr TVectScalarProc TVectProcTable::*AddSc = &TVectProcTable::UInt8AddScalar;
    static constexpr TVectScalarProc TVectProcTable::*SubSc = &TVectProcTable::UInt8SubScalar;
    static constexpr TVectScalarProc TVectProcTable::*MulSc = &TVectProcTable::UInt8MulScalar;
    static constexpr TVectScalarProc TVectProcTable::*DivSc = &TVectProcTable::UInt8DivScalar;
    static constexpr TVectIntTotalProc TVectProcTable::*Sum = &TVectProcTable::UInt8Sum;
};

template <> struct TNumberTraits<int32_t> {
    using Base = TBase32Vector;
    using Value = int32_t;
    using Total = int32_t;
    static constexpr bool Float = false;
    static constexpr TVectArrayProc TVectProcTable::*AddVec = &TVectProcTable::Int32Add;
    static constexpr TVectArrayProc TVectProcTable::*SubVec = &TVectProcTable::Int32Sub;
    static constexpr TVectScalarProc TVectProcTable::*AddSc = &TVectProcTable::Int32AddScalar;
    static constexpr TVectScalarProc TVectProcTable::*SubSc = &TVectProcTable::Int32SubScalar;
    static constexpr TVectScalarProc TVectProcTable::*MulSc = &TVectProcTable::Int32MulScalar;
    static constexpr TVectScalarProc TVectProcTable::*DivSc = &TVectProcTable::Int32DivScalar;
    static constexpr TVectIntTotalProc TVectProcTable::*Sum = &TVectProcTable::Int32Sum;
};

template <> struct TNumberTraits<double> {
    using Base = TBase64Vector;
    using Value = long double;
    using Total = long double;
    static constexpr bool Float = true;
    static constexpr TVectArrayProc TVectProcTable::*AddVec = &TVectProcTable::Float64Add;
    static constexpr TVectArrayProc TVectProcTable::*SubVec = &TVectProcTable::Float64Sub;
    static constexpr TVectScalarProc TVectProcTable::*AddSc = &TVectProcTable::Float64AddScalar;
    static constexpr TVectScalarProc TVectProcTable::*SubSc = &TVectProcTable::Float64SubScalar;
    static constexpr TVectScalarProc TVectProcTable::*MulSc = &TVectProcTable::Float64MulScalar;
    static constexpr TVectFloatTotalProc TVectProcTable::*Sum = &TVectProcTable::Float64Sum;
};

namespace NumberOps {
template <class T> T add(T a, T b) {
    if constexpr (std::is_floating_point_v<T>)
        return a + b;
    else
        return T(std::make_unsigned_t<T>(a) + std::make_unsigned_t<T>(b));
}
template <class T> T sub(T a, T b) {
    if constexpr (std::is_floating_point_v<T>)
        return a - b;
    else
        return T(std::make_unsigned_t<T>(a) - std::make_unsigned_t<T>(b));
}
template <class T> T mul(T a, T b) {
    if constexpr (std::is_floating_point_v<T>)
        return a * b;
    else
        return T(uint32_t(std::make_unsigned_t<T>(a)) * uint32_t(std::make_unsigned_t<T>(b)));
}
// The caller has refused a zero divisor.
template <class T> T div(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
        return a / b;
    } else {
        if constexpr (std::is_signed_v<T>) {
            if (b == T(-1))
                return sub<T>(0, a);
        }
        return T(a / b);
    }
}
// Low bits of any number; NaN and out-of-range floats give 0 or the limit.
template <class T> T truncate(int64_t v) {
    return T(std::make_unsigned_t<T>(uint64_t(v)));
}
inline int64_t floatToInt64(long double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 9.2e18L)
        return std::numeric_limits<int64_t>::max();
    if (v <= -9.2e18L)
        return std::numeric_limits<int64_t>::min();
    return int64_t(v);
}
} // namespace NumberOps

template <class T>
class TGenericNumberVectorT : public TNumberTraits<T>::Base, public INumberItems {
public:
    using Traits = TNumberTraits<T>;
    using Base = typename Traits::Base;
    using Value = typename Traits::Value;
    using Total = typename Traits::Total;
    static constexpr bool IsFloat = Traits::Float;

    TGenericNumberVectorT(int32_t count, Value defaultValue) : m_default(T(defaultValue)) {
        this->SetCount(count);
    }
    const char* ClassName() const override { return "TGenericNumberVector"; }

    Value DefaultValue() const { return m_default; }

    // ---- inherited slots
    void InitItems(int32_t byteOffset, int32_t itemCount) override {
        this->FillItems(byteOffset, itemCount, rawDefault());
    }
    void WriteToStream(TVStream& stream) const override {
        TVector::WriteToStream(stream);
        stream.Write(&m_default, int32_t(sizeof(T)));
    }
    void ReadFromStream(TVStream& stream) override {
        TVector::ReadFromStream(stream);
        T d;
        stream.ReadBuffer(&d, int32_t(sizeof(T)));
        m_default = d;
    }
    void Assign(const TVector& source) override {
        const auto* g = dynamic_cast<const TGenericNumberVectorT*>(&source);
        if (!g)
            this->ClassError(QStringLiteral("Assign error"));
        if (g == this)
            return;
        m_default = g->m_default;
        this->SetCount(g->Count());
        for (int32_t i = 0; i < g->Count(); ++i)
            Set(i, g->Get(i));
    }
    void CopyRange(int32_t destIndex, const TVector& source, int32_t first, int32_t last) override {
        const auto* g = dynamic_cast<const TGenericNumberVectorT*>(&source);
        if (!g)
            this->ClassError(QStringLiteral("Assign error"));
        const int32_t n = last - first + 1;
        if (n <= 0)
            return;
        if (this->Count() < destIndex + n)
            this->SetCount(destIndex + n);
        for (int32_t k = 0; k < n; ++k)
            Set(destIndex + k, g->Get(first + k));
    }
    void ExchangeRange(int32_t i, int32_t j, int32_t n) override {
        for (int32_t k = 0; k < n; ++k)
            Exchange(i + k, j + k);
    }
    bool EqualTo(const TVector& other) const override {
        const auto* g = dynamic_cast<const TGenericNumberVectorT*>(&other);
        if (!g)
            this->ClassError(QStringLiteral("Incompatible classes"));
        if (g->Count() != this->Count())
            return false;
        for (int32_t i = 0; i < this->Count(); ++i)
            if (!equal(Get(i), g->Get(i)))
                return false;
        return true;
    }
    int Compare(int32_t index, const void* value) const override {
        T v;
        std::memcpy(&v, value, sizeof v);
        return compareValues(Get(index), v);
    }
    void Exchange(int32_t i, int32_t j) override {
        if (i == j)
            return;
        const Value a = Get(i);
        Set(i, Get(j));
        Set(j, a);
    }

    // ---- own slots
    virtual Value Get(int32_t index) const { return raw(index); }
    virtual void Set(int32_t index, Value v) { setRaw(index, T(v)); }
    virtual void SetToDefault() {
        for (int32_t i = 0; i < this->Count(); ++i)
            Set(i, m_default);
    }
    virtual void Fill(Value v) {
        for (int32_t i = 0; i < this->Count(); ++i)
            Set(i, v);
    }
    virtual void Insert(int32_t index, Value v) {
        this->InsertSpace(index);
        Set(index, v);
    }
    virtual int32_t IndexFrom(int32_t start, Value v) const {
        if (start < 0)
            start = 0;
        for (int32_t i = start; i < this->Count(); ++i)
            if (equal(Get(i), T(v)))
                return i;
        return -1;
    }
    virtual int32_t LastIndexFrom(int32_t start, Value v) const {
        if (start >= this->Count())
            start = this->Count() - 1;
        for (int32_t i = start; i >= 0; --i)
            if (equal(Get(i), T(v)))
                return i;
        return -1;
    }
    virtual int32_t NumberOfValues(Value v) const {
        int32_t n = 0;
        for (int32_t i = 0; i < this->Count(); ++i)
            if (equal(Get(i), T(v)))
                ++n;
        return n;
    }
    virtual void Concat(const TVector& other) {
        const INumberItems& o = otherItems(other, 0);
        const int32_t old = this->Count();
        const int32_t n = other.Count();
        this->SetCount(old + n);
        for (int32_t i = 0; i < n; ++i)
            Set(old + i, fromOther(o, i));
    }
    virtual void AddScalar(Value v) {
        for (int32_t i = 0; i < this->Count(); ++i)
            Set(i, NumberOps::add<Value>(Get(i), v));
    }
    virtual void SubScalar(Value v) {
        for (int32_t i = 0; i < this->Count(); ++i)
            Set(i, NumberOps::sub<Value>(Get(i), v));
    }
    virtual void AddVector(const TVector& other) {
        const INumberItems& o = otherItems(other, this->Count());
        for (int32_t i = 0; i < this->Count(); ++i)
            Set(i, NumberOps::add<Value>(Get(i), fromOther(o, i)));
    }
    virtual void AddScaled(Value factor, const TVector& other) {
        const INumberItems& o = otherItems(other, this->Count());
        for (int32_t i = 0; i < this->Count(); ++i)
            Set(i, NumberOps::add<Value>(Get(i), NumberOps::mul<Value>(factor, fromOther(o, i))));
    }
    virtual void SubVector(const TVector& other) {
        const INumberItems& o = otherItems(other, this->Count());
        for (int32_t i = 0; i < this->Count(); ++i)
            Set(i, NumberOps::sub<Value>(Get(i), fromOther(o, i)));
    }
    virtual void MulVector(const TVector& other) {
        const INumberItems& o = otherItems(other, this->Count());
        for (int32_t i = 0; i < this->Count(); ++i)
            Set(i, NumberOps::mul<Value>(Get(i), fromOther(o, i)));
    }
    virtual void DivVector(const TVector& other) {
        const INumberItems& o = otherItems(other, this->Count());
        if constexpr (!IsFloat) {
            for (int32_t i = 0; i < this->Count(); ++i)
                if (fromOther(o, i) == 0)
                    divisionByZero();
        }
        for (int32_t i = 0; i < this->Count(); ++i)
            Set(i, NumberOps::div<Value>(Get(i), fromOther(o, i)));
    }
    virtual void MulScalar(Value v) {
        for (int32_t i = 0; i < this->Count(); ++i)
            Set(i, NumberOps::mul<Value>(Get(i), v));
    }
    virtual void DivScalar(Value v) {
        if constexpr (!IsFloat) {
            if (v == 0)
                divisionByZero();
        }
        for (int32_t i = 0; i < this->Count(); ++i)
            Set(i, NumberOps::div<Value>(Get(i), v));
    }
    virtual void ArithmeticProgression(Value first, Value step) {
        if (this->Count() <= 0)
            return;
        Set(0, first);
        for (int32_t i = 1; i < this->Count(); ++i)
            Set(i, NumberOps::add<Value>(Get(i - 1), step));
    }
    virtual Value Min() const {
        Value v{};
        MinFrom(0, v);
        return v;
    }
    virtual Value Max() const {
        Value v{};
        MaxFrom(0, v);
        return v;
    }
    // Index of the least item among start..count-1 (the first of equals).
    virtual int32_t MinFrom(int32_t start, Value& value) const {
        start = checkedStart(start);
        int32_t best = start;
        Value b = Get(start);
        for (int32_t i = start + 1; i < this->Count(); ++i) {
            const Value x = Get(i);
            if (IsFloat ? !(x >= b) : x < b) {
                b = x;
                best = i;
            }
        }
        value = b;
        return best;
    }
    virtual int32_t MaxFrom(int32_t start, Value& value) const {
        start = checkedStart(start);
        int32_t best = start;
        Value b = Get(start);
        for (int32_t i = start + 1; i < this->Count(); ++i) {
            const Value x = Get(i);
            if (x > b) {
                b = x;
                best = i;
            }
        }
        value = b;
        return best;
    }
    virtual Total Sum() const {
        TotalAcc acc;
        for (int32_t i = 0; i < this->Count(); ++i)
            acc.add(Get(i));
        return acc.result();
    }
    virtual Total SumOfSquares() const {
        TotalAcc acc;
        for (int32_t i = 0; i < this->Count(); ++i)
            acc.addProduct(Get(i), Get(i));
        return acc.result();
    }
    virtual Total DotProduct(const TVector& other) const {
        const INumberItems& o = otherItems(other, this->Count());
        TotalAcc acc;
        for (int32_t i = 0; i < this->Count(); ++i)
            acc.addProduct(Get(i), fromOther(o, i));
        return acc.result();
    }
    virtual Total SqrDistance(const TVector& other) const {
        const INumberItems& o = otherItems(other, this->Count());
        TotalAcc acc;
        for (int32_t i = 0; i < this->Count(); ++i) {
            const auto d = difference(Get(i), fromOther(o, i));
            acc.addProduct(d, d);
        }
        return acc.result();
    }
    virtual Total AbsDistance(const TVector& other) const {
        const INumberItems& o = otherItems(other, this->Count());
        TotalAcc acc;
        for (int32_t i = 0; i < this->Count(); ++i) {
            const auto d = difference(Get(i), fromOther(o, i));
            acc.add(d < 0 ? -d : d);
        }
        return acc.result();
    }
    virtual Value IncItem(int32_t index, Value v) {
        Set(index, NumberOps::add<Value>(Get(index), v));
        return Get(index);
    }
    virtual Value DecItem(int32_t index, Value v) {
        Set(index, NumberOps::sub<Value>(Get(index), v));
        return Get(index);
    }
    virtual Value MulItem(int32_t index, Value v) {
        Set(index, NumberOps::mul<Value>(Get(index), v));
        return Get(index);
    }
    virtual Value DivItem(int32_t index, Value v) {
        if constexpr (!IsFloat) {
            if (v == 0)
                divisionByZero();
        }
        Set(index, NumberOps::div<Value>(Get(index), v));
        return Get(index);
    }
    // Bitwise item operations of the integer members.
    Value OrItem(int32_t index, Value v) {
        static_assert(!IsFloat);
        Set(index, Value(Get(index) | v));
        return Get(index);
    }
    Value XorItem(int32_t index, Value v) {
        static_assert(!IsFloat);
        Set(index, Value(Get(index) ^ v));
        return Get(index);
    }
    Value AndItem(int32_t index, Value v) {
        static_assert(!IsFloat);
        Set(index, Value(Get(index) & v));
        return Get(index);
    }
    Value NotItem(int32_t index) {
        static_assert(!IsFloat);
        Set(index, Value(~Get(index)));
        return Get(index);
    }

    // ---- INumberItems
    int64_t ItemAsInt(int32_t index) const override {
        if constexpr (IsFloat)
            return NumberOps::floatToInt64(Get(index));
        else
            return int64_t(Get(index));
    }
    long double ItemAsFloat(int32_t index) const override { return (long double)Get(index); }

protected:
    T raw(int32_t index) const {
        T v;
        std::memcpy(&v, this->Data() + size_t(index) * sizeof(T), sizeof(T));
        return v;
    }
    void setRaw(int32_t index, T v) {
        std::memcpy(this->Data() + size_t(index) * sizeof(T), &v, sizeof(T));
    }
    T* items() { return reinterpret_cast<T*>(this->Data()); }
    const T* items() const { return reinterpret_cast<const T*>(this->Data()); }
    T m_default;

    auto rawDefault() const {
        if constexpr (std::is_same_v<T, int32_t>)
            return uint32_t(m_default);
        else
            return m_default;
    }
    static bool equal(Value a, Value b) {
        if constexpr (IsFloat)
            return !(a < b) && !(a > b);
        else
            return a == b;
    }
    static int compareValues(Value a, Value b) {
        if constexpr (IsFloat) {
            if (a > b)
                return 1;
            return a == b ? 0 : -1;
        } else {
            return a < b ? -1 : (a > b ? 1 : 0);
        }
    }
    static auto difference(Value a, Value b) {
        if constexpr (IsFloat)
            return (long double)a - (long double)b;
        else
            return int64_t(a) - int64_t(b);
    }
    [[noreturn]] void divisionByZero() const {
        this->ClassError(QStringLiteral("Division by zero"));
    }
    int32_t checkedStart(int32_t start) const {
        if (this->Count() == 0)
            this->ClassError(QStringLiteral("Wrong vector size (%d)"), 0);
        if (start < 0)
            start = 0;
        if (start >= this->Count())
            this->ClassError(QStringLiteral("Wrong vector size (%d)"), start);
        return start;
    }
    // The other vector as a number vector with at least `needed` items.
    const INumberItems& otherItems(const TVector& other, int32_t needed) const {
        const auto* o = dynamic_cast<const INumberItems*>(&other);
        if (!o)
            this->ClassError(QStringLiteral("Incompatible classes"));
        if (other.Count() < needed)
            this->ClassError(QStringLiteral("Wrong vector size (%d)"), other.Count());
        return *o;
    }
    static Value fromOther(const INumberItems& o, int32_t i) {
        if constexpr (IsFloat)
            return o.ItemAsFloat(i);
        else
            return NumberOps::truncate<T>(o.ItemAsInt(i));
    }
    // Integer totals wrap in 32 bits; float totals are extended precision.
    struct TotalAcc {
        std::conditional_t<IsFloat, long double, uint32_t> sum{};
        template <class A> void add(A v) {
            if constexpr (IsFloat)
                sum += (long double)v;
            else
                sum += uint32_t(uint64_t(int64_t(v)));
        }
        template <class A, class B> void addProduct(A a, B b) {
            if constexpr (IsFloat)
                sum += (long double)a * (long double)b;
            else
                sum += uint32_t(uint64_t(int64_t(a)) * uint64_t(int64_t(b)));
        }
        Total result() const { return Total(sum); }
    };
};

template <class T> class TNumberVectorT : public TGenericNumberVectorT<T> {
    using G = TGenericNumberVectorT<T>;

public:
    using G::IsFloat;
    using typename G::Total;
    using typename G::Traits;
    using typename G::Value;

    TNumberVectorT(int32_t count, Value defaultValue) : G(count, defaultValue) {}
    const char* ClassName() const override { return "TNumberVector"; }

    Value Get(int32_t index) const override { return this->items()[index]; }
    void Set(int32_t index, Value v) override { this->items()[index] = T(v); }
    int Compare(int32_t index, const void* value) const override {
        T v;
        std::memcpy(&v, value, sizeof v);
        return G::compareValues(this->items()[index], v);
    }
    void Exchange(int32_t i, int32_t j) override { std::swap(this->items()[i], this->items()[j]); }
    void SetToDefault() override { this->FillItems(0, this->Count(), this->rawDefault()); }
    void Fill(Value v) override {
        for (int32_t i = 0; i < this->Count(); ++i)
            this->items()[i] = T(v);
    }
    int32_t IndexFrom(int32_t start, Value v) const override {
        return this->FindFrom(start, rawOf(v));
    }
    int32_t LastIndexFrom(int32_t start, Value v) const override {
        return this->FindLastFrom(start, rawOf(v));
    }
    int32_t NumberOfValues(Value v) const override { return this->CountValue(rawOf(v)); }

    void Assign(const TVector& source) override {
        if (const auto* n = dynamic_cast<const TNumberVectorT*>(&source)) {
            TVector::Assign(source);
            this->m_default = n->m_default;
            return;
        }
        G::Assign(source);
    }
    void CopyRange(int32_t destIndex, const TVector& source, int32_t first, int32_t last) override {
        if (dynamic_cast<const TNumberVectorT*>(&source))
            TVector::CopyRange(destIndex, source, first, last);
        else
            G::CopyRange(destIndex, source, first, last);
    }
    bool EqualTo(const TVector& other) const override {
        if (dynamic_cast<const TNumberVectorT*>(&other))
            return TVector::EqualTo(other);
        return G::EqualTo(other);
    }
    void ExchangeRange(int32_t i, int32_t j, int32_t n) override {
        if (n > 0)
            SwapMemory(this->items() + i, this->items() + j, n * int32_t(sizeof(T)));
    }
    void Concat(const TVector& other) override {
        if (!sameClass(other))
            return G::Concat(other);
        const int32_t old = this->Count();
        const int32_t n = other.Count();
        this->SetCount(old + n);
        if (n > 0)
            std::memmove(this->items() + old, other.Data(), size_t(n) * sizeof(T));
    }

    void AddScalar(Value v) override { scalarProc(Traits::AddSc, v); }
    void SubScalar(Value v) override { scalarProc(Traits::SubSc, v); }
    void MulScalar(Value v) override { scalarProc(Traits::MulSc, v); }
    void DivScalar(Value v) override {
        if constexpr (IsFloat) {
            // The reciprocal taken in extended precision, rounded to double.
            MulScalar(Value(double(1.0L / v)));
        } else {
            if (v == 0)
                this->divisionByZero();
            scalarProc(Traits::DivSc, v);
        }
    }
    void AddVector(const TVector& other) override {
        if (!sameClass(other))
            return G::AddVector(other);
        this->otherItems(other, this->Count());
        (VectProcTable().*Traits::AddVec)(this->Data(), other.Data(), this->Count());
    }
    void SubVector(const TVector& other) override {
        if (!sameClass(other))
            return G::SubVector(other);
        this->otherItems(other, this->Count());
        (VectProcTable().*Traits::SubVec)(this->Data(), other.Data(), this->Count());
    }
    void MulVector(const TVector& other) override {
        if constexpr (IsFloat) {
            if (sameClass(other)) {
                this->otherItems(other, this->Count());
                VectProcTable().Float64Mul(this->Data(), other.Data(), this->Count());
                return;
            }
        }
        G::MulVector(other);
    }
    void DivVector(const TVector& other) override {
        if constexpr (IsFloat) {
            if (sameClass(other)) {
                this->otherItems(other, this->Count());
                VectProcTable().Float64Div(this->Data(), other.Data(), this->Count());
                return;
            }
        }
        G::DivVector(other);
    }
    void AddScaled(Value factor, const TVector& other) override {
        if constexpr (IsFloat) {
            if (sameClass(other)) {
                this->otherItems(other, this->Count());
                VectProcTable().Float64AddScaled(this->Data(), other.Data(), this->Count(), factor);
                return;
            }
        }
        G::AddScaled(factor, other);
    }
    Total Sum() const override {
        return Total((VectProcTable().*Traits::Sum)(this->Data(), this->Count()));
    }
    Total SumOfSquares() const override {
        if constexpr (IsFloat)
            return VectProcTable().Float64SumSquares(this->Data(), this->Count());
        else
            return G::SumOfSquares();
    }
    Total DotProduct(const TVector& other) const override {
        if constexpr (IsFloat) {
            if (sameClass(other)) {
                this->otherItems(other, this->Count());
                return VectProcTable().Float64Dot(this->Data(), other.Data(), this->Count());
            }
        }
        return G::DotProduct(other);
    }

    // Counting sort for byte vectors of more than 20 items.
    void Sort() override {
        if (!countingSort(false))
            G::Sort();
    }
    void SortDesc() override {
        if (!countingSort(true))
            G::SortDesc();
    }

private:
    static auto rawOf(Value v) {
        if constexpr (std::is_same_v<T, int32_t>)
            return uint32_t(v);
        else
            return T(v);
    }
    bool sameClass(const TVector& other) const { return typeid(other) == typeid(*this); }
    void scalarProc(TVectScalarProc TVectProcTable::*entry, Value v) {
        const T scalar = T(v);
        (VectProcTable().*entry)(this->Data(), &scalar, this->Count());
    }
    bool countingSort(bool descending) {
        if constexpr (!std::is_same_v<T, uint8_t>) {
            (void)descending;
            return false;
        } else {
            const int32_t n = this->Count();
            const int64_t bytes = (int64_t(n) + 3) & ~int64_t(3);
            if (n <= 20 || uint64_t(bytes) > TotalPhysicalMemory() / 16)
                return false;
            auto* fresh = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
            if (!fresh)
                throw std::bad_alloc();
            int32_t counter[257] = {};
            for (int32_t i = 0; i < n; ++i)
                ++counter[this->items()[i]];
            for (int v = 0; v < 255; ++v)
                counter[v + 1] += counter[v];
            for (int32_t i = n - 1; i >= 0; --i) {
                const uint8_t v = this->items()[i];
                const int32_t at = --counter[v];
                fresh[descending ? n - 1 - at : at] = v;
            }
            std::memset(fresh + n, this->m_default, size_t(bytes - n));
            this->AdoptStorage(fresh, int32_t(bytes));
            return true;
        }
    }
};

namespace UInt8g {
using TGenericNumberVector = TGenericNumberVectorT<uint8_t>;
}
namespace UInt8v {
using TNumberVector = TNumberVectorT<uint8_t>;
}
namespace Int32g {
using TGenericNumberVector = TGenericNumberVectorT<int32_t>;
}
namespace Int32v {
using TNumberVector = TNumberVectorT<int32_t>;
}
namespace F64g {
using TGenericNumberVector = TGenericNumberVectorT<double>;
}
namespace F64v {
using TNumberVector = TNumberVectorT<double>;
}
