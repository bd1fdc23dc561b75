/*
 * These tests check that a scheme document survives being written to bytes and read back, and that
 * the writer refuses what the reader would not take. FixtureFile fills a document and writes it.
 * One test reads those bytes into a nearly empty target and compares the two documents. Another
 * checks the stated block lengths, which a reader needs to step from block to block. The last one
 * goes through the disk, with saves just past a bound and exactly on it.
 */
#include "GSchemeFile.h"
#include "SchemeFixtureBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// The text mixes Cyrillic with a CR LF line end, so the exact comparison after reading fails if
// either the encoding or the line end is changed on the way.
const QString kTables = QStringLiteral("Таблицы\r\n1 2 3");

// Keeps the source document alive beside its bytes, because the tests compare what was read with
// the figures it was written from.
struct Written {
    std::unique_ptr<TGCollFigure> doc;
    QByteArray bytes;
};

Written FixtureFile() {
    Written w{std::make_unique<TGCollFigure>(), {}};
    SchemeFixtureBuilder::FillEveryStoredField(*w.doc);
    // The tables and the legend are passed beside the document, and after a read they come back in
    // the result, not in the target document.
    w.bytes = WriteSchemeBytes(*w.doc, kTables,
                               QString::fromUtf8(SchemeFixtureBuilder::kFixtureLegendText));
    return w;
}

// A document to read into: the picture library as the window loads it.
std::unique_ptr<TGCollFigure> Target(const TGCollFigure& like) {
    auto d = std::make_unique<TGCollFigure>();
    // Nothing else is copied, so any other value found in the target came from the bytes or from
    // its defaults. Without the library the picture would read with LibraryIndex -1 and a message,
    // and the round trip expects neither.
    d->Pictures = like.Pictures;
    return d;
}

struct Log {
    QStringList lines;
    // The returned function holds a pointer to this Log, so the Log must outlive the read and must
    // not be moved meanwhile.
    TLogProc proc() {
        return [this](const QString& t, int flags, int) {
            EXPECT_EQ(flags, kLogWarning);
            lines << t;
        };
    }
};

// Copies the four bytes because a block can start at any offset, aligned or not. The caller must
// make sure that four bytes are there.
int32_t Int32At(const QByteArray& b, qsizetype at) {
    int32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// Offsets of every block after the header (id, offset of its length field).
QVector<QPair<int32_t, qsizetype>> Blocks(const QByteArray& b) {
    QVector<QPair<int32_t, qsizetype>> out;
    qsizetype at = kFileHeaderSize;
    while (at + 4 <= b.size()) {
        // A block is an id, a length and then the payload, where the length counts the payload
        // alone. A block at offset 300 with length 12 is listed with 304, and the next one starts
        // at 300 + 8 + 12 = 320.
        const int32_t id = Int32At(b, at);
        // The end marker has no length field, so the walk must stop before reading one. The marker
        // is not listed, which makes the last entry a real block.
        if (id == -1)
            break;
        out.append({id, at + 4});
        at += 8 + Int32At(b, at + 4);
    }
    return out;
}

} // namespace

TEST(SchemeFile, EveryStoredFieldRoundTrips) {
    Written w = FixtureFile();
    auto back = Target(*w.doc);
    Log log;
    const TSchemeReadResult r = ReadSchemeBytes(*back, w.bytes, 0, log.proc());
    ASSERT_TRUE(r.Ok) << r.Detail.toStdString();
    EXPECT_TRUE(r.Messages.isEmpty()) << r.Messages.join('|').toStdString();
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('|').toStdString();
    EXPECT_EQ(r.Version, 28);
    EXPECT_EQ(r.TablesText, kTables);
    EXPECT_EQ(r.LegendText, QString::fromUtf8(SchemeFixtureBuilder::kFixtureLegendText));

    // Written again, the file is the same byte for byte.
    const QByteArray again = WriteSchemeBytes(*back, r.TablesText, r.LegendText);
    EXPECT_EQ(again.size(), w.bytes.size());
    // Compared inside EXPECT_TRUE so that a failure does not print both whole files; the size
    // check above gives the numbers.
    EXPECT_TRUE(again == w.bytes);

    // And the fields themselves.
    ASSERT_EQ(back->Count(), w.doc->Count());
    for (int i = 0; i < w.doc->Count(); ++i) {
        const TGCustomFigure& a = *w.doc->GetFigure(i);
        const TGCustomFigure& b = *back->GetFigure(i);
        SCOPED_TRACE(a.TypeId);
        EXPECT_EQ(b.TypeId, a.TypeId);
        EXPECT_EQ(b.Kind, a.Kind);
        EXPECT_EQ(b.LineType, a.LineType);
        EXPECT_EQ(b.Spare[0], a.Spare[0]);
        EXPECT_EQ(b.Reserved192, a.Reserved192);
        EXPECT_EQ(b.ImageName, a.ImageName);
        EXPECT_EQ(0, std::memcmp(b.ViewVisible, a.ViewVisible, 5));
        EXPECT_EQ(b.LayerIndex, a.LayerIndex);
        EXPECT_EQ(b.ObjectNumber, a.ObjectNumber);
        EXPECT_EQ(b.Caption, a.Caption);
        EXPECT_EQ(b.Comment, a.Comment);
        EXPECT_EQ(0, std::memcmp(b.ViewStyles, a.ViewStyles, sizeof a.ViewStyles));
        EXPECT_EQ(b.Bounds, a.Bounds);
    }
    // The casts from here on rely on the order in which the fixture adds its figures. If that
    // order changes, these indexes must change with it, since static_cast checks nothing.
    const auto* bl = static_cast<const TGBranchLine*>(back->GetFigure(0));
    const auto* al = static_cast<const TGBranchLine*>(w.doc->GetFigure(0));
    // A literal also proves that the fixture set the field: comparing the two documents alone
    // would pass if both held the same default.
    EXPECT_EQ(bl->Number, 5);
    EXPECT_EQ(bl->Name, al->Name);
    EXPECT_EQ(bl->NameLabelOffset, al->NameLabelOffset);
    EXPECT_EQ(bl->OwnNumberLabel, 1);
    EXPECT_DOUBLE_EQ(bl->ActualFlow, al->ActualFlow);
    EXPECT_EQ(bl->PlaPosition, al->PlaPosition);
    EXPECT_EQ(bl->ArrowMark.Color, 16711680);
    EXPECT_EQ(bl->Mark6.Value, al->Mark6.Value);
    EXPECT_EQ(bl->Mark6.OwnPosition, 1);
    EXPECT_EQ(bl->UseLayerStyle, 0);
    EXPECT_EQ(bl->UseLayerWidth, 0);
    EXPECT_EQ(bl->DataBox.Anchor, al->DataBox.Anchor);
    EXPECT_EQ(bl->StartKey, 3);
    EXPECT_EQ(bl->StartNode, 1);
    EXPECT_EQ(bl->EndNode, 2);
    const auto* bp = static_cast<const TGBranchPolyline*>(back->GetFigure(1));
    EXPECT_EQ(bp->Vertices.size(), 2);
    EXPECT_EQ(bp->EndNode, -3);
    EXPECT_DOUBLE_EQ(bp->Angle, w.doc->GetFigure(1)->Angle);
    const auto* bt = static_cast<const TGText*>(back->GetFigure(3));
    EXPECT_EQ(bt->Text, QStringLiteral("Ствол №1"));
    EXPECT_EQ(bt->Font.Unused2[1], 5);
    EXPECT_DOUBLE_EQ(bt->Angle, 30.5);
    const auto* bpic = static_cast<const TGPicture*>(back->GetFigure(4));
    EXPECT_EQ(bpic->LibraryIndex, 0);
    EXPECT_EQ(bpic->DeviceKind, 5);
    const auto* bs = static_cast<const TGUO*>(back->GetFigure(5));
    // The target was given no legend, so index 0 shows that the sign was matched with the legend
    // text carried in the bytes.
    EXPECT_EQ(bs->LibraryIndex, 0);
    EXPECT_EQ(bs->Sign.Count, 3);
    EXPECT_EQ(bs->SignKind, 3);
    EXPECT_EQ(static_cast<const TGVStolb*>(back->GetFigure(10))->PanelNumber, -2);

    ASSERT_EQ(back->Nodes.Count(), w.doc->Nodes.Count());
    for (int n = 0; n < back->Nodes.Count(); ++n) {
        const TGCustomNode &a = w.doc->Nodes.Items[n], &b = back->Nodes.Items[n];
        EXPECT_EQ(b.Number, a.Number);
        EXPECT_EQ(b.X, a.X);
        EXPECT_EQ(b.LabelDY, a.LabelDY);
        EXPECT_EQ(b.ShowLabel, a.ShowLabel);
        EXPECT_EQ(b.Leader, a.Leader);
        EXPECT_EQ(b.NodeKind, a.NodeKind);
        EXPECT_EQ(b.Key, a.Key);
    }
    EXPECT_EQ(back->Nodes.NextNegative, -4);
    EXPECT_TRUE(back->NamesFont == w.doc->NamesFont);
    EXPECT_TRUE(back->TextFont == w.doc->TextFont);
    EXPECT_EQ(back->DefaultLineType, cLineType2b);
    EXPECT_EQ(back->DataOffsetPx, 23);
    EXPECT_EQ(back->ArrowShiftPx, 37);
    EXPECT_EQ(back->LabelConcentration, 1);
    EXPECT_EQ(back->PlaFolder, w.doc->PlaFolder);
    EXPECT_EQ(back->DrawPictures, 1);
    EXPECT_EQ(back->NegativeNodeNumbers, 1);
    EXPECT_EQ(back->SchemeKind, 3);
    EXPECT_EQ(0, std::memcmp(back->SchemeViews, w.doc->SchemeViews, sizeof w.doc->SchemeViews));
    EXPECT_EQ(back->Layers.Items, w.doc->Layers.Items);
    EXPECT_EQ(back->Plast.Items, w.doc->Plast.Items);
    EXPECT_EQ(back->TipV.Items, w.doc->TipV.Items);
    EXPECT_EQ(back->Junctions, 1);
    // Figures are indexed from 0, so -1 points at none of them.
    EXPECT_EQ(back->Selected, -1);
}

TEST(SchemeFile, StatedBlockLengthIsTheBytesWrittenForEveryKind) {
    Written w = FixtureFile();
    QSet<int32_t> seen;
    // Both the size and the writing take the version, so they have to agree for each version, not
    // just for 28, which the whole file is written in.
    for (int version : {22, 26, 27, 28}) {
        for (int i = 0; i < w.doc->Count(); ++i) {
            TGCustomFigure& f = *w.doc->GetFigure(i);
            // A new buffer for each figure, so that its size counts this figure alone.
            QByteArray out;
            TGStreamWriter s(out);
            const int written = f.SaveToStream(s, version);
            EXPECT_EQ(written, out.size());
            // If the stated length were one byte off, a reader would look for the next id at the
            // wrong place and misread the rest of the file.
            EXPECT_EQ(f.GetDataSize(version), written)
                << "type " << f.TypeId << " version " << version;
            seen.insert(f.TypeId);
        }
    }
    EXPECT_EQ(seen.size(), 11); // every figure kind
    // In the file, every block's stated length leads to the next block.
    const auto blocks = Blocks(w.bytes);
    ASSERT_FALSE(blocks.isEmpty());
    // The stored offset is that of the length field, so 4 steps over it: with the field at 304 and
    // a length of 12 the end marker stands at 320, and the file is 324 bytes long.
    const qsizetype lastEnd = blocks.last().second + 4 + Int32At(w.bytes, blocks.last().second);
    EXPECT_EQ(Int32At(w.bytes, lastEnd), -1);
    EXPECT_EQ(lastEnd + 4, w.bytes.size());
}

namespace {

// Returns the first match in document order, still owned by the document. A figure derived from T
// matches too. The cases below use the result unchecked, so the fixture must hold each kind they
// ask for.
template <class T> T* FirstOf(TGCollFigure& doc) {
    for (auto& f : doc.Figures)
        if (auto* t = dynamic_cast<T*>(f.get()))
            return t;
    return nullptr;
}

// A file that cannot be opened gives an empty array, so an old scheme that was lost shows up as a
// difference.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A save never writes what its reader refuses: a coordinate or size one unit
// beyond the file's bounds, wherever it stands, stops the save before the old
// file is touched, with a message naming the figure, node or setting; one
// exactly at the bound is saved and opens again.
TEST(SchemeFile, ASaveBeyondTheReadersBoundsIsRefusedAndTheOldFileKept) {
    constexpr int32_t kMax = TSchemeFileBounds::kMaxCoordinate;
    struct Case {
        const char* what;
        const char* named; // in the message
        // Receives a positive value; some cases negate it, which puts the lower bound to the test
        // as well.
        std::function<void(TGCollFigure&, int32_t)> put;
    } cases[] = {
        {"branch end", "ветвь",
         [](TGCollFigure& d, int32_t c) { FirstOf<TGBranchLine>(d)->SecondPoint.X = c; }},
        {"branch vertex", "ветвь",
         [](TGCollFigure& d, int32_t c) { FirstOf<TGBranchPolyline>(d)->Vertices[0].Y = -c; }},
        {"branch data block", "ветвь",
         [](TGCollFigure& d, int32_t c) { FirstOf<TGBranchLine>(d)->DataBox.Anchor.X = c; }},
        {"branch name label", "ветвь",
         [](TGCollFigure& d, int32_t c) {
             auto* b = FirstOf<TGBranchLine>(d);
             b->OwnNameLabel = 1;
             b->NameLabelOffset.Y = c;
         }},
        {"node label", "узел", [](TGCollFigure& d, int32_t c) { d.Nodes.Items[0].LabelDX = c; }},
        {"text", "текст «",
         [](TGCollFigure& d, int32_t c) { FirstOf<TGText>(d)->FirstPoint.X = c; }},
        {"sign", "условное обозначение «",
         [](TGCollFigure& d, int32_t c) { FirstOf<TGUO>(d)->FirstPoint.Y = c; }},
        {"picture", "картинка «",
         [](TGCollFigure& d, int32_t c) { FirstOf<TGPicture>(d)->Bounds.Right = c; }},
        {"rectangle", "Прямоугольник",
         [](TGCollFigure& d, int32_t c) { FirstOf<TGRectangle>(d)->Bounds.Left = -c; }},
        {"sign size", "размер условных обозначений",
         [](TGCollFigure& d, int32_t c) { d.SignSize = c; }},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString legend = QString::fromUtf8(SchemeFixtureBuilder::kFixtureLegendText);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("Схема.grh"));
        auto doc = std::make_unique<TGCollFigure>();
        // Each case fills a fresh document, so an out-of-range value from one case cannot cause
        // the refusal in the next.
        SchemeFixtureBuilder::FillEveryStoredField(*doc);
        QString error;
        ASSERT_TRUE(SaveSchemeFile(path, *doc, kTables, legend, &error)) << error.toStdString();
        const QByteArray old = FileBytes(path);

        c.put(*doc, kMax + 1);
        EXPECT_FALSE(SaveSchemeFile(path, *doc, kTables, legend, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.named))) << error.toStdString();
        // The message has to quote the offending value, and the second form serves the cases that
        // negate it: -(kMax + 1) is -kMax - 1.
        EXPECT_TRUE(error.contains(QString::number(kMax + 1)) ||
                    error.contains(QString::number(-kMax - 1)))
            << error.toStdString();
        // The match is exact, including the two spaces after the first word.
        EXPECT_TRUE(error.contains(QStringLiteral("Уменьшение  (увеличение) координат")));
        EXPECT_EQ(FileBytes(path), old);
        // The same path is used for every case, so one file is the right count; a second would be
        // something the refused save left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
        // Writing to memory has no error text: an empty array is how it reports the refusal.
        EXPECT_TRUE(WriteSchemeBytes(*doc, kTables, legend).isEmpty());

        // At the bound itself the save writes, and the file opens again.
        c.put(*doc, kMax);
        // The same document is used again with only the bad value replaced, so this also shows
        // that a refused save does not spoil the document for a later one.
        ASSERT_TRUE(SaveSchemeFile(path, *doc, kTables, legend, &error)) << error.toStdString();
        TSchemeReadResult read;
        EXPECT_NE(LoadSchemeFile(path, *Target(*doc), 0, {}, read), nullptr)
            << read.Detail.toStdString();
    }
}
