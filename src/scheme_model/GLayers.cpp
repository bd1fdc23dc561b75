/*
 * Keeps three lookup tables of a scheme (layers, seams, types of workings) and moves each to and
 * from a binary block. A block is an element count followed by the records, and the reader, the
 * writer and DataSize of a table describe the same layout, so a field added to one has to be added
 * to the other two. Entries are addressed by position, so a deletion shifts the ones after it. The
 * layer table differs from the others: its entry 0 is counted in the block but not stored there.
 */
#include "GLayers.h"

const char* const BalanceNames[9] = {
    "В баланс не включается",   "Производительность ВГП", "Внешние утечки",
    "Поступающее в шахту",      "Выемочные участки",      "Тупиковые выработки",
    "Поддерживаемые выработки", "Внутренние утечки",      "Камеры ",
};

// Entry 0 has to be made here, because the stream carries no record from which a read could
// restore it.
TGLayers::TGLayers() {
    TGLayerRec r;
    r.Name = QStringLiteral("Ветви");
    Items.append(r);
}

// The new layer's Index and the number in its name are its position: with two layers present the
// third gets Index 2.
int TGLayers::Add() {
    TGLayerRec r;
    const int pos = Count();
    r.Index = pos;
    r.Name = QStringLiteral("Слой ") + QString::number(pos);
    r.Width = 1;
    Items.append(r);
    return pos;
}

// Later layers move down one position but keep their stored Index.
void TGLayers::Delete(int index) {
    if (index >= 0 && index < Count())
        Items.remove(index);
}

int TGLayers::DataSize() const {
    // 4 bytes for the count. The 21 per layer are 17 of fixed fields (four integers and a byte)
    // and 4 that come with the text. Starts at 1 to match WriteToStream.
    int n = 4;
    for (int i = 1; i < Count(); ++i)
        n += TextByteLength(Items[i].Name) + 21;
    return n;
}

// The stored count includes layer 0, so a count of 3 is followed by two records. A count below 1
// leaves the table as it was.
void TGLayers::ReadFromStream(TGStreamReader& s) {
    const int32_t n = s.ReadInt32();
    if (n < 1) // layer 0 always exists
        return;
    // Every layer past 0 takes at least 21 bytes.
    s.CheckCount(int64_t(n) - 1, 21, "слоёв");
    // Delete can empty the table; without this, the resize below would make a layer 0 with no
    // name.
    if (Items.isEmpty())
        Items.append(TGLayerRec{0, QStringLiteral("Ветви"), 0, 0, 0, 0});
    // Layers already present survive the resize, so layer 0 keeps its current settings while the
    // others are overwritten.
    Items.resize(n);
    for (int i = 1; i < n; ++i) {
        TGLayerRec& r = Items[i];
        r.Index = s.ReadInt32();
        r.Name = s.ReadText();
        r.Width = s.ReadInt32();
        r.LineType = s.ReadByte();
        r.Color = s.ReadInt32();
        r.PenWidth = s.ReadInt32();
    }
}

void TGLayers::WriteToStream(TGStreamWriter& s) const {
    s.WriteInt32(Count());
    for (int i = 1; i < Count(); ++i) {
        const TGLayerRec& r = Items[i];
        s.WriteInt32(r.Index);
        s.WriteText(r.Name);
        s.WriteInt32(r.Width);
        s.WriteByte(r.LineType);
        s.WriteInt32(r.Color);
        s.WriteInt32(r.PenWidth);
    }
}

// Leaves one unnamed seam at position 0, not an empty table.
void TGPlast::Reset() {
    Items.clear();
    Items.append(TGPlastRec{});
}

int TGPlast::Add(const QString& name) {
    TGPlastRec r;
    r.Name = name;
    Items.append(r);
    return Count() - 1;
}

void TGPlast::Delete(int index) {
    if (index >= 0 && index < Count())
        Items.remove(index);
}

int TGPlast::IndexOfName(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (Items[i].Name == name)
            return i;
    return -1;
}

int TGPlast::DataSize() const {
    int n = 4;
    for (const TGPlastRec& r : Items)
        n += TextByteLength(r.Name) + 17;
    return n;
}

void TGPlast::ReadFromStream(TGStreamReader& s) {
    const int32_t n = s.ReadInt32();
    // The count comes from the stream, so it is checked before memory is reserved for it.
    s.CheckCount(n, 17, "пластов");
    QVector<TGPlastRec> items(n);
    for (TGPlastRec& r : items) {
        r.Name = s.ReadText();
        s.ReadBytes(r.Value, 8);
        r.Color = s.ReadInt32();
        r.Flag = s.ReadByte();
    }
    // The table is replaced only once the whole block is read, so an exception on the way leaves
    // the old seams in place.
    Items = std::move(items);
}

void TGPlast::WriteToStream(TGStreamWriter& s) const {
    s.WriteInt32(Count());
    for (const TGPlastRec& r : Items) {
        s.WriteText(r.Name);
        s.WriteBytes(r.Value, 8);
        s.WriteInt32(r.Color);
        s.WriteByte(r.Flag);
    }
}

TGTipV::TGTipV() {
    Add(QString());
}

int TGTipV::Add(const QString& name) {
    return AddItem(name, 0, 0, 0, 1);
}

int TGTipV::AddItem(const QString& name, int32_t lineType, int32_t balance, AColor color,
                    uint8_t visible) {
    Items.append(RTipVyr{name, lineType, balance, color, visible});
    return Count() - 1;
}

void TGTipV::Delete(int index) {
    if (index >= 0 && index < Count())
        Items.remove(index);
}

int TGTipV::IndexOfName(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (Items[i].Name == name)
            return i;
    return -1;
}

bool TGTipV::Get(int index, RTipVyr& out) const {
    if (index < 0 || index >= Count())
        return false;
    out = Items[index];
    return true;
}

// Takes color before balance, the reverse of AddItem, and leaves Visible unchanged.
void TGTipV::SetItem(int index, const QString& name, int32_t lineType, AColor color,
                     int32_t balance) {
    if (index < 0 || index >= Count())
        return;
    RTipVyr& r = Items[index];
    r.Name = name;
    r.LineType = lineType;
    r.Color = color;
    r.Balance = balance;
}

void TGTipV::SetFlag(int index, uint8_t visible) {
    if (index >= 0 && index < Count())
        Items[index].Visible = visible;
}

// With a default of 2, an entry of type 0 gives 2 and an entry of type 1 gives 1.
uint8_t TGTipV::GetLineType(int index, uint8_t defaultLineType) const {
    if (index >= 0 && index < Count() && Items[index].LineType != 0)
        return uint8_t(Items[index].LineType);
    return defaultLineType;
}

int TGTipV::DataSize() const {
    int n = 4;
    for (const RTipVyr& r : Items)
        n += TextByteLength(r.Name) + 17;
    return n;
}

void TGTipV::ReadFromStream(TGStreamReader& s) {
    const int32_t n = s.ReadInt32();
    s.CheckCount(n, 17, "видов выработок");
    QVector<RTipVyr> items(n);
    for (RTipVyr& r : items) {
        r.Name = s.ReadText();
        r.LineType = s.ReadInt32();
        r.Balance = s.ReadInt32();
        r.Color = s.ReadInt32();
        r.Visible = s.ReadByte();
    }
    Items = std::move(items);
}

void TGTipV::WriteToStream(TGStreamWriter& s) const {
    s.WriteInt32(Count());
    for (const RTipVyr& r : Items) {
        s.WriteText(r.Name);
        s.WriteInt32(r.LineType);
        s.WriteInt32(r.Balance);
        s.WriteInt32(r.Color);
        s.WriteByte(r.Visible);
    }
}
