/*
 * Provides typed access on top of two virtual operations, ReadString and WriteString, which carry
 * the values as text. A store that overrides these two gets the boolean, number and date methods
 * with them. The base class itself keeps nothing: its reads give the default, and its writes and
 * deletions return false.
 */
#include "AAbstractSettings.h"

#include "AUtils.h"

#include <QRegularExpression>

// Every text conversion here is culture-invariant (decimal point, dates
// "dd.MM.yyyy", times "H:mm:ss" with an optional ".zzz" fraction), so a store
// written on one locale reads on another.

TAbstractSettings::TAbstractSettings() = default;
TAbstractSettings::~TAbstractSettings() = default;

void TAbstractSettings::Close() {}

bool TAbstractSettings::DeleteKey(const QString&, const QString&) {
    return false;
}

bool TAbstractSettings::DeleteSection(const QString&) {
    return false;
}

bool TAbstractSettings::ReadBool(const QString& section, const QString& key, bool def) {
    QString text;
    // Reading with an empty default makes a missing value look like an empty one, and both end in
    // def. The match is exact: "true" or "1" also gives def.
    ReadString(section, key, text, QString());
    if (text == QLatin1String("True"))
        return true;
    if (text == QLatin1String("False"))
        return false;
    return def;
}

int TAbstractSettings::ReadInteger(const QString& section, const QString& key, int def) {
    QString text;
    ReadString(section, key, text, QString());
    int v = 0;
    // Blanks around the number are trimmed before conversion, and text that does not convert gives
    // def.
    return (!text.isEmpty() && TryInvariantTextToInt(TrimText(text), v)) ? v : def;
}

double TAbstractSettings::ReadFloat(const QString& section, const QString& key, double def) {
    QString text;
    ReadString(section, key, text, QString());
    double v = 0;
    return (!text.isEmpty() && TryInvariantTextToFloat(text, v)) ? v : def;
}

bool TAbstractSettings::ReadSection(const QString&, QStringList&) {
    return false;
}

int TAbstractSettings::ReadString(const QString&, const QString&, QString& value,
                                  const QString& def) {
    value = def;
    return 0;
}

namespace {
bool parseInvariantDateTime(const QString& text, QDateTime& out) {
    // The date is required and the time optional. Seconds may be left out, but a fraction is
    // accepted only after seconds.
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{1,2})\.(\d{1,2})\.(\d{4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d+))?)?)?$)"));
    const QRegularExpressionMatch m = re.match(TrimText(text));
    if (!m.hasMatch())
        return false;
    // QDate rejects impossible days, so "31.02.2011" passes the pattern but fails here.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        const QString frac = m.captured(7);
        // The fraction is padded or cut to three digits: ".5" becomes 500 ms and ".1234" becomes
        // 123 ms.
        const int ms = frac.isEmpty() ? 0 : frac.left(3).leftJustified(3, QLatin1Char('0')).toInt();
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                     m.hasCaptured(6) ? m.captured(6).toInt() : 0, ms);
        // The pattern limits only the number of digits, so an hour such as 25 is caught here.
        if (!time.isValid())
            return false;
    }
    out = QDateTime(date, time);
    return out.isValid();
}
} // namespace

QDateTime TAbstractSettings::ReadDateTime(const QString& section, const QString& key,
                                          const QDateTime& def) {
    QString text;
    ReadString(section, key, text, QString());
    QDateTime v;
    return (!text.isEmpty() && parseInvariantDateTime(text, v)) ? v : def;
}

bool TAbstractSettings::WriteBool(const QString& section, const QString& key, bool value) {
    return WriteString(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

bool TAbstractSettings::WriteInteger(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

bool TAbstractSettings::WriteFloat(const QString& section, const QString& key, double value) {
    // The point is passed explicitly so that the written text does not depend on the locale.
    return WriteString(section, key, FloatToStrGeneral(value, QLatin1Char('.')));
}

bool TAbstractSettings::WriteString(const QString&, const QString&, const QString&) {
    return false;
}

bool TAbstractSettings::WriteDateTime(const QString& section, const QString& key,
                                      const QDateTime& value) {
    QString text = value.date().toString(QStringLiteral("dd.MM.yyyy"));
    const QTime t = value.time();
    // Midnight is written as a date alone, which the parser reads back as 0:00. Five past eight
    // becomes "8:05:00", and milliseconds are added only when they are not zero. An invalid value
    // gives empty text, which ReadDateTime treats as missing.
    if (t.isValid() && t.msecsSinceStartOfDay() != 0)
        text += QLatin1Char(' ') + t.toString(t.msec() != 0 ? QStringLiteral("H:mm:ss.zzz")
                                                            : QStringLiteral("H:mm:ss"));
    return WriteString(section, key, text);
}

QString TAbstractSettings::readText(const QString& section, const QString& key,
                                    const QString& def) {
    QString value;
    // The store-specific result number is dropped; only the text matters here.
    ReadString(section, key, value, def);
    return value;
}
