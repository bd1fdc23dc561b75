#pragma once
// A number typed into a field of a window: read on either decimal separator
// and refused, with a Russian message naming the field, when it is empty,
// not a number, not finite or outside the range the quantity can have.

#include <QString>

#include <functional>
#include <limits>

class TAStringGrid;

// The values a quantity can take; either end is included or not, and may
// be absent (infinite).
struct TNumberRange {
    double Min = -std::numeric_limits<double>::infinity();
    bool MinIncluded = true;
    double Max = std::numeric_limits<double>::infinity();
    bool MaxIncluded = true;
    // Named after the allowed values when set: "°C", "мм рт. ст.".
    QString Unit;

    // 0 and above: resistances, lengths.
    static TNumberRange NotNegative();
    // Above 0: sections, areas, times.
    static TNumberRange Positive();
    // From lo to hi, both included: angles.
    static TNumberRange Between(double lo, double hi);

    // A finite value inside the range.
    bool Holds(double value) const;
    // The allowed values in words: "не меньше 0", "больше 0", "от -90 до 90",
    // followed by the unit.
    QString Text() const;
};

// The message for a value outside the range; the value as given (typed or
// formatted).
QString NumberOutOfRangeText(const QString& field, const QString& value, const TNumberRange& range);

// The number in the text of the field. False, and the message naming the
// field, when the text is empty (unless emptyAllowed: then true, with no
// message), is no finite number, or lies outside the range; value is then 0.
bool ReadNumberField(const QString& field, const QString& text, const TNumberRange& range,
                     double& value, QString& message, bool emptyAllowed = false);

// The message for a number cell of a library's table (fans, mechanisation,
// devices): the row, by its number among the data rows (from 1) and its
// name when it has one, before ReadNumberField's message naming the field.
// Empty when the text is taken; an empty text is taken unless required.
QString LibraryCellError(int rowNumber, const QString& rowName, const QString& field,
                         const QString& text, const TNumberRange& range, bool required = false);

// The first number cell of a library's table that `error` refuses, row by
// row from firstRow to lastRow (-1: the last; never a header row) and in
// each from firstCol to lastCol: its message, with its column and row in col
// and row; empty when every cell is taken.
using TGridCellError = std::function<QString(int col, int row, const QString& text)>;
QString FirstGridCellError(const TAStringGrid& grid, int firstRow, int lastRow, int firstCol,
                           int lastCol, const TGridCellError& error, int* col = nullptr,
                           int* row = nullptr);
