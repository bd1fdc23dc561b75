#include "GCanvas.h"
#include "GSchemeFile.h"
#include "SchemeFixtureBuilder.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

const QString kLegend = QString::fromUtf8(SchemeFixtureBuilder::kFixtureLegendText);

QByteArray FixtureBytes(TGCollFigure& doc) {
    SchemeFixtureBuilder::FillEveryStoredField(doc);
    return WriteSchemeBytes(doc, QStringLiteral("tables"), kLegend);
}

int32_t Int32At(const QByteArray& b, qsizetype at) {
    int32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

void SetInt32At(QByteArray& b, qsizetype at, int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

// Start offsets of the blocks and of the end marker.
QVector<qsizetype> BlockStarts(const QByteArray& b) {
    QVector<qsizetype> out;
    qsizetype at = kFileHeaderSize;
    while (at + 4 <= b.size()) {
        out.append(at);
        if (Int32At(b, at) == -1)
            break;
        at += 8 + Int32At(b, at + 4);
    }
    return out;
}

qsizetype FindBlock(const QByteArray& b, int32_t id) {
    for (qsizetype at : BlockStarts(b))
        if (Int32At(b, at) == id)
            return at;
    return -1;
}

TSchemeReadResult Read(const QByteArray& bytes, TGCollFigure& doc, QStringList* log = nullptr) {
    return ReadSchemeBytes(doc, bytes, 0, [log](const QString& t, int, int) {
        if (log)
            *log << t;
    });
}

} // namespace

TEST(SchemeFileErrors, ForeignAndShortFilesFail) {
    TGCollFigure src;
    QByteArray good = FixtureBytes(src);
    QByteArray foreign = good;
    foreign[0] = 'X';
    const QByteArray cases[] = {QByteArray(), good.left(100), foreign, QByteArray(300, '\xFF')};
    for (const QByteArray& bytes : cases) {
        TGCollFigure doc;
        const TSchemeReadResult r = Read(bytes, doc);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Error, QStringLiteral("Ошибка загрузки документа"));
        EXPECT_EQ(doc.Count(), 0);
    }
    // The header alone with the magic is an empty scheme.
    TGCollFigure doc;
    EXPECT_TRUE(Read(good.left(kFileHeaderSize), doc).Ok);
    EXPECT_EQ(doc.Count(), 0);
}

TEST(SchemeFileErrors, EveryCutInsideABlockFailsAndEveryCutBetweenBlocksReads) {
    TGCollFigure src;
    const QByteArray good = FixtureBytes(src);
    const QVector<qsizetype> starts = BlockStarts(good);
    for (qsizetype cut = kFileHeaderSize; cut < good.size(); ++cut) {
        TGCollFigure doc;
        const bool atBoundary = starts.contains(cut) || starts.contains(cut - 1);
        const TSchemeReadResult r = Read(good.left(cut), doc);
        ASSERT_EQ(r.Ok, atBoundary) << "cut at " << cut << " of " << good.size();
    }
}

TEST(SchemeFileErrors, HugeCountsAndLengthsAreErrors) {
    TGCollFigure src;
    const QByteArray good = FixtureBytes(src);
    struct Case {
        const char* what;
        int32_t block;
        qsizetype offsetInPayload; // where the count stands
        int32_t value;
    } cases[] = {
        {"node count", idNodes, 0, 0x7FFFFFFF},
        {"negative node count", idNodes, 0, -5},
        {"image name length", idBranchLine, 8, 0x7FFFFFF0},
        {"block length", idText, -4, 1 << 30},
        {"negative block length", idElipse, -4, -8},
        {"layer count", 4020, 0, 0x10000000},
        {"seam count", 4024, 0, 0x10000000},
        {"working type count", 4023, 0, -2},
    };
    for (const Case& c : cases) {
        QByteArray bad = good;
        const qsizetype at = FindBlock(bad, c.block);
        ASSERT_GE(at, 0) << c.what;
        SetInt32At(bad, at + 8 + c.offsetInPayload, c.value);
        TGCollFigure doc;
        EXPECT_FALSE(Read(bad, doc).Ok) << c.what;
    }
    // A view flag count past its block.
    {
        QByteArray bad = good;
        const qsizetype arc = FindBlock(bad, idArc);
        const qsizetype countAt = arc + 8 + 8 + 4 + Int32At(bad, arc + 8 + 8);
        ASSERT_EQ(Int32At(bad, countAt), 5);
        SetInt32At(bad, countAt, 1 << 30);
        TGCollFigure doc;
        EXPECT_FALSE(Read(bad, doc).Ok);
    }
    // A polygon whose vertex count runs past its block.
    QByteArray bad = good;
    const qsizetype poly = FindBlock(bad, idPolygon);
    const qsizetype lastVertexAt = poly + 8 + Int32At(bad, poly + 4) - 4 - 4 * 8;
    ASSERT_EQ(Int32At(bad, lastVertexAt), 3);
    SetInt32At(bad, lastVertexAt, 100000);
    TGCollFigure doc;
    EXPECT_FALSE(Read(bad, doc).Ok);
}

TEST(SchemeFileErrors, UnknownAndMisSizedBlocksAreSkippedByTheirLength) {
    TGCollFigure src;
    const QByteArray good = FixtureBytes(src);
    // An unknown block between the first two figure blocks.
    const qsizetype second = FindBlock(good, idBranchPolyline);
    QByteArray unknown;
    TGStreamWriter w(unknown);
    w.WriteInt32(5000);
    w.WriteInt32(12);
    w.WriteZeros(12);
    QByteArray bytes = good;
    bytes.insert(second, unknown);
    // A settings block stating more than its int: the rest is skipped.
    const qsizetype signSize = FindBlock(bytes, 3001);
    SetInt32At(bytes, signSize + 4, 8);
    bytes.insert(signSize + 12, QByteArray(4, '\x55'));

    TGCollFigure doc;
    doc.Pictures = src.Pictures;
    QStringList log;
    const TSchemeReadResult r = Read(bytes, doc, &log);
    ASSERT_TRUE(r.Ok) << r.Detail.toStdString();
    EXPECT_EQ(doc.Count(), src.Count());
    EXPECT_EQ(doc.SignSize, 60);
    EXPECT_EQ(doc.DefaultLineType, cLineType2b); // the blocks after it still read
    EXPECT_TRUE(log.contains(QStringLiteral("Не распознан блок данных Id=5000")));
    EXPECT_EQ(log.size(), 2) << log.join('|').toStdString();
}

TEST(SchemeFileErrors, CommentsWithIndexesOutsideTheListChangeNothing) {
    TGCollFigure src;
    QByteArray bytes = FixtureBytes(src);
    const qsizetype c = FindBlock(bytes, 4025);
    ASSERT_GE(c, 0);
    for (int32_t index : {-1, 11, 1000}) {
        QByteArray bad = bytes;
        SetInt32At(bad, c + 8, index);
        TGCollFigure doc;
        doc.Pictures = src.Pictures;
        ASSERT_TRUE(Read(bad, doc).Ok);
        EXPECT_TRUE(doc.GetFigure(0)->Comment.isEmpty()) << index;
        EXPECT_EQ(doc.GetFigure(1)->Comment, src.GetFigure(1)->Comment);
    }
}

TEST(SchemeFileErrors, MissingPicturesAndSignsAreKeptAndWrittenBack) {
    TGCollFigure src;
    const QByteArray bytes = FixtureBytes(src);
    // No picture library, and the sign's legend block renamed away.
    QByteArray noSign = bytes;
    const qsizetype legend = FindBlock(noSign, 4022);
    const qsizetype b = noSign.indexOf("B;", legend);
    noSign[b + 2] = 'X';
    TGCollFigure doc;
    QStringList log;
    const TSchemeReadResult r = Read(noSign, doc, &log);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(doc.Count(), src.Count());
    EXPECT_EQ(r.Messages, (QStringList{QStringLiteral("Не найдены условные обозначения"),
                                       QStringLiteral("Не найдены картинки")}));
    EXPECT_TRUE(log.contains(QStringLiteral("Нет door")));
    EXPECT_TRUE(log.contains(QStringLiteral("Нет Дверь")));
    auto* pic = static_cast<TGPicture*>(doc.GetFigure(4));
    auto* sign = static_cast<TGUO*>(doc.GetFigure(5));
    EXPECT_EQ(pic->LibraryIndex, -1);
    EXPECT_EQ(sign->LibraryIndex, -1);
    // The comments still belong to the figures they were written for.
    for (int i = 0; i < src.Count(); ++i)
        EXPECT_EQ(doc.GetFigure(i)->Comment, src.GetFigure(i)->Comment);
    // Written back, both figures are there with their names and bounds.
    const QByteArray again = WriteSchemeBytes(doc, r.TablesText, r.LegendText);
    TGCollFigure third;
    ASSERT_TRUE(Read(again, third).Ok);
    ASSERT_EQ(third.Count(), src.Count());
    EXPECT_EQ(static_cast<TGPicture*>(third.GetFigure(4))->PictureName, QStringLiteral("door"));
    EXPECT_EQ(third.GetFigure(4)->Bounds, src.GetFigure(4)->Bounds);
    EXPECT_EQ(static_cast<TGUO*>(third.GetFigure(5))->Sign.Name, QStringLiteral("Дверь"));
}

TEST(SchemeFileErrors, AFailedLoadLeavesTheOpenDocumentAsItWas) {
    QTemporaryDir dir;
    TGCollFigure current;
    const QByteArray good = FixtureBytes(current);
    const QString badPath = dir.filePath(QStringLiteral("bad.grh"));
    QFile f(badPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(good.left(good.size() / 2));
    f.close();
    const int figures = current.Count(), nodes = current.Nodes.Count();
    TSchemeReadResult r;
    EXPECT_EQ(LoadSchemeFile(badPath, current, 0, {}, r), nullptr);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, QStringLiteral("Ошибка загрузки документа"));
    EXPECT_EQ(current.Count(), figures);
    EXPECT_EQ(current.Nodes.Count(), nodes);
    EXPECT_EQ(LoadSchemeFile(dir.filePath(QStringLiteral("none.grh")), current, 0, {}, r), nullptr);

    const QString goodPath = dir.filePath(QStringLiteral("good.grh"));
    QString error;
    ASSERT_TRUE(SaveSchemeFile(goodPath, current, {}, kLegend, &error)) << error.toStdString();
    auto loaded = LoadSchemeFile(goodPath, current, 0, {}, r);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Count(), figures);
    EXPECT_EQ(current.Count(), figures);
}

TEST(SchemeFileErrors, AFailedSaveIsReportedAndLeavesTheOldFile) {
    QTemporaryDir dir;
    TGCollFigure doc;
    FixtureBytes(doc);
    QString error;
    EXPECT_FALSE(SaveSchemeFile(dir.filePath(QStringLiteral("no/such/folder/a.grh")), doc, {},
                                kLegend, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Ошибка сохранения документа")));
    // A target that is a folder cannot be replaced: it stays.
    const QString folder = dir.filePath(QStringLiteral("x.grh"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(SaveSchemeFile(folder, doc, {}, kLegend, &error));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// A scheme below and above 16 KiB saved onto a full disk: the save says so and
// the old file stays byte for byte.
TEST(SchemeFileErrors, AFullDiskFailsTheSaveAndKeepsTheOldScheme) {
    QTemporaryDir tmp;
    const QString disk = tmp.filePath(QStringLiteral("disk"));
    const vztest::ScopedSmallDisk mounted(disk, 512 * 1024);
    if (!mounted.Mounted())
        GTEST_SKIP() << "a private tmpfs needs root";
    const QString path = disk + QStringLiteral("/Пример.grh");
    TGCollFigure doc;
    FixtureBytes(doc);
    QString error;
    ASSERT_TRUE(SaveSchemeFile(path, doc, QStringLiteral("tables"), kLegend, &error));
    const QByteArray old = vztest::ReadAll(path);
    vztest::FillDisk(disk, 4096);
    for (const qsizetype tables : {qsizetype(8 * 1024), qsizetype(64 * 1024)}) {
        SCOPED_TRACE(tables);
        error.clear();
        EXPECT_FALSE(SaveSchemeFile(path, doc, QString(tables, u'x'), kLegend, &error));
        EXPECT_EQ(error,
                  QStringLiteral("Ошибка сохранения документа: недостаточно места на диске"));
        EXPECT_EQ(vztest::ReadAll(path), old);
    }
}

// Every integer of every figure kind and of the node block at its extremes:
// the file reads (or fails with its message), measures, draws and saves
// without undefined behaviour (the sanitizers of the test build stop at any).
TEST(SchemeFileErrors, ExtremeIntegersInEveryFigureAndNodeAreHandledCalmly) {
    TGCollFigure fixture;
    const QByteArray bytes = FixtureBytes(fixture);
    QImage img(64, 64, QImage::Format_RGB32);
    int reads = 0;
    qsizetype pos = 204;
    while (pos + 8 <= bytes.size()) {
        const int32_t id = Int32At(bytes, pos);
        const int32_t length = Int32At(bytes, pos + 4);
        if (id == -1)
            break;
        const bool figureOrNodes = id == idNodes || (id >= 1001 && id <= 1017);
        for (qsizetype at = 0; figureOrNodes && at + 4 <= length; ++at) {
            for (const int32_t extreme : {INT32_MAX, INT32_MIN}) {
                QByteArray changed = bytes;
                SetInt32At(changed, pos + 8 + at, extreme);
                TGCollFigure base;
                std::unique_ptr<TGCollFigure> doc = base.CreateReadTarget();
                const TSchemeReadResult r = ReadSchemeBytes(*doc, changed, 0);
                if (!r.Ok) {
                    EXPECT_EQ(r.Error, QStringLiteral("Ошибка загрузки документа"));
                    continue;
                }
                ++reads;
                doc->GetExtent();
                doc->ViewportWidth = img.width();
                doc->ViewportHeight = img.height();
                doc->SetViewRect(doc->GetExtent(), true);
                QPainter p(&img);
                TGCanvas c(&p);
                doc->UpdateVisibleList(true, 0);
                doc->Draw(&c, QString(), 0xFFFFFF, 0, false, false, false);
                p.end();
                doc->RecountNodeUse();
                const QByteArray once = WriteSchemeBytes(*doc, r.TablesText, r.LegendText);
                TGCollFigure base2;
                std::unique_ptr<TGCollFigure> back = base2.CreateReadTarget();
                EXPECT_TRUE(ReadSchemeBytes(*back, once, 0).Ok) << id << " " << at;
            }
        }
        pos += 8 + length;
    }
    EXPECT_GT(reads, 1000);
}

// An arc's points (first, second, centre) within the coordinate range whose
// circle reaches beyond it: its box would be written as bounds that no read
// takes, so the file is refused at once; arcs whose circle stays in range read
// and save the same bytes twice.
TEST(SchemeFileErrors, AnArcWhoseCircleLeavesTheCoordinateRangeIsRefused) {
    constexpr int32_t M = TGStreamReader::kMaxCoordinate;
    struct Case {
        const char* Name;
        int32_t Points[6]; // first x, y; second x, y; centre x, y
        bool Reads;
    } const cases[] = {
        {"ordinary", {0, 0, 100, 0, 50, 30}, true},
        {"small circle at the edge", {M - 10, 0, M - 30, 0, M - 20, 0}, true},
        {"circle of a nearly straight arc", {-M, 0, M, 0, 0, M}, false},
        {"corner to corner", {M, M, M, M, -M, -M}, false},
        // Found by fuzzing: a centre on the top edge, the points near the origin.
        {"centre on the edge", {10, 0, 0, 10, 0, M}, false},
    };
    TGCollFigure fixture;
    const QByteArray bytes = FixtureBytes(fixture);
    const qsizetype arc = FindBlock(bytes, idArc);
    ASSERT_GE(arc, 0);
    const qsizetype points = arc + 8 + Int32At(bytes, arc + 4) - 24;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray changed = bytes;
        for (int k = 0; k < 6; ++k)
            SetInt32At(changed, points + 4 * k, c.Points[k]);
        TGCollFigure base;
        auto doc = base.CreateReadTarget();
        QStringList log;
        const TSchemeReadResult r = Read(changed, *doc, &log);
        ASSERT_EQ(r.Ok, c.Reads) << r.Detail.toStdString();
        if (!r.Ok) {
            EXPECT_EQ(r.Error, QStringLiteral("Ошибка загрузки документа"));
            EXPECT_TRUE(r.Detail.contains(QStringLiteral("радиус дуги"))) << r.Detail.toStdString();
            continue;
        }
        doc->RecountNodeUse();
        const QByteArray once = WriteSchemeBytes(*doc, r.TablesText, r.LegendText);
        TGCollFigure base2;
        auto back = base2.CreateReadTarget();
        const TSchemeReadResult r2 = Read(once, *back);
        ASSERT_TRUE(r2.Ok) << r2.Detail.toStdString();
        back->RecountNodeUse();
        EXPECT_EQ(WriteSchemeBytes(*back, r2.TablesText, r2.LegendText), once);
    }
}

// Every integer of every document-level block at its extremes: the file reads
// (or fails with its message), and after each view is shown, as opening and
// the view menu do, what a save writes reads back and saves the same bytes.
TEST(SchemeFileErrors, ExtremeSettingsAndViewsSaveWhatOpensAgain) {
    TGCollFigure fixture;
    const QByteArray bytes = FixtureBytes(fixture);
    int reads = 0;
    for (const qsizetype pos : BlockStarts(bytes)) {
        const int32_t id = Int32At(bytes, pos);
        const int32_t length = id == -1 ? 0 : Int32At(bytes, pos + 4);
        const bool figureOrNodes = id == idNodes || (id >= 1001 && id <= 1017);
        if (id == -1 || figureOrNodes || id == blkTablesText || id == blkLegendText)
            continue;
        for (qsizetype at = 0; at + 4 <= length; ++at)
            for (const int32_t extreme : {INT32_MAX, INT32_MIN}) {
                SCOPED_TRACE(testing::Message()
                             << "block " << id << " byte " << at << " = " << extreme);
                QByteArray changed = bytes;
                SetInt32At(changed, pos + 8 + at, extreme);
                TGCollFigure base;
                std::unique_ptr<TGCollFigure> doc = base.CreateReadTarget();
                const TSchemeReadResult r = ReadSchemeBytes(*doc, changed, 0);
                if (!r.Ok) {
                    EXPECT_EQ(r.Error, QStringLiteral("Ошибка загрузки документа"));
                    continue;
                }
                ++reads;
                for (int kind = 0; kind < kSchemeViewCount; ++kind) {
                    doc->ApplySchemeView(kind);
                    doc->RecountNodeUse();
                    const QByteArray once = WriteSchemeBytes(*doc, r.TablesText, r.LegendText);
                    TGCollFigure base2;
                    std::unique_ptr<TGCollFigure> back = base2.CreateReadTarget();
                    const TSchemeReadResult r2 = ReadSchemeBytes(*back, once, 0);
                    ASSERT_TRUE(r2.Ok) << "view " << kind << ": " << r2.Detail.toStdString();
                    back->RecountNodeUse();
                    ASSERT_EQ(WriteSchemeBytes(*back, r2.TablesText, r2.LegendText), once)
                        << "view " << kind;
                }
            }
    }
    EXPECT_GT(reads, 300);
}

// A header, one view block whose first view has a line width of 1296450560,
// and the end of the file (400 bytes): it opens with a warning line and the
// width at the bound; shown and saved, it opens again. A file whose default
// width a save has already carried beyond the bound opens the same way.
TEST(SchemeFileErrors, AWidthBeyondTheBoundsIsTakenAtTheBoundWithAWarning) {
    constexpr int32_t huge = 1296450560;
    QFile fixture(QStringLiteral(VZ_FUZZ_FIXTURES "/scheme_file/view_width_beyond_bounds"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray viewFile = fixture.readAll();
    ASSERT_EQ(viewFile.size(), 400);

    TGCollFigure base;
    auto doc = base.CreateReadTarget();
    QStringList log;
    const TSchemeReadResult r = Read(viewFile, *doc, &log);
    ASSERT_TRUE(r.Ok) << r.Detail.toStdString();
    EXPECT_EQ(doc->SchemeViews[0].Width, TGStreamReader::kMaxCoordinate);
    EXPECT_EQ(log.join(u'\n').toStdString(), "Вид \"Расчетная схема\": ширина линий 1296450560 вне "
                                             "допустимых пределов: взято 268435456");
    doc->ApplySchemeView(r.SchemeKind);
    EXPECT_EQ(doc->DefaultWidth, TGStreamReader::kMaxCoordinate);
    QByteArray saved = WriteSchemeBytes(*doc, r.TablesText, r.LegendText);
    auto again = base.CreateReadTarget();
    const TSchemeReadResult r2 = Read(saved, *again);
    ASSERT_TRUE(r2.Ok) << r2.Detail.toStdString();
    EXPECT_EQ(again->DefaultWidth, TGStreamReader::kMaxCoordinate);

    // As the faulty save wrote it: the default width beyond the bound.
    SetInt32At(saved, FindBlock(saved, blkDefaultWidth) + 8, -huge);
    auto old = base.CreateReadTarget();
    log.clear();
    const TSchemeReadResult r3 = Read(saved, *old, &log);
    ASSERT_TRUE(r3.Ok) << r3.Detail.toStdString();
    EXPECT_EQ(old->DefaultWidth, -TGStreamReader::kMaxCoordinate);
    EXPECT_EQ(log.join(u'\n').toStdString(), "Ширина линий по умолчанию -1296450560 вне допустимых "
                                             "пределов: взято -268435456");
}
