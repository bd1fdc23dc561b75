/*
 * Adapts the QString helpers of AUtils.h to the plain signatures of the procedure table. Incoming
 * wide text is converted by q(), the helper does the work, and the result goes back either as a
 * return value or through an out text. Text results pass through guardedText and values through
 * guarded, whose first argument is the failure value. The procedures keep no state of their own
 * between calls.
 */
#include "AUtilsProcs.h"
#include "AGuard.h"

#include "AUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Every table procedure catches everything and gives its failure value.
namespace {

QString q(const AWideChar* s) {
    return AWideToQString(s);
}

// make runs inside the try, so a failed conversion of its input is caught as well as an error of
// the helper. A null out returns before make is called. After an error the old text is replaced by
// an empty one; that assignment has its own try because it may throw too.
template <class F> void guardedText(AWideStr* out, F&& make) {
    if (!out)
        return;
    try {
        AWideAssign(out, make());
    } catch (...) {
        try {
            AWideAssign(out, QString());
        } catch (...) {
        }
    }
}

// *value is written even when the text is unreadable: "abc" gives false and 0, "1,5" gives true
// and 1.5. An exception gives false and leaves *value alone. A null value is allowed when only the
// answer matters.
bool tryFloat(const AWideChar* text, double* value) {
    return guarded(false, [&] {
        double v = 0;
        const bool ok = TryTextToFloat(q(text), v);
        if (value)
            *value = v;
        return ok;
    });
}

} // namespace

void Utils_FloatToStrFixed(AWideStr* out, double value, int32_t decimals) {
    guardedText(out, [&] { return FloatToStrFixed(value, decimals); });
}

void Utils_FloatToStrPoint(AWideStr* out, double value, int32_t decimals) {
    guardedText(out, [&] { return FloatToStrPoint(value, decimals); });
}

void Utils_FloatToStrGrouped(AWideStr* out, double value, int32_t decimals) {
    guardedText(out, [&] { return FloatToStrGrouped(value, decimals); });
}

void Utils_FloatToStrThousands(AWideStr* out, double value) {
    guardedText(out, [&] { return FloatToStrThousands(value); });
}

double Utils_RoundTo2(double value) {
    return guarded(0.0, [&] { return RoundTo2(value); });
}

void Utils_ReplaceControlChars(AWideStr* out, const AWideChar* text) {
    guardedText(out, [&] { return ReplaceControlChars(q(text)); });
}

// An empty path answers false before it reaches ExpandFileName. An existing folder also gives
// false.
bool Utils_FileExists(const AWideChar* path) {
    return guarded(false, [&] {
        const QString p = q(path);
        return !p.isEmpty() && QFileInfo(ExpandFileName(p)).isFile();
    });
}

// Local time, so the value can jump when the system clock or the daylight saving offset changes.
double Utils_Now() {
    return guarded(0.0, [] { return DateTimeToDays(QDateTime::currentDateTime()); });
}

void Utils_IntToStr(AWideStr* out, int32_t value) {
    guardedText(out, [&] { return QString::number(value); });
}

// Unreadable text and "0" both give 0.0; Utils_TryTextToFloat tells them apart.
double Utils_TextToFloat(const AWideChar* text) {
    return guarded(0.0, [&] { return TextToFloatDef(q(text), 0.0); });
}

int32_t Utils_TextToInt(const AWideChar* text) {
    return guarded(int32_t(0), [&] { return int32_t(TextToIntDef(q(text), 0)); });
}

void Utils_ExtractFilePath(AWideStr* out, const AWideChar* path) {
    guardedText(out, [&] { return ExtractFilePath(q(path)); });
}

double Utils_Power(double base, double exponent) {
    return guarded(0.0, [&] { return UtilsPower(base, exponent); });
}

// A separator of code 0 becomes a null QChar, which ReplaceComma takes as the user's separator.
// With '.' and skipBlanks, "1 234,5" becomes "1234.5". A separator such as ';' makes ReplaceComma
// throw, so out ends up empty.
void Utils_ReplaceComma(AWideStr* out, const AWideChar* text, AWideChar separator,
                        bool skipBlanks) {
    guardedText(out, [&] { return ReplaceComma(q(text), QChar(separator), skipBlanks); });
}

// def is also the failure value of guarded, so an exception and unreadable text give the same
// result.
double Utils_TextToFloatDef(const AWideChar* text, double def) {
    return guarded(def, [&] { return TextToFloatDef(q(text), def); });
}

int32_t Utils_TextToIntDef(const AWideChar* text, int32_t def) {
    return guarded(def, [&] { return int32_t(TextToIntDef(q(text), def)); });
}

// The three float readers share tryFloat and behave alike; they are separate because the table has
// a slot for each.
bool Utils_TryTextToFloat3(const AWideChar* text, double* value) {
    return tryFloat(text, value);
}
bool Utils_TryTextToFloat(const AWideChar* text, double* value) {
    return tryFloat(text, value);
}
bool Utils_TryTextToFloat2(const AWideChar* text, double* value) {
    return tryFloat(text, value);
}

// A failed reading leaves *date untouched, unlike the number readers. The time is set to midnight,
// so the result is a whole number of days: "01.01.1900" gives 2.0.
bool Utils_TryTextToDate(const AWideChar* text, double* date) {
    return guarded(false, [&] {
        QDate d;
        if (!TryTextToDate(q(text), d))
            return false;
        if (date)
            *date = DateTimeToDays(QDateTime(d, QTime(0, 0)));
        return true;
    });
}

// *value is written after a failed reading too, so test the result before using it.
bool Utils_TryTextToInt(const AWideChar* text, int32_t* value) {
    return guarded(false, [&] {
        int v = 0;
        const bool ok = TryTextToInt(q(text), v);
        if (value)
            *value = v;
        return ok;
    });
}

// The one-argument FloatToStrGeneral uses the user's separator, so the text may carry a comma.
void Utils_FloatToStr(AWideStr* out, double value) {
    guardedText(out, [&] { return FloatToStrGeneral(value); });
}

void Utils_Trim(AWideStr* out, const AWideChar* text) {
    guardedText(out, [&] { return TrimText(q(text)); });
}

void Utils_UpperCase(AWideStr* out, const AWideChar* text) {
    guardedText(out, [&] { return UpperCaseText(q(text)); });
}

void Utils_ExtractFileExt(AWideStr* out, const AWideChar* path) {
    guardedText(out, [&] { return ExtractFileExt(q(path)); });
}

void Utils_FloatToStrWidth(AWideStr* out, double value, int32_t width, int32_t decimals) {
    guardedText(out, [&] { return FloatToStrWidth(value, width, decimals); });
}

void Utils_IntToStrWidth(AWideStr* out, int32_t value, int32_t width) {
    guardedText(out, [&] { return IntToStrWidth(value, width); });
}

// 0.0 stands for unreadable text but is also the value of "30.12.1899"; Utils_TryTextToDate
// separates the two.
double Utils_TextToDate(const AWideChar* text) {
    return guarded(0.0, [&] {
        QDate d;
        return TryTextToDate(q(text), d) ? DateTimeToDays(QDateTime(d, QTime(0, 0))) : 0.0;
    });
}

void Utils_FitText(AWideStr* out, const AWideChar* text, int32_t length) {
    guardedText(out, [&] { return FitText(q(text), length); });
}

void Utils_TextToSingleLine(AWideStr* out, const AWideChar* text) {
    guardedText(out, [&] { return TextToSingleLine(q(text)); });
}

void Utils_ChangeFileExt(AWideStr* out, const AWideChar* path, const AWideChar* ext) {
    guardedText(out, [&] { return ChangeFileExt(q(path), q(ext)); });
}

// The isFile test keeps folders from being passed to remove. -2 covers a path that is absent, one
// that is not a file, and a removal that failed.
int32_t Utils_DeleteFile(const AWideChar* path) {
    return guarded(int32_t(-1), [&] {
        const QString p = ExpandFileName(q(path));
        return (QFileInfo(p).isFile() && QFile::remove(p)) ? int32_t(0) : int32_t(-2);
    });
}

bool Utils_DirectoryExists(const AWideChar* path) {
    return guarded(false, [&] {
        const QString p = q(path);
        return !p.isEmpty() && QFileInfo(ExpandFileName(p)).isDir();
    });
}

void Utils_ExpandFileName(AWideStr* out, const AWideChar* path) {
    guardedText(out, [&] { return ExpandFileName(q(path)); });
}

// Not the inverse of Utils_UpperCase: that one changes Cyrillic letters, this one leaves them.
void Utils_LowerCase(AWideStr* out, const AWideChar* text) {
    guardedText(out, [&] { return LowerCaseAscii(q(text)); });
}

void Utils_FormatStr(AWideStr* out, const AWideChar* format, const AWideChar* argument) {
    if (!out)
        return;
    // Converted ahead of the try so that the catch branch still has the text to hand back.
    const QString f = q(format);
    try {
        AWideAssign(out, FormatStrOne(f, q(argument)));
    } catch (...) {
        // A picture that FormatStrOne rejects, such as "%d km", comes back as it stands.
        // guardedText is used so that a second failing assignment cannot escape.
        guardedText(out, [&] { return f; });
    }
}
