#pragma once
// The Office documents that the modules' reports write: the folder of this
// run's documents, new numbered file names in it, the opener (the desktop's
// default application for the file's kind), and a report document that the
// reports of one session append to, as to a word processor's active
// document. Every write is atomic; a failure is a message, never a success.

#include "ADocxWriter.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The folder of this run's documents, made on first use under the user's
// data folder ("Отчеты/<date and time>").
QString ReportRunFolder();
// Another folder (tests); empty goes back to the default.
void SetReportRunFolder(const QString& folder);
// A name in the run folder that no file has yet: stem + " " + number + ext.
QString NextReportFile(const QString& stem, const QString& ext);

// Opens a written document; true when something took it. Tests replace it.
using TDocumentOpener = std::function<bool(const QString& file)>;
// The desktop's default application for the file's kind.
bool OpenWithDesktop(const QString& file);
extern TDocumentOpener DocumentOpener;

// A message the user must see.
using TReportMessageProc = std::function<void(const QString& text)>;
// The message when nothing took a written file.
QString NoOpenerMessage(const QString& file);
// Opens the file; when nothing takes it, the message names the file.
bool OpenReportDocument(const QString& file, const TReportMessageProc& message);
// Opens a file the program keeps beside it (a help file, a document); false
// when it is not there or nothing took it, and the caller says so.
bool OpenExistingDocument(const QString& file);

// What a report needs of the window that runs it: a message to the user and
// the wait window (shown with its caption and text, then freed).
struct TReportUi {
    TReportMessageProc Message;
    std::function<void(const QString& caption, const QString& text)> ShowWait;
    std::function<void()> FreeWait;

    void Show(const QString& text) const {
        if (Message)
            Message(text);
    }
};

// Shows the wait window for its lifetime, so that every path frees it.
class TReportWaitGuard {
public:
    TReportWaitGuard(const TReportUi& ui, const QString& caption, const QString& text)
        : m_ui(ui) {
        if (m_ui.ShowWait)
            m_ui.ShowWait(caption, text);
    }
    ~TReportWaitGuard() {
        if (m_ui.FreeWait)
            m_ui.FreeWait();
    }
    TReportWaitGuard(const TReportWaitGuard&) = delete;
    TReportWaitGuard& operator=(const TReportWaitGuard&) = delete;

private:
    const TReportUi& m_ui;
};

// ---- how a report lays its title and table out


struct TWordAlignOp {
    enum Kind { DataRows, Column, HeadingRow } What;
    int Index = 0; // column (1-based) for Column
    int Alignment = TDocxDocument::AlignLeft;
};

struct TWordTableSpec {
    std::optional<bool> Landscape;       // page setup, when the report has one
    std::optional<double> LeftMargin;    // points
    std::optional<double> RightMargin;   // points
    QChar Separator = QLatin1Char('\t'); // cell separator of the text
    int Columns = 0;                     // 0: as the text gives
    QVector<double> Widths;              // points, columns from 1
    double ExtraWidth = 0;               // for columns past Widths (0: share of the page)
    QVector<TWordAlignOp> Aligns;        // in order
    bool BoldHeading = true;
    double FontSize = 12;                // points, of the table's text
};

// The table laid out within pageWidth (points, between the margins):
// columns too narrow for their widest word widened to it, so that a cell
// breaks only between words, and a table wider than the page narrowed to it
// by the room the columns have beyond their widest words; words that do not
// fit the page side by side set the table in a smaller size first (down to
// 6 points; words break only where even that is too wide). A table within
// the page keeps its widths but where a word needs more.
void FitColumnsToWords(TDocxDocument::Table& table, double pageWidth);

// The report's title paragraphs and table appended to the document. The
// page is the whole document's: when the report changes it, the tables
// before are laid out again within it.
void AppendWordTable(TDocxDocument& doc, const QString& title, const QString& tableText,
                     const TWordTableSpec& spec);

// The report document of one module session.
class TDocxReportSession {
public:
    explicit TDocxReportSession(QString stem = QStringLiteral("Отчет")) : m_stem(std::move(stem)) {}

    // The document as the reports so far built it.
    const TDocxDocument& Document() const { return m_document; }
    // The report is built into a copy of the session's document; when that
    // and writing it atomically to a new numbered file succeed, the copy
    // becomes the session's document and the file is opened. On any failure
    // nothing is opened, the message is shown and the document stays as it
    // was.
    bool AppendReport(const std::function<bool(TDocxDocument&, QString& error)>& build,
                      const TReportMessageProc& message);
    // The file written last; empty before the first report.
    QString LastFile() const { return m_lastFile; }

private:
    QString m_stem;
    TDocxDocument m_document;
    QString m_lastFile;
};

// A module's report session: made on first use, kept for the module's life
// (as Word keeps its active document), freed when the module lets it go;
// the next use then starts a new document.
class TReportSessionHolder {
public:
    explicit TReportSessionHolder(QString stem) : m_stem(std::move(stem)) {}

    // The session; null until the first use or after Reset.
    TDocxReportSession* Current() const { return m_session.get(); }
    // The session, made now when there is none.
    TDocxReportSession& Use();
    // Frees the session.
    void Reset() { m_session.reset(); }

private:
    QString m_stem;
    std::unique_ptr<TDocxReportSession> m_session;
};
