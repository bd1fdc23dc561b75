#pragma once
// The face window made as the module makes it, with its messages, questions
// and file dialogs answered by the test.

#include "AUIConstants.h"
#include "AUIPropertyBox.h"
#include "AUtils.h"
#include "VentOzApp.h"
#include "VentOzData.h"
#include "fReport.h"
#include "fVentOzMain.h"
#include "fVentOzWybor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

const QString kFixtures = QStringLiteral(VZ_FIXTURES_DIR "/faces/");

class FaceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Utils_SetDecimalSeparator(QLatin1Char(','));
        ASSERT_TRUE(dir.isValid());
        OzData().New();
        OzData().OzModified = false;
        SetOzMessageProc([this](const QString& t) { messages << t; });
        SetOzQuestionProc([this](const QString& t) {
            questions << t;
            return answer;
        });
        SetOzFileDialogProc([this](bool save) {
            fileDialogs << save;
            return chosenFile;
        });
    }
    void TearDown() override {
        if (TOzMainForm* f = OzMainForm())
            f->hide();
        DestroyOzWindow();
        SetOzMessageProc(nullptr);
        SetOzQuestionProc(nullptr);
        SetOzFileDialogProc(nullptr);
        OzData().New();
        OzData().OzModified = false;
        Utils_SetDecimalSeparator(QChar());
    }
    // A copy of a fixture in the temporary folder.
    QString copyFixture(const QString& name) {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(kFixtures + name, path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
#ifdef VZ_EXAMPLE_FACE_FILE
    // The example face as the program ships it, opened in the window at a
    // desktop's size with its first face shown (in the suites the build
    // gives the generated example to).
    TOzMainForm* openExample() {
        const QString path = dir.filePath(QStringLiteral("Пример.NGI"));
        exampleFile = path;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QStringLiteral(VZ_EXAMPLE_FACE_FILE), path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        TOzMainForm* f = CreateOzWindow(path);
        f->showNormal();
        f->resize(1400, 900);
        f->show();
        clickFace(f, 0);
        QApplication::processEvents();
        return f;
    }
    // The example's file opened again in a new window, its first face shown.
    TOzMainForm* reopenExample() {
        DestroyOzWindow();
        OzData().New();
        TOzMainForm* f = CreateOzWindow(exampleFile);
        f->show();
        clickFace(f, 0);
        QApplication::processEvents();
        return f;
    }
#endif
    TOzMainForm* open(const QString& name) {
        TOzMainForm* f = CreateOzWindow(copyFixture(name));
        f->show();
        return f;
    }
    static QLineEdit* edit(TOzMainForm* f, const char* name) {
        QLineEdit* e = f->Edit(QString::fromLatin1(name));
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    // Types into an edit as a user: the text changes and the edit is left.
    static void type(TOzMainForm* f, const char* name, const QString& text) {
        QLineEdit* e = edit(f, name);
        e->setText(text);
        emit e->editingFinished();
    }
    static void click(TOzMainForm* f, const char* name) {
        if (auto* b = f->findChild<QPushButton*>(QString::fromLatin1(name)))
            b->click();
        else if (auto* t = f->findChild<QToolButton*>(QString::fromLatin1(name)))
            t->click();
        else
            ADD_FAILURE() << "no button " << name;
    }
    // "Расчет" of the tool bar, with its results shown.
    static void calculate(TOzMainForm* f) {
        click(f, "BitBtnRaschet");
        QApplication::processEvents();
    }
    // The air of the face as the result page shows it.
    static double shownQoz(TOzMainForm* f) {
        double value = -1;
        EXPECT_TRUE(TryTextToFloat(edit(f, "edtResQoz")->text(), value))
            << edit(f, "edtResQoz")->text().toStdString();
        return value;
    }
    // The result page shows no figure of the face's air: "-", as for a
    // result not calculated (never a 0 that reads as one).
    static bool noFigure(TOzMainForm* f) { return edit(f, "edtResQoz")->text() == QStringLiteral("-"); }
    static void clickFace(TOzMainForm* f, int row) {
        f->lbFace->setCurrentRow(row);
        emit f->lbFace->itemClicked(f->lbFace->item(row));
    }
    static TOzCoalface& face(int i) { return OzData().OzCoalfaces.at(size_t(i)); }
    // The user clicks into the edit, selects what it holds and types.
    static void typeKeys(TOzMainForm* f, QLineEdit* e, const QString& text) {
        // A window just shown on a real X server is activated a moment later.
        focusIn(f, e);
        if (!e->hasFocus())
            return;
        e->selectAll();
        for (const QChar ch : text) {
            QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(e, &down);
        }
        ASSERT_EQ(e->text(), text);
    }
    // The window active and the focus in the edit, as a click gives them.
    static void focusIn(TOzMainForm* f, QLineEdit* e) {
        QElapsedTimer waited;
        waited.start();
        while (!e->hasFocus() && waited.elapsed() < 3000) {
            f->activateWindow();
            QApplication::setActiveWindow(f);
            e->setFocus();
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        ASSERT_TRUE(e->hasFocus()) << e->objectName().toStdString();
    }
    // A coded field chosen as the user does: the focus in its edit (its page
    // shown), the list opened by Space in the edit, or by a click on its "*"
    // when one is named, the line that begins with `line` picked with Enter,
    // and the edit left with Tab.
    static void pick(TOzMainForm* f, const char* name, const char* star, const QString& line) {
        QLineEdit* e = edit(f, name);
        ASSERT_NE(e, nullptr);
        for (int i = 0; i < f->PageIsxDan->count(); ++i)
            if (f->PageIsxDan->widget(i)->isAncestorOf(e))
                f->PageIsxDan->setCurrentIndex(i);
        focusIn(f, e);
        choose(f, star ? nullptr : e, star, line);
        // The list closed, the desktop gives the window and the edit their
        // focus back.
        focusIn(f, e);
        QElapsedTimer waited;
        waited.start();
        while (e->hasFocus() && waited.elapsed() < 3000) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(e, &tab);
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        ASSERT_FALSE(e->hasFocus()) << name;
    }
    // The list opened by Space in the box, or by a click on the "*", and the
    // line that begins with `line` picked with Enter.
    static void choose(TOzMainForm* f, QLineEdit* box, const char* star, const QString& line) {
        bool opened = false, found = false;
        QTimer::singleShot(0, [&] {
            auto* list = qobject_cast<TOzChoiseForm*>(QApplication::activeModalWidget());
            if (!list)
                return;
            opened = true;
            for (int r = 0; r < list->sp_wyb->count(); ++r)
                if (list->sp_wyb->item(r)->text().startsWith(line)) {
                    list->sp_wyb->setCurrentRow(r);
                    found = true;
                    break;
                }
            if (!found) {
                list->reject();
                return;
            }
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(list->sp_wyb, &enter);
        });
        if (star) {
            QLabel* l = f->findChild<QLabel*>(QString::fromLatin1(star));
            ASSERT_NE(l, nullptr) << star;
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(l, &press);
        } else {
            ASSERT_NE(box, nullptr);
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(box, &space);
        }
        QApplication::processEvents();
        ASSERT_TRUE(opened) << (star ? star : "box");
        ASSERT_TRUE(found) << line.toStdString();
    }
    static void pressEnter(QLineEdit* e) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(e, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(e, &up);
    }
    // A cell of a grid view typed and taken with Enter, as the user does.
    static void typeCell(QAbstractItemView* view, int row, int col, const QString& text) {
        const QModelIndex cell = view->model()->index(row, col);
        view->setCurrentIndex(cell);
        view->edit(cell);
        QApplication::processEvents();
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
        if (!editor)
            editor = view->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        pressEnter(editor);
        QApplication::processEvents();
    }
    // "Протокол" of the menu "Отчет" as the report window shows it.
    static QString protocolReport(TOzMainForm* f) {
        QString text;
        QTimer::singleShot(0, [&] {
            if (auto* report = qobject_cast<TReportForm*>(QApplication::activeModalWidget())) {
                text = report->Editor->toPlainText();
                report->close();
            }
        });
        f->Item(QStringLiteral("miProtocol"))->trigger();
        QApplication::processEvents();
        return text;
    }
    // The edit of a row of page "Забой", the page shown.
    static QLineEdit* row(TOzMainForm* f, int r) {
        f->PageIsxDan->setCurrentIndex(1);
        QApplication::processEvents();
        return f->PropertyBox->Rows[size_t(r)].Edit;
    }

    QTemporaryDir dir;
    QStringList messages;
    QStringList questions;
    QList<bool> fileDialogs;
    QString chosenFile;
    // The example face's file that openExample opened.
    QString exampleFile;
    int answer = ID::NO;
};
