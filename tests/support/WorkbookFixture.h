#pragma once
// Workbooks made by tests: an .xlsx written with libxlsxwriter from a few
// sheets of cells, and its .xls form made by the office suite's converter.

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <variant>

#include <xlsxwriter.h>

struct TFixtureCell {
    int Row = 1; // 1-based, as the reader addresses cells
    int Col = 1;
    std::variant<double, QString, bool> Value;
};

struct TFixtureSheet {
    QString Name;
    QList<TFixtureCell> Cells;

    TFixtureSheet& Set(int row, int col, const QString& text) {
        Cells << TFixtureCell{row, col, text};
        return *this;
    }
    TFixtureSheet& Set(int row, int col, const char* text) {
        return Set(row, col, QString::fromUtf8(text));
    }
    TFixtureSheet& Set(int row, int col, double value) {
        Cells << TFixtureCell{row, col, value};
        return *this;
    }
    TFixtureSheet& SetBool(int row, int col, bool value) {
        Cells << TFixtureCell{row, col, value};
        return *this;
    }
    // The cell at (row, col) holds `value` instead of what it held; an empty
    // text leaves it empty.
    TFixtureSheet& Put(int row, int col, const std::variant<double, QString, bool>& value) {
        Cells.removeIf([&](const TFixtureCell& c) { return c.Row == row && c.Col == col; });
        if (const QString* t = std::get_if<QString>(&value); !t || !t->isEmpty())
            Cells << TFixtureCell{row, col, value};
        return *this;
    }
    // Texts from column `col` on.
    TFixtureSheet& Row(int row, const QStringList& texts, int col = 1) {
        for (int i = 0; i < texts.size(); ++i)
            if (!texts[i].isEmpty())
                Set(row, col + i, texts[i]);
        return *this;
    }
};

// true when written.
inline bool WriteXlsxFixture(const QString& path, const QList<TFixtureSheet>& sheets) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        return false;
    for (const TFixtureSheet& s : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, s.Name.toUtf8().constData());
        if (!ws) {
            workbook_close(wb);
            return false;
        }
        for (const TFixtureCell& c : s.Cells) {
            const lxw_row_t r = lxw_row_t(c.Row - 1);
            const lxw_col_t col = lxw_col_t(c.Col - 1);
            if (const double* d = std::get_if<double>(&c.Value))
                worksheet_write_number(ws, r, col, *d, nullptr);
            else if (const bool* b = std::get_if<bool>(&c.Value))
                worksheet_write_boolean(ws, r, col, *b ? 1 : 0, nullptr);
            else
                worksheet_write_string(ws, r, col, std::get<QString>(c.Value).toUtf8().constData(),
                                       nullptr);
        }
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

// The office suite's converter, when installed.
inline QString OfficeConverter() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Converts an .xlsx into .xls beside it; the .xls path, empty when the
// converter is missing or failed.
inline QString ConvertToXls(const QString& xlsxPath) {
    const QString soffice = OfficeConverter();
    if (soffice.isEmpty())
        return {};
    const QFileInfo fi(xlsxPath);
    QTemporaryDir profile;
    QProcess p;
    p.start(soffice,
            {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xls"),
             QStringLiteral("--outdir"), fi.absolutePath(), fi.absoluteFilePath()});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    const QString out =
        fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".xls");
    return QFileInfo::exists(out) ? out : QString();
}
