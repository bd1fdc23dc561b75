// Writes a small seed corpus for every fuzz target with the program's own
// writers: fuzz_seeds <folder> makes <folder>/<target>/seed_N.

#include "ADocxWriter.h"
#include "AIniFile.h"
#include "ARegistryStore.h"
#include "ARtf.h"
#include "AStringGrid.h"
#include "AXlsxWriter.h"
#include "AttrSet.h"
#include "FuzzSupport.h"
#include "GCollFigure.h"
#include "GSchemeFile.h"
#include "Graphs.h"
#include "NetworkTables.h"
#include "SchemeFixtureBuilder.h"
#include "StampData.h"
#include "StrLst.h"
#include "TablesText.h"
#include "VStream.h"
#include "VentDeviceLibrary.h"
#include "VentFanLibrary.h"
#include "VentOzData.h"
#include "VentOzIO.h"
#include "VentOzMech.h"
#include "VentPvData.h"
#include "VentPvDataUtils.h"
#include "WorkbookFixture.h"
#include "fPvDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <cstring>

#include <zip.h>

namespace {

// Builds small documents in memory, or reads the program's own data files and test fixtures, and
// passes them through the writers to make the seeds. main goes block by block: a writer that
// returns bytes goes through seed, and one that saves to a path gets it from seedPath. Both depend
// on g_root, which main sets before the first block.
QString g_root;

// Makes the target's folder on the way, so that a writer given only the path can open it at once;
// a folder that is already there is kept. With "rtf" and 2 the result ends in rtf/seed_2.
QString seedPath(const char* target, int n) {
    const QString dir = g_root + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(dir);
    return dir + QStringLiteral("/seed_%1").arg(n);
}

void seed(const char* target, int n, const QByteArray& bytes) {
    QFile f(seedPath(target, n));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// A file of the program's data folder or of the test fixtures.
QString sourceFile(const char* relative) {
    // VZ_SOURCE_DIR has to be a string literal, since it is joined to the slash at compile time;
    // the relative part is decoded as UTF-8 because one data file has a Cyrillic name.
    return QStringLiteral(VZ_SOURCE_DIR "/") + QString::fromUtf8(relative);
}

// The package at `from` again with its entries stored, not compressed, so
// that a mutation of the seed reaches the XML of its parts.
void storedCopy(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return;
    // The whole package is in memory before the target is opened. The list must also outlive
    // zip_close: the sources below only point into Data, and libzip reads them when it closes the
    // archive.
    const QList<TZipEntry> entries = ReadZipEntries(in.readAll());
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(to).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return;
    QList<QByteArray> names;
    for (const TZipEntry& e : entries) {
        names << e.Name.toUtf8();
        zip_source_t* src = zip_source_buffer(z, e.Data.constData(), zip_uint64_t(e.Data.size()), 0);
        const zip_int64_t i = zip_file_add(z, names.last().constData(), src, ZIP_FL_ENC_UTF_8);
        // A successful add hands the source to the archive; after a failed one it still belongs to
        // the caller, so only then is it freed here.
        if (i < 0)
            zip_source_free(src);
        else
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    zip_close(z);
}

// The .xls helper's output: records as the helper writes them.
struct TXlsOutput {
    QByteArray Bytes = "VZXLS1\n";
    // Lowest byte first whatever the host's byte order: 300 becomes 2C 01 00 00.
    void u32(quint32 v) {
        for (int i = 0; i < 4; ++i)
            Bytes += char(v >> (8 * i));
    }
    // The length counts UTF-8 bytes, not letters: "Д3" is written with length 3.
    void text(const QString& t) {
        const QByteArray u = t.toUtf8();
        u32(quint32(u.size()));
        Bytes += u;
    }
    TXlsOutput& sheet(const QString& name) {
        Bytes += 'S';
        text(name);
        return *this;
    }
    TXlsOutput& number(quint32 row, quint32 col, double v) {
        Bytes += 'N';
        u32(row);
        u32(col);
        // The bits of the double are split low half first, so the eight bytes are little-endian as
        // a whole: 12.5 ends in 29 40 after six zeros.
        quint64 bits = 0;
        std::memcpy(&bits, &v, 8);
        u32(quint32(bits));
        u32(quint32(bits >> 32));
        return *this;
    }
    TXlsOutput& cellText(quint32 row, quint32 col, const QString& t) {
        Bytes += 'T';
        u32(row);
        u32(col);
        text(t);
        return *this;
    }
    QByteArray end() const { return Bytes + 'E'; }
};

// The leading byte names the container that follows: main passes 0 for an attribute set, 1 for a
// graph and 2 for a string list.
QByteArray streamBytes(uint8_t kind, const TVMemStream& s) {
    QByteArray b(1, char(kind));
    b.append(reinterpret_cast<const char*>(s.Memory()), s.Size());
    return b;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    // The diesel-locomotive library is written by its window: widgets need
    // the full application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before app, so that it is destroyed after it and the folder outlives the
    // application.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // Qt's runtime folder too, which it would leave in the temporary folder.
    qputenv("XDG_RUNTIME_DIR", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    g_root = QString::fromLocal8Bit(argv[1]);

    // Scheme files: every stored field, and a plain network.
    {
        TGCollFigure doc;
        SchemeFixtureBuilder::FillEveryStoredField(doc);
        seed("scheme_file", 1,
             WriteSchemeBytes(doc, QStringLiteral("A;Шахта;#"),
                              QString::fromUtf8(SchemeFixtureBuilder::kFixtureLegendText)));
        TGCollFigure net;
        SchemeFixtureBuilder::BuildNetwork(net, 12, 9);
        seed("scheme_file", 2, WriteSchemeBytes(net, {}, {}));
        seed("scheme_file", 3, WriteSchemeBytes(net, {}, {}, 22));
    }
    // Tables text: a few branches, a fan, nodes and the header.
    {
        TNetworkTables t;
        TTablesTextHeader h;
        TStampDataRec stamp;
        TStampLists lists;
        const QString text = QStringLiteral(
            "A;Шахта;Вариант;20;15;760;745;#B;1;1;2;Ствол;0,05;;;#B;2;2;3;Лава;1,2;;;#"
            "V;1;ВО-1;-0,5;1;300;#U;1;3;#");
        // The hand-made text is seed 1 as it stands; reading it fills the tables, header and
        // stamp, from which the writer makes seed 2 in its own layout.
        ReadNetworkTablesText(text, 28, false, t, h, stamp, lists);
        seed("tables_text", 1, text.toUtf8());
        seed("tables_text", 2, WriteNetworkTablesText(t, h, stamp, lists).toUtf8());
    }
    // Reports.
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        bold.setFontPointSize(14);
        c.insertText(QStringLiteral("Отчет"), bold);
        QTextBlockFormat page;
        page.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.insertBlock(page);
        // Braces and the backslash are RTF syntax, so the writer has to escape them for the text
        // to survive a reopening.
        c.insertText(QStringLiteral("Q = 12,5 м³/с\tветвь {3}\\"));
        seed("rtf", 1, RtfFromDocument(doc));
        seed("rtf", 2, QStringLiteral("простой текст\r\n").toUtf8());
    }
    // Configuration file and registry.
    seed("ini_file", 1, "[App]\r\nDataPath=.\\Data\\\r\nNoSplash=0\r\n[Boot]\r\nInitPlugin0=a\r\n");
    // Starts with a UTF-8 byte order mark and has a non-ASCII value, where the first seed is plain
    // ASCII without a mark.
    seed("ini_file", 2, "\xEF\xBB\xBF[S]\r\nk=\xD0\xA8\r\n");
    {
        ARegistryStore s;
        s.openKey(QStringLiteral("Software\\Vezodozadiz\\1.8\\Common"), true);
        s.writeString(QStringLiteral("LastFile"), QStringLiteral("Пример.grh"));
        s.writeInteger(QStringLiteral("Left"), 10);
        QFile f(ARegistryStore::storageFile(RegistryRoot::CurrentUser));
        if (f.open(QIODevice::ReadOnly))
            seed("registry", 1, f.readAll());
    }
    // Container streams.
    {
        TAutoAttrSet a;
        a.Map()->Define("n", atInt32);
        a.Map()->Define("s", atString);
        a.Map()->Define("w", atFloat64);
        a.SetString("s", QStringLiteral("ветвь"));
        a.SetAsString("n", QStringLiteral("5"));
        TVMemStream s;
        a.WriteToStream(s);
        seed("streams", 1, streamBytes(0, s));

        TGraph g;
        auto* v1 = g.AddVertex();
        auto* v2 = g.AddVertex();
        g.AddEdgeBetween(v1, v2);
        TVMemStream gs;
        g.WriteToStream(gs);
        seed("streams", 2, streamBytes(1, gs));

        TStrLst l;
        l.AddString(QStringLiteral("один"));
        l.AddString(QStringLiteral("два"));
        TVMemStream ls;
        l.WriteToStream(ls);
        seed("streams", 3, streamBytes(2, ls));
    }

    // Face data sets: the test fixtures as the program saves them.
    {
        int n = 0;
        for (const char* name : {"tests/fixtures/faces/suite_shield_series.ngi",
                                 "tests/fixtures/faces/two_faces_comma.ngi",
                                 "tests/fixtures/faces/two_faces_point.ngi"}) {
            TOzDataSet data;
            // n grows only after a successful read, so a fixture that fails leaves no gap in the
            // numbers.
            if (ReadNgiFile(data, sourceFile(name)))
                WriteNgiFile(data, seedPath("ngi_text", ++n));
        }
        // A face holding the figures of a series: its "VS" lines.
        TOzDataSet series;
        if (ReadNgiFile(series, sourceFile("tests/fixtures/faces/suite_shield_series.ngi"))) {
            TOzCoalface& f = series.OzCoalfaces.back();
            // The four lists share one index. Entry 0 is all zeros and None; entries 1 and 2 have
            // both figures and are ReleaseAndAir; entry 3 has 6.26 in SeriesI but 0 in SeriesQ and
            // is Release alone.
            f.SeriesI = {0, 6.26, 4.38, 6.26};
            f.SeriesQ = {0, 989.39, 2088.72, 0};
            f.QdopPos = {0, 0, 1099.33, 0};
            f.SeriesHeld = {TOzSeriesHeld::None, TOzSeriesHeld::ReleaseAndAir,
                            TOzSeriesHeld::ReleaseAndAir, TOzSeriesHeld::Release};
            WriteNgiFile(series, seedPath("ngi_text", ++n));
        }
        TOzDataSet empty;
        WriteNgiFile(empty, seedPath("ngi_text", ++n));
    }
    // Heading files.
    {
        int n = 0;
        for (const char* name : {"data/Пример.pvi", "tests/fixtures/headings/example.pvi",
                                 "tests/fixtures/headings/two_headings.pvi"}) {
            TPvDataSet data;
            if (ReadPviFile(sourceFile(name), data).Ok)
                WritePviFile(seedPath("pvi_file", ++n), data);
        }
    }
    // The libraries of the data folder, read and saved.
    {
        int n = 0;
        for (const char* name : {"data/Ventilators.bib", "data/pv7k25.pvs"}) {
            TAStringGrid grid;
            TFanLibraryHidden hidden;
            ReadFanLibrary(sourceFile(name), kFanFilterAll, grid, &hidden);
            WriteFanLibrary(seedPath("fan_library", ++n), grid, &hidden);
        }
        // A line the window's filter hides, kept in its place.
        seed("fan_library", ++n,
             "+;ВМ-6;1;0;1;5;-1;2;3000;1;2900;3;2800;5;2500;\r\n"
             "-;ВМ-8;;;;;;;;;;;;;;\r\n*;ВМ-12;1;15;2;8;-2,5;1;3500;2;3400;4;3200;8;2600;\r\n");

        TAStringGrid devices;
        ReadVentDeviceLibrary(sourceFile("data/VentConstructions.bib"), devices);
        WriteVentDeviceLibrary(seedPath("device_library", 1), devices);

        TOzMechLibrary mech;
        mech.ReadMechFile(sourceFile("data/ng7t5.ngs"));
        WriteMechFile(seedPath("mech_library", 1), mech.Grid());

        TFBkDzv diesel(nullptr);
        diesel.LoadFile(sourceFile("data/pvdzv.pvs"));
        // The save goes to FileName, so it has to be turned to the seed before the click.
        diesel.FileName = seedPath("diesel_library", 1);
        diesel.BitBtnSaveClick();
    }
    // Workbooks: one sheet by the program's writer, several sheets with
    // booleans and escaped characters by the library directly.
    {
        TXlsxSheet sheet;
        sheet.SetText(1, 1, QStringLiteral("Ветвь"));
        sheet.SetText(1, 2, QStringLiteral("Q, м³/с"));
        sheet.SetNumber(2, 1, 1);
        // In double arithmetic the sum is 0.30000000000000004, which needs all 17 significant
        // digits to read back exactly.
        sheet.SetNumber(2, 2, 0.1 + 0.2);
        // The hex escape takes in the b, so the cell holds U+001B, which XML 1.0 cannot carry as
        // it is; _x0041_ looks like a workbook escape for A, and has to be escaped itself to stay
        // text.
        sheet.SetText(3, 1, QStringLiteral("a\x01b _x0041_ \t\n"));
        sheet.SetNumber(3, 3, -1e-300);
        sheet.Save(seedPath("workbook_xlsx", 1));

        TFixtureSheet a{QStringLiteral("Ветви"), {}};
        a.Row(1, {"Номер", "Начало", "Конец"});
        a.Set(2, 1, 1.0).Set(2, 2, 1.0).Set(2, 3, 2.0).SetBool(3, 1, true);
        TFixtureSheet b{QStringLiteral("KOLON"), {}};
        // Column 2 holds the borehole number in three forms: the number 17, the text "1" and the
        // fraction 17.5. The later rows also leave out cells.
        b.Set(2, 2, 17.0).Set(2, 3, "Д3").Set(2, 4, 312.5).Set(2, 5, 1.2).Set(2, 6, 14.0);
        b.Set(3, 2, "1").Set(3, 3, "Д1").Set(3, 4, 355.0).Set(3, 7, 6.0);
        b.Set(4, 2, 17.5).Set(4, 3, "дробь");
        WriteXlsxFixture(seedPath("workbook_xlsx", 2), {a, b});
        WriteXlsxFixture(seedPath("borehole_column", 1), {a, b});
        // storedCopy reads its source from disk, so these copies must follow the writes of seeds 1
        // and 2.
        storedCopy(seedPath("workbook_xlsx", 1), seedPath("workbook_xlsx", 3));
        storedCopy(seedPath("workbook_xlsx", 2), seedPath("workbook_xlsx", 4));

        TXlsxSheet kolon;
        kolon.Name = QStringLiteral("KOLON");
        kolon.PasteText(1, 1, QStringLiteral("№\tСкв\tПласт\tГлубина\tМощность\tЗольность\tВлажность\n"
                                             "1\t17\tД3\t312,5\t1,2\t14\t5,5\n"
                                             "2\t18\tД2\t100\n"
                                             "3\t17\tД1\t355\t0,85\t20,5\t6\n"));
        // Row 5 is the first below the four pasted ones and holds only a borehole number, as text.
        kolon.SetText(5, 2, QStringLiteral("1"));
        kolon.Save(seedPath("borehole_column", 2));
        storedCopy(seedPath("borehole_column", 2), seedPath("borehole_column", 3));

        seed("workbook_xls", 1,
             TXlsOutput()
                 .sheet(QStringLiteral("Лист1"))
                 .cellText(1, 1, QStringLiteral("Ветвь"))
                 .number(2, 1, 12.5)
                 .sheet(QStringLiteral("KOLON"))
                 .number(2, 2, 17)
                 .cellText(2, 3, QStringLiteral("Д3"))
                 .end());
        // No records at all: just the seven bytes of the opening mark and the closing E.
        seed("workbook_xls", 2, TXlsOutput().end());
    }
    return 0;
}
