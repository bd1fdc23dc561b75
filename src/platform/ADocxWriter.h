#pragma once
// A small word-processing document written as .docx: paragraphs with font
// size, bold and alignment, tables of fixed column widths (points) in the
// table style "Сетка таблицы" with per-cell alignment and bold rows, page
// orientation and side margins. The whole document is built in memory and
// written at once, atomically.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <variant>

class TDocxDocument {
public:
    // Paragraph alignment codes: 0 left, 1 centre, 2 right.
    enum Align : int { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };

    struct Paragraph {
        QString Text;
        double FontSize = 0; // points; 0 keeps the document's size
        bool Bold = false;
        int Alignment = AlignLeft;
    };

    struct Table {
        QList<QStringList> Rows;    // every row as long as Widths
        QVector<double> Widths;     // column widths in points
        QList<QVector<int>> Aligns; // per cell; missing entries are left
        QVector<bool> BoldRows;     // missing entries are not bold
        double FontSize = 12;
        QString Style = TableGridStyleName();
        int ColumnCount() const { return int(Widths.size()); }
    };

    // The width of a text in points as the document's serif face sets it,
    // estimated from the letters' shapes on the generous side, so that a
    // column given this width plus its cell margins holds the text on one
    // line.
    static double TextWidthPoints(const QString& text, double fontSize, bool bold);
    // Left plus right margin of a table cell, points.
    static double CellMarginsPoints() { return 2 * 5.4; }

    // The built-in table style of single borders round every cell.
    static QString TableGridStyleName();

    // The document's page; true for landscape. A4 either way.
    bool Landscape = false;
    double LeftMargin = 85.05;  // points
    double RightMargin = 42.55; // points
    double DefaultFontSize = 12;
    QString FontName = QStringLiteral("Times New Roman");

    void AddParagraph(const Paragraph& paragraph);
    void AddParagraph(const QString& text);
    void AddTable(const Table& table);
    // The tables added so far, in order, to lay them out again (the page is
    // the whole document's, and a later report may change it).
    QList<Table*> Tables();
    // The width between the side margins of the page, points.
    double TextWidthOfPage() const;
    int BlockCount() const { return int(m_blocks.size()); }
    bool IsEmpty() const { return m_blocks.isEmpty(); }

    // The parts of the package.
    QByteArray DocumentXml() const;
    QByteArray StylesXml() const;
    // The whole .docx package; empty with *error set on failure.
    QByteArray Package(QString* error = nullptr) const;
    // Written atomically; false with *error set on failure (the old file, if
    // any, stays whole).
    bool Save(const QString& fileName, QString* error = nullptr) const;

    // A table from a delimited text: rows end at line feeds (a final line
    // feed ends the last row), cells at the separator. With columns > 0 every
    // row gets exactly that many cells: short rows are padded with empty
    // cells, and the surplus of a long row stays joined in its last cell so
    // that no text is lost. With columns <= 0 the widest row decides.
    static QList<QStringList> SplitTableText(const QString& text, QChar separator, int columns);

private:
    QList<std::variant<Paragraph, Table>> m_blocks;
};

// Files in a zip package, written with libzip; false with *error set.
struct TZipEntry {
    QString Name;
    QByteArray Data;
};
QByteArray BuildZipPackage(const QList<TZipEntry>& entries, QString* error = nullptr);
// The entry's data, or a null array when the package lacks it or is no zip.
QByteArray ReadZipEntry(const QByteArray& package, const QString& name);
// Every entry of a package, in its order; empty when it cannot be read.
QList<TZipEntry> ReadZipEntries(const QByteArray& package);
