// Every report and dialog that shows numbers shows them with the user's
// decimal separator: rendered under a Russian locale (decimal comma), none of
// them may hold a number written with a point.

#include "ASystem.h"
#include "AUIConstants.h"
#include "AUtils.h"
#include "AWideString.h"
#include "GCollFigure.h"
#include "NetworkTables.h"
#include "TextReports.h"
#include "VentColumns.h"
#include "VentOzCalcUtils.h"
#include "VentOzData.h"
#include "VentPvApp.h"
#include "VentStability.h"
#include "WordReports.h"
#include "ZorvanGoaf.h"
#include "fPvMain.h"
#include "fSettings.h"
#include "fVentTeplD.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A number with a decimal point between digits, not part of a date or a
// clause number such as "01.02.26" or "т.3.3".
const QRegularExpression kPointNumber(QStringLiteral("(?<![\\d.])\\d+\\.\\d+(?![\\d.])"));

// The texts a user reads in a window: labels, buttons, edits.
QString windowTexts(const QWidget& w) {
    // The search goes through all levels of children, and QAbstractButton also covers check boxes
    // and radio buttons. Cells of a grid are not among these texts, which is why gridTexts exists.
    QStringList out;
    for (const QLabel* l : w.findChildren<QLabel*>())
        out << l->text();
    for (const QAbstractButton* b : w.findChildren<QAbstractButton*>())
        out << b->text();
    for (const QLineEdit* e : w.findChildren<QLineEdit*>())
        out << e->text();
    return out.join(QLatin1Char('\n'));
}

// Starts at row 0, so the headings are searched for numbers as well.
QString gridTexts(const TAStringGrid& g) {
    QStringList out;
    for (int r = 0; r < g.RowCount(); ++r)
        out << g.Rows(r).join(QLatin1Char('\t'));
    return out.join(QLatin1Char('\n'));
}

// Branch and fan rows as the data file stores them: numbers with a point.
void fillTables(TNetworkTables& t) {
    // Rows count from 0, so the index of the first data row equals the number of fixed rows, and
    // the grid needs one row more than that. The numbers carry a point on purpose: a report that
    // copies a cell unchanged is caught by the test.
    TAStringGrid& d = t.TablData;
    d.SetRowCount(d.FixedRows() + 1);
    const int row = d.FixedRows();
    d.SetCells(dcNumber, row, QStringLiteral("1"));
    d.SetCells(dcStartNode, row, QStringLiteral("1"));
    d.SetCells(dcEndNode, row, QStringLiteral("2"));
    d.SetCells(3, row, QStringLiteral("0.0021"));
    d.SetCells(5, row, QStringLiteral("28.3"));
    d.SetCells(dcFlowNormal, row, QStringLiteral("67.50"));
    d.SetCells(dcName, row, QStringLiteral("Ствол клетевой"));
    TAStringGrid& v = t.TablVen;
    v.SetRowCount(v.FixedRows() + 1);
    v.SetRows(v.FixedRows(), {"1", "ВЦ-25", "30", "1.5", "-0.0120", "0.01", "75.20", "210.5"});
}

// Answers OK at once without opening a window, so no box can hold up the run.
int32_t silentBox(const AWideChar*, const AWideChar*, int32_t) {
    return ID::OK;
}

// Render is called inside the loop, after SetUp has switched the locale, so each text is produced
// under the comma. What names the case in a failure.
struct TShownCase {
    const char* What;
    std::function<QString()> Render;
};

class UserSeparator : public ::testing::Test {
protected:
    // Qt's default locale and the program's own separator are two separate settings, and a text
    // may be formatted through either, so both are switched to the comma. TearDown takes both
    // back, also after a failed check.
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        Utils_SetDecimalSeparator(QLatin1Char(','));
    }
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        QLocale::setDefault(QLocale::c());
    }
};

TEST_F(UserSeparator, ReportsAndDialogsShowNoNumberWithAPoint) {
    const TShownCase cases[] = {
        {"text report: general table",
         [] {
             TNetworkTables t;
             fillTables(t);
             TColSettings cols(kPrintedColumnCount);
             // Every column is printed, so no number can escape the check by being hidden.
             for (TColSetting& c : cols)
                 c.Printed = true;
             return TextReportGeneralTable(t.TablData, cols).join(QLatin1Char('\n'));
         }},
        {"text report: fans",
         [] {
             TNetworkTables t;
             fillTables(t);
             return TextReportFans(t.TablData, t.TablVen).join(QLatin1Char('\n'));
         }},
        {"Word: fan table",
         [] {
             TNetworkTables t;
             fillTables(t);
             return FansTabText(t.TablVen);
         }},
        {"settings dialog",
         [] {
             // The form holds a pointer to the document, so the document is declared first and
             // destroyed last.
             TGCollFigure doc;
             TSettingsForm form(&doc);
             form.FillSettingsControls();
             return windowTexts(form);
         }},
        {"device question", [] { return DeviceResistanceQuestion(QStringLiteral("Ствол"), 0.05); }},
        {"thermal depression dialog",
         [] {
             TTeplDForm form({QStringLiteral("26"), QStringLiteral("12.5"), QStringLiteral("4"),
                              QStringLiteral("14.2"), QStringLiteral("310.5"),
                              QStringLiteral("Уклон 1-В")},
                             1);
             // Without the calculation the grid would hold no depressions, and the computed
             // numbers would go unchecked.
             form.findChild<QPushButton*>(QStringLiteral("BitBtnRas"))->click();
             return windowTexts(form) + QLatin1Char('\n') + gridTexts(form.Grid());
         }},
        {"heading window with the example file",
         [] {
             // The silent box is in place before the forms are created and the file is opened, so
             // a message from either cannot block the test. The texts are copied before
             // FreePvForms destroys the window, and the box procedure is reset last.
             SetMessageBoxProc(silentBox);
             SetDataDir(QStringLiteral(VZ_DATA_DIR));
             CreatePvForms();
             EXPECT_TRUE(PvMainForm->OpenDataFile(QStringLiteral(VZ_DATA_DIR "/Пример.pvi")));
             const QString texts = windowTexts(*PvMainForm);
             FreePvForms();
             SetMessageBoxProc(nullptr);
             return texts;
         }},
        {"face protocol: range of the mechanisation",
         [] {
             // The protocol is global and the call below writes into it, so it is emptied first to
             // keep out text from elsewhere.
             OzData().OzProtocol.clear();
             OzSozMin(7, nullptr, 5.0, 2.5, 4.5, 3.0, 7.0);
             return OzData().OzProtocol;
         }},
        {"goaf status", [] { return GoafMethaneText(0.0); }},
    };
    for (const TShownCase& c : cases) {
        const QString shown = c.Render();
        // An empty text would pass the search for points without having shown anything, so it
        // counts as a failure.
        EXPECT_FALSE(shown.isEmpty()) << c.What;
        // "28.3" would be found, while "28,3" and a date such as "01.02.26" are not, because a
        // digit or a point next to the match rules it out.
        const QRegularExpressionMatch m = kPointNumber.match(shown);
        EXPECT_FALSE(m.hasMatch()) << c.What << ": \"" << m.captured().toStdString() << "\" in\n"
                                   << shown.left(2000).toStdString();
    }
}

} // namespace
