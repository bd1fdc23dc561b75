// What is typed into the heading window is what the heading keeps: every
// field takes the longest value of its range by key, Расчет computes with
// what the edit shows and Сохранить как / Открыть give it back whole; a
// heading of two fans names both and shows each fan's depression wherever
// a depression is shown; a second fan not found and a heading of one duct
// are told as they are.

#include "ACodePage.h"
#include "AUIGrid.h"
#include "OfficeReadback.h"
#include "PvWindowFixture.h"
#include "TestSupport.h"
#include "VentPvData.h"
#include "VentPvFormTables.h"
#include "VentPvProtocol.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

// Failures print the texts as a user reads them.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

QString comma(QString text) {
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

class PvKeptWholeTest : public PvWordWindowTest {
protected:
    void SetUp() override {
        PvWordWindowTest::SetUp();
        Utils_SetDecimalSeparator(QLatin1Char(','));
    }
    void openExample() {
        ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
        w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
        select(1);
    }
    void openShipped() {
        const QString to = dir.filePath(QStringLiteral("Пример.pvi"));
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(QStringLiteral(VZ_DATA_DIR "Пример.pvi"), to));
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(w->OpenDataFile(to));
        w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
        select(1);
    }
    void saveAndOpen(const QString& name) {
        const QString saved = dir.filePath(name);
        saveAnswer = saved;
        ASSERT_TRUE(w->miDanSaveAsClick());
        ASSERT_TRUE(w->OpenDataFile(saved));
        select(1);
    }
    void typeAndLeave(const QString& control, const QString& text) {
        type(control, text);
        emit w->Edit(control)->editingFinished();
    }
    QString result(const char* name) const { return w->ResultLabel(QLatin1String(name))->text(); }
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
    // Every text of a Word report just written: its paragraphs and cells.
    QString wordText(const char* item) {
        const int before = int(opened.size());
        trigger(item);
        if (int(opened.size()) != before + 1)
            return QString();
        const docxfx::DocInfo doc = docxfx::readDocx(opened.last());
        QStringList all = docxfx::paragraphs(doc);
        for (const docxfx::Block& t : docxfx::tables(doc))
            for (const auto& row : t.Rows)
                for (const docxfx::CellInfo& c : row)
                    all << c.Text;
        return all.join(QLatin1Char('\n'));
    }
    // A heading on two new flexible ducts of 1800 m, typed key by key.
    void typeTwoDucts(const QString& fan1, const QString& fan2, const QString& d2) {
        for (const auto& [control, text] : std::initializer_list<std::pair<const char*, QString>>{
                 {"lp", QStringLiteral("1800")},
                 {"lpt", QStringLiteral("1800")},
                 {"edtLtr", QStringLiteral("1800")},
                 {"s", QStringLiteral("16")},
                 {"dtr", QString()},
                 {"pvv", fan1},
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
};

// The longest value a field of the input tabs admits, as a user types it:
// a number at the top (or the bottom, when longer) of its range with every
// decimal of its quantity, the longest code of a list, a name as long as
// the field keeps (a long library name where the field keeps any).
QString longestTyped(const TPvFieldDef& f) {
    const QString control = QLatin1String(f.Control);
    if (PvNumberField(f))
        return comma(PvLongestNumberText(control));
    const TTypedValueRule rule = PvFieldRule(control);
    if (!rule.Allowed.isEmpty()) {
        QString longest;
        for (const QString& code : rule.Allowed)
            if (code.size() > longest.size())
                longest = code;
        return longest;
    }
    if (control.startsWith(QLatin1String("tiptr")))
        return QStringLiteral("ГН");
    if (control.startsWith(QLatin1String("spstr")))
        return QStringLiteral("РП");
    if (control.startsWith(QLatin1String("date")))
        return QStringLiteral("17.12.2026");
    const QString name = QStringLiteral("ВМЦ-8М (модернизированный) №2 восточного крыла");
    const int width = PvFieldWidth(f);
    return width == 0 ? name : name.left(width);
}

// Every field of every input tab: its edit takes as many characters as its
// field keeps, and the longest value of its range typed by key is taken,
// stored as shown and read back whole after Сохранить как and Открыть; so
// are the duct length, the crossed seams and the common data.
TEST_F(PvKeptWholeTest, EveryFieldKeepsTheLongestValueOfItsRange) {
    openExample();
    struct TTyped {
        const TPvFieldDef* Field;
        QString Text;
    };
    std::vector<TTyped> typed;
    for (const TPvTabDef& tab : PvInputTabs())
        for (const TPvFieldDef& f : tab.Fields) {
            const QString control = QLatin1String(f.Control);
            SCOPED_TRACE(control.toStdString());
            TPvEdit* e = w->Edit(control);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->Limit(), PvFieldWidth(f));
            const QString text = longestTyped(f);
            if (PvNumberField(f)) {
                const TNumberRange range = PvFieldRange(control);
                EXPECT_TRUE(std::isfinite(range.Max) && range.Max > 0) << "no range";
            }
            PvBoxes().clear();
            typeAndLeave(control, text);
            EXPECT_EQ(e->text(), text);
            EXPECT_EQ(said(), "");
            typed.push_back({&f, text});
        }
    // The duct length is kept as a number: its longest text with every
    // decimal a figure of its own.
    const QString ltr = QStringLiteral("99999,99");
    EXPECT_EQ(w->Edit(QStringLiteral("edtLtr"))->Limit(),
              int(PvLongestNumberText(QStringLiteral("edtLtr")).size()));
    typeAndLeave(QStringLiteral("edtLtr"), ltr);
    EXPECT_EQ(w->Edit(QStringLiteral("edtLtr"))->text(), ltr);
    const QString distance = comma(PvLongestNumberText(PvCrosscutControl(1)));
    const QString thickness = comma(PvLongestNumberText(PvCrosscutControl(2)));
    QAbstractItemModel* kwer = w->TablKwer->model();
    for (int row = 2; row <= 8; ++row) {
        kwer->setData(kwer->index(row, 1), distance);
        kwer->setData(kwer->index(row, 2), thickness);
    }
    struct TCommon {
        const char* Control;
        QString Text;
    } common[] = {{"objed", QStringLiteral("Производственное объединение «Восточное»")},
                  {"objekt", QStringLiteral("Шахта имени 50-летия Октября, уч. № 3")},
                  {"town", QStringLiteral("Новошахтинск-Западный")},
                  {"gling", QStringLiteral("Константинопольский К.К.")},
                  {"nachwtb", QStringLiteral("Александровский-Петров А.А.")},
                  {"bas", QStringLiteral("9")},
                  {"pei", QStringLiteral("1")},
                  {"prm", QStringLiteral("Ф")}};
    for (const TCommon& c : common) {
        typeAndLeave(QLatin1String(c.Control), c.Text);
        EXPECT_EQ(w->Edit(QLatin1String(c.Control))->text(), c.Text) << c.Control;
    }

    // What the heading keeps is what the edits show.
    w->StoreCurrentHeading();
    const TPvFace& face = w->Data().Faces()[1];
    for (const TTyped& t : typed)
        EXPECT_EQ(t.Field->Get(face), PvStoredText(t.Text, t.Field->Store)) << t.Field->Control;
    EXPECT_DOUBLE_EQ(face.Input.Ltr, 99999.99);
    EXPECT_EQ(QString(face.Kwer.Kwer[6].Distance), PvLongestNumberText(PvCrosscutControl(1)));
    EXPECT_EQ(QString(face.Kwer.Kwer[6].Thickness), PvLongestNumberText(PvCrosscutControl(2)));

    saveAndOpen(QStringLiteral("длинные.pvi"));
    for (const TTyped& t : typed)
        EXPECT_EQ(w->Edit(QLatin1String(t.Field->Control))->text(), t.Text) << t.Field->Control;
    EXPECT_EQ(w->Edit(QStringLiteral("edtLtr"))->text(), ltr);
    for (int row = 2; row <= 8; ++row) {
        EXPECT_EQ(kwer->data(kwer->index(row, 1)).toString(), distance) << row;
        EXPECT_EQ(kwer->data(kwer->index(row, 2)).toString(), thickness) << row;
    }
    for (const TCommon& c : common)
        EXPECT_EQ(w->Edit(QLatin1String(c.Control))->text(), c.Text) << c.Control;
}

// Every field left empty is empty after Сохранить как and Открыть, on every
// page, the duct length, the crossed seams and the common data too: none
// comes back as a value Расчет would then compute with.
TEST_F(PvKeptWholeTest, EveryFieldLeftEmptyStaysEmpty) {
    openExample();
    std::vector<QString> controls;
    for (const TPvTabDef& tab : PvInputTabs())
        for (const TPvFieldDef& f : tab.Fields)
            controls.push_back(QLatin1String(f.Control));
    controls.push_back(QStringLiteral("edtLtr"));
    for (const TPvCommonDef& c : PvCommonFields())
        if (w->Edit(QLatin1String(c.Control))->isEnabled())
            controls.push_back(QLatin1String(c.Control));
    for (const QString& control : controls) {
        SCOPED_TRACE(control.toStdString());
        typeAndLeave(control, QString());
        EXPECT_EQ(w->Edit(control)->text(), QString());
    }
    QAbstractItemModel* kwer = w->TablKwer->model();
    for (int row = 2; row <= 8; ++row) {
        kwer->setData(kwer->index(row, 1), QString());
        kwer->setData(kwer->index(row, 2), QString());
    }
    PvBoxes().clear();
    saveAndOpen(QStringLiteral("пустые.pvi"));
    for (const QString& control : controls)
        EXPECT_EQ(w->Edit(control)->text(), QString()) << control.toStdString() << " " << said();
    for (int row = 2; row <= 8; ++row) {
        EXPECT_EQ(kwer->data(kwer->index(row, 1)).toString(), QString()) << row;
        EXPECT_EQ(kwer->data(kwer->index(row, 2)).toString(), QString()) << row;
    }
    // Расчет names what it lacks and computes nothing.
    PvBoxes().clear();
    w->Calculate();
    EXPECT_FALSE(PvBoxes().empty());
    EXPECT_FALSE(w->Data().Faces()[1].Results.Complete);
}

// The values a user types that the heading cut before: Расчет computes with
// the value the edit shows, and Открыть shows it again; a value longer than
// the field keeps is not taken by the edit at all.
TEST_F(PvKeptWholeTest, TypedValuesAreComputedAndReopenedAsShown) {
    struct TCase {
        const char* control;
        QString typed;
        QString shown; // what the edit takes
    } cases[] = {
        {"t", QStringLiteral("120"), QStringLiteral("120")},
        {"az", QStringLiteral("18,45"), QStringLiteral("18,45")},
        {"s", QStringLiteral("12,35"), QStringLiteral("12,35")},
        {"sug", QStringLiteral("12,35"), QStringLiteral("12,35")},
        {"mp", QStringLiteral("1,235"), QStringLiteral("1,235")},
        {"j", QStringLiteral("0,325"), QStringLiteral("0,325")},
        {"vp", QStringLiteral("12,35"), QStringLiteral("12,35")},
        {"vg", QStringLiteral("18,45"), QStringLiteral("18,45")},
        {"w", QStringLiteral("18,45"), QStringLiteral("18,45")},
        {"x", QStringLiteral("18,45"), QStringLiteral("18,45")},
        {"s1", QStringLiteral("12,35"), QStringLiteral("12,35")},
        {"s2", QStringLiteral("12,35"), QStringLiteral("12,35")},
        {"Hcel", QStringLiteral("18,45"), QStringLiteral("18,45")},
        {"tost", QStringLiteral("12345"), QStringLiteral("12345")},
        {"lvz", QStringLiteral("12,35"), QStringLiteral("12,35")},
        {"b2", QStringLiteral("0,325"), QStringLiteral("0,325")},
        {"bpor", QStringLiteral("1234,5"), QStringLiteral("1234,5")},
        {"a2", QStringLiteral("1,235"), QStringLiteral("1,235")},
        {"qvgdzv", QStringLiteral("0,085"), QStringLiteral("0,085")},
        {"qvgdzv", QStringLiteral("0,0875"), QStringLiteral("0,0875")},
        {"datea", QStringLiteral("17.12.2026"), QStringLiteral("17.12.2026")},
        {"datec", QStringLiteral("17.12.2026"), QStringLiteral("17.12.2026")},
        // Beyond what a field keeps the edit takes no more keys.
        {"edtKsb", QStringLiteral("12345"), QStringLiteral("1234")},
        {"nl", QStringLiteral("12345"), QStringLiteral("1234")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.control);
        openExample();
        const QString control = QLatin1String(c.control);
        type(control, c.typed);
        ASSERT_EQ(w->Edit(control)->text(), c.shown);
        w->Calculate();
        const TPvFieldDef* def = nullptr;
        for (const TPvTabDef& tab : PvInputTabs())
            for (const TPvFieldDef& f : tab.Fields)
                if (control == QLatin1String(f.Control))
                    def = &f;
        ASSERT_NE(def, nullptr);
        // The heading the calculation read holds what the edit shows.
        EXPECT_EQ(def->Get(w->Data().Faces()[1]), PvNormalisedText(c.shown));
        saveAndOpen(QStringLiteral("набрано.pvi"));
        EXPECT_EQ(w->Edit(control)->text(), c.shown);
    }
}

// The residual methane content the calculation writes among the input is
// kept with both its decimals, a sign too (moisture and ash above 100 %).
TEST_F(PvKeptWholeTest, TheResidualContentIsKeptWithItsDecimals) {
    openExample();
    typeAndLeave(QStringLiteral("w"), QStringLiteral("50"));
    typeAndLeave(QStringLiteral("az"), QStringLiteral("60"));
    w->Calculate();
    const QString x0 = QString(w->Data().Faces()[1].Input.X0);
    ASSERT_TRUE(x0.startsWith(QLatin1Char('-'))) << x0.toStdString() << said();
    const qsizetype mark = std::max(x0.indexOf(QLatin1Char('.')), x0.indexOf(QLatin1Char(',')));
    EXPECT_EQ(x0.size() - mark, 3) << x0.toStdString();
    saveAndOpen(QStringLiteral("остаточная.pvi"));
    EXPECT_EQ(w->edtX0->text(), comma(x0));
}

// A text put into an edit whole (pasted) that is longer than its field
// keeps: refused where it is left, the field and its width named, the edit
// holding the heading's value again; a text that fits is taken.
TEST_F(PvKeptWholeTest, APastedTextLongerThanItsFieldIsRefusedByName) {
    openExample();
    struct TCase {
        const char* control;
        QString pasted;
        QString named;
    } cases[] = {
        {"s", QStringLiteral("12,34567"), QStringLiteral("Сечение в свету, м2")},
        {"t", QStringLiteral("120,000"), QStringLiteral("Время проветривания, мин")},
        {"nameva", QStringLiteral("Конвейерный штрек 5-й восточной лавы"),
         QStringLiteral("Наименование выработки-аналога")},
        {"tiptr2_1", QStringLiteral("ГН гибкий новый"), QStringLiteral("Тип трубопровода")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.control);
        const QString control = QLatin1String(c.control);
        TPvEdit* e = w->Edit(control);
        const QString held = e->text();
        e->selectAll();
        e->insert(c.pasted);
        ASSERT_EQ(e->text(), c.pasted);
        PvBoxes().clear();
        emit e->editingFinished();
        ASSERT_EQ(PvBoxes().size(), 1u);
        EXPECT_TRUE(PvBoxes()[0].text.contains(c.named)) << PvBoxes()[0].text.toStdString();
        EXPECT_TRUE(PvBoxes()[0].text.contains(QString::number(e->Limit())))
            << PvBoxes()[0].text.toStdString();
        EXPECT_EQ(e->text(), held);
        // What fits is taken.
        e->selectAll();
        e->insert(c.pasted.left(e->Limit()));
        PvBoxes().clear();
        emit e->editingFinished();
        EXPECT_EQ(said(), "");
    }
}

// A duct of 12,35 m: Расчет after Открыть gives the duct the resistance
// Расчет gave it before.
TEST_F(PvKeptWholeTest, ADuctLengthWithCentimetresKeepsItsResistance) {
    openExample();
    typeAndLeave(QStringLiteral("edtLtr"), QStringLiteral("12,35"));
    const auto resistances = [] {
        QStringList lines;
        for (const QString& l : GetPvProtocolText().split(QLatin1Char('\n')))
            if (l.contains(QStringLiteral("Rтр")))
                lines << l.trimmed();
        return lines;
    };
    w->Calculate();
    const QStringList before = resistances();
    ASSERT_FALSE(before.isEmpty());
    saveAndOpen(QStringLiteral("труба.pvi"));
    EXPECT_EQ(w->Edit(QStringLiteral("edtLtr"))->text(), QStringLiteral("12,35"));
    w->Calculate();
    EXPECT_EQ(resistances(), before);
}

// Two fans on two ducts: each fan's depression stands wherever the heading's
// depression does: the panel, "Все выработки" (the text of every heading)
// and the Word reports of the heading and along its length; after Открыть
// too.
TEST_F(PvKeptWholeTest, TwoFansShowEachFansDepression) {
    openShipped();
    typeTwoDucts(QStringLiteral("Пример-6"), QStringLiteral("Пример-9"), QStringLiteral("1,0"));
    w->Calculate();
    ASSERT_EQ(result("RD_TipVmp"), QStringLiteral("Пример-6 + Пример-9")) << said();
    const TPvRD_M& r = w->Data().Faces()[1].Results;
    ASSERT_GT(r.Hvr1, 0);
    ASSERT_GT(r.Hvr2, 0);
    ASSERT_NE(FloatToStrFixed(r.Hvr1, 0), FloatToStrFixed(r.Hvr2, 0));
    const QString both = FloatToStrFixed(r.Hvr1, 0) + QLatin1Char('/') + FloatToStrFixed(r.Hvr2, 0);
    const QString name = w->Data().Faces()[1].Input.Name;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "calculated" : "opened");
        EXPECT_EQ(result("p_hvr"), both);
        EXPECT_TRUE(tableRow(name).contains(QLatin1Char(' ') + both + QLatin1Char(' ')))
            << tableRow(name).toStdString();
        EXPECT_TRUE(wordText("OtchWordR1WO").contains(both));
        w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("1"));
        EXPECT_TRUE(wordText("OtchWordR1W100").contains(both));
        w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
        if (pass == 0)
            saveAndOpen(QStringLiteral("два.pvi"));
    }
    if (!vztest::ShotPath(QStringLiteral("x")).isEmpty()) {
        w->setWindowState(Qt::WindowNoState);
        w->resize(1600, 1000);
        w->show();
        QApplication::processEvents();
        vztest::SaveShot(w->ResultLabel(QStringLiteral("RD_TipVmp"))->parentWidget()->grab(),
                         QStringLiteral("two_fans_panel.png"));
        w->PageRez->setCurrentWidget(w->MemoOb);
        QApplication::processEvents();
        vztest::SaveShot(w->grab(), QStringLiteral("two_fans_all.png"));
    }
}

// Fan 1 fits its duct of 0,8 m and no fan 2 fits a leaky duct of 0,5 m: the panel
// says so in words and gives each duct's own diameter, as the table of
// every heading does, after Открыть too.
TEST_F(PvKeptWholeTest, NoSecondFanIsToldWithBothDiameters) {
    openShipped();
    typeTwoDucts(QStringLiteral("Пример-6"), QStringLiteral("Пример-3"), QStringLiteral("0,5"));
    // A duct 2 that leaks so much that fan 2 cannot make up for it.
    type(QStringLiteral("udpr2_1"), QStringLiteral("50"));
    PvBoxes().clear();
    w->Calculate();
    const QString name = w->Data().Faces()[1].Input.Name;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "calculated" : "opened");
        EXPECT_EQ(result("RD_TipVmp"), QStringLiteral("2-й вентилятор не подобран")) << said();
        EXPECT_EQ(result("RD_dtr"), QStringLiteral("0,80/0,50"));
        EXPECT_TRUE(tableRow(name).contains(QStringLiteral("0,80/0,50")))
            << tableRow(name).toStdString();
        EXPECT_TRUE(tableRow(name).contains(QStringLiteral("2-й вентилятор не подобран ")))
            << tableRow(name).toStdString();
        EXPECT_FALSE(tableRow(name).contains(QStringLiteral("не подобран бран")))
            << tableRow(name).toStdString();
        if (pass == 0)
            saveAndOpen(QStringLiteral("второй.pvi"));
    }
    if (!vztest::ShotPath(QStringLiteral("x")).isEmpty()) {
        w->setWindowState(Qt::WindowNoState);
        w->resize(1600, 1000);
        w->show();
        QApplication::processEvents();
        vztest::SaveShot(w->ResultLabel(QStringLiteral("RD_TipVmp"))->parentWidget()->grab(),
                         QStringLiteral("no_second_fan_panel.png"));
    }
}

// A heading of one duct that no fan fits: the box speaks of its one duct,
// not of the two the calculation tried last.
TEST_F(PvKeptWholeTest, TheBoxNamesTheDuctsTheHeadingHas) {
    openShipped();
    typeAndLeave(QStringLiteral("s"), QStringLiteral("61"));
    typeAndLeave(QStringLiteral("pvv"), QString());
    typeAndLeave(QStringLiteral("TipVmp2"), QString());
    typeAndLeave(QStringLiteral("dtr2_1"), QString());
    PvBoxes().clear();
    w->Calculate();
    ASSERT_EQ(PvBoxes().size(), 1u) << said();
    const QString box = PvBoxes()[0].text;
    EXPECT_TRUE(box.contains(QStringLiteral("вентилятор не подобран"))) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("два трубопровода"))) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("2-го вентилятора"))) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("каждого вентилятора"))) << box.toStdString();
    EXPECT_EQ(result("RD_TipVmp"), QStringLiteral("не подо-"));
}

// A fan the user adds to the library under a name of 30 characters: chosen,
// computed, and named whole in "Тип ВМП", in "Все выработки" and in the
// file's results.
TEST_F(PvKeptWholeTest, ALibraryFanOfALongNameIsNamedWhole) {
    const QString longName = QStringLiteral("ВМЦ-8М (модернизированный) №22");
    ASSERT_EQ(longName.size(), 30);
    // The shipped data folder with Пример-6 renamed in its fan library.
    QDir data(QStringLiteral(VZ_DATA_DIR));
    const QString folder = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& f : data.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(data.filePath(f), folder + QLatin1Char('/') + f));
    QFile lib(folder + QStringLiteral("/pv7k25.pvs"));
    ASSERT_TRUE(lib.open(QIODevice::ReadOnly));
    QString text = CodePage1251::decode(lib.readAll());
    lib.close();
    ASSERT_TRUE(text.contains(QStringLiteral(";Пример-6;")));
    text.replace(QStringLiteral(";Пример-6;"), QLatin1Char(';') + longName + QLatin1Char(';'));
    lib.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(lib.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lib.write(CodePage1251::encode(text));
    lib.close();
    SetDataDir(folder + QLatin1Char('/'));

    openShipped();
    typeAndLeave(QStringLiteral("pvv"), longName);
    w->Calculate();
    ASSERT_EQ(result("RD_TipVmp"), longName) << said();
    const QString name = w->Data().Faces()[1].Input.Name;
    EXPECT_TRUE(tableRow(name).contains(longName)) << tableRow(name).toStdString();
    saveAndOpen(QStringLiteral("длинное имя.pvi"));
    EXPECT_EQ(QString(w->Data().Faces()[1].Results.TipVmp), longName);
    EXPECT_EQ(result("RD_TipVmp"), longName);
    EXPECT_TRUE(tableRow(name).contains(longName)) << tableRow(name).toStdString();
}

} // namespace
