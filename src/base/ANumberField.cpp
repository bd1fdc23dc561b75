/*
 * Turns text typed by the user into a checked number, or into a Russian message that says why it
 * was refused. ReadNumberField trims, parses and tests the text against a TNumberRange;
 * LibraryCellError puts the row in front of its message, and FirstGridCellError walks a grid with
 * a callback until one cell is refused. No state is kept between calls, and an empty message
 * stands for an accepted text throughout.
 */
#include "ANumberField.h"

#include "AStringGrid.h"
#include "AUtils.h"

#include <algorithm>
#include <cmath>

TNumberRange TNumberRange::NotNegative() {
    TNumberRange r;
    r.Min = 0;
    return r;
}

TNumberRange TNumberRange::Positive() {
    TNumberRange r;
    r.Min = 0;
    r.MinIncluded = false;
    return r;
}

TNumberRange TNumberRange::Between(double lo, double hi) {
    TNumberRange r;
    r.Min = lo;
    r.Max = hi;
    return r;
}

// The finite test comes first because an absent upper end is an included infinity: without it,
// infinity <= infinity would let an infinite value through.
bool TNumberRange::Holds(double value) const {
    if (!std::isfinite(value))
        return false;
    // With Min = 0 and the end left out, 0 <= 0 refuses zero; with the end included, 0 < 0 is
    // false and zero goes on to the upper test.
    if (MinIncluded ? value < Min : value <= Min)
        return false;
    return MaxIncluded ? value <= Max : value < Max;
}

namespace {
// Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
QString shown(double v) {
    return ShownNumberText(QString::number(v, 'g', 15));
}
} // namespace

QString TNumberRange::Text() const {
    const QString unit = Unit.isEmpty() ? QString() : QLatin1Char(' ') + Unit;
    const bool low = std::isfinite(Min), high = std::isfinite(Max);
    // The "from-to" wording is kept for two included ends. Other pairs are joined from single
    // bounds: above 0 and up to 100 included gives "больше 0 и не больше 100".
    if (low && high && MinIncluded && MaxIncluded)
        return QStringLiteral("от %1 до %2").arg(shown(Min), shown(Max)) + unit;
    QStringList bounds;
    if (low)
        bounds << (MinIncluded ? QStringLiteral("не меньше ") : QStringLiteral("больше ")) +
                     shown(Min);
    if (high)
        bounds << (MaxIncluded ? QStringLiteral("не больше ") : QStringLiteral("меньше ")) +
                     shown(Max);
    // The unit belongs to the second branch only, so a range without bounds is worded without it.
    return bounds.isEmpty() ? QStringLiteral("любое конечное число")
                           : bounds.join(QStringLiteral(" и ")) + unit;
}

QString NumberOutOfRangeText(const QString& field, const QString& value,
                             const TNumberRange& range) {
    // A unit shortened with a point ends the sentence itself.
    QString allowed = range.Text();
    if (!allowed.endsWith(QLatin1Char('.')))
        allowed += QLatin1Char('.');
    // One arg call with all three texts fills the places in a single pass, so a "%3" typed by the
    // user is not taken for a place.
    return QStringLiteral("Поле \"%1\": значение %2 недопустимо. Введите число %3")
        .arg(field, value, allowed);
}

bool ReadNumberField(const QString& field, const QString& text, const TNumberRange& range,
                     double& value, QString& message, bool emptyAllowed) {
    message.clear();
    value = 0;
    // Trimmed as the reading trims, so that a text taken here reads the same
    // wherever it is read again.
    const QString typed = TrimText(text);
    if (typed.isEmpty()) {
        if (emptyAllowed)
            return true;
        message = QStringLiteral("Поле \"%1\" не заполнено. Введите число.").arg(field);
        return false;
    }
    // Parsed into a local, so a number outside the range never reaches the caller, who keeps the 0
    // set above.
    double v = 0;
    if (!TryTextToFloat(typed, v)) {
        message = BadNumberText(field, typed);
        return false;
    }
    if (!range.Holds(v)) {
        message = NumberOutOfRangeText(field, typed, range);
        return false;
    }
    value = v;
    return true;
}

QString LibraryCellError(int rowNumber, const QString& rowName, const QString& field,
                         const QString& text, const TNumberRange& range, bool required) {
    double value = 0;
    QString message;
    // The flag is turned round here: a cell that is not required may be empty. The number itself
    // is dropped, as only the message matters.
    if (ReadNumberField(field, text, range, value, message, !required))
        return QString();
    QString where = QStringLiteral("Строка %1").arg(rowNumber);
    const QString name = rowName.trimmed();
    if (!name.isEmpty())
        where += QStringLiteral(" (\"%1\")").arg(name);
    return where + QStringLiteral(". ") + message;
}

QString FirstGridCellError(const TAStringGrid& grid, int firstRow, int lastRow, int firstCol,
                           int lastCol, const TGridCellError& error, int* col, int* row) {
    // With 5 rows, a lastRow of -1 or 9 gives 4, and 2 stays 2. If the start, raised past the
    // fixed rows, lies beyond it, nothing is checked and the result is empty.
    const int last = lastRow < 0 ? grid.RowCount() - 1 : std::min(lastRow, grid.RowCount() - 1);
    for (int r = std::max(firstRow, grid.FixedRows()); r <= last; ++r)
        for (int c = firstCol; c <= lastCol; ++c) {
            const QString message = error(c, r, grid.Cells(c, r));
            if (message.isEmpty())
                continue;
            // Written only on a refusal; when all cells pass, the caller's col and row keep their
            // old values.
            if (col)
                *col = c;
            if (row)
                *row = r;
            return message;
        }
    return QString();
}
