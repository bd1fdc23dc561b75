// The face window's menu "Отчет" and the borehole import as a user runs
// them: the text tables in the report window with the suite memo's font,
// the Word documents written and read back, the suite text after a
// calculation, and the seams of a borehole read from a column workbook.

#include "ADocxWriter.h"
#include "AReportDocs.h"
#include "AStringGrid.h"
#include "ASystem.h"
#include "AUtils.h"
#include "FaceWindowFixture.h"
#include "OfficeReadback.h"
#include "VentOzApp.h"
#include "VentOzCauses.h"
#include "VentOzData.h"
#include "VentOzReport.h"
#include "VentOzReportWord.h"
#include "VentOzWriteDanMemo.h"
#include "WorkbookFixture.h"
#include "fReport.h"
#include "fVentOzMain.h"
#include "fWait.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// What the modal report window showed.
struct TShownReport {
    bool Shown = false;
    QString Text;
    QString Family;
};

class FaceReportsTest : public FaceWindowTest {
protected:
    void SetUp() override {
        FaceWindowTest::SetUp();
        SetReportRunFolder(dir.filePath(QStringLiteral("run")));
        ResetOzReportSession();
        DocumentOpener = [this](const QString& file) {
            opened << file;
            // The wait window stands over the face window while the report
            // is written.
            for (TWaitForm* w : form->findChildren<TWaitForm*>())
                if (w->isVisible())
                    waits << w->windowTitle() + QLatin1Char('|') + w->lblText->text();
            return true;
        };
        form = open(QStringLiteral("suite_shield_series.ngi"));
        ASSERT_NE(form, nullptr);
        selectFace(0);
    }
    void TearDown() override {
        SetOzWorkbookDialogProc(nullptr);
        DocumentOpener = OpenWithDesktop;
        SetReportRunFolder(QString());
        ResetOzReportSession();
        FaceWindowTest::TearDown();
    }
    void selectFace(int row) {
        form->lbFace->setCurrentRow(row);
        emit form->lbFace->itemClicked(form->lbFace->item(row));
    }
    void type(const char* name, const QString& text) {
        QLineEdit* e = form->Edit(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        e->setText(text);
        emit e->editingFinished();
    }
    // Runs the menu item; the report window it opens (if any) is read and
    // closed. With VZ_FACE_SHOTS set its picture is saved there.
    TShownReport runTextItem(const char* item, const QString& shot = QString()) {
        TShownReport seen;
        QTimer::singleShot(0, [&] {
            auto* report = qobject_cast<TReportForm*>(QApplication::activeModalWidget());
            if (!report)
                return;
            seen.Shown = true;
            seen.Text = report->Editor->toPlainText();
            seen.Family = report->Editor->font().family();
            const QString shots = qEnvironmentVariable("VZ_FACE_SHOTS");
            if (!shot.isEmpty() && !shots.isEmpty()) {
                report->resize(900, 600);
                report->grab().save(shots + QLatin1Char('/') + shot + QStringLiteral(".png"));
            }
            report->close();
        });
        form->Item(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
        return seen;
    }
    docxfx::DocInfo lastDocument() const { return docxfx::readDocx(opened.last()); }

    TOzMainForm* form = nullptr;
    QStringList opened, waits;
};

TEST_F(FaceReportsTest, TextItemsShowTheirTableWithTheSuiteMemoFont) {
    form->CalculateSelectedCommand();
    QFont memoFont(QStringLiteral("Liberation Mono"), 10);
    form->MemoSw->setFont(memoFont);
    const std::pair<const char*, TOzTextReport> cases[] = {
        {"miFaceInputTable", TOzTextReport::FaceInitialData},
        {"miFaceResults", TOzTextReport::FaceResults},
        {"miAllFaces", TOzTextReport::LoadAndAir},
        {"miAirByFactors", TOzTextReport::AirByFactors},
        {"miSuiteMethane", TOzTextReport::Satellites}};
    for (const auto& [item, kind] : cases) {
        QString expected;
        ASSERT_TRUE(BuildOzTextReport(OzData(), 0, kind, expected)) << item;
        const TShownReport seen = runTextItem(item, QString::fromLatin1(item));
        ASSERT_TRUE(seen.Shown) << item;
        // The editor shows the CR LF line ends as paragraphs.
        EXPECT_EQ(seen.Text, QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
            << item;
        EXPECT_GT(seen.Text.count(QLatin1Char('\n')), 3) << item;
        EXPECT_EQ(seen.Family, memoFont.family()) << item;
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FaceReportsTest, ProtocolAndFullResultsOpenShowingTheirLinesClearOfTheMenu) {
    form->CalculateSelectedCommand();
    QApplication::processEvents();
    const QRect screen = form->screen()->availableGeometry();
    const QRect menu(form->menuBar()->mapToGlobal(QPoint(0, 0)), form->menuBar()->size());
    for (const char* item : {"miProtocol", "miFaceResults"}) {
        SCOPED_TRACE(item);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* report = qobject_cast<TReportForm*>(QApplication::activeModalWidget());
            ASSERT_NE(report, nullptr);
            shown = true;
            QApplication::processEvents();
            const QRect frame = report->frameGeometry();
            // On the screen (a screen narrower than the tool bar leaves
            // the tool bar's width).
            EXPECT_TRUE(screen.contains(frame.topLeft()));
            EXPECT_LE(frame.width(), std::max(screen.width(), report->minimumSizeHint().width()));
            EXPECT_LE(frame.bottom(), screen.bottom());
            // Whole on the screen, frame included, when the screen can hold it.
            if (report->minimumSizeHint().width() + frame.width() - report->width() <=
                screen.width()) {
                EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " "
                                                    << frame.width() << "x" << frame.height();
            }
            EXPECT_FALSE(frame.intersects(menu)) << frame.x() << "," << frame.y();
            // Its lines show whole, unless the screen is narrower than they
            // are; a page of them shows at once.
            if (frame.width() < screen.width() - 10) {
                EXPECT_EQ(report->Editor->horizontalScrollBar()->maximum(), 0);
            }
            EXPECT_GE(report->height(), std::min(480, screen.height() - 40));
            EXPECT_GE(report->width(), std::min(640, screen.width() - 40));
            if (const QString shots = qEnvironmentVariable("VZ_FACE_SHOTS"); !shots.isEmpty())
                report->grab().save(shots + QLatin1Char('/') + QString::fromLatin1(item) +
                                    QStringLiteral("_as_opened.png"));
            report->close();
        });
        form->Item(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(shown);
    }
}

TEST_F(FaceReportsTest, AReportIsSavedBesideTheFaceFileUnderRussianFilters) {
    form->CalculateSelectedCommand();
    struct {
        bool asked = false;
        QString directory, proposed, filter;
    } seen;
    QTimer::singleShot(0, [&] {
        auto* report = qobject_cast<TReportForm*>(QApplication::activeModalWidget());
        ASSERT_NE(report, nullptr);
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen.asked = true;
            seen.directory = QDir(dialog->directory()).canonicalPath();
            seen.proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            seen.filter = dialog->selectedNameFilter();
            dialog->reject();
        });
        report->FileSaveAs();
        report->close();
    });
    form->Item(QStringLiteral("miProtocol"))->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(seen.asked);
    EXPECT_EQ(seen.directory, QDir(dir.path()).canonicalPath());
    EXPECT_EQ(seen.proposed, QStringLiteral("Отчет1.rtf"));
    EXPECT_EQ(seen.filter, QStringLiteral("Документы RTF (*.rtf *.RTF)"));
}

TEST_F(FaceReportsTest, SingleFaceItemsNeedASelectedFace) {
    form->lbFace->setCurrentRow(-1);
    for (const char* item : {"miFaceInputTable", "miFaceResults", "miSuiteMethane"})
        EXPECT_FALSE(runTextItem(item).Shown) << item;
    // The tables of all faces do not.
    EXPECT_TRUE(runTextItem("miAllFaces").Shown);
    for (const char* item : {"miWordFaceInput", "miWordFaceResults", "miWordSuiteResults"})
        form->Item(QString::fromLatin1(item))->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FaceReportsTest, TypedInputIsPrintedWithoutASave) {
    // The direction of working is a short code; the other one is typed.
    const QString typed =
        OzData().OzCoalfaces.at(0).ID.Direction == QStringLiteral("ПД") ? QStringLiteral("ПР")
                                                                        : QStringLiteral("ПД");
    type("npo", typed);
    const TShownReport seen = runTextItem("miFaceInputTable");
    ASSERT_TRUE(seen.Shown);
    const QStringList lines = seen.Text.split(QLatin1Char('\n'));
    const auto line = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
        return l.startsWith(QStringLiteral("!Направление отработки!"));
    });
    ASSERT_NE(line, lines.end());
    EXPECT_EQ(line->mid(23).trimmed(), typed + QStringLiteral(" !"));
    EXPECT_EQ(OzData().OzCoalfaces.at(0).ID.Direction, typed);
}

TEST_F(FaceReportsTest, WordItemsAppendToOneDocumentWithTheWaitWindow) {
    form->CalculateSelectedCommand();
    const TOzCoalface& face = OzData().OzCoalfaces.at(0);
    const char* items[] = {"miWordFaceInput", "miWordFaceResults", "miWordSuiteInput",
                           "miWordSuiteResults"};
    for (const char* item : items)
        form->Item(QString::fromLatin1(item))->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(waits, QStringList(4, QStringLiteral("Ждите|Передача в Word...")));
    EXPECT_TRUE(form->findChildren<TWaitForm*>().isEmpty());

    const docxfx::DocInfo doc = lastDocument();
    const QList<docxfx::Block> t = docxfx::tables(doc);
    ASSERT_EQ(t.size(), 4);
    const QStringList titles = docxfx::paragraphs(doc);
    for (const char* title : {"Исходные данные по забою", "Результаты расчета по забою",
                              "Исходные данные по свите",
                              "Результаты расчета метановыделения из спутников"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(title))) << title;
    EXPECT_TRUE(titles.contains(face.ID.Name));
    for (const docxfx::Block& b : t)
        EXPECT_EQ(b.Style, QStringLiteral("TableGrid")); // the id of "Сетка таблицы"
    // The face tables as the report unit builds them.
    QString input;
    BuildFaceInitialDataTable(face, OzData().OzConfig, input);
    EXPECT_EQ(t[0].Rows.size(), input.count(QLatin1Char('\n')));
    EXPECT_EQ(t[0].Rows[0][0].Text, QStringLiteral("Наименование параметра"));
    EXPECT_TRUE(t[0].Rows[0][0].Bold);
    // The suite table holds the seams of the grid.
    QString suite;
    form->BuildSuiteTable(suite);
    EXPECT_EQ(t[2].Rows.size(), suite.count(QLatin1Char('\n')) + (suite.endsWith(QLatin1Char('\n')) ? 0 : 1));
    EXPECT_GT(t[2].Rows.size(), 1);
    EXPECT_EQ(doc.Orient, QStringLiteral("landscape"));
}

TEST_F(FaceReportsTest, SuiteTextFollowsACalculationWithTheSuiteFlag) {
    type("Prp", QStringLiteral("1"));
    form->MemoSw->setPlainText(QStringLiteral("старое"));
    form->CalculateSelectedCommand();
    QStringList lines;
    BuildSatelliteText(OzData().OzCoalfaces.at(0).Suite, lines);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(form->MemoSw->toPlainText(), lines.join(QLatin1Char('\n')));
    if (const QString shots = qEnvironmentVariable("VZ_FACE_SHOTS"); !shots.isEmpty()) {
        form->showNormal();
        form->resize(1400, 900);
        form->PageResDan->setCurrentWidget(form->MemoSw);
        form->grab().save(shots + QStringLiteral("/suite_memo.png"));
    }
}

#ifdef VZ_EXAMPLE_FACE_FILE
// A choice picked from its list after Расчет (the focus in the box, the
// list opened, a line picked, Tab) voids the run's figures in the reports as
// on the page: the method 5 picked, the face's results print no Qоч 989,39;
// the air unit m3/s picked after a run in m3/min, the Word results table
// prints no m3/min figure (82,04 by the least speed) under м3/с.
TEST_F(FaceReportsTest, AChoicePickedAfterARunVoidsItsFiguresInTheReports) {
    const auto wordCells = [&] {
        QStringList cells;
        form->Item(QStringLiteral("miWordFaceResults"))->trigger();
        QApplication::processEvents();
        EXPECT_FALSE(opened.isEmpty());
        if (opened.isEmpty())
            return cells;
        const QList<docxfx::Block> t = docxfx::tables(lastDocument());
        if (!t.isEmpty())
            for (const auto& row : t.last().Rows)
                for (const auto& cell : row)
                    cells << cell.Text;
        return cells;
    };
    const struct {
        const char* name;
        const char* star; // none: the list opens by Space in the box
        QString line;
        QStringList figures; // of the run, in the report before the pick
        bool word;
    } cases[] = {
        {"edtMetod", nullptr, QStringLiteral("5 - "), {QStringLiteral("989,39")}, false},
        {"pei", "Label119", QStringLiteral("0  - "), {QStringLiteral("82,04")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form = openExample();
        click(form, "BitBtnRaschet");
        QApplication::processEvents();
        const auto report = [&] {
            return c.word ? wordCells().join(QLatin1Char('|')) : runTextItem("miFaceResults").Text;
        };
        const QString run = report();
        for (const QString& figure : c.figures)
            ASSERT_TRUE(run.contains(figure)) << figure.toStdString() << "\n" << run.toStdString();
        pick(form, c.name, c.star, c.line);
        const QString after = report();
        for (const QString& figure : c.figures)
            EXPECT_FALSE(after.contains(figure)) << figure.toStdString() << "\n" << after.toStdString();
        DestroyOzWindow();
        OzData().New();
    }
}

// Расчет, "Сохранить как" face2.NGI, another file opened, then face2.NGI:
// "Полные результаты по забою" prints what the file keeps as the run
// printed it, and "-" with a note saying that Расчет gives it for the rest,
// never a computed-looking 0,00.
TEST_F(FaceReportsTest, AFaceReportAfterASaveAndReopenPrintsWhatTheFileCarries) {
    form = openExample();
    click(form, "BitBtnRaschet");
    QApplication::processEvents();
    const TShownReport run = runTextItem("miFaceResults");
    ASSERT_TRUE(run.Shown);
    ASSERT_TRUE(run.Text.contains(QStringLiteral("Тип газоотводящей установки;ВГУ-пример")));

    const QString saved = dir.filePath(QStringLiteral("face2.NGI"));
    chosenFile = saved;
    form->Item(QStringLiteral("miSaveAs"))->trigger();
    chosenFile = copyFixture(QStringLiteral("suite_shield_series.ngi"));
    form->Item(QStringLiteral("miOpen"))->trigger();
    ASSERT_EQ(OzData().OzFileName, chosenFile);
    chosenFile = saved;
    form->Item(QStringLiteral("miOpen"))->trigger();
    ASSERT_EQ(OzData().OzFileName, saved);
    ASSERT_EQ(form->SelectedFace(), 0);

    const TShownReport reopened =
        runTextItem("miFaceResults", QStringLiteral("face_results_reopened"));
    ASSERT_TRUE(reopened.Shown);
    const QStringList before = run.Text.split(QLatin1Char('\n'));
    const QStringList after = reopened.Text.split(QLatin1Char('\n'));
    // Each row prints the run's value or "-": a file keeps only some results.
    const QString accepted =
        QStringLiteral("!Принятый расход воздуха для проветривания очистной выработки");
    const QString methane = QStringLiteral("!Абсолютное метановыделение в оч.выраб.");
    int same = 0, missing = 0;
    for (const QString& line : after) {
        if (before.contains(line)) {
            ++same;
            continue;
        }
        EXPECT_TRUE(line.contains(kOzNoResult)) << line.toStdString();
        EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("(^|[ !;])0,00($|[ !;])"))))
            << line.toStdString();
        ++missing;
    }
    EXPECT_GT(same, 10);
    EXPECT_GT(missing, 8);
    auto rowOf = [](const QStringList& lines, const QString& head) {
        for (const QString& l : lines)
            if (l.startsWith(head))
                return l;
        return QString();
    };
    EXPECT_EQ(rowOf(after, accepted), rowOf(before, accepted));
    EXPECT_FALSE(rowOf(after, accepted).trimmed().endsWith(QStringLiteral("-!")));
    EXPECT_TRUE(rowOf(after, methane).endsWith(QStringLiteral("         -!")))
        << rowOf(after, methane).toStdString();
    // The gas-suction unit the run chose is kept with the results.
    const QString unit = QStringLiteral("Тип газоотводящей установки;");
    EXPECT_EQ(rowOf(after, unit), rowOf(before, unit));
    EXPECT_FALSE(rowOf(after, unit).endsWith(QStringLiteral(";-"))) << rowOf(after, unit).toStdString();
    EXPECT_TRUE(after.contains(OzResultsMissingNote(TOzResState::Stored)));
    EXPECT_FALSE(before.contains(OzResultsMissingNote(TOzResState::Stored)));

    // After Расчет the report is whole again.
    click(form, "BitBtnRaschet");
    QApplication::processEvents();
    EXPECT_EQ(runTextItem("miFaceResults").Text, run.Text);
}

// The example face with its seam degassed 0,25 and its goaf 0,35, typed:
// the window's parts of "отводимое дегазацией (всего)" are above 0 and make
// it, and the Word report's rows read the same.
TEST_F(FaceReportsTest, TheDegassingPartsMakeTheTotalInTheWindowAndTheWordReport) {
    form = openExample();
    typeKeys(form, edit(form, "kdpl"), QStringLiteral("0,25"));
    pressEnter(edit(form, "kdpl"));
    typeKeys(form, edit(form, "edtKdvp"), QStringLiteral("0,35"));
    pressEnter(edit(form, "edtKdvp"));
    click(form, "BitBtnRaschet");
    QApplication::processEvents();
    ASSERT_EQ(OzData().OzCoalfaces.at(0).ID.Kdpl, 0.25);
    const auto shown = [&](const char* name) {
        double v = -1;
        EXPECT_TRUE(TryTextToFloat(edit(form, name)->text(), v))
            << name << edit(form, name)->text().toStdString();
        return v;
    };
    const double total = shown("edtResIdeg"), seam = shown("edtResIdeg_pl"),
                 goaf = shown("edtResIdeg_vp"), satellites = shown("edtResIdeg_sp"),
                 layer = shown("edtResIdeg_nsl");
    EXPECT_GT(seam, 0.0);
    EXPECT_GT(goaf, 0.0);
    EXPECT_NEAR(seam + goaf + satellites + layer, total, 0.02);

    form->Item(QStringLiteral("miWordFaceResults"))->trigger();
    ASSERT_FALSE(opened.isEmpty());
    const QList<docxfx::Block> t = docxfx::tables(lastDocument());
    ASSERT_FALSE(t.isEmpty());
    QStringList rows;
    for (const auto& row : t.last().Rows)
        if (row.size() >= 2)
            rows << row[0].Text + QLatin1Char(';') + row[1].Text;
    const int at = int(rows.indexOf(QStringLiteral("- Отводимое дегазаций (всего);") +
                                    edit(form, "edtResIdeg")->text()));
    ASSERT_GE(at, 0) << rows.join('\n').toStdString();
    EXPECT_EQ(rows.value(at + 1),
              QStringLiteral("-- из пласта;") + edit(form, "edtResIdeg_pl")->text());
    EXPECT_EQ(rows.value(at + 2), QStringLiteral("-- из выработанного пространства;") +
                                      edit(form, "edtResIdeg_vp")->text());
    EXPECT_EQ(rows.value(at + 3),
              QStringLiteral("-- из спутников;") + edit(form, "edtResIdeg_sp")->text());
}

// Under the results, in the window, the cause of a figure it cannot give: a
// face of system "Г" has no air by methane; ВУП with the example's removal
// by a pipe is aired as without the removal, with its section air; a
// gas-suction unit that falls short says by how much. The example itself
// says nothing there.
TEST_F(FaceReportsTest, TheWindowSaysWhyAFigureIsMissingOrCannotStand) {
    form = openExample();
    auto* causes = form->findChild<QLabel*>(QStringLiteral("lblResCauses"));
    ASSERT_NE(causes, nullptr);
    click(form, "BitBtnRaschet");
    QApplication::processEvents();
    EXPECT_TRUE(causes->isHidden());
    EXPECT_TRUE(causes->text().isEmpty());

    // The unit with a tenth of its pressure.
    OzData().OzCoalfaces.at(0).ID.Fan.C = 200;
    selectFace(0);
    click(form, "BitBtnRaschet");
    QApplication::processEvents();
    EXPECT_EQ(edit(form, "R_TypGazUst")->text(), QStringLiteral("не подобран"));
    EXPECT_FALSE(causes->isHidden());
    EXPECT_TRUE(causes->text().contains(QStringLiteral(" (не хватает ")))
        << causes->text().toStdString();
    EXPECT_TRUE(causes->text().contains(QStringLiteral(", а требуется ")));
    OzData().OzCoalfaces.at(0).ID.Fan.C = 2000;
    selectFace(0);

    type("sr", QStringLiteral("Г"));
    click(form, "BitBtnRaschet");
    QApplication::processEvents();
    ASSERT_EQ(OzData().OzCoalfaces.at(0).ID.System, 5);
    EXPECT_FALSE(causes->isHidden());
    EXPECT_TRUE(causes->text().contains(OzNoMethaneAirCause(OzData().OzCoalfaces.at(0))))
        << causes->text().toStdString();
    EXPECT_TRUE(protocolReport(form).contains(OzNoMethaneAirCause(OzData().OzCoalfaces.at(0))));
    // An input changed: the results and their causes go.
    type("sr", QStringLiteral("ВУП"));
    EXPECT_TRUE(causes->isHidden());

    // The panel's own data, as the page "ЩО, ПШО" gives them.
    type("b_kam", QStringLiteral("5"));
    type("D_cykl", QStringLiteral("100"));
    type("j_pogr", QStringLiteral("2"));
    type("T_pogr", QStringLiteral("60"));
    messages.clear();
    click(form, "BitBtnRaschet");
    QApplication::processEvents();
    const TOzCoalface& f = OzData().OzCoalfaces.at(0);
    ASSERT_EQ(f.ID.System, 8);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    double section = 0;
    ASSERT_TRUE(TryTextToFloat(edit(form, "edtResQvu")->text(), section))
        << edit(form, "edtResQvu")->text().toStdString();
    EXPECT_GT(section, 0.0);
    EXPECT_TRUE(causes->text().contains(QStringLiteral("не применяется")))
        << causes->text().toStdString();
    EXPECT_TRUE(causes->text().contains(QStringLiteral("(система разработки ВУП)")));
}

#endif

class FaceImportTest : public FaceReportsTest {
protected:
    void SetUp() override {
        FaceReportsTest::SetUp();
        TFixtureSheet kolon{QStringLiteral("KOLON"), {}};
        kolon.Row(1, {"№", "Скв", "Пласт", "Глубина", "Мощность", "Зольность", "Влажность"});
        kolon.Set(2, 2, 17.0).Set(2, 3, "К3").Set(2, 4, 312.5).Set(2, 5, 1.2).Set(2, 6, 14.0).Set(2, 7, 5.5);
        kolon.Set(3, 2, 18.0).Set(3, 3, "К2").Set(3, 4, 100.0);
        kolon.Set(4, 2, 17.0).Set(4, 3, "К1").Set(4, 4, 355.0).Set(4, 5, 0.85).Set(4, 6, 20.5).Set(4, 7, 6.0);
        book = dir.filePath(QStringLiteral("kolon.xlsx"));
        ASSERT_TRUE(WriteXlsxFixture(book, {kolon}));
        SetOzWorkbookDialogProc([this](QWidget*) {
            ++dialogs;
            return chosen;
        });
    }
    QStringList gridRow(int r) const { return form->SwGrid->Rows(r); }
    QString book, chosen;
    int dialogs = 0;
};

TEST_F(FaceImportTest, TheBoreholesSeamsFillTheGridAndReachTheSuite) {
    OzData().OzModified = false;
    type("NomerSkv", QStringLiteral(" 17 "));
    chosen = book;
    form->findChild<QPushButton*>(QStringLiteral("btnUlmarkImport"))->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(form->SwGrid->RowCount(), 4);
    EXPECT_EQ(gridRow(2).mid(0, 4), (QStringList{"1", "К3", "312,5", "1,2"}));
    EXPECT_EQ(gridRow(2).at(8), QStringLiteral("5,5"));
    EXPECT_EQ(gridRow(2).at(9), QStringLiteral("14"));
    EXPECT_EQ(gridRow(3).mid(0, 4), (QStringList{"2", "К1", "355", "0,85"}));
    EXPECT_TRUE(OzData().OzModified);
    // Showing another face carries the grid into the first face's suite.
    selectFace(1);
    const TOzSvita& suite = OzData().OzCoalfaces.at(0).Suite;
    ASSERT_EQ(suite.Count, 2);
    EXPECT_EQ(suite.Plast[0].ID.Name, QStringLiteral("К3"));
    EXPECT_DOUBLE_EQ(suite.Plast[1].ID.Hi, 355.0);
}

TEST_F(FaceImportTest, CancelBadNumberAndBadFileLeaveTheGrid) {
    const QStringList before = gridRow(2);
    const int rows = form->SwGrid->RowCount();
    struct TCase {
        const char* borehole;
        bool chooseFile;
        const char* file; // in the temporary folder; empty: the workbook
        const char* message;
    };
    const TCase cases[] = {
        {"17", false, "", ""},
        {"", true, "", "Укажите № скажины"},
        {"17,5", true, "", "Укажите № скажины"},
        {"17", true, "missing.xlsx", "Неправильный файл. Не удалось открыть файл: "},
        {"17", true, "damaged.xls", "Неправильный файл. Книга Excel повреждена"},
        // The seams typed stay when the borehole is not in the sheet, or
        // when a cell of its seams is no number.
        {"42", true, "",
         "Скважины № 42 нет в листе \"KOLON\" файла \"kolon.xlsx\"; свита не изменена."},
        {"17", true, "bad.xlsx",
         "Колонка скважины № 17 не загружена, свита не изменена:\nЛист \"KOLON\", строка 2, "
         "столбец E. Поле \"Полная мощность угольных пачек (mп), м\": \"12,5 м\" не является "
         "числом. Введите число."}};
    TFixtureSheet bad{QStringLiteral("KOLON"), {}};
    bad.Set(2, 2, 17.0).Set(2, 3, "К3").Set(2, 4, 312.5).Set(2, 5, "12,5 м").Set(2, 6, 14.0).Set(2, 7, 5.5);
    ASSERT_TRUE(WriteXlsxFixture(dir.filePath(QStringLiteral("bad.xlsx")), {bad}));
    // An .xls that the reading helper calls damaged.
    QFile damaged(dir.filePath(QStringLiteral("damaged.xls")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(4096, '\0'));
    damaged.close();
    for (const TCase& c : cases) {
        messages.clear();
        type("NomerSkv", QString::fromUtf8(c.borehole));
        chosen = !c.chooseFile ? QString() : *c.file ? dir.filePath(QString::fromUtf8(c.file)) : book;
        EXPECT_FALSE(form->btnUlmarkImportClick()) << c.borehole << c.file;
        // The words, and the reader's reason; a missing file's reason ends
        // with the system's words.
        const QString expected = QString::fromUtf8(c.message);
        EXPECT_EQ(messages.join(QLatin1Char('|')).left(expected.size()), expected) << c.borehole;
        EXPECT_EQ(messages.size(), expected.isEmpty() ? 0 : 1) << c.borehole;
        EXPECT_EQ(form->SwGrid->RowCount(), rows);
        EXPECT_EQ(gridRow(2), before);
    }
}

TEST_F(FaceReportsTest, CalculatorWithoutOneSaysSo) {
    QStringList saved = DesktopCalculatorPrograms();
    DesktopCalculatorPrograms() = {QStringLiteral("vz-no-such-calculator")};
    form->Item(QStringLiteral("miCalc"))->trigger();
    form->findChild<QToolButton*>(QStringLiteral("BitBtnCalc"))->click();
    DesktopCalculatorPrograms() = saved;
    EXPECT_EQ(messages, QStringList(2, NoDesktopCalculatorMessage()));
}

} // namespace
