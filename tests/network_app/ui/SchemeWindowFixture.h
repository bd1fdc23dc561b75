#pragma once
// A scheme window over the example scheme's data folder, with the message
// boxes and file dialogs answered by the test.

#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIGrid.h"
#include "AWideString.h"
#include "CadApp.h"
#include "CadData.h"
#include "CadMainWin.h"
#include "CadView.h"
#include "GCanvas.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "ZorvanGoaf.h"
#include "fDrawWin.h"
#include "fSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

struct TBoxCall {
    QString Text;
    int Flags = 0;
};

inline std::vector<TBoxCall>& BoxCalls() {
    static std::vector<TBoxCall> calls;
    return calls;
}
// Answers of the next message boxes; OK when none is queued.
inline std::deque<int>& BoxAnswers() {
    static std::deque<int> answers;
    return answers;
}

inline int32_t RecordBox(const AWideChar* text, const AWideChar*, int32_t flags) {
    BoxCalls().push_back({AWideToQString(text), flags});
    if (BoxAnswers().empty())
        return ID::OK;
    const int a = BoxAnswers().front();
    BoxAnswers().pop_front();
    return a;
}

// Runs f on the modal window as soon as one is shown.
inline void WhenModal(std::function<void(QWidget*)> f) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            f(w);
        }
    });
    timer->start();
}

// "Настройки", the flow unit chosen (1 m3/s, 60 m3/min), "Принять", as the
// user does it.
inline void ChooseFlowUnit(int units) {
    WhenModal([units](QWidget* w) {
        auto* form = qobject_cast<TSettingsForm*>(w);
        ASSERT_NE(form, nullptr);
        form->RBUnits[units == 1 ? 0 : 1]->setChecked(true);
        form->OKBtn->click();
    });
    DrawWin->Item(QStringLiteral("OptionsMenuItem"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(CalcSettings.UnitsFactor, units);
}

// A name in a dialog's edit as the user reads it: from its first letter
// and whole, the edit as wide as the name.
inline void ExpectTextShownWhole(const QLineEdit* edit) {
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->cursorPosition(), 0) << edit->text().toStdString();
    EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 4)
        << edit->text().toStdString();
}

// The whole scheme zoomed to fit a view of the size and painted as the
// window paints it; false in `fitted` when the zoom failed.
inline QImage PaintWholeScheme(TGCollFigure& d, QSize size, const QFont& font, bool& fitted) {
    d.ViewportWidth = size.width();
    d.ViewportHeight = size.height();
    fitted = ZoomSchemeToFit(true);
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TGCanvas c(&p);
    PaintSchemeView(&c, 1, 0xFFFFFF, size.width(), size.height(), 0, false, false, false, font,
                    TGPoint{}, TGPoint{});
    return img;
}

// How many pixels of the picture have exactly the colour.
inline int CountPixelsOf(const QImage& img, QColor colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == colour.rgb();
    return n;
}

// The lines of the scheme window's log, top first.
inline QStringList LogLines() {
    QStringList out;
    if (DrawWin && DrawWin->lbLogger)
        for (int i = 0; i < DrawWin->lbLogger->count(); ++i)
            out << DrawWin->lbLogger->item(i)->text();
    return out;
}

// Lets the windows handle what is queued, messages told later included.
inline void ProcessEvents() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Types into column 1 of a property or data grid's row and presses Enter,
// as a user does.
inline void TypeIntoPropertyRow(QTableWidget* grid, int row, const QString& text) {
    grid->setFocus();
    grid->setCurrentCell(row, 1);
    grid->editItem(grid->item(row, 1));
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    ProcessEvents();
}

inline bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A key pressed and let go on the widget.
inline void SendKey(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// A press and a release of the left button at a point of the widget.
inline void ClickAt(QWidget* w, QPoint at) {
    ASSERT_NE(w, nullptr);
    const QPointF g = w->mapToGlobal(QPointF(at));
    QMouseEvent move(QEvent::MouseMove, QPointF(at), g, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), g, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), g, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    ProcessEvents();
}

// Types the text into a cell of the grid view as a user does: the cell
// editor opens, takes the text and is closed with Enter.
inline void TypeIntoGridCell(TAUIStringGrid* view, int col, int row, const QString& text) {
    const QModelIndex idx = view->model()->index(row, col);
    view->setCurrentIndex(idx);
    view->edit(idx);
    ProcessEvents();
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    SendKey(editor, Qt::Key_Return, QStringLiteral("\r"));
    ProcessEvents();
}

// Types the text into the edit as a user does, replacing what it held, and
// ends with Enter.
inline void TypeIntoEdit(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text)
        SendKey(edit, Qt::Key_unknown, QString(c));
    SendKey(edit, Qt::Key_Return, QStringLiteral("\r"));
    ProcessEvents();
}

inline QString ExampleMine() {
    return QStringLiteral(VZ_EXAMPLE_MINE_FILE);
}

class SchemeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(ExampleMine()));
        ASSERT_TRUE(dir.isValid());
        BoxCalls().clear();
        BoxAnswers().clear();
        SetMessageBoxProc(RecordBox);
        SetDataDir(QFileInfo(ExampleMine()).absolutePath() + QLatin1Char('/'));
        CadCore_Init();
        ShowAllFigures = true; // as CadApp_Init leaves it
        CurrentSchemeFile.clear();
        CurrentDocumentFile.clear();
        SchemeModified = DataGridModified = TablesModified = false;
        DocumentDialogs().Open = [this](const QString&, const QString&, const QString&,
                                        int& index) {
            ++openAsked;
            index = openIndex;
            return openAnswer;
        };
        DocumentDialogs().Save = [this](const QString&, const QString& proposed) {
            ++saveAsked;
            saveProposed = proposed;
            return saveAnswer;
        };
        ASSERT_EQ(CreateMainWindow(), 0);
        ASSERT_NE(DrawWin, nullptr);
        ASSERT_NE(Scene, nullptr);
        NewScheme();
    }
    void TearDown() override {
        FreeMainWindow();
        SetMessageBoxProc(nullptr);
    }

    TGCollFigure& Doc() { return *Scene->Document; }
    // The events the window system sends to the scheme picture for a move
    // and a click at a point of the picture.
    static void MoveOnScheme(QPoint p) {
        QWidget* box = DrawWin->PaintBox1;
        QMouseEvent e(QEvent::MouseMove, QPointF(p), box->mapToGlobal(QPointF(p)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &e);
    }
    static void ClickOnScheme(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        MoveOnScheme(p);
        QWidget* box = DrawWin->PaintBox1;
        const QPointF g = box->mapToGlobal(QPointF(p));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), g, b, b, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), g, b, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(box, &release);
    }
    // The example's goaf as a user draws it: behind the face "Лава 1-В"
    // (node 11 to node 12), 300 m to the west, on the first layer, its face
    // branches given the longwall's resistance in eight parts.
    void DrawTheExamplesGoaf() {
        TGCollFigure& d = Doc();
        const TGPoint a = d.Nodes.GetNodePosition(11), b = d.Nodes.GetNodePosition(12);
        DrawWin->cbLayer->setCurrentIndex(0);
        GoafRectangleDrawn(a, {a.X - 3000, b.Y});
        for (int32_t k = 110; k <= 117; ++k)
            NetworkTables().TablData.SetCells(dcResistance, FindBranchRow(k), "0.01625");
    }
    QString TempPath(const QString& name) const { return dir.filePath(name); }
    QStringList BoxTexts() const {
        QStringList out;
        for (const auto& c : BoxCalls())
            out << c.Text;
        return out;
    }

    QTemporaryDir dir;
    int openAsked = 0;
    int openIndex = 1;
    QString openAnswer;
    int saveAsked = 0;
    QString saveProposed;
    QString saveAnswer;
};

// The example mine open in a scheme window of a size a user works at, fitted
// to the window, with its menu items triggered by name.
class ExampleOnScreenTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        DrawWin->resize(1400, 900);
        DrawWin->show();
        QApplication::processEvents();
        ZoomToFit();
        BoxCalls().clear();
    }
    void Trigger(const char* item) {
        QAction* a = DrawWin->Item(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        QApplication::processEvents();
    }
};
