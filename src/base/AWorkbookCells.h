#pragma once
// The cells of a workbook sheet as an import reads them: a text as the cell
// shows it, and a number read as a typed field is (ReadNumberField), or
// refused with a message that names the sheet, the row, the column and what
// the cell holds, so that the user can find it in the workbook.

#include "ANumberField.h"

#include <QString>
#include <QStringList>

class TWorkbookSheet;
struct TWorkbookCell;

// The text of a cell's value: a number in its shortest form (with the user's
// separator), a text as written, nothing for an empty cell.
QString WorkbookCellText(const TWorkbookCell& cell);

// A cell with nothing in it or nothing but blanks.
bool WorkbookCellBlank(const TWorkbookCell& cell);

// Where a cell stands: Лист "Ветви", строка 6, столбец E.
QString WorkbookCellPlace(const QString& sheet, int row, int col);

// The number of the cell, a value of the range. False, with value 0 and the
// message (the cell's place, then ReadNumberField's message naming `field`
// and the text), when the cell is empty (unless emptyAllowed: then true with
// no message), holds no number or a value outside the range.
bool ReadWorkbookNumber(const TWorkbookSheet& sheet, int row, int col, const QString& field,
                        const TNumberRange& range, double& value, QString& message,
                        bool emptyAllowed = false);

// The same for a whole number (a node or branch number): a fraction or a
// value beyond the 32-bit integers is refused as well.
bool ReadWorkbookInteger(const TWorkbookSheet& sheet, int row, int col, const QString& field,
                         int& value, QString& message, bool emptyAllowed = false);

// The cells an import refused, told in one message: the first kShown of them,
// one a line, then how many more there are.
class TWorkbookCellErrors {
public:
    void Add(const QString& message);
    bool IsEmpty() const { return m_count == 0; }
    int Count() const { return m_count; }
    // The lines of the message.
    QStringList Lines() const;
    QString Text() const { return Lines().join(QLatin1Char('\n')); }

    static constexpr int kShown = 10;

private:
    QStringList m_shown;
    int m_count = 0;
};
