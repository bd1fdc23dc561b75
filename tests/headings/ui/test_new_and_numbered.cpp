// A heading as a new user meets it: every field named from the start, one
// number per heading in the list, the messages and every report, a new
// heading that runs from its own values once its heading is described, a
// locomotive that counts, and Выход that closes the window.

#include "PvWindowFixture.h"

#include "ACodePage.h"
#include "AFormGeometryWidget.h"
#include "AUIShell.h"
#include "OfficeReadback.h"
#include "SmallDisk.h"
#include "TestSupport.h"
#include "VentPvFormTables.h"
#include "fPvDialogs.h"

#include <QAction>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>

#include <map>

namespace {

class PvNewAndNumberedTest : public PvWordWindowTest {
protected:
    void openExample() {
        ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
        w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("0"));
    }
    QString result(const char* name) const { return w->ResultLabel(QLatin1String(name))->text(); }
    QStringList listNumbers() {
        QStringList n;
        for (int r = 1; r <= w->Data().HeadingCount(); ++r)
            n << w->List().Cells(0, r).trimmed();
        return n;
    }
    // The numbers of the rows of "Все выработки": its lines that start with
    // a number.
    QStringList tableNumbers() {
        QStringList n;
        for (const QString& line : w->MemoOb->toPlainText().split(QLatin1Char('\n'))) {
            bool number = false;
            line.left(4).trimmed().toInt(&number);
            if (number)
                n << line.left(4).trimmed();
        }
        return n;
    }
    QStringList wordNumbers() {
        trigger("OtchWordR1WVse");
        QStringList n;
        if (opened.isEmpty())
            return n;
        const QList<docxfx::Block> t = docxfx::tables(docxfx::readDocx(opened.last()));
        if (t.isEmpty())
            return n;
        for (int r = 1; r < t.last().Rows.size(); ++r)
            n << t.last().Rows[r].value(0).Text.trimmed();
        return n;
    }
    static std::string upTo(int count) {
        QStringList n;
        for (int i = 1; i <= count; ++i)
            n << QString::number(i);
        return n.join(QLatin1Char(',')).toStdString();
    }
    static std::string joined(const QStringList& l) {
        return l.join(QLatin1Char(',')).toStdString();
    }
    // Describes the heading shown as the user must: what it is driven with
    // and where, its length, section, seam, coal, advance, people and duct.
    void describeHeading() {
        for (const auto& [control, text] :
             std::vector<std::pair<const char*, const char*>>{{"bas", "1"},
                                                              {"spv", "К"},
                                                              {"mpv", "У"},
                                                              {"edtPpv", "ОД"},
                                                              {"lp", "300"},
                                                              {"lpt", "300"},
                                                              {"s", "12"},
                                                              {"mp", "1,2"},
                                                              {"x", "8"},
                                                              {"vp", "5"},
                                                              {"j", "0,3"},
                                                              {"edtLtr", "320"},
                                                              {"vg", "30"},
                                                              {"w", "2"},
                                                              {"az", "8"},
                                                              {"gama", "1,35"},
                                                              {"sug", "10"},
                                                              {"lc", "0,8"},
                                                              {"nl", "6"}})
            type(QLatin1String(control), QString::fromUtf8(text));
        ASSERT_TRUE(w->TakeEditInProgress());
    }
};

} // namespace

// The page Дизелевозы names every field as every other page does, in a
// window started without a file and after "+".
TEST_F(PvNewAndNumberedTest, EveryFieldHasItsCaptionFromTheStart) {
    w->Dan_NewClick();
    w->BitBtnInsClick();
    w->show();
    for (const TPvTabDef& tab : PvInputTabs()) {
        for (int i = 0; i < w->PageControl1->count(); ++i)
            if (w->PageControl1->tabText(i) == QString::fromUtf8(tab.Caption))
                w->PageControl1->setCurrentIndex(i);
        QApplication::processEvents();
        for (const TPvFieldDef& f : tab.Fields) {
            if (QLatin1String(f.Caption).isEmpty())
                continue;
            SCOPED_TRACE(f.Control);
            TPvEdit* edit = w->Edit(QLatin1String(f.Control));
            ASSERT_NE(edit, nullptr);
            QLabel* caption = nullptr;
            for (QLabel* l : w->findChildren<QLabel*>())
                if (l->buddy() == edit)
                    caption = l;
            EXPECT_NE(caption, nullptr);
            if (!caption)
                continue;
            EXPECT_EQ(caption->text(), QString::fromUtf8(f.Caption));
            EXPECT_TRUE(caption->isVisible());
            // Beside its edit, not hidden behind another control.
            EXPECT_LT(std::abs(caption->mapTo(w, QPoint(0, caption->height() / 2)).y() -
                               edit->mapTo(w, QPoint(0, edit->height() / 2)).y()),
                      edit->height());
        }
    }
}

// Headings added with "+" and removed with Удалить: the list, the refusal
// at Расчет, the table "Все выработки" and the Word table give each heading
// the same number.
TEST_F(PvNewAndNumberedTest, HeadingsAddedWithPlusAreNumberedAlikeEverywhere) {
    openExample();
    w->Calculate();
    ASSERT_EQ(w->Data().HeadingCount(), 5);
    select(1);
    w->BitBtnInsClick();
    w->BitBtnInsClick();
    ASSERT_EQ(w->Data().HeadingCount(), 7);
    EXPECT_EQ(joined(listNumbers()), upTo(7));
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(w->Data().Faces()[n].Input.Number, n) << n;
    EXPECT_EQ(joined(tableNumbers()), upTo(7));
    EXPECT_EQ(joined(wordNumbers()), upTo(7));

    // Named as the list numbers them.
    w->List().SetCells(1, 2, QStringLiteral("Новая А"));
    w->List().SetCells(1, 3, QStringLiteral("Новая Б"));
    PvBoxes().clear();
    w->Calculate();
    ASSERT_FALSE(PvBoxes().empty());
    const QString refusal = PvBoxes().front().text;
    EXPECT_TRUE(refusal.contains(QStringLiteral("Выработка 2 \"Новая А\"")))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Выработка 3 \"Новая Б\"")))
        << refusal.toStdString();

    select(2);
    w->BitBtnDelClick();
    ASSERT_EQ(w->Data().HeadingCount(), 6);
    EXPECT_EQ(joined(listNumbers()), upTo(6));
    EXPECT_EQ(joined(tableNumbers()), upTo(6));
    EXPECT_EQ(joined(wordNumbers()), upTo(6));
    EXPECT_EQ(w->Data().Faces()[2].Input.Name, QStringLiteral("Новая Б"));
}

// A new heading's first refusal, which asks for many fields, is shown by
// the program's message box on a laptop's screen (1366x768 less its panel)
// inside the screen, its OK button on it: the text scrolls in the box.
TEST_F(PvNewAndNumberedTest, ANewHeadingsFirstRefusalFitsALaptopsScreen) {
    w->MenuItem(QStringLiteral("Dan_New"))->trigger();
    // The desktop's larger font, as a laptop's scaling gives it: the box is
    // higher than the screen.
    const QFont font = QApplication::font();
    QFont large = font;
    large.setPointSizeF(std::max(12.0, font.pointSizeF() * 1.5));
    QApplication::setFont(large);
    const QRect area(0, 0, 1366, 728);
    SetScreenWorkAreaOverride(area);
    SetMessageBoxProc(UI_MessageBox);
    QRect frame, ok;
    QString text;
    int scrollRange = -1;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) {
                answer.stop();
                QApplication::processEvents();
                frame = b->frameGeometry();
                if (auto* l = b->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                    text = l->text();
                if (auto* sc = b->findChild<QScrollArea*>(QStringLiteral("MessageScroll")))
                    scrollRange = sc->verticalScrollBar()->maximum();
                if (auto* button = b->findChild<QPushButton*>(QStringLiteral("Button1"))) {
                    ok = QRect(button->mapToGlobal(QPoint()), button->size());
                    vztest::SaveShot(b->grab(), QStringLiteral("new_heading_refusal.png"));
                    button->click();
                }
                return;
            }
    });
    answer.start(10);
    w->Calculate();
    answer.stop();
    SetMessageBoxProc(PvRecordBox);
    SetScreenWorkAreaOverride(QRect());
    QApplication::setFont(font);
    ASSERT_TRUE(text.startsWith(QStringLiteral("Ошибки в данных"))) << text.toStdString();
    EXPECT_TRUE(area.contains(frame)) << frame.y() << " " << frame.height();
    EXPECT_FALSE(ok.isEmpty());
    EXPECT_TRUE(area.contains(ok)) << ok.y();
    // The rest of the text is reached by scrolling.
    EXPECT_GT(scrollRange, 0);
}

// A new heading, by Новые or by "+", shows the same values, none of which
// its run refuses: once the heading is described it is calculated.
TEST_F(PvNewAndNumberedTest, ANewHeadingRunsFromItsOwnValues) {
    struct TCase {
        const char* name;
        std::function<void()> make;
    };
    const TCase cases[] = {
        {"Новые", [&] { w->MenuItem(QStringLiteral("Dan_New"))->trigger(); }},
        {"+",
         [&] {
             openExample();
             select(5);
             w->BitBtnInsClick();
             w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("1"));
         }},
    };
    QStringList shownByNew;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        QStringList shown;
        for (const TPvTabDef& tab : PvInputTabs())
            for (const TPvFieldDef& f : tab.Fields)
                if (f.Default != TPvDefault::Date)
                    shown << QStringLiteral("%1=%2").arg(QLatin1String(f.Control),
                                                         w->Edit(QLatin1String(f.Control))->text());
        if (shownByNew.isEmpty())
            shownByNew = shown;
        else
            EXPECT_EQ(shown, shownByNew);
        // As it comes, the run asks only for what describes the heading.
        PvBoxes().clear();
        w->Calculate();
        ASSERT_EQ(PvBoxes().size(), 1u);
        const QString asked = PvBoxes().front().text;
        EXPECT_FALSE(asked.contains(QStringLiteral("kp"))) << asked.toStdString();
        EXPECT_FALSE(asked.contains(QStringLiteral("Длина призабойного"))) << asked.toStdString();
        describeHeading();
        PvBoxes().clear();
        w->Calculate();
        for (const TPvBox& b : PvBoxes())
            ADD_FAILURE() << b.text.toStdString();
        EXPECT_FALSE(result("RD_TipVmp").isEmpty());
        EXPECT_TRUE(PvFaceHasResults(w->Data().Faces()[w->CurrentHeading()]));
    }
}

// A heading added with "+", only its name typed, then what each refusal
// asks for: each refusal is one box whose every field is named with its
// page, no figure shows until the last is typed, and every field the run
// needs is asked for, none of them computed as the 0 the heading came with.
TEST_F(PvNewAndNumberedTest, AHeadingAddedWithPlusIsAskedForWhatItsRunNeeds) {
    openExample();
    select(5);
    w->BitBtnInsClick();
    w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("1"));
    const int heading = w->CurrentHeading();
    ASSERT_EQ(heading, 6);
    w->List().SetCells(1, heading, QStringLiteral("Новая выработка"));
    // What the user types, by the control the message leads to.
    const std::map<QString, QString> answers = {
        {"spv", "К"}, {"mpv", "У"},  {"edtPpv", "ОД"}, {"lp", "300"}, {"lpt", "300"},
        {"s", "12"},  {"sug", "10"}, {"nl", "6"},      {"j", "0,3"},  {"lc", "0,8"},
        {"vp", "5"},  {"mp", "1,2"}, {"gama", "1,35"}, {"vg", "30"},  {"w", "2"},
        {"az", "8"},  {"x", "8"},    {"kp", "1"},      {"lpu", "20"}, {"edtLtr", "320"},
    };
    auto controlOf = [](const QString& caption, const QString& page) {
        if (caption == QStringLiteral("Длина трубопровода, м") && page == QStringLiteral("Техн."))
            return QStringLiteral("edtLtr");
        for (const TPvTabDef& tab : PvInputTabs())
            if (QString::fromUtf8(tab.Caption) == page)
                for (const TPvFieldDef& f : tab.Fields)
                    if (QString::fromUtf8(f.Caption) == caption)
                        return QString::fromLatin1(f.Control);
        return QString();
    };
    static const QRegularExpression named(QStringLiteral("\"([^\"]+)\" на странице \"([^\"]+)\""));
    QStringList asked;
    bool computed = false;
    for (int round = 0; round < 6 && !computed; ++round) {
        PvBoxes().clear();
        w->Calculate();
        if (PvBoxes().empty()) {
            computed = true;
            break;
        }
        QStringList boxes;
        for (const TPvBox& b : PvBoxes())
            boxes << b.text;
        ASSERT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral("\n---\n")).toStdString();
        EXPECT_EQ(result("RD_TipVmp"), QString());
        EXPECT_FALSE(PvFaceHasResults(w->Data().Faces()[heading]));
        for (const QString& line : PvBoxes().front().text.split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("Ошибки в данных")) ||
                line.startsWith(QStringLiteral("Выработка ")))
                continue;
            SCOPED_TRACE(line.toStdString());
            const QRegularExpressionMatch m = named.match(line);
            ASSERT_TRUE(m.hasMatch());
            const QString control = controlOf(m.captured(1), m.captured(2));
            const auto answer = answers.find(control);
            ASSERT_NE(answer, answers.end()) << control.toStdString();
            type(control, answer->second);
            asked << m.captured(1);
        }
        ASSERT_TRUE(w->TakeEditInProgress());
    }
    EXPECT_TRUE(computed);
    EXPECT_FALSE(result("RD_TipVmp").isEmpty());
    EXPECT_TRUE(PvFaceHasResults(w->Data().Faces()[heading]));
    for (const char* need :
         {"Выход летучих, %", "Сечение по углю, м2", "Подвигание за цикл комбайна, м",
          "Количество людей", "Плотность угля, т/м3", "Влажность угля, %", "Зольность угля, %",
          "Способ проведения", "Длина выработки (до ВМП), м"})
        EXPECT_TRUE(asked.contains(QString::fromUtf8(need))) << need;
    // The defaults its zeros stand for are named in the protocol.
    EXPECT_TRUE(w->Editor->toPlainText().contains(
        QStringLiteral("поле \"Мин.скорость воздуха, м/сек\" на странице \"Дополн.\" равно 0")));
}

// A locomotive picked from the library with its count left empty (or 0, or
// a part of one) is no locomotive the run may leave out: refused by the
// count's name, no result shown; with a count of 1 it needs its air.
TEST_F(PvNewAndNumberedTest, ALocomotivePickedWithoutItsCountIsRefusedByName) {
    const QString library = dir.filePath(QStringLiteral("pvdzv.pvs"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VZ_DATA_DIR "pvdzv.pvs"), library));
    QFile(library).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    struct TCase {
        const char* count;
        bool refused;
    };
    const TCase cases[] = {{"", true}, {"0", true}, {"0,5", true}, {"1", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.count);
        openExample();
        w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("1"));
        select(1);
        TFBkDzv lib(w);
        lib.Open(PvRegistryRoot, library);
        lib.Grid().SetCurrent(0, 2);
        ASSERT_TRUE(lib.BitBtnVyborClick());
        type(QStringLiteral("ndzv"), QString::fromUtf8(c.count));
        w->Edit(QStringLiteral("TipDzv"))->setFocus();
        PvBoxes().clear();
        w->Calculate();
        if (c.refused) {
            ASSERT_EQ(PvBoxes().size(), 1u);
            EXPECT_TRUE(PvBoxes().front().text.contains(QStringLiteral("Количество дизелевозов")))
                << PvBoxes().front().text.toStdString();
            EXPECT_EQ(result("RD_TipVmp"), QString());
            EXPECT_FALSE(PvFaceHasResults(w->Data().Faces()[1]));
        } else {
            for (const TPvBox& b : PvBoxes())
                ADD_FAILURE() << b.text.toStdString();
            EXPECT_GT(w->Data().Faces()[1].Results.QpDzv, 0);
        }
    }
}

// The library refuses a locomotive without its power, or without the
// engine data its exhaust is worked out from, at Сохранить and at Выбор, by
// row and column; the heading keeps its locomotive.
TEST_F(PvNewAndNumberedTest, TheLocomotiveLibraryRefusesWhatTheHeadingWouldRefuse) {
    const QString file = dir.filePath(QStringLiteral("pvdzv.pvs"));
    struct TCase {
        QStringList cells;
        const char* field;
    };
    const TCase cases[] = {
        {{"Пример-1", "", "2.5", "2200", "4", "0", "0.10"}, "Мощность двигателя,квт."},
        {{"Пример-1", "0", "2.5", "2200", "4", "0", "0.10"}, "Мощность двигателя,квт."},
        {{"Пример-1", "30", "", "2200", "4", "1", "0.10"}, "Объем двигателя, л."},
        {{"Пример-1", "30", "2.5", "2200", "2,5", "1", "0.10"}, "Количетсво цилиндров"},
        {{"Пример-1", "30", "2.5", "2200", "4", "0.1", ""}, "Макс. концетр. NO2,%"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.field);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(CodePage1251::encode(c.cells.join(QLatin1Char(';')) + QStringLiteral(";\r\n")));
        }
        const QByteArray before = vztest::ReadAll(file);
        TFBkDzv lib(w);
        lib.Open(PvRegistryRoot, file);
        lib.Grid().SetCurrent(0, 2);
        PvBoxes().clear();
        EXPECT_FALSE(lib.BitBtnSaveClick());
        EXPECT_EQ(vztest::ReadAll(file), before);
        ASSERT_EQ(PvBoxes().size(), 1u);
        EXPECT_TRUE(PvBoxes().front().text.contains(QString::fromUtf8(c.field)))
            << PvBoxes().front().text.toStdString();
        w->Edit(QStringLiteral("TipDzv"))->setText(QStringLiteral("Свой"));
        PvBoxes().clear();
        lib.Grid().SetCurrent(0, 2);
        EXPECT_FALSE(lib.BitBtnVyborClick());
        EXPECT_EQ(PvBoxes().size(), 1u);
        EXPECT_EQ(w->Edit(QStringLiteral("TipDzv"))->text(), QStringLiteral("Свой"));
    }
}

// Данные → Выход closes the window, asking first about data not saved.
TEST_F(PvNewAndNumberedTest, ExitClosesTheWindow) {
    struct TCase {
        bool changed;
        int answer;
        bool closes;
    };
    const TCase cases[] = {{false, ID::OK, true}, {true, ID::NO, true}, {true, ID::CANCEL, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.answer);
        openExample();
        w->show();
        QApplication::processEvents();
        if (c.changed)
            type(QStringLiteral("lp"), QStringLiteral("650"));
        PvBoxes().clear();
        PvAnswers().clear();
        if (c.changed)
            PvAnswers().push_back(c.answer);
        w->MenuItem(QStringLiteral("Dan_Exit"))->trigger();
        QApplication::processEvents();
        EXPECT_EQ(w->isVisible(), !c.closes);
        EXPECT_EQ(PvBoxes().size(), c.changed ? 1u : 0u);
        w->PvModified = false;
    }
}
