#pragma once
// Code lists of the heading module, their short and full names, and the row
// labels of the input-data report. The place of a text in its list is its code.

#include <QString>
#include <QStringList>

// Method of drivage (`Ppv`): "", "ОД", "СП", "ОС", "1П", "2П".
const QStringList& PvMethodCodes();
const QStringList& PvMethodShortNames();
// Duct type (`Tiptr…`): "", "СТ", "ГП", "Ж", "ГН".
const QStringList& PvDuctTypeCodes();
// Means of drivage, short names for reports (by code 0 to 4).
const QStringList& PvMeansShortNames();
// Place of drivage (`Mpv`): "У", "П", "СБ", "УВ", "ПВ", "СВ", "К", "ОУ".
const QStringList& PvPlaceCodes();
const QStringList& PvPlaceFullNames();
const QStringList& PvPlaceShortNames();
const QStringList& PvPlacePickList();
// The 47 row labels of the input-data report.
const QStringList& PvInputRowLabels();

// Code look-ups; a text not in its list gives 0.
int PvMethodCode(const QString& text);   // exact match after trimming
int PvDuctTypeCode(const QString& text); // exact match after trimming
int PvMeansCode(const QString& text);    // by the first character
int PvPlaceCode(const QString& text);    // trimmed and upper-cased
int PvFanKind(const QString& fanType);   // "О" 0, "Ц" 1, other 2, empty 0
int PvByActualRelease(const QString& text); // 0 for "Г", else 1
