// A refusal of the face calculation names each field it wants by the
// caption and the page (or the dialog) the window shows, a whole number as a
// whole number, in its box: never a bare "Ошибки в данных" with the reason
// only in the protocol.

#include "FaceWindowFixture.h"

#include "AStringGrid.h"
#include "AUIGrid.h"
#include "fVentOzSchema.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace {

class FaceRefusalsTest : public FaceWindowTest {
protected:
    // A face from Файл → Новый, shown.
    TOzMainForm* newFace() {
        TOzMainForm* f = CreateOzWindow(QString());
        f->show();
        f->resize(1400, 900);
        click(f, "btnNew");
        clickFace(f, 0);
        QApplication::processEvents();
        return f;
    }
    // The box of the last run, which must have been refused.
    QString refusal(TOzMainForm* f) {
        messages.clear();
        calculate(f);
        EXPECT_TRUE(noFigure(f));
        for (const QString& m : std::as_const(messages))
            if (m.startsWith(QStringLiteral("Ошибки в данных")))
                return m;
        ADD_FAILURE() << "no refusal among: " << messages.join('|').toStdString();
        return QString();
    }
    // What a new face's first refusal asks for, given (the scheme as it is).
    void giveWhatANewFaceIsAskedFor(TOzMainForm* f) {
        TOzCoalface& c = face(0);
        c.ID.Depth = 500;
        c.ID.Loz = 200;
        c.ID.Lst = 1000;
        c.ID.ArTech = 1000;
        c.ID.Kextr = 90;
        c.ID.ShearerHours = 18;
        c.ID.People = 20;
        c.ID.RockHardness = 4;
        c.ID.Sfresh = 12;
        c.ID.SeamNo = 1;
        c.EmptyNumbers.clear();
        f->FaceToForm(c);
        f->ShowFaceProperties();
        for (const auto& [name, text] :
             {std::pair{"edtInstrumentMmin", "1"}, {"edtInstrumentMmax", "3"},
              {"edtInstrumentSmin", "4"}, {"edtInstrumentSmax", "6"}})
            type(f, name, QString::fromLatin1(text));
    }
    // Every reason of the box names where its field is.
    static void expectEachNamesItsPlace(const QString& box) {
        const QStringList reasons = box.split(QLatin1Char('\n')).mid(1);
        ASSERT_FALSE(reasons.isEmpty()) << box.toStdString();
        for (const QString& r : reasons)
            if (!r.startsWith(QStringLiteral("Внимание")))
                EXPECT_TRUE(r.contains(QStringLiteral("страница \"")) ||
                            r.startsWith(QStringLiteral("Страница \"")))
                    << r.toStdString();
    }
};

// A new face, run as it comes and then with what each refusal asked for:
// every reason of every box names its field with its page, the seam's
// number as the whole number it is; with the seams typed the suite is not
// asked for again; under the 2002 method the isolated removal is asked for
// by its list of the scheme dialog and the page of that dialog's field.
TEST_F(FaceRefusalsTest, ANewFacesRefusalsNameEachFieldWithItsPage) {
    TOzMainForm* f = newFace();
    QString box = refusal(f);
    expectEachNamesItsPlace(box);
    EXPECT_TRUE(box.contains(QStringLiteral(
        "Поле \"Номер пласта в свите\" (страница \"Забой\"): значение 0 недопустимо. Введите "
        "целое число")))
        << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("0,00"))) << box.toStdString();

    // What the box asked for, given.
    face(0).SchemeCode[1] = QChar(u'В');
    giveWhatANewFaceIsAskedFor(f);
    box = refusal(f);
    expectEachNamesItsPlace(box);
    const QString suite = QStringLiteral("свита пластов не заполнена");
    EXPECT_TRUE(box.contains(suite)) << box.toStdString();

    // Two seams added and typed: the suite is there.
    f->PageIsxDan->setCurrentIndex(7);
    QApplication::processEvents();
    click(f, "btnPlastNew");
    click(f, "btnPlastNew");
    const int first = f->SwGrid->FixedRows();
    for (const int row : {first + 1, first + 2}) {
        const std::vector<std::pair<int, QString>> cells = {
            {0, QString::number(row - first)}, {2, "10"}, {3, "2"},  {4, "2"},  {6, "15"},
            {7, "30"},                          {8, "5"},  {9, "10"}, {11, "10"}, {12, "1,3"}};
        for (const auto& [col, text] : cells)
            typeCell(f->tblSw, row, col, text);
    }
    messages.clear();
    calculate(f);
    EXPECT_FALSE(messages.join('\n').contains(suite)) << messages.join('\n').toStdString();
    EXPECT_FALSE(noFigure(f)) << messages.join('\n').toStdString();

    // Under 2002 a removal must be chosen: named by its dialog and page.
    OzData().OzConfig.Method = 4;
    box = refusal(f);
    EXPECT_TRUE(box.contains(QStringLiteral(
        "необходимо указать изолированный отвод метана: список \"6.Изолированный отвод метана\" "
        "диалога \"Схема проветривания выемочного участка\" (поле \"Схема вентиляции\", "
        "страница \"Технология\"; диалог открывает \"*\" в конце строки поля или щелчок по ее "
        "клеткам)")))
        << box.toStdString();
}

// A new face whose scheme holds its digit only: the refusal sends the user
// to the scheme dialog naming what opens it, the "*" at the end of the row
// or the row's boxes; a click on a box, or a key typed in one, opens the
// dialog (the box keeps nothing typed), Tab passes by; the letter chosen
// there ends the refusal.
TEST_F(FaceRefusalsTest, TheSchemesLetterIsAskedForWhereItsDialogOpens) {
    TOzMainForm* f = newFace();
    giveWhatANewFaceIsAskedFor(f);
    ASSERT_FALSE(QStringLiteral("ВМК").contains(face(0).SchemeCode[1]));
    const QString box = refusal(f);
    EXPECT_TRUE(box.contains(QStringLiteral(
        "Не задано \"Схема вентиляции\" (страница \"Технология\"): список \"2.направл.выдачи "
        "исход.из лавы струи\" (В, М или К) диалога \"Схема проветривания выемочного участка\" "
        "(поле \"Схема вентиляции\", страница \"Технология\"; диалог открывает \"*\" в конце "
        "строки поля или щелчок по ее клеткам)")))
        << box.toStdString();
    QLineEdit* letter = edit(f, "edtSP2");
    for (int i = 0; i < f->PageIsxDan->count(); ++i)
        if (f->PageIsxDan->widget(i)->isAncestorOf(letter))
            f->PageIsxDan->setCurrentIndex(i);
    QApplication::processEvents();
    // Each way into a box, and whether it opens the dialog (there the list
    // of the letter is set to its row, then OK or Cancel).
    struct TCase {
        const char* what;
        std::function<void()> act;
        bool opens;
        int row;   // of "2.направл.выдачи исход.из лавы струи"
        bool ok;
        const char* shown;
    };
    auto key = [letter](Qt::Key k, const QString& t) {
        return [letter, k, t] {
            letter->setFocus();
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, t);
            QApplication::sendEvent(letter, &press);
        };
    };
    const TCase cases[] = {
        {"Tab", key(Qt::Key_Tab, QString()), false, 0, false, ""},
        {"a letter typed, then Cancel", key(Qt::Key_unknown, QStringLiteral("М")), true, 1, false,
         ""},
        {"Enter, then OK on М", key(Qt::Key_Return, QStringLiteral("\r")), true, 1, true, "М"},
        {"a click, then OK on К",
         [letter] {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(letter, &press);
         },
         true, 2, true, "К"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        bool opened = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* d = qobject_cast<TOzVentSchemaForm*>(QApplication::activeModalWidget());
            if (!d)
                return;
            opened = true;
            d->List[1]->setCurrentRow(c.row);
            // With VZ_GRAB_DIR set, the dialog as the box opened it.
            if (const QString grab = qEnvironmentVariable("VZ_GRAB_DIR"); !grab.isEmpty())
                d->grab().save(grab + QStringLiteral("/scheme_dialog_from_box.png"));
            d->findChild<QPushButton*>(QLatin1String(c.ok ? "BitBtnWyr" : "BitBtn5"))->click();
        });
        timer.start(0);
        c.act();
        QApplication::processEvents();
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(letter->text().trimmed(), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(face(0).SchemeCode[1], QChar(u'К'));
    if (const QString grab = qEnvironmentVariable("VZ_GRAB_DIR"); !grab.isEmpty())
        f->grab().save(grab + QStringLiteral("/scheme_row_after_choice.png"));
    messages.clear();
    calculate(f);
    EXPECT_FALSE(messages.join('\n').contains(QStringLiteral("2.направл.выдачи")))
        << messages.join('|').toStdString();
}

// The example face under the 2002 and 2010 methods: the shift's hours at 0
// and the mixing chamber's allowed concentration below 1 are refused in the
// box naming the field and its page; under 2010 a removal by a fan on the
// surface, which has no mixing chamber, is not refused over it.
TEST_F(FaceRefusalsTest, TheIsolatedRemovalsRefusalsNameTheirFields) {
    struct TCase {
        const char* what;
        int method;
        std::vector<std::pair<const char*, QString>> typed;
        const char* named; // empty: no refusal over the mixing chamber
    } cases[] = {
        {"2002, no shift hours", 4, {{"tm", "0"}},
         "Не задано \"Время работы комбайна в сутки, час\" (страница \"Технология\")"},
        {"2002, the chamber at 0,5", 4, {{"c_smk", "0,5"}},
         "\"Доп.конц. метана в смес. камере, %\" (страница \"Из.отвод\") = 0,50"},
        {"2010, the chamber at 0,5", 5, {{"c_smk", "0,5"}},
         "\"Доп.конц. метана в смес. камере, %\" (страница \"Из.отвод\") = 0,50"},
        {"2010, a surface fan, the chamber at 0,5", 5,
         {{"c_smk", "0,5"}, {"Lskv", "300"}, {"Dskv", "0,3"}, {"Nskv", "2"}}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TOzMainForm* f = openExample();
        OzData().OzConfig.Method = c.method;
        if (!*c.named)
            face(0).SchemeCode[5] = QChar(3);
        for (const auto& [name, text] : c.typed)
            type(f, name, text);
        messages.clear();
        calculate(f);
        const QString said = messages.join('\n');
        if (*c.named) {
            EXPECT_TRUE(said.startsWith(QStringLiteral("Ошибки в данных:\n"))) << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.named))) << said.toStdString();
        } else {
            EXPECT_FALSE(said.contains(QStringLiteral("смесительной камере"))) << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("смес. камере"))) << said.toStdString();
        }
        DestroyOzWindow();
        OzData().New();
    }
}

} // namespace
