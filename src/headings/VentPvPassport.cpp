/*
 * Builds the text of a heading's ventilation passport from a template and the data set.
 * BuildPvPassportText picks the values, passes them through BuildPassportText to
 * FillPassportLines, which reads the template and slips the names in, and then appends the table
 * of results. A failed read travels upwards as an empty text, so no figures are added to it.
 * Nothing is kept between calls.
 */
#include "VentPvPassport.h"

#include "ACodePage.h"
#include "AStringGrid.h"
#include "ASystem.h"
#include "VentPvCalc.h"
#include "VentPvData.h"
#include "VentPvReportText.h"

#include <QFile>

namespace {

// An error in the middle of reading also counts as failure, so a partly read template is not used;
// the next attempt overwrites whatever bytes then holds.
bool readTemplate(const QString& path, QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return f.error() == QFileDevice::NoError;
}

QString right(const QString& text, int width) {
    return text.rightJustified(width, QLatin1Char(' '));
}

} // namespace

QString PvPassportTemplatePath() {
    return GetProgramDir() + QStringLiteral("pvtxt.pvs");
}

bool FillPassportLines(QStringList& lines, const QString& templatePath, const QString& association,
                       const QString& mine, const QString& chiefEngineer,
                       const QString& headingName, const QString& sectionChief, const QString& town,
                       const TPvPassportMessageProc& message) {
    lines.clear();
    QByteArray bytes;
    // A file held open by another program a moment ago is tried once more.
    if (!readTemplate(templatePath, bytes) && !readTemplate(templatePath, bytes)) {
        // An empty std::function throws when called, so a caller that wants no message may pass
        // one.
        if (message)
            message(QStringLiteral("Неверный формат файла"));
        return false;
    }
    QString text = CodePage1251::decode(bytes);
    // The pairs go first: replacing lone CRs first would make two line ends of each CR LF and
    // shift the numbered insertions below.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList source = text.split(QLatin1Char('\n'));
    // A final line end ends the last line; it opens no empty one.
    if (!source.isEmpty() && source.last().isEmpty())
        source.removeLast();
    // Counts template lines only, not the inserted ones, so the case numbers stay those of the
    // template. A template of 12 lines gives 12 + 2 + 1 + 1 + 1 + 1 = 18 lines.
    int counter = 0;
    for (const QString& line : source) {
        lines << line;
        ++counter;
        switch (counter) {
        case 1:
            lines << right(association, 50) << right(mine, 50);
            break;
        case 5:
            lines << right(chiefEngineer, 71);
            break;
        case 9:
        case 17:
            lines << right(headingName, 43);
            break;
        case 11:
            lines << right(sectionChief, 46);
            break;
        case 12:
            lines << right(town, 45);
            break;
        default:
            break;
        }
    }
    return true;
}

QString BuildPassportText(const QString& templatePath, const QString& association,
                          const QString& mine, const QString& chiefEngineer,
                          const QString& headingName, const QString& sectionChief,
                          const QString& town, const TPvPassportMessageProc& message) {
    QStringList lines;
    // The result needs no check: on failure the list is empty and so is the text, which the caller
    // takes as the sign of failure.
    FillPassportLines(lines, templatePath, association, mine, chiefEngineer, headingName,
                      sectionChief, town, message);
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    return text;
}

QString BuildPvPassportText(const TPvDataSet& data, const QString& templatePath,
                            const TPvPassportMessageProc& message) {
    const TPvCommonTexts& c = data.Common;
    // Without a second row in the list the name is empty, and the passport gets a line of 43
    // blanks in its place.
    const QString firstHeading = data.List().RowCount() > 1 ? data.List().Cells(1, 1) : QString();
    const QString text = BuildPassportText(templatePath, c.Objed, c.Objekt, c.Gling, firstHeading,
                                           c.Nachwtb, c.Town, message);
    if (text.isEmpty() || data.HeadingCount() < 1)
        return text;
    // Faces count from 1, as the rows of the list do, so this is the heading named above.
    return text + PvPassportResultsText(data.Faces()[1], ConvertPvCommon(c).Pei != 0);
}

QString PvPassportResultsText(const TPvFace& face, bool perMinute) {
    QString text = QStringLiteral("\r\nРезультаты расчета проветривания выработки:\r\n");
    for (const QString& l : PvLengthTableLines(face, perMinute))
        text += l + QStringLiteral("\r\n");
    return text;
}
