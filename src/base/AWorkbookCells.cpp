/*
 * Turns one sheet cell into text, a double or an int, and on refusal builds a message that begins
 * with the cell's place. ReadWorkbookInteger goes through ReadWorkbookNumber and then adds its own
 * whole-number test, so both treat an empty cell alike. An import can gather the messages in
 * TWorkbookCellErrors, which stores the first ones and counts the rest.
 */
#include "AWorkbookCells.h"

#include "AUtils.h"
#include "AWorkbookReader.h"

#include <cmath>

QString WorkbookCellText(const TWorkbookCell& cell) {
    switch (cell.Kind) {
    case TWorkbookCellKind::Number:
        return FloatToStrGeneral(cell.Number);
    case TWorkbookCellKind::Text:
        return cell.Text;
    case TWorkbookCellKind::Empty:
        break;
    }
    return QString();
}

bool WorkbookCellBlank(const TWorkbookCell& cell) {
    return cell.IsEmpty() ||
           (cell.Kind == TWorkbookCellKind::Text && TrimText(cell.Text).isEmpty());
}

QString WorkbookCellPlace(const QString& sheet, int row, int col) {
    return QStringLiteral("Лист \"%1\", строка %2, столбец %3")
        .arg(sheet)
        .arg(row)
        .arg(WorkbookColumnName(col));
}

namespace {

// The result is false in every case, so a reader can set the message and leave in one return
// statement.
bool refused(const TWorkbookSheet& sheet, int row, int col, const QString& why, QString& message) {
    message = WorkbookCellPlace(sheet.Name(), row, col) + QStringLiteral(". ") + why;
    return false;
}

} // namespace

bool ReadWorkbookNumber(const TWorkbookSheet& sheet, int row, int col, const QString& field,
                        const TNumberRange& range, double& value, QString& message,
                        bool emptyAllowed) {
    message.clear();
    value = 0;
    const TWorkbookCell cell = sheet.Cell(row, col);
    if (cell.Kind == TWorkbookCellKind::Number) {
        // The value itself, not its text: a long fraction keeps every digit.
        if (!range.Holds(cell.Number))
            return refused(sheet, row, col,
                           NumberOutOfRangeText(field, WorkbookCellText(cell), range), message);
        value = cell.Number;
        return true;
    }
    QString why;
    if (!ReadNumberField(field, WorkbookCellText(cell), range, value, why, emptyAllowed))
        return refused(sheet, row, col, why, message);
    return true;
}

bool ReadWorkbookInteger(const TWorkbookSheet& sheet, int row, int col, const QString& field,
                         int& value, QString& message, bool emptyAllowed) {
    value = 0;
    double number = 0;
    if (!ReadWorkbookNumber(sheet, row, col, field, TNumberRange(), number, message, emptyAllowed))
        return false;
    // An empty cell gets this far only when emptyAllowed let it through; value keeps the 0 set at
    // the start.
    if (sheet.Cell(row, col).IsEmpty())
        return true;
    // trunc exposes a fraction: 2.5 becomes 2 and is refused, 7.0 passes. The limit is the same on
    // both sides, so -2147483648 is refused too, and the cast below stays within int.
    if (number != std::trunc(number) || std::fabs(number) > 2147483647.0) {
        const QString text = TrimText(WorkbookCellText(sheet.Cell(row, col)));
        return refused(sheet, row, col,
                       QStringLiteral("Поле \"%1\": \"%2\" не является целым числом. Введите "
                                      "целое число.")
                           .arg(field, text),
                       message);
    }
    value = int(number);
    return true;
}

void TWorkbookCellErrors::Add(const QString& message) {
    // Past kShown a message is counted but not stored: after 13 calls Lines() gives ten messages
    // and a last line that says 3.
    if (m_shown.size() < kShown)
        m_shown << message;
    ++m_count;
}

QStringList TWorkbookCellErrors::Lines() const {
    QStringList lines = m_shown;
    if (m_count > m_shown.size())
        lines << QStringLiteral("И еще ячеек с ошибками: %1.").arg(m_count - m_shown.size());
    return lines;
}
