#pragma once
// The ventilation passport of a heading: the fixed text of the template
// "pvtxt.pvs" in the program folder, with the names of the association, the
// mine, the chief engineer, the section chief, the town and the heading
// inserted as right-aligned lines after fixed template lines.

#include <QString>
#include <QStringList>

#include <functional>

class TPvDataSet;
struct TPvFace;

using TPvPassportMessageProc = std::function<void(const QString& text)>;

// The template beside the executable.
QString PvPassportTemplatePath();

// Fills `lines` (emptied first) from the template, read in Windows-1251:
// after line 1 the association and the mine ("%50s" each), after 5 the chief
// engineer ("%71s"), after 9 and 17 the heading name ("%43s"), after 11 the
// section chief ("%46s"), after 12 the town ("%45s"); a longer value goes in
// whole. A template that cannot be read (tried twice) shows "Неверный формат
// файла" and leaves the list empty; false then.
bool FillPassportLines(QStringList& lines, const QString& templatePath, const QString& association,
                       const QString& mine, const QString& chiefEngineer,
                       const QString& headingName, const QString& sectionChief, const QString& town,
                       const TPvPassportMessageProc& message);

// The passport command's text: the lines, each followed by CR LF; empty when
// the template cannot be read. The values are the window's control texts as
// they stand and the name of the first heading of the list.
QString BuildPassportText(const QString& templatePath, const QString& association,
                          const QString& mine, const QString& chiefEngineer,
                          const QString& headingName, const QString& sectionChief,
                          const QString& town, const TPvPassportMessageProc& message);

// The figures of the passport's heading that follow the template: its
// table of results along the heading (each fan, their connection, the
// ducts' diameters), as the tab "По длине выработки" shows it; lines ended
// by CR LF.
QString PvPassportResultsText(const TPvFace& face, bool perMinute);

// The passport command's text for the data set: the texts of the tab "Общие"
// as the window holds them (blanks included) and the name of the first
// heading of the list, whichever heading is current; then that heading's
// figures.
QString BuildPvPassportText(const TPvDataSet& data, const QString& templatePath,
                            const TPvPassportMessageProc& message);
