/*
 * Writes Word reports into numbered files of one run folder and hands each written file to the
 * desktop to open. A session lets a builder work on a copy of its document, and keeps that copy
 * only once it has been saved. AppendWordTable adds a title and a table to a document and fits the
 * columns to their words; when it narrows the page, it fits the earlier tables again too. The run
 * folder and the opener are process-wide and shared by the sessions.
 */
#include "AReportDocs.h"

#include "AAtomicFile.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>

namespace {

QString& runFolder() {
    static QString folder;
    return folder;
}

void tell(const TReportMessageProc& message, const QString& text) {
    if (message)
        message(text);
}

} // namespace

bool OpenWithDesktop(const QString& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

TDocumentOpener DocumentOpener = OpenWithDesktop;

QString ReportRunFolder() {
    QString& folder = runFolder();
    // Once filled in, the name stays, so later documents join the first in its folder instead of
    // getting a new time stamp. Setting an empty folder makes the next call take the current time
    // again.
    if (folder.isEmpty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        folder = QDir(base).filePath(
            QStringLiteral("Отчеты/") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
    }
    // mkpath succeeds on an existing folder, so it can run at each call; this also creates a
    // folder given through SetReportRunFolder or deleted during the run.
    QDir().mkpath(folder);
    return folder;
}

void SetReportRunFolder(const QString& folder) {
    runFolder() = folder;
}

QString NextReportFile(const QString& stem, const QString& ext) {
    const QDir dir(ReportRunFolder());
    // Counting restarts at 1, so gaps are filled: with numbers 1 and 3 present the result is 2.
    // The name is not reserved; it is taken only when the caller writes the file.
    for (int n = 1;; ++n) {
        const QString name = dir.filePath(QStringLiteral("%1 %2%3").arg(stem).arg(n).arg(ext));
        if (!QFileInfo::exists(name))
            return name;
    }
}

QString NoOpenerMessage(const QString& file) {
    return QStringLiteral("Документ записан в файл %1, но программа для его открытия не "
                          "найдена. Откройте файл вручную.")
        .arg(QDir::toNativeSeparators(file));
}

bool OpenReportDocument(const QString& file, const TReportMessageProc& message) {
    // An empty std::function throws when called, so it is tested first and counts as an opener
    // that took nothing.
    if (DocumentOpener && DocumentOpener(file))
        return true;
    tell(message, NoOpenerMessage(file));
    return false;
}

bool OpenExistingDocument(const QString& file) {
    // isFile also turns down a folder, which the desktop could otherwise open.
    return QFileInfo(file).isFile() && DocumentOpener && DocumentOpener(file);
}

bool TDocxReportSession::AppendReport(
    const std::function<bool(TDocxDocument&, QString&)>& build, const TReportMessageProc& message) {
    TDocxDocument next = m_document;
    QString error;
    try {
        // A builder that returns false and leaves the error empty ends the report without a
        // message.
        if (!build(next, error)) {
            if (!error.isEmpty())
                tell(message, error);
            return false;
        }
    } catch (const std::exception& e) {
        const QString reason = ExceptionReason(e);
        tell(message, QStringLiteral("Отчет не построен") +
                          (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
        return false;
    }
    // The number is chosen after the build, so a failed build uses none up.
    const QString file = NextReportFile(m_stem, QStringLiteral(".docx"));
    if (!next.Save(file, &error)) {
        tell(message, error.isEmpty() ? QStringLiteral("Документ не записан.") : error);
        return false;
    }
    // Taken over only after the save, so the session's document matches the last written file. A
    // file that nothing opens still counts as a finished report, hence the ignored result below.
    m_document = std::move(next);
    m_lastFile = file;
    OpenReportDocument(file, message);
    return true;
}

void FitColumnsToWords(TDocxDocument::Table& table, double pageWidth) {
    const int n = table.ColumnCount();
    if (n == 0)
        return;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // The widest word of each column at a font size.
    auto needs = [&](double size) {
        // A row shorter than the first adds nothing to the columns it lacks, and a column without
        // words needs only the cell margins and one point.
        QVector<double> need(n, 0);
        for (int r = 0; r < table.Rows.size(); ++r) {
            const bool bold = r < table.BoldRows.size() && table.BoldRows[r];
            for (int c = 0; c < n && c < table.Rows[r].size(); ++c)
                for (const QString& word : table.Rows[r][c].split(blanks, Qt::SkipEmptyParts))
                    need[c] = std::max(need[c], TDocxDocument::TextWidthPoints(word, size, bold));
        }
        for (double& w : need)
            w += TDocxDocument::CellMarginsPoints() + 1;
        return need;
    };
    double total = 0;
    for (int c = 0; c < n; ++c)
        total += table.Widths[c];
    // A table wider than the page would run past its edge.
    const double room = pageWidth;
    auto sum = [](const QVector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); };
    // Words that cannot fit on the page side by side at this size: a smaller
    // size for the whole table, by half points down to 6, rather than broken
    // words.
    constexpr double kSmallestSize = 6;
    QVector<double> need = needs(table.FontSize);
    while (sum(need) > room && table.FontSize > kSmallestSize) {
        // The size falls as 12, 11.5, 11 and so on; max keeps 6.2 from dropping to 5.7. A table
        // that starts at 6 or less is not shrunk.
        table.FontSize = std::max(kSmallestSize, table.FontSize - 0.5);
        need = needs(table.FontSize);
    }
    // Even then too wide: the columns share the page as they need it, and
    // the longest words break rather than leave the page.
    if (sum(need) > room) {
        // The scaled needs add up to the page: needs of 300 and 200 on a page of 400 give a scale
        // of 0.8 and widths of 240 and 160.
        const double scale = room / sum(need);
        for (int c = 0; c < n; ++c)
            table.Widths[c] = need[c] * scale;
        return;
    }
    // Narrow columns widen to their widest word; the width they take comes
    // from the columns with room to spare, so the table keeps its width
    // where it can.
    double extra = 0, spare = 0;
    // On a page of 400, widths 100, 200, 100 with needs 130, 100, 50 give extra 30 and spare 150.
    // Beyond is 30 and take 0.2, so the widths become 130, 180 and 90, again 400 in all.
    for (int c = 0; c < n; ++c) {
        if (table.Widths[c] < need[c])
            extra += need[c] - table.Widths[c];
        else
            spare += table.Widths[c] - need[c];
    }
    const double beyond = std::max(0.0, total + extra - room);
    if (extra <= 0 && beyond <= 0)
        return;
    // The needs fit the page at this point, so spare covers beyond and take stays within 1: no
    // column shrinks below its widest word.
    const double take = spare > 0 ? std::min(beyond, spare) / spare : 0;
    for (int c = 0; c < n; ++c)
        table.Widths[c] = table.Widths[c] < need[c]
                              ? need[c]
                              : table.Widths[c] - (table.Widths[c] - need[c]) * take;
}

void AppendWordTable(TDocxDocument& doc, const QString& title, const QString& tableText,
                     const TWordTableSpec& spec) {
    const double pageBefore = doc.TextWidthOfPage();
    // Options left unset keep the page as the reports before set it.
    if (spec.LeftMargin)
        doc.LeftMargin = *spec.LeftMargin;
    if (spec.RightMargin)
        doc.RightMargin = *spec.RightMargin;
    if (spec.Landscape)
        doc.Landscape = *spec.Landscape;
    // A narrower page for this report is the page of the reports before it
    // too: their tables keep within it.
    if (doc.TextWidthOfPage() < pageBefore)
        for (TDocxDocument::Table* before : doc.Tables())
            FitColumnsToWords(*before, doc.TextWidthOfPage());

    // The title's line feeds end paragraphs.
    QString t = title;
    t.remove(QLatin1Char('\r'));
    // A final line feed ends the last title line, as a paste of the text does.
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    // An empty title still splits into one empty line, so an empty paragraph stands before the
    // table.
    for (const QString& line : t.split(QLatin1Char('\n')))
        doc.AddParagraph(line);

    TDocxDocument::Table table;
    table.Rows = TDocxDocument::SplitTableText(tableText, spec.Separator, spec.Columns);
    // Without text the table gets one blank row, so row 0, which the heading settings below index,
    // is there.
    const int n = table.Rows.isEmpty() ? std::max(1, spec.Columns) : int(table.Rows[0].size());
    if (table.Rows.isEmpty())
        table.Rows.append(QStringList(QList<QString>(n)));
    const double pageText = doc.TextWidthOfPage();
    // The fallback share is the page divided by all columns, not by those left over;
    // FitColumnsToWords then brings the sum within the page.
    for (int c = 0; c < n; ++c)
        table.Widths << (c < spec.Widths.size()
                             ? spec.Widths[c]
                             : (spec.ExtraWidth > 0 ? spec.ExtraWidth : pageText / n));
    table.Aligns = QList<QVector<int>>(table.Rows.size(), QVector<int>(n, 0));
    table.BoldRows = QVector<bool>(table.Rows.size(), false);
    auto alignAll = [&](const TWordAlignOp& op) {
        for (int r = 0; r < table.Rows.size(); ++r)
            for (int c = 0; c < n; ++c) {
                // Index counts from 1, so Index 2 hits c == 1 and the default 0 hits no column.
                const bool hit = (op.What == TWordAlignOp::DataRows && r >= 1) ||
                                 (op.What == TWordAlignOp::HeadingRow && r == 0) ||
                                 (op.What == TWordAlignOp::Column && c == op.Index - 1);
                if (hit)
                    table.Aligns[r][c] = op.Alignment;
            }
    };
    for (const TWordAlignOp& op : spec.Aligns)
        alignAll(op);
    // Runs after the report's own operations, so the heading row ends up centred even where they
    // set it otherwise.
    alignAll({TWordAlignOp::HeadingRow, 0, TDocxDocument::AlignCenter});
    table.BoldRows[0] = spec.BoldHeading;
    table.FontSize = spec.FontSize;
    FitColumnsToWords(table, pageText);
    doc.AddTable(table);
}


TDocxReportSession& TReportSessionHolder::Use() {
    if (!m_session)
        m_session = std::make_unique<TDocxReportSession>(m_stem);
    return *m_session;
}
