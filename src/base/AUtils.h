#pragma once
// Number and text conversions of the utilities, for the program's own units.
// Numbers shown to the user carry the user's decimal separator, which comes
// from Utils_DecimalSeparator() alone; number texts are read accepting a point
// or a comma. Nothing here looks at the C library's locale.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <stdexcept>

// Error of a conversion helper called directly (the table procedures turn it
// into their failure value).
class EUtilsError : public std::runtime_error {
public:
    explicit EUtilsError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// --- The user's separators ---------------------------------------------------

// The decimal separator of every number the program shows: '.' or ','.
// Default: the system locale's, or '.' when that is neither.
QChar Utils_DecimalSeparator();
// Overrides the separator ('.' or ','; false and no change for others).
// A null QChar goes back to the system default. Meant for tests.
bool Utils_SetDecimalSeparator(QChar separator);
// The thousands separator of the grouped format: the system locale's, or a
// blank when it would equal the decimal separator.
QChar Utils_ThousandSeparator();

// --- Separators and parsing --------------------------------------------------

// Copies the text; with separator '.' every ',' becomes '.', with ',' every
// '.' becomes ','; with skipBlanks every blank (code 32) is dropped. A null
// separator means Utils_DecimalSeparator(). Any other separator throws
// EUtilsError "Ошибка в ReplaceComma(). Значение DecimalSeparator должно быть
// точка или запятая.".
QString ReplaceComma(const QString& text, QChar separator = QChar(), bool skipBlanks = true);
// Either decimal separator made the current one, blanks removed, trimmed.
QString NormalizeNumberText(const QString& text);
// The message for a typed text that should be a number and is not: it names
// the field (its caption) and repeats the text.
QString BadNumberText(const QString& field, const QString& text);
// A text as a report or a window shows it: a number (as TryTextToFloat reads
// it) normalised to the user's separator; any other text exactly as written.
QString ShownNumberText(const QString& text);

// Reads "1,5", "1.5", " 1 500,25 " on either separator. Empty or malformed
// text (or a non-finite value) gives false and value 0.
bool TryTextToFloat(const QString& text, double& value);
double TextToFloatDef(const QString& text, double def);
// Trimmed text as a signed 32-bit decimal integer; no separator rules.
bool TryTextToInt(const QString& text, int& value);
int TextToIntDef(const QString& text, int def);

// Invariant (point) number texts, as the settings stores keep them.
bool TryInvariantTextToFloat(const QString& text, double& value);
bool TryInvariantTextToInt(const QString& text, int& value);

// --- Number formatting (user's separator unless said otherwise) -------------

// Fixed point with `decimals` digits (0..18) after rounding to 10 significant
// digits; an integer part of more than 10 digits gives scientific notation.
QString FloatToStrFixed(double value, int decimals);
// Fixed point with at least `decimals` digits (0..18) after the separator
// and every digit the value has (its shortest text that reads back to the
// same double), so that a stored value shown in an edit and read back is
// the value stored ("50,0", "0,00001"). Scientific when that would take more
// than 20 places or the integer part more than 15 digits.
QString FloatToStrAtLeast(double value, int decimals);
// FloatToStrFixed with a point whatever the user's separator, no blanks.
QString FloatToStrPoint(double value, int decimals);
// A printf picture of one number ("%8.4f") with the user's separator.
QString FloatToStrFormat(const char* format, double value);
// Blank-grouped integer part ("12 345.68"), 0..5 decimals; other counts use 2.
QString FloatToStrGrouped(double value, int decimals);
// Locale thousands separator, two decimals.
QString FloatToStrThousands(double value);
// General format: up to 15 significant digits, scientific when the value is
// below 0.00001 or has more than 15 integer digits ("1E20", "1.5E-7").
QString FloatToStrGeneral(double value, QChar separator);
inline QString FloatToStrGeneral(double value) {
    return FloatToStrGeneral(value, Utils_DecimalSeparator());
}
// Width and decimals in range (width 0..10, decimals 0..9): right-aligned in at
// least `width` characters; otherwise FloatToStrPoint(value, decimals).
QString FloatToStrWidth(double value, int width, int decimals);
// A number picture such as "###0" or "#####0.00": fixed with `decimals`
// places (0..15) after the value's 15 significant digits, halves away from
// zero, no grouping, the user's decimal separator.
QString FloatToStrPicture(double value, int decimals);
// Width 1..9: right-aligned in that many characters; otherwise plain text.
QString IntToStrWidth(int value, int width);
// The value written with two decimals and read back.
double RoundTo2(double value);

// --- Text -------------------------------------------------------------------

// Every character below code 31 becomes '#', through the Windows-1251 code page.
QString ReplaceControlChars(const QString& text);
// Windows-1251 text: 0 → empty; longer than |length| → cut; shorter with a
// negative length → blanks on the left up to |length|; else unchanged.
QString FitText(const QString& text, int length);
// CR LF → one blank; any other character below code 31 → one blank.
QString TextToSingleLine(const QString& text);
// Without leading and trailing characters of code 32 and below.
QString TrimText(const QString& text);
// Upper case of every letter (Cyrillic included), one character for one.
QString UpperCaseText(const QString& text);
// Lower case of the ASCII letters only; Cyrillic stays as it is.
QString LowerCaseAscii(const QString& text);
// Format with one text argument: %s, %0:s, %-10s, %.3s, %%. Anything else
// throws EUtilsError.
QString FormatStrOne(const QString& format, const QString& argument);

// --- Numbers ----------------------------------------------------------------

// base^exponent. A whole exponent gives the true power for any base (so
// (-2, 3) = -8, (0, 0) = 1); a fractional exponent needs a positive base,
// else 0.
double UtilsPower(double base, double exponent);

// --- Dates: days since 1899-12-30, the fraction being the time of day -------

double DateTimeToDays(const QDateTime& dt);
QDateTime DaysToDateTime(double days);
// "dd.MM.yyyy" (one or two digits for day and month accepted).
bool TryTextToDate(const QString& text, QDate& date);

// --- Paths (either slash accepted as delimiter) ----------------------------

// Folder part with its final delimiter; empty when there is none.
QString ExtractFilePath(const QString& path);
// Extension with its point; empty when none.
QString ExtractFileExt(const QString& path);
// The path with its extension replaced by `ext` (with its point, may be empty).
QString ChangeFileExt(const QString& path, const QString& ext);
// Absolute path; backslashes become '/'.
QString ExpandFileName(const QString& path);
