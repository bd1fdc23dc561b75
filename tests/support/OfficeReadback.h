#pragma once
// Reads back what the tests wrote: the parts of a .docx package as blocks of
// paragraphs and tables, and office conversion to PDF.

#include "ADocxWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace docxfx {

struct CellInfo {
    QString Text;
    QString Align; // jc value, empty for left
    bool Bold = false;
    int Width = 0; // twips
};

struct Block {
    bool IsTable = false;
    QString Text;                // a paragraph
    QList<QList<CellInfo>> Rows; // a table
    QList<int> Grid;             // gridCol widths, twips
    QString Style;
};

struct DocInfo {
    QList<Block> Blocks;
    QString Orient;
    int LeftMargin = 0, RightMargin = 0;
};

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline DocInfo parseDocument(const QByteArray& xml) {
    DocInfo d;
    QXmlStreamReader x(xml);
    int tableDepth = 0;
    Block table;
    CellInfo cell;
    QString para;
    QString jc;
    bool bold = false;
    while (!x.atEnd()) {
        x.readNext();
        const QString n = x.name().toString();
        const auto attr = [&](const char* a) {
            return x.attributes().value(QStringLiteral("w:") + QLatin1String(a)).toString();
        };
        if (x.isStartElement()) {
            if (n == QLatin1String("tbl")) {
                ++tableDepth;
                table = Block();
                table.IsTable = true;
            } else if (n == QLatin1String("tblStyle")) {
                table.Style = attr("val");
            } else if (n == QLatin1String("gridCol")) {
                table.Grid << attr("w").toInt();
            } else if (n == QLatin1String("tr")) {
                table.Rows.append(QList<CellInfo>());
            } else if (n == QLatin1String("tc")) {
                cell = CellInfo();
            } else if (n == QLatin1String("tcW")) {
                cell.Width = attr("w").toInt();
            } else if (n == QLatin1String("p")) {
                para.clear();
                jc.clear();
                bold = false;
            } else if (n == QLatin1String("jc")) {
                jc = attr("val");
            } else if (n == QLatin1String("b")) {
                bold = true;
            } else if (n == QLatin1String("t")) {
                para += x.readElementText();
            } else if (n == QLatin1String("pgSz")) {
                d.Orient = attr("orient");
            } else if (n == QLatin1String("pgMar")) {
                d.LeftMargin = attr("left").toInt();
                d.RightMargin = attr("right").toInt();
            }
        } else if (x.isEndElement()) {
            if (n == QLatin1String("p")) {
                if (tableDepth > 0) {
                    cell.Text = para;
                    cell.Align = jc == QLatin1String("left") ? QString() : jc;
                    cell.Bold = bold;
                } else {
                    Block b;
                    b.Text = para;
                    d.Blocks << b;
                }
            } else if (n == QLatin1String("tc")) {
                table.Rows.last() << cell;
            } else if (n == QLatin1String("tbl")) {
                --tableDepth;
                d.Blocks << table;
            }
        }
    }
    return d;
}

// The tables of the document, in order.
inline QList<Block> tables(const DocInfo& doc) {
    QList<Block> out;
    for (const Block& b : doc.Blocks)
        if (b.IsTable)
            out << b;
    return out;
}

// The texts of the paragraphs outside the tables, in order.
inline QStringList paragraphs(const DocInfo& doc) {
    QStringList out;
    for (const Block& b : doc.Blocks)
        if (!b.IsTable)
            out << b.Text;
    return out;
}

// The document part of a written .docx file.
inline DocInfo readDocx(const QString& file) {
    return parseDocument(ReadZipEntry(readFile(file), QStringLiteral("word/document.xml")));
}

inline QString officeProgram() {
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!p.isEmpty())
            return p;
    }
    return QString();
}

// Converts documents to PDF in outDir the way a user's office suite opens
// them; the PDFs that came out, with *log set.
inline QStringList convertToPdf(const QStringList& files, const QString& outDir, QString* log) {
    const QString soffice = officeProgram();
    if (soffice.isEmpty()) {
        *log = QStringLiteral("no office program (tools/install-deps installs it)");
        return {};
    }
    QProcess p;
    // A profile of its own, so that parallel tests do not share one.
    p.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + outDir +
                                     QStringLiteral("/profile"),
                                 QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                 QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir} +
                         files);
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        *log = QStringLiteral("office conversion timed out");
        return {};
    }
    *log = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    QStringList pdfs;
    for (const QString& file : files) {
        const QString pdf =
            outDir + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".pdf");
        if (QFileInfo::exists(pdf))
            pdfs << pdf;
    }
    return pdfs;
}

inline QString convertToPdf(const QString& file, const QString& outDir, QString* log) {
    return convertToPdf(QStringList{file}, outDir, log).value(0);
}

// pdftoppm's first page as PNG; its path or empty.
inline QString firstPagePng(const QString& pdf, const QString& stem) {
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
             pdf, stem});
    p.waitForFinished(60000);
    for (const char* suffix : {"-1.png", "-01.png", "-001.png"})
        if (QFileInfo::exists(stem + QString::fromLatin1(suffix)))
            return stem + QString::fromLatin1(suffix);
    return QString();
}

// The words of a PDF's text as pdftotext reads them (split at white
// space); empty when the tool is missing.
inline QStringList pdfWords(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput())
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The words of the heading rows of a document's tables that the office
// suite broke inside: found whole in its words fewer times than the
// document holds them. Each comes with its table's index.
inline QStringList wordsBrokenInHeadings(const DocInfo& doc, const QStringList& pdfWordList) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QHash<QString, int> inPdf, inDoc;
    for (const QString& w : pdfWordList)
        ++inPdf[w];
    for (const Block& b : doc.Blocks) {
        if (!b.IsTable) {
            for (const QString& w : b.Text.split(blanks, Qt::SkipEmptyParts))
                ++inDoc[w];
            continue;
        }
        for (const auto& row : b.Rows)
            for (const CellInfo& cell : row)
                for (const QString& w : cell.Text.split(blanks, Qt::SkipEmptyParts))
                    ++inDoc[w];
    }
    QStringList broken;
    int index = 0;
    for (const Block& b : doc.Blocks) {
        if (!b.IsTable || b.Rows.isEmpty())
            continue;
        for (const CellInfo& cell : b.Rows[0])
            for (const QString& word : cell.Text.split(blanks, Qt::SkipEmptyParts))
                if (inPdf.value(word) < inDoc.value(word) &&
                    !broken.contains(QStringLiteral("%1:%2").arg(index).arg(word)))
                    broken << QStringLiteral("%1:%2").arg(index).arg(word);
        ++index;
    }
    return broken;
}

} // namespace docxfx
