#include "AttrMap.h"

#include <algorithm>
#include <vector>

namespace {
// Room a definition may take in a set (the largest type has 10 bytes), and
// the room that dropped definitions may leave as holes in a map read from a
// stream.
constexpr int64_t kMaxAttrTypeSize = 16;
constexpr int64_t kMaxMapHoles = 65536;
} // namespace

// A definition needs no object of its own: type code and offset are packed
// into the dictionary's value.
void* TAttrMap::pack(int type, int32_t offset) {
    return reinterpret_cast<void*>((uintptr_t(uint32_t(offset)) << 8) | uintptr_t(type));
}

void TAttrMap::unpack(void* value, int& type, int32_t& offset) {
    const auto v = reinterpret_cast<uintptr_t>(value);
    type = int(v & 0xFF);
    offset = int32_t(uint32_t(v >> 8));
}

TAttrMap::TAttrMap() = default;
TAttrMap::~TAttrMap() = default;

void TAttrMap::put(const QString& name, int type, int32_t offset) {
    ClearIndex();
    m_defs.Put(name, pack(type, offset));
}

int32_t TAttrMap::SafeDefine(const QString& name, int type) {
    if (name.isEmpty() || !IsValidAttrType(type))
        ClassError(QStringLiteral("Error in parameters"));
    if (void** v = m_defs.FindValue(name)) {
        int t;
        int32_t o;
        unpack(*v, t, o);
        if (t == type)
            return -1;
        ClassError(QStringLiteral("attribute '%s' already defined"), name);
    }
    ClearIndex();
    int32_t offset = 0;
    const int32_t n = Count();
    if (n > 0) {
        m_scratchOffsets.SetCount(0);
        m_scratchSizes.SetCount(0);
        m_defs.ForEachInOrder([this](TDicRecord& r) {
            int t;
            int32_t o;
            unpack(r.Value, t, o);
            m_scratchOffsets.Insert(m_scratchOffsets.Count(), o);
            m_scratchSizes.Insert(m_scratchSizes.Count(), uint8_t(AttrTypeSize(t)));
        });
        m_scratchOffsets.SortWith(m_scratchSizes);
        const int32_t s = AttrTypeSize(type);
        for (int32_t i = 0; i + 1 < n; ++i) {
            const int32_t end = m_scratchOffsets.Get(i) + m_scratchSizes.Get(i);
            if (m_scratchOffsets.Get(i + 1) - end >= s) {
                offset = end;
                break;
            }
        }
        if (offset == 0)
            offset = m_scratchOffsets.Get(n - 1) + m_scratchSizes.Get(n - 1);
        m_scratchOffsets.SetCount(0);
        m_scratchSizes.SetCount(0);
    }
    put(name, type, offset);
    return offset;
}

int32_t TAttrMap::Define(const QString& name, int type) {
    if (!name.isEmpty() && m_defs.FindValue(name))
        ClassError(QStringLiteral("attribute '%s' already defined"), name);
    return SafeDefine(name, type);
}

bool TAttrMap::Drop(const QString& name) {
    if (!m_defs.FindValue(name))
        return false;
    ClearIndex();
    m_defs.Remove(name);
    return true;
}

int32_t TAttrMap::Offset(const QString& name) const {
    void** v = m_defs.FindValue(name);
    if (!v)
        ClassError(QStringLiteral("attribute '%s' not defined"), name);
    int t;
    int32_t o;
    unpack(*v, t, o);
    return o;
}

int TAttrMap::AttrType(const QString& name) const {
    void** v = m_defs.FindValue(name);
    if (!v)
        return 0;
    int t;
    int32_t o;
    unpack(*v, t, o);
    return t;
}

void TAttrMap::BuildIndex() const {
    if (m_names.Count() > 0)
        return;
    const int32_t n = Count();
    m_names.SetCount(n);
    m_types.SetCount(n);
    m_offsets.SetCount(n);
    int32_t i = 0;
    m_defs.ForEachInOrder([&](TDicRecord& r) {
        int t;
        int32_t o;
        unpack(r.Value, t, o);
        m_names.SetString(i, r.Key);
        m_types.Set(i, uint8_t(t));
        m_offsets.Set(i, o);
        ++i;
    });
}

void TAttrMap::ClearIndex() const {
    m_names.Clear();
    m_types.Clear();
    m_offsets.Clear();
}

int32_t TAttrMap::IndexOf(const QString& name) const {
    BuildIndex();
    return m_names.IndexOf(name);
}

QString TAttrMap::NameAt(int32_t i) const {
    BuildIndex();
    return m_names.GetString(i);
}

int TAttrMap::TypeAt(int32_t i) const {
    BuildIndex();
    return m_types.Get(i);
}

int32_t TAttrMap::OffsetAt(int32_t i) const {
    BuildIndex();
    return m_offsets.Get(i);
}

const Int32v::TNumberVector& TAttrMap::Offsets() const {
    BuildIndex();
    return m_offsets;
}

void TAttrMap::Clear() {
    ClearIndex();
    m_defs.Clear();
}

void TAttrMap::ForEachDefinition(
    const std::function<void(const QString&, int, int32_t)>& visit) const {
    m_defs.ForEach([&](TDicRecord& r) {
        int t;
        int32_t o;
        unpack(r.Value, t, o);
        visit(r.Key, t, o);
    });
}

void TAttrMap::Assign(const TAttrMap& source) {
    if (&source == this)
        return;
    Clear();
    source.ForEachDefinition(
        [this](const QString& name, int type, int32_t) { Define(name, type); });
}

void TAttrMap::WriteToStream(TVStream& stream) const {
    BuildIndex();
    stream.WriteInt32(Count());
    for (int32_t i = 0; i < Count(); ++i) {
        stream.WriteString(m_names.GetString(i));
        stream.WriteByte(uint8_t(m_types.Get(i)));
        stream.WriteInt32(m_offsets.Get(i));
    }
}

int32_t TAttrMap::Extent() const {
    int64_t extent = 0;
    ForEachDefinition([&](const QString&, int type, int32_t offset) {
        extent = std::max(extent, int64_t(offset) + AttrTypeSize(type));
    });
    return int32_t(extent);
}

void TAttrMap::ReadFromStream(TVStream& stream) {
    Clear();
    const int32_t n = stream.ReadInt32();
    for (int32_t i = 0; i < n; ++i) {
        const QString name = stream.ReadString();
        const int type = stream.ReadByte();
        const int32_t offset = stream.ReadInt32();
        // A foreign type code or offset would send the sets' accessors astray.
        if (name.isEmpty() || !IsValidAttrType(type) || offset < 0 ||
            int64_t(offset) + AttrTypeSize(type) > 1073741823)
            ClassError(QStringLiteral("Error in parameters"));
        put(name, type, offset);
    }
    // Definitions lie packed, at most 16 bytes each, apart from the holes
    // that dropped ones leave: a map whose values lie far beyond that would
    // make every set over it allocate room that no stream fills. Counted are
    // the definitions that stand (a name met again keeps its later entry),
    // as the map written back holds them.
    if (Extent() > int64_t(kMaxAttrTypeSize) * Count() + kMaxMapHoles)
        ClassError(QStringLiteral("Error in parameters"));
    refuseOverlaps();
}

void TAttrMap::refuseOverlaps() {
    // No definition made here shares a byte with another; two read that do
    // (a number laid over a string's reference) would read and write a set's
    // bytes differently each time round.
    struct Range {
        int32_t Offset, End;
        QString Name;
    };
    std::vector<Range> ranges;
    ranges.reserve(size_t(Count()));
    // In key order, so that of two values at one offset the first named is
    // told first.
    for (int32_t i = 0; i < Count(); ++i)
        ranges.push_back({OffsetAt(i), OffsetAt(i) + AttrTypeSize(TypeAt(i)), NameAt(i)});
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const Range& a, const Range& b) { return a.Offset < b.Offset; });
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].Offset < ranges[i - 1].End) {
            const QString first = ranges[i - 1].Name;
            const QString second = ranges[i].Name;
            Clear();
            ClassError(QStringLiteral("attributes '%s' and '") +
                           QString(second).replace(QLatin1Char('%'), QStringLiteral("%%")) +
                           QStringLiteral("' overlap"),
                       first);
        }
}

void TAttrMap::WriteText(TVTextStream& text) const {
    BuildIndex();
    text.WriteLine(QStringLiteral("{"));
    for (int32_t i = 0; i < Count(); ++i)
        text.WriteLine(
            QStringLiteral("%1: %2").arg(m_names.GetString(i), AttrTypeName(m_types.Get(i))));
    text.WriteLine(QStringLiteral("}"));
}

void TAttrMap::ReadText(TVTextStream& text) {
    Clear();
    if (text.ReadTrimmedLine() != QLatin1String("{"))
        ClassError(QStringLiteral("Wrong text stream format"));
    while (!text.Eof()) {
        const QString line = text.ReadTrimmedLine();
        if (line == QLatin1String("}"))
            break;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            ClassError(QStringLiteral("Wrong text stream format"));
        const TAttrType type = AttrTypeByName(line.mid(colon + 1).trimmed());
        Define(line.left(colon).trimmed(), type);
    }
}
