// The drawing dialogs driven as a user would: values in, buttons pressed,
// values out; Cancel leaves everything as it was.

#include "GBranch.h"
#include "GCollFigure.h"
#include "SchemeFixtureBuilder.h"
#include "fAngle.h"
#include "fEnterText.h"
#include "fImage.h"
#include "fPenBrush.h"
#include "fPictureSelect.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {
// Runs f on the modal dialog once it is up.
void onModal(std::function<void(QWidget*)> f) {
    // A zero timer only queues f; it fires once an event loop runs, which is the one the blocking
    // Ask call starts. So onModal has to come before the call that opens the dialog. f must also
    // close the dialog, because that call does not return until then.
    QTimer::singleShot(0, [f] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        f(w);
    });
}

// Looks the widget up by object name at any depth below w, so the tests depend on the dialogs'
// object names and not on their layout. A wrong name or type is recorded as a failure with the
// name in it.
template <class T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// QPushButton::click does nothing on a disabled button, and otherwise returns after the slots have
// run, including any dialog they opened and waited for.
void click(QWidget* w, const char* name) {
    child<QPushButton>(w, name)->click();
}

// Types a value into the angle dialog and presses its button.
void answerAngle(const QString& text, QString* shown = nullptr, QString* hint = nullptr) {
    // Captured by value because the lambda runs after answerAngle has returned: text must be
    // copied, and shown and hint must point to strings that outlive the dialog. Both are read
    // before setText, so they hold what the dialog opened with.
    onModal([=](QWidget* w) {
        if (shown)
            *shown = child<QLineEdit>(w, "MaskEditAngle")->text();
        if (hint)
            *hint = child<QLabel>(w, "STParallel")->text();
        child<QLineEdit>(w, "MaskEditAngle")->setText(text);
        click(w, "BitBtnOk");
    });
}

// Collects and accepts message boxes while alive.
struct MessageCatcher {
    QStringList texts;
    QTimer timer;
    MessageCatcher() {
        // Polling is needed because a message box blocks its caller in a nested event loop; the
        // timer still fires in there. Other modal widgets fail the cast and are left alone. The
        // lambda holds this, and since the timer is a member the connection ends with the object.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        timer.start(5);
    }
};

// Radians in one degree. Figure angles are compared in degrees below, while arrow and label angles
// are stored in radians and need this factor: 30 degrees is about 0.5236.
constexpr double kRad = std::numbers::pi / 180.0;
} // namespace

// Entries beyond a quarter turn are cut to the nearer limit, not wrapped: 120 becomes 90 and -135
// becomes -90. Values inside the range pass through, and a decimal comma is accepted, so "12,5" is
// stored as 12.5.
TEST(AngleDialog, FigureAngleIsClampedToPlusMinus90) {
    struct Case {
        const char* entry;
        double stored;
    } cases[] = {{"120", 90}, {"-135", -90}, {"45", 45}, {"12,5", 12.5}};
    for (const Case& c : cases) {
        TGCollFigure doc;
        TGText* text = SchemeFixtureBuilder(doc).AddText("A", {0, 0}, TGFontRec::Make("Arial", 10));
        text->Angle = 30.4;
        QString shown;
        answerAngle(QString::fromLatin1(c.entry), &shown);
        EXPECT_TRUE(AskFigureAngle(*text)) << c.entry;
        EXPECT_EQ(shown, QStringLiteral("30"));
        EXPECT_DOUBLE_EQ(text->Angle, c.stored) << c.entry;
    }
}

TEST(AngleDialog, NotANumberKeepsTheDialogOpenAndTheAngle) {
    TGCollFigure doc;
    TGText* text = SchemeFixtureBuilder(doc).AddText("A", {0, 0}, TGFontRec::Make("Arial", 10));
    text->Angle = 10;
    MessageCatcher messages;
    bool stillOpen = false;
    // The click returns only after the message box has been shown and accepted by the catcher, so
    // isVisible is read after the refusal. Capturing by reference works because AskFigureAngle
    // blocks until the lambda has finished with stillOpen.
    onModal([&](QWidget* w) {
        child<QLineEdit>(w, "MaskEditAngle")->setText("abc");
        click(w, "BitBtnOk");
        stillOpen = w->isVisible();
        static_cast<QDialog*>(w)->reject(); // the user gives up
    });
    EXPECT_FALSE(AskFigureAngle(*text));
    EXPECT_TRUE(stillOpen);
    // Exactly one message is expected; comparing the whole list also catches a second box for the
    // same entry.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Недопустимое значение")});
    EXPECT_DOUBLE_EQ(text->Angle, 10);
}

TEST(AngleDialog, BranchArrowAndHints) {
    TGCollFigure doc;
    SchemeFixtureBuilder b(doc);
    TGBranchLine* up = b.AddBranch(1, {0, 0}, {0, 10}, 1, 2);
    TGBranchLine* down = b.AddBranch(2, {0, 10}, {0, 0}, 2, 1);
    TGBranchPolyline* poly = b.AddPolyline(3, {{0, 0}, {50, 50}, {50, 0}}, 1, 3);
    // The stored arrow angle is shown within one turn: -90 + 360 gives 270 and 400 - 360 gives 40.
    // The hint is the branch's own direction brought into the same range, so the downward branches
    // read 270.
    struct Case {
        TGBranch* branch;
        double arrowDegrees;
        const char* shown;
        const char* hint;
    } cases[] = {{up, -90, "270", "Параллельно: 90"},
                 {down, 45, "45", "Параллельно: 270"},
                 // from its last vertex (50, 50) to the end (50, 0)
                 {poly, 400, "40", "Параллельно: 270"}};
    for (const Case& c : cases) {
        c.branch->ArrowMark.MarkAngle = c.arrowDegrees * kRad;
        QString shown, hint;
        answerAngle("30", &shown, &hint);
        EXPECT_TRUE(AskBranchAngle(*c.branch));
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        EXPECT_EQ(hint, QString::fromUtf8(c.hint));
        // The typed 30 degrees come back as radians, hence a tolerance instead of exact equality.
        // An entered angle also leaves the follow flag at 0, so the arrow keeps the user's value.
        EXPECT_NEAR(c.branch->ArrowMark.MarkAngle, 30 * kRad, 1e-12);
        EXPECT_EQ(c.branch->ArrowFollowsBranch, 0);
    }
    // The function itself gives a signed direction, -90 for the polyline's last segment; the 270
    // in the hint above is that same direction shown as a positive angle.
    EXPECT_EQ(BranchDirectionDegrees(*up), 90);
    EXPECT_EQ(BranchDirectionDegrees(*poly), -90);
}

TEST(AngleDialog, BranchLabelAngle) {
    TGCollFigure doc;
    TGBranchLine* br = SchemeFixtureBuilder(doc).AddBranch(1, {0, 0}, {0, 10}, 1, 2);
    // A placed label at 2 rad shows 115 degrees; a new value is stored in radians.
    br->LabelAngle = 2.0;
    // The out flag starts at 0 so that the 1 expected after a real change must come from the call.
    // 2 rad is 114.59 degrees, hence 115 on screen, and the entered -30 keeps its sign when stored
    // instead of turning into 330.
    uint8_t changed = 0;
    QString shown;
    answerAngle("-30", &shown);
    EXPECT_TRUE(AskBranchTextAngle(*br, changed));
    EXPECT_EQ(shown, QStringLiteral("115"));
    EXPECT_NEAR(br->LabelAngle, -30 * kRad, 1e-12);
    EXPECT_EQ(br->OwnNameLabel, 1);
    EXPECT_EQ(changed, 1);

    // A label that follows its branch opens at the branch direction; OK
    // without a change leaves it following.
    br->LabelAngle = -1.0;
    // With this flag at 0 the stored -1.0 is not read as an angle, which would be about -57
    // degrees; the field opens at 90, the direction from (0, 0) to (0, 10). The exact comparison
    // below shows that OK did not write that 90 back.
    br->OwnNameLabel = 0;
    changed = 0;
    onModal([&](QWidget* w) {
        shown = child<QLineEdit>(w, "MaskEditAngle")->text();
        click(w, "BitBtnOk");
    });
    EXPECT_TRUE(AskBranchTextAngle(*br, changed));
    EXPECT_EQ(shown, QStringLiteral("90"));
    EXPECT_EQ(br->LabelAngle, -1.0);
    EXPECT_EQ(br->OwnNameLabel, 0);
    EXPECT_EQ(changed, 0);

    // Closing the dialog changes nothing.
    br->LabelAngle = 1.0;
    onModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(AskBranchTextAngle(*br, changed));
    EXPECT_EQ(br->LabelAngle, 1.0);
}

// The dialog shows whole degrees; confirmed as shown, a stored angle keeps
// every digit it had instead of taking the rounding back from the screen.
TEST(AngleDialog, ConfirmedAsShownKeepsTheStoredAngle) {
    // The stored values are chosen so that rounding loses something: 30.4 shows as 30, while 0.6
    // rad (34.38 degrees) and 0.588 rad (33.69 degrees) both show as 34. Written back from the
    // screen, either radian value would become about 0.5934, so the comparisons here are exact and
    // have no tolerance.
    TGCollFigure doc;
    SchemeFixtureBuilder b(doc);
    TGText* text = b.AddText("A", {0, 0}, TGFontRec::Make("Arial", 10));
    TGBranchLine* br = b.AddBranch(1, {0, 0}, {30, 20}, 1, 2);
    text->Angle = 30.4;
    br->LabelAngle = 0.6;
    br->OwnNameLabel = 1;
    br->ArrowMark.MarkAngle = 0.5880026035475675; // the branch's 33.69 degrees
    // The inner lambda takes the pointer by value, since it runs after okAsShown has returned.
    // Nothing is typed between reading the field and pressing OK, which is what makes the answer
    // "as shown".
    const auto okAsShown = [](QString* shown) {
        onModal([shown](QWidget* w) {
            *shown = child<QLineEdit>(w, "MaskEditAngle")->text();
            click(w, "BitBtnOk");
        });
    };
    QString shown;
    okAsShown(&shown);
    EXPECT_TRUE(AskFigureAngle(*text));
    EXPECT_EQ(shown, QStringLiteral("30"));
    EXPECT_EQ(text->Angle, 30.4);
    uint8_t changed = 0;
    okAsShown(&shown);
    EXPECT_TRUE(AskBranchTextAngle(*br, changed));
    EXPECT_EQ(shown, QStringLiteral("34"));
    EXPECT_EQ(br->LabelAngle, 0.6);
    EXPECT_EQ(changed, 0);
    okAsShown(&shown);
    EXPECT_TRUE(AskBranchAngle(*br));
    EXPECT_EQ(shown, QStringLiteral("34"));
    EXPECT_EQ(br->ArrowMark.MarkAngle, 0.5880026035475675);
    // Pressing OK sets the follow flag to 0 even when the angle itself was left alone.
    EXPECT_EQ(br->ArrowFollowsBranch, 0);
}

TEST(NameTables, LineTypeFromName) {
    // Each name leads back to its own index. Unknown names and names in another letter case give
    // 0, which is also the index of the first name, so a result of 0 does not prove that the name
    // was found.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(LineTypeFromName(LineTypeNames[i]), i);
    EXPECT_EQ(LineTypeFromName(QStringLiteral("Двойная")), 2);
    EXPECT_EQ(LineTypeFromName(QStringLiteral("двойная")), 0);
    EXPECT_EQ(LineTypeFromName(QStringLiteral("Тройная")), 0);
    EXPECT_EQ(FigureKindNames.size(), 9);
    // The list is indexed by kind number, so numbers without a name hold an empty string to keep
    // the later entries in place; removing one would shift the names after it.
    EXPECT_TRUE(FigureKindNames[0].isEmpty() && FigureKindNames[4].isEmpty());
    EXPECT_EQ(FigureKindNames[3], QStringLiteral("Условное обозначение"));
}

// The two results have different lifetimes: the font is taken when the font dialog is accepted,
// while the text is taken only on OK. Cancel therefore returns false with the old text but the new
// face and size. The colour 255 survives because choosing a font does not touch it.
TEST(TextDialog, FontChangedThroughTheButtonStaysAfterCancel) {
    TGFontRec font = TGFontRec::Make("Arial", 10, 255);
    QString text = QStringLiteral("старый");
    onModal([](QWidget* w) {
        // The font dialog opens over the text dialog.
        QTimer::singleShot(0, [] {
            auto* fd = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(fd, nullptr);
            QFont f(QStringLiteral("Liberation Serif"));
            f.setPointSize(14);
            fd->setCurrentFont(f);
            fd->accept();
        });
        // This click blocks until the font dialog closes, so the timer above had to be queued
        // first. Once it returns, the text dialog is the active one again and can be edited and
        // cancelled.
        click(w, "FontB");
        child<QLineEdit>(w, "Edit1")->setText(QStringLiteral("новый"));
        click(w, "CancelBtn");
    });
    EXPECT_FALSE(AskText(font, text));
    EXPECT_EQ(text, QStringLiteral("старый"));
    EXPECT_EQ(font.FaceName(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(font.Size, 14);
    EXPECT_EQ(font.Color, 255);

    onModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Введите текст"));
        child<QLineEdit>(w, "Edit1")->setText(QString());
        click(w, "OKBtn");
    });
    // An empty text is a valid answer, so callers must tell Cancel from OK by the return value and
    // not by looking for an empty string.
    EXPECT_TRUE(AskText(font, text));
    EXPECT_TRUE(text.isEmpty());
}

TEST(PenBrushDialog, ShowsAndReturnsTheStyle) {
    // Rows are one less than the line type: type 1 is row 0 and type 3 is row 2. Types 0 and 4
    // have no row and select nothing (-1). The fill group is enabled for type 3 alone.
    struct Case {
        uint8_t lineType;
        int shownRow;
        bool fillEnabled;
    } cases[] = {{0, -1, false}, {1, 0, false}, {2, 1, false}, {3, 2, true}, {4, -1, false}};
    for (const Case& c : cases) {
        uint8_t useDefault = 1, lineType = c.lineType, penStyle = 3, brushStyle = 6;
        int32_t penWidth = 2, lineWidth = 7;
        // Colour values keep red in the lowest byte: 0x00FF00 is green, and the 0xFF0000 passed to
        // the call below is expected on its label as QColor(0, 0, 255), that is blue.
        AColor pen = 0, brush = 0x00FF00;
        onModal([&](QWidget* w) {
            EXPECT_EQ(child<QComboBox>(w, "ComboTypeLine")->currentIndex(), c.shownRow);
            EXPECT_EQ(child<QGroupBox>(w, "GroupBox2")->isEnabled(), c.fillEnabled);
            EXPECT_EQ(child<QComboBox>(w, "ComboPenStyle")->currentIndex(), 3);
            EXPECT_EQ(child<QComboBox>(w, "ComboBrushStyle")->currentIndex(), 6);
            EXPECT_EQ(child<QSpinBox>(w, "UpDownPenWidth")->value(), 2);
            EXPECT_EQ(child<QSpinBox>(w, "UpDownLineWidth")->value(), 7);
            // A black label shows its caption in white.
            const QPalette p = child<QLabel>(w, "LPenColor")->palette();
            EXPECT_EQ(p.color(QPalette::Window), QColor(Qt::black));
            EXPECT_EQ(p.color(QPalette::WindowText), QColor(Qt::white));
            EXPECT_EQ(child<QLabel>(w, "LPlaColor")->palette().color(QPalette::Window),
                      QColor(0, 0, 255));
            click(w, "OKBtn");
        });
        ASSERT_TRUE(AskPenBrush(useDefault, penWidth, lineWidth, lineType, pen, brush, 0xFF0000,
                                penStyle, brushStyle));
        // The flag went in as 1, so accepting the dialog clears it even though no control was
        // touched.
        EXPECT_EQ(useDefault, 0);
        // The type is worked out from the row again: row 2 gives 3, and no selection gives -1 + 1
        // = 0. So type 4 comes back as 0, unlike the pen and brush styles, which keep their old
        // value when nothing is selected.
        EXPECT_EQ(lineType, c.shownRow + 1) << int(c.lineType);
        EXPECT_EQ(brush, 0x00FF00);
        EXPECT_EQ(penStyle, 3);
        EXPECT_EQ(brushStyle, 6);
    }
}

TEST(PenBrushDialog, ChangesOnOkOnlyAndOutOfRangeStylesSelectNothing) {
    // Styles 9 and 200 are beyond the rows of their lists. They are carried through both calls to
    // show that OK with nothing selected returns them as they came in.
    uint8_t useDefault = 1, lineType = 2, penStyle = 9, brushStyle = 200;
    int32_t penWidth = 1, lineWidth = 1;
    AColor pen = 0x123456, brush = 0;
    onModal([](QWidget* w) {
        EXPECT_EQ(child<QComboBox>(w, "ComboPenStyle")->currentIndex(), -1);
        EXPECT_EQ(child<QComboBox>(w, "ComboBrushStyle")->currentIndex(), -1);
        // Switching to the filled double line opens the fill group.
        child<QComboBox>(w, "ComboTypeLine")->setCurrentIndex(2);
        EXPECT_TRUE(child<QGroupBox>(w, "GroupBox2")->isEnabled());
        // Both the row and the width are changed before Cancel, so the checks that follow show
        // that neither edit reaches the caller's variables.
        child<QSpinBox>(w, "UpDownPenWidth")->setValue(4);
        click(w, "CancelBtn");
    });
    EXPECT_FALSE(AskPenBrush(useDefault, penWidth, lineWidth, lineType, pen, brush, 0, penStyle,
                             brushStyle));
    EXPECT_EQ(useDefault, 1);
    EXPECT_EQ(lineType, 2);
    EXPECT_EQ(penWidth, 1);

    onModal([](QWidget* w) {
        // The colour dialog from the label's colour; its choice shows on the label.
        QTimer::singleShot(0, [] {
            auto* cd = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(cd, nullptr);
            // 0x123456 split with red lowest: red 0x56, green 0x34, blue 0x12.
            EXPECT_EQ(cd->currentColor(), QColor(0x56, 0x34, 0x12));
            cd->setCurrentColor(QColor(0, 0, 0));
            cd->accept();
        });
        // Returns after the colour dialog has been accepted, so the label can be checked at once.
        // The new colour is black, and its caption is expected to turn white to stay readable.
        click(w, "ButtonPenColor");
        EXPECT_EQ(child<QLabel>(w, "LPenColor")->palette().color(QPalette::WindowText),
                  QColor(Qt::white));
        // The first call was cancelled, so this dialog opened again with type 2 in row 1. The row
        // has to be chosen a second time for the 3 expected below.
        child<QComboBox>(w, "ComboTypeLine")->setCurrentIndex(2);
        click(w, "OKBtn");
    });
    ASSERT_TRUE(AskPenBrush(useDefault, penWidth, lineWidth, lineType, pen, brush, 0, penStyle,
                            brushStyle));
    EXPECT_EQ(pen, 0);
    EXPECT_EQ(lineType, 3);
    EXPECT_EQ(penStyle, 9); // nothing selected: unchanged
    EXPECT_EQ(brushStyle, 200);
}

namespace {
// Gives a document two pictures and two signs in a fixed order, since the tests refer to them by
// index. The pictures are solid red and solid blue, so one pixel tells which is on display. In the
// sign text each sign runs from a B line with its name to an E line.
void fillLibraries(TGCollFigure& doc) {
    QImage red(8, 8, QImage::Format_RGB32), blue(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    doc.Pictures.Add("door", red);
    doc.Pictures.Add("fan", blue);
    doc.Signs.LoadFromText(QStringLiteral("B;Перемычка;\rR;-10;-5;10;5;1;-1;\rE\r"
                                          "B;Круг;\rC;0;0;12;1;255;\rL;-20;0;20;0;\rE\r"));
    EXPECT_EQ(doc.Signs.Count(), 2);
}

QStringList items(QComboBox* c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}
} // namespace

TEST(PictureChooser, ListsSwitchAndOkReturnsIndexNameAndKind) {
    TGCollFigure doc;
    fillLibraries(doc);
    int index = 1;
    QString name;
    // 7 is neither of the two answers, so the 1 expected at the end can only have been written by
    // the call.
    uint8_t isPicture = 7;
    onModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Выберите картинку"));
        auto* list = child<QComboBox>(w, "SelList");
        EXPECT_TRUE(child<QRadioButton>(w, "SUO")->isChecked());
        EXPECT_EQ(items(list), (QStringList{"Перемычка", "Круг"}));
        EXPECT_EQ(list->currentIndex(), 1);
        child<QRadioButton>(w, "SPic")->click();
        // Changing the kind refills the same list, so an index means something only together with
        // the kind: 1 is "Круг" among the signs and "fan" among the pictures.
        EXPECT_EQ(items(list), (QStringList{"door", "fan"}));
        list->setCurrentIndex(1);
        const QImage shown = child<QLabel>(w, "Image1")->pixmap().toImage();
        EXPECT_EQ(shown.pixelColor(2, 2), QColor(Qt::blue));
        click(w, "OKBtn");
    });
    ASSERT_TRUE(AskPictureOrSign(&doc, index, name, isPicture));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(name, QStringLiteral("fan"));
    EXPECT_EQ(isPicture, 1);

    // Pictures only, signs only: the other radio is disabled.
    onModal([](QWidget* w) {
        EXPECT_TRUE(child<QRadioButton>(w, "SPic")->isChecked());
        EXPECT_FALSE(child<QRadioButton>(w, "SUO")->isEnabled());
        click(w, "OKBtn");
    });
    index = 0;
    ASSERT_TRUE(AskPicture(&doc, index));
    EXPECT_EQ(index, 0);
    onModal([](QWidget* w) {
        EXPECT_FALSE(child<QRadioButton>(w, "SPic")->isEnabled());
        // The selection is moved before Cancel so that the unchanged index 0 afterwards means the
        // choice was dropped, not that nothing had been chosen.
        child<QComboBox>(w, "SelList")->setCurrentIndex(1);
        click(w, "CancelBtn");
    });
    EXPECT_FALSE(AskSign(&doc, index));
    EXPECT_EQ(index, 0);
}

// With nothing to choose from, OK still succeeds and the two calls report it differently.
// AskPictureOrSign gives index 0 with an empty name, so the name has to be checked; AskSign gives
// -1.
TEST(PictureChooser, EmptyLibrary) {
    TGCollFigure doc;
    int index = 5;
    QString name = QStringLiteral("x");
    uint8_t isPicture = 1;
    onModal([](QWidget* w) { click(w, "OKBtn"); });
    ASSERT_TRUE(AskPictureOrSign(&doc, index, name, isPicture));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(isPicture, 0);
    onModal([](QWidget* w) { click(w, "OKBtn"); });
    ASSERT_TRUE(AskSign(&doc, index));
    EXPECT_EQ(index, -1);
}

TEST(PictureChooser, SignPreviewIsDrawnYUpAboutTheCentre) {
    TGCollFigure doc;
    fillLibraries(doc);
    // "Круг": a circle of radius 12 filled with colour value 255 (red) and
    // a black line across.
    const QImage img = DrawSignPreview(doc.Signs.Items[1], QSize(68, 65));
    // In a 68 by 65 image the centre is pixel (34, 32), and one unit is one pixel. The point (6,
    // 6) is 8.5 from the centre, inside the radius of 12. (16, 0) is outside the circle but on the
    // line that ends at 20, and (16, 6) is on neither.
    EXPECT_EQ(img.pixelColor(34 + 6, 32 - 6), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(34 + 16, 32), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(34 + 16, 32 - 6), QColor(Qt::white));
    // "Перемычка": a rectangle with a negative fill code is not filled.
    const QImage rect = DrawSignPreview(doc.Signs.Items[0], QSize(68, 65));
    EXPECT_EQ(rect.pixelColor(34, 32), QColor(Qt::white));
    // The rectangle's left side is at x = -10, which is pixel 24; its outline is drawn although
    // the inside stays white.
    EXPECT_EQ(rect.pixelColor(34 - 10, 32), QColor(Qt::black));

    // Runs only when the variable is set and checks nothing: it saves pictures of two dialogs for
    // viewing. The grab is made inside onModal because the dialog is up only while the Ask call
    // blocks.
    if (const char* out = std::getenv("VZ_GRAB_DIR")) {
        int index = 1;
        onModal([out](QWidget* w) {
            w->grab().save(QDir(QString::fromLocal8Bit(out)).filePath("picture_chooser.png"));
            click(w, "CancelBtn");
        });
        AskSign(&doc, index);
        uint8_t u = 0, lt = 3, ps = 0, bs = 4;
        int32_t pw = 1, lw = 5;
        AColor pc = 0, bc = 0x00C0FF;
        onModal([out](QWidget* w) {
            w->grab().save(QDir(QString::fromLocal8Bit(out)).filePath("pen_brush.png"));
            click(w, "CancelBtn");
        });
        AskPenBrush(u, pw, lw, lt, pc, bc, 0x0000FF, ps, bs);
    }
}

namespace {
// The format is passed explicitly, so the file's content does not depend on how the extension is
// spelled. The file lives in the temporary directory, so dir must outlive any use of the returned
// path.
QString writeImage(const QTemporaryDir& dir, const char* name, QSize size, const char* format) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(90, 140, 60));
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(img.save(path, format)) << name;
    return path;
}
} // namespace

// The scale follows the ratio of screen to picture width: 2 or more gives 0, above 0.9 gives 1,
// and 0.5 up to and including 0.9 gives 2, while a third gives 3. So 900/1000 is still 2 and
// 910/1000 is 1. A picture of zero width gives 0.
TEST(PhotoWindow, StartScaleTable) {
    struct Case {
        int screen, picture, scale;
    } cases[] = {{800, 2400, 3}, {800, 1600, 2}, {800, 1000, 2}, {900, 1000, 2},
                 {910, 1000, 1}, {1999, 1000, 1}, {2000, 1000, 0}, {800, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TFormImage::StartScale(c.screen, c.picture), c.scale) << c.screen << "/" << c.picture;
}

TEST(PhotoWindow, JpegOpensReducedAndEnlargesToFullSize) {
    QTemporaryDir dir;
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    // The width is tied to the real screen so that the ratio is one third, and the starting scale
    // 3, on whatever display the test runs.
    const QString jpg = writeImage(dir, "shaft.JPG", QSize(screenWidth * 3, 240), "JPEG");
    ShowImageFile(jpg);
    TFormImage* form = ImageForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->JpegScale, 3);
    EXPECT_FALSE(form->BitBtn2->isEnabled());
    EXPECT_TRUE(form->BitBtn1->isEnabled());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("shaft.JPG"));
    // Each scale step halves the picture, so scale 3 divides by 8: 240 / 8 = 30, plus the 27
    // pixels of window height that the picture does not use.
    EXPECT_EQ(form->height(), 240 / 8 + 27);
    for (int i = 0; i < 3; ++i)
        form->BitBtn1->click();
    EXPECT_EQ(form->JpegScale, 0);
    EXPECT_FALSE(form->BitBtn1->isEnabled());
    EXPECT_TRUE(form->BitBtn2->isEnabled());
    EXPECT_EQ(form->width(), screenWidth * 3);
    form->BitBtn1->click(); // disabled: nothing
    EXPECT_EQ(form->JpegScale, 0);

    // A new photograph replaces it in the same window.
    const QString bmp = writeImage(dir, "door.bmp", QSize(200, 100), "BMP");
    ShowImageFile(bmp);
    EXPECT_EQ(ImageForm(), form);
    EXPECT_FALSE(form->IsJpeg);
    // isHidden looks at the widget's own state and not at whether its window is on screen, so it
    // tells which of the two image widgets is in use.
    EXPECT_TRUE(form->Image1->isHidden());
    EXPECT_FALSE(form->Image2->isHidden());
    const int h = form->height();
    form->BitBtn1->click();
    // Outside JPEG the steps are by height, 1.2 times each, and the width follows: for this 200 by
    // 100 picture it is twice the height that remains after the 27 pixels.
    EXPECT_EQ(form->height(), int(std::lround(h * 1.2)));
    // The picture keeps its aspect at the new height.
    EXPECT_NEAR(form->width(), 2.0 * (form->height() - 27), 1.0);
    // Shrinking stops once the height is at or below a sixth of the screen. The last step began
    // above that limit, so it cannot end below limit / 1.2; the extra 1 allows for rounding. With
    // a limit of 200 the height ends between 166 and 200. Forty clicks are far more than enough to
    // get there.
    const int floorHeight = QGuiApplication::primaryScreen()->geometry().height() / 6;
    for (int i = 0; i < 40; ++i)
        form->BitBtn2->click();
    EXPECT_LE(form->height(), floorHeight);
    EXPECT_GT(form->height(), int(floorHeight / 1.2) - 1);
}

TEST(PhotoWindow, MissingAndBrokenFiles) {
    QTemporaryDir dir;
    MessageCatcher messages;
    const QString missing = dir.filePath("нет.jpg");
    ShowImageFile(missing);
    QString broken = dir.filePath("broken.jpg");
    {
        // The inner scope closes the file, so its bytes are on disk before ShowImageFile opens it.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    const QString good = writeImage(dir, "good.jpg", QSize(100, 80), "JPEG");
    // A readable photograph is shown between the two failures so that the window has something to
    // keep when the broken file is refused.
    ShowImageFile(good);
    ASSERT_NE(ImageForm(), nullptr);
    ShowImageFile(broken);
    // An assertion rather than an expectation, because the lines below index the list. The
    // messages are in the order of the calls: first the missing file, then the unreadable one.
    ASSERT_GE(messages.texts.size(), 2);
    EXPECT_EQ(messages.texts[0], QStringLiteral("Не найден файл ") + missing);
    EXPECT_TRUE(messages.texts[1].contains(broken)) << messages.texts[1].toStdString();
    // The window keeps what it showed.
    EXPECT_EQ(ImageForm()->FileName, good);
    EXPECT_EQ(ImageForm()->windowTitle(), QStringLiteral("good.jpg"));
}
