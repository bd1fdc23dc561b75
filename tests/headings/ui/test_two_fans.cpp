// A heading aired by two fans through two ducts, typed into the window as a
// user types it: every library name fits its field, the results name both
// fans beside their supply after a save and an open, and the table of every
// heading keeps each figure in its own column.

#include "PvWindowFixture.h"
#include "TestSupport.h"
#include "VentPvData.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <ostream>

// Failures print the texts as a user reads them.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

class PvTwoFansTest : public PvWindowTest {
protected:
    void SetUp() override {
        PvWindowTest::SetUp();
        Utils_SetDecimalSeparator(QLatin1Char(','));
    }
    // The shipped headings, every one calculated (no steps along a length).
    void openShipped() {
        const QString to = dir.filePath(QStringLiteral("Пример.pvi"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VZ_DATA_DIR "Пример.pvi"), to));
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(w->OpenDataFile(to));
        w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
        select(1);
    }
    // A long heading on two new flexible ducts, typed key by key.
    void typeTwoFans(const QString& fan2, const QString& d2) {
        for (const auto& [control, text] : std::initializer_list<std::pair<const char*, QString>>{
                 {"lp", QStringLiteral("1800")},
                 {"lpt", QStringLiteral("1800")},
                 {"edtLtr", QStringLiteral("1800")},
                 {"s", QStringLiteral("16")},
                 {"dtr", QString()},
                 {"pvv", QStringLiteral("Пример-6")},
                 {"TipVmp2", fan2},
                 {"tiptr1_1", QStringLiteral("ГН")},
                 {"tiptr2_1", QStringLiteral("ГН")},
                 {"dtr1_1", QStringLiteral("0,8")},
                 {"dtr2_1", d2},
                 {"ltr1_1", QStringLiteral("1800")},
                 {"ltr2_1", QStringLiteral("1800")},
                 {"udpr1_1", QStringLiteral("0,001")},
                 {"udpr2_1", QStringLiteral("0,001")},
                 {"lzvtr1_1", QStringLiteral("20")},
                 {"lzvtr2_1", QStringLiteral("20")},
                 {"spstr1_1", QStringLiteral("РП")},
                 {"spstr2_1", QStringLiteral("РП")},
             }) {
            type(QLatin1String(control), text);
            ASSERT_EQ(w->Edit(QLatin1String(control))->text(), text) << control;
        }
    }
    QString result(const char* name) const { return w->ResultLabel(QLatin1String(name))->text(); }
    // The line of "Все выработки" that names the heading.
    QString tableRow(const QString& name) const {
        for (const QString& l : w->MemoOb->toPlainText().split(QLatin1Char('\n')))
            if (l.contains(name))
                return l;
        return QString();
    }
    std::string said() const {
        std::string s;
        for (const TPvBox& b : PvBoxes())
            s += b.text.toStdString() + "|";
        return s;
    }
};

// Every field that takes a name from a library takes the longest name the
// shipped libraries hold, typed key by key, and a longer one of a library
// the user extends; what is typed is what is stored.
TEST_F(PvTwoFansTest, EveryLibraryNameFitsItsField) {
    openShipped();
    struct TCase {
        const char* control;
        QString text;
    } cases[] = {
        {"pvv", QStringLiteral("Пример-6")},
        {"TipVmp2", QStringLiteral("Пример-6")},
        {"TipVmp2", QStringLiteral("Пример-9 (реверс)")},
        {"TipDzv", QStringLiteral("Пример-1")},
        {"TipDzv", QStringLiteral("Пример-12 шахтный")},
        {"tiptr2_1", QStringLiteral("ГН")},
        {"tiptr2_2", QStringLiteral("Ж")},
        {"spstr2_1", QStringLiteral("РП")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.control);
        type(QLatin1String(c.control), c.text);
        EXPECT_EQ(w->Edit(QLatin1String(c.control))->text(), c.text);
        w->StoreCurrentHeading();
        w->ShowHeadingInput();
        EXPECT_EQ(w->Edit(QLatin1String(c.control))->text(), c.text);
    }
    // The file keeps them whole.
    const QString saved = dir.filePath(QStringLiteral("имена.pvi"));
    saveAnswer = saved;
    ASSERT_TRUE(w->miDanSaveAsClick());
    ASSERT_TRUE(w->OpenDataFile(saved));
    EXPECT_EQ(w->Edit(QStringLiteral("TipVmp2"))->text(), QStringLiteral("Пример-9 (реверс)"));
    EXPECT_EQ(w->Edit(QStringLiteral("TipDzv"))->text(), QStringLiteral("Пример-12 шахтный"));
}

// "Тип 2 вентилятора" typed as Пример-6: Расчет chooses it, names both fans,
// and after Сохранить как and Открыть the panel, "Все выработки" and the
// table along the heading show what Расчет computed.
TEST_F(PvTwoFansTest, ASecondFanTypedIsChosenAndReadBackWithItsSupply) {
    openShipped();
    typeTwoFans(QStringLiteral("Пример-6"), QStringLiteral("0,8"));
    PvBoxes().clear();
    w->Calculate();
    EXPECT_EQ(result("RD_TipVmp"), QStringLiteral("Пример-6 + Пример-6")) << said();
    const char* shown[] = {"RD_TipVmp", "p_qvr",    "p_qvs",        "p_hvr",         "p_qzprp",
                           "p_qtupik",  "p_qpp",    "RD_dtr",       "RD_Kuttr",      "edtResQzp",
                           "RD_qzpf1",  "RD_qzpf2", "RD_qzpf4",     "edtResQu_prin", "RD_pr_qpp",
                           "RD_izpp",   "RD_ipt",   "edtResQu_met", "edtC0_Vmp_Res"};
    QStringList computed;
    for (const char* name : shown)
        computed << result(name);
    ASSERT_FALSE(result("edtResQu_prin").isEmpty());
    const QString name = w->Data().Faces()[1].Input.Name;
    const QString row = tableRow(name);
    ASSERT_TRUE(row.contains(QStringLiteral("Пример-6 + Пример-6"))) << row.toStdString();
    const QStringList along = w->Memo1w->toPlainText().split(QLatin1Char('\n')).mid(10, 2);

    const QString saved = dir.filePath(QStringLiteral("два.pvi"));
    saveAnswer = saved;
    ASSERT_TRUE(w->miDanSaveAsClick());
    ASSERT_TRUE(w->OpenDataFile(saved));
    select(1);
    for (size_t i = 0; i < std::size(shown); ++i)
        EXPECT_EQ(result(shown[i]), computed[int(i)]) << shown[i];
    EXPECT_EQ(tableRow(name), row);
    const QStringList alongBack = w->Memo1w->toPlainText().split(QLatin1Char('\n')).mid(10, 2);
    ASSERT_EQ(alongBack.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QStringList a = along.at(i).split(QLatin1Char('!'));
        const QStringList b = alongBack.at(i).split(QLatin1Char('!'));
        for (int c : {3, 4, 11, 12})
            EXPECT_EQ(b.value(c).trimmed(), a.value(c).trimmed()) << i << " " << c;
    }
}

// Пример-6 + Пример-9 on ducts of 0,8 and 1,0 m: in "Все выработки" (the text
// of "Результаты по всем вырработкам") the depression and the diameters stand
// apart, each figure ending where its column's caption ends.
TEST_F(PvTwoFansTest, EveryFigureOfTheTableOfAllHeadingsKeepsItsColumn) {
    openShipped();
    typeTwoFans(QStringLiteral("Пример-9"), QStringLiteral("1,0"));
    w->Calculate();
    ASSERT_EQ(result("RD_TipVmp"), QStringLiteral("Пример-6 + Пример-9")) << said();
    const QStringList lines = w->MemoOb->toPlainText().split(QLatin1Char('\n'));
    const QString name = w->Data().Faces()[1].Input.Name;
    const QString row = tableRow(name);
    ASSERT_FALSE(row.isEmpty());
    QString caption1, caption2;
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].contains(QStringLiteral("Депрес-"))) {
            caption1 = lines[i];
            caption2 = lines[i + 1];
        }
    ASSERT_FALSE(caption1.isEmpty());
    const QString depression = result("p_hvr");
    const QString diameters = result("RD_dtr");
    ASSERT_EQ(diameters, QStringLiteral("0,80/1,00"));
    // Each figure stands alone, between blanks.
    const QStringList tokens = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_GE(tokens.size(), 2);
    EXPECT_EQ(tokens.last(), diameters) << row.toStdString();
    EXPECT_EQ(tokens.at(tokens.size() - 2), depression) << row.toStdString();
    // And ends where its caption ends.
    const auto endOf = [](const QString& line, const QString& what) {
        return int(line.indexOf(what) + what.size());
    };
    EXPECT_EQ(endOf(row, QLatin1Char(' ') + depression + QLatin1Char(' ')) - 1,
              endOf(caption2, QStringLiteral("сия,даПа")))
        << row.toStdString() << "\n"
        << caption2.toStdString();
    EXPECT_EQ(int(row.size()), endOf(caption2, QStringLiteral("труб, м")))
        << row.toStdString() << "\n"
        << caption2.toStdString();
    if (!vztest::ShotPath(QStringLiteral("x")).isEmpty()) {
        w->resize(1500, 900);
        w->show();
        w->PageRez->setCurrentWidget(w->MemoOb);
        QApplication::processEvents();
        vztest::SaveShot(w->grab(), QStringLiteral("two_fans_all_headings.png"));
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i) == QStringLiteral("Трубопровод"))
                    tabs->setCurrentIndex(i);
        w->PageRez->setCurrentIndex(0);
        QApplication::processEvents();
        vztest::SaveShot(w->grab(), QStringLiteral("two_fans_ducts_page.png"));
    }
    // The report of every heading is that text.
    w->RepEditor->clear();
    w->MenuItem(QStringLiteral("miReportResOb"))->trigger();
    EXPECT_TRUE(w->RepEditor->toPlainText().contains(row));
}

} // namespace
