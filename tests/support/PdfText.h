#pragma once
// What a PDF a test printed says, read as a user's viewer reads it: the
// words of each page with their boxes, and the lines of text as they stand
// on the pages (pdftotext of poppler-utils).

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace vztest {

// The program, empty when poppler-utils are not installed.
inline QString PdfToTextProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
}

struct TPdfWord {
    QString Text;
    QRectF Box; // points, from the page's top left
};

struct TPdfPage {
    QSizeF Size; // points
    QList<TPdfWord> Words;
};

// The text of a word as pdftotext writes it into its HTML.
inline QString HtmlText(QString s) {
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

inline QByteArray RunPdfToText(const QStringList& args) {
    QProcess p;
    p.start(PdfToTextProgram(), args);
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

// Every page with the words on it.
inline QList<TPdfPage> PdfPages(const QString& pdf) {
    const QString html =
        QString::fromUtf8(RunPdfToText({QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                        QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}));
    static const QRegularExpression tag(QStringLiteral(
        "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"([-0-9.]+)\" "
        "yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    QList<TPdfPage> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (!pages.isEmpty()) {
            const QPointF a(m.captured(3).toDouble(), m.captured(4).toDouble());
            const QPointF b(m.captured(5).toDouble(), m.captured(6).toDouble());
            pages.last().Words.append({HtmlText(m.captured(7)), QRectF(a, b)});
        }
    }
    return pages;
}

// The lines of text of the whole file as they stand on its pages.
inline QStringList PdfLines(const QString& pdf) {
    return QString::fromUtf8(RunPdfToText({QStringLiteral("-layout"), QStringLiteral("-enc"),
                                           QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}))
        .split(QLatin1Char('\n'));
}

// A line without its blanks: how far apart a viewer sets the words of a
// fixed-width table is no matter here, what stands on the line is.
inline QString WithoutBlanks(QString s) {
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

} // namespace vztest
