// Writes a small seed corpus for every fuzz target with the program's own
// writers: fuzz_seeds <folder> makes <folder>/<target>/seed_N.

#include "AIniFile.h"
#include "ARegistryStore.h"
#include "ARtf.h"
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

#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

namespace {

QString g_root;

void seed(const char* target, int n, const QByteArray& bytes) {
    const QString dir = g_root + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(dir);
    QFile f(dir + QStringLiteral("/seed_%1").arg(n));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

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
    vzfuzz::Application();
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
        c.insertText(QStringLiteral("Q = 12,5 м³/с\tветвь {3}\\"));
        seed("rtf", 1, RtfFromDocument(doc));
        seed("rtf", 2, QStringLiteral("простой текст\r\n").toUtf8());
    }
    // Configuration file and registry.
    seed("ini_file", 1, "[App]\r\nDataPath=.\\Data\\\r\nNoSplash=0\r\n[Boot]\r\nInitPlugin0=a\r\n");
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
    return 0;
}
