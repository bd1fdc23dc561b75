// The legend editor window: its controls, the file commands and their
// failures, and a look at it.

#include "ACodePage.h"
#include "AUIConstants.h"
#include "SmallDisk.h"
#include "fLegend.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {
// A file that cannot be opened gives the same empty array as an empty file. The tests here compare
// the result with non-empty bytes, so either case makes them fail.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(LegendForm, ControlsAndCaption) {
    TLegendForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Легенда (условные обозначения)"));
    ASSERT_NE(form.findChild<QPlainTextEdit*>("EditorUO"), nullptr);
    for (const char* name : {"FUOFileNew", "FUOFileOpen", "FUOFileSave", "FUOFileSaveAs"})
        EXPECT_NE(form.findChild<QAction*>(name), nullptr) << name;
    form.SetLegendText(QStringLiteral("B;X;\rR;0;0;10;10;\rE\r"));
    // Legend text goes in with \r line ends and comes out with \n, so a string passed to
    // SetLegendText cannot be compared directly with LegendText.
    EXPECT_EQ(form.LegendText(), QStringLiteral("B;X;\nR;0;0;10;10;\nE\n"));
    form.findChild<QAction*>("FUOFileNew")->trigger();
    EXPECT_TRUE(form.LegendText().isEmpty());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Новый.uo"));
}

TEST(LegendForm, LoadAndSaveInTheSignCodePage) {
    QTemporaryDir dir;
    const QString in = dir.filePath("door.uo"), out = dir.filePath("copy.uo");
    // The expected file is built as raw bytes, one per character in code page 1251 and with \r\n
    // line ends. Comparing bytes rather than text means that a change of encoding or of line ends
    // on saving is noticed.
    const QByteArray bytes =
        CodePage1251::encode(QStringLiteral("B;Дверь;\r\nL;0;0;40;0;\r\nE\r\n"));
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TLegendForm form;
    QStringList asked;
    // Stands in for the file dialog and notes each request. The argument is true when a name for
    // saving is wanted and false for opening.
    form.AskFileName = [&](bool save) {
        asked << (save ? "save" : "open");
        return save ? out : in;
    };
    form.findChild<QAction*>("FUOFileOpen")->trigger();
    EXPECT_TRUE(form.LegendText().startsWith(QStringLiteral("B;Дверь;\n")));
    EXPECT_EQ(form.windowTitle(), in);
    // Save writes back to the file it came from, as it was.
    form.findChild<QAction*>("FUOFileSave")->trigger();
    EXPECT_EQ(ReadAll(in), bytes);
    form.findChild<QAction*>("FUOFileSaveAs")->trigger();
    EXPECT_EQ(ReadAll(out), bytes);
    EXPECT_EQ(form.CurrentFileName(), out);
    // Only Open and Save As asked for a name; plain Save used the one remembered from loading.
    // Save As also makes its target the current file, so a later Save would go there.
    EXPECT_EQ(asked, (QStringList{"open", "save"}));
}

TEST(LegendForm, FailuresAreReportedAndChangeNothing) {
    QTemporaryDir dir;
    TLegendForm form;
    QStringList errors;
    form.ShowError = [&](const QString& t) { errors << t; };
    // An empty name is how the hook reports a cancelled dialog. It counts as a choice and not as
    // an error, so FileSave returns false without calling ShowError.
    form.AskFileName = [](bool) { return QString(); }; // the user cancels
    form.SetLegendText(QStringLiteral("B;X;"));
    // A new file has no place yet: Save asks, and Cancel saves nothing.
    form.FileNew();
    EXPECT_FALSE(form.FileSave());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(form.LoadFile(dir.filePath("missing.uo")));
    EXPECT_FALSE(form.SaveFile(dir.filePath("no/such/folder/x.uo")));
    // One message for each failed call, the missing file and the missing folder. Neither path
    // became the current name, so the form still counts as a new file.
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(form.CurrentFileName(), QStringLiteral("Новый.uo"));
}

TEST(LegendForm, ShownOnceAndKept) {
    QWidget parent;
    TLegendForm* holder = nullptr;
    // The holder carries the window from one call to the next: it starts null, and the second call
    // gets the same form back. That form takes the second legend because nothing was typed into
    // it. It has a parent but is still a window of its own.
    TLegendForm* a = TLegendForm::ShowFor(holder, &parent, QStringLiteral("B;A;\rE\r"));
    TLegendForm* b = TLegendForm::ShowFor(holder, &parent, QStringLiteral("B;B;\rE\r"));
    EXPECT_EQ(a, b);
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(b->isWindow());
    EXPECT_EQ(b->LegendText(), QStringLiteral("B;B;\nE\n"));
    if (const QByteArray out = qgetenv("VZ_SAVE_PNG"); !out.isEmpty()) {
        b->SetLegendText(QStringLiteral("# Вентиляционная дверь\rB;Вентиляционная дверь;\r"
                                        "L;0;-18;0;18;2;1;;\rR;-5;-14;5;14;1;6;1;0;\rE\r"));
        b->grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/legend.png"));
    }
}

TEST(LegendForm, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
    QTemporaryDir tmp;
    const QString disk = tmp.filePath(QStringLiteral("disk"));
    // Declared after tmp and therefore destroyed before it, while the directory that contains the
    // mount point still exists.
    const vztest::ScopedSmallDisk mounted(disk, 256 * 1024);
    if (!mounted.Mounted())
        GTEST_SKIP() << "a private tmpfs needs root";
    const QString path = disk + QStringLiteral("/Знаки.uo");
    TLegendForm form;
    QStringList errors;
    form.ShowError = [&](const QString& t) { errors << t; };
    form.SetLegendText(QStringLiteral("B;X;"));
    // The first save must succeed while there is room, because its bytes are the old content that
    // the failed saves have to leave alone.
    ASSERT_TRUE(form.SaveFile(path));
    const QByteArray old = vztest::ReadAll(path);
    vztest::FillDisk(disk, 4096);
    // A short text and one twenty times longer, since a small write may sit in a buffer and fail
    // only when flushed, while a large one can fail during writing. In both cases SaveFile must
    // return false and the old file must stay the same byte for byte.
    for (const qsizetype size : {qsizetype(2 * 1024), qsizetype(40 * 1024)}) {
        form.SetLegendText(QString(size, u'B'));
        EXPECT_FALSE(form.SaveFile(path));
        EXPECT_EQ(vztest::ReadAll(path), old);
    }
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral("недостаточно места на диске")));
}

// Typed text not yet saved is not dropped without "Сохранить данные?": not by
// closing the window (Alt+F4), not by Новый, not by Загрузить. Отмена keeps
// the text and the window, Нет drops it, Да saves it first. Text as loaded,
// as saved or as the scheme gave it is dropped without a question.
TEST(LegendForm, TypedTextIsNotDroppedWithoutAQuestion) {
    QTemporaryDir dir;
    const QString other = dir.filePath("other.uo"), saved = dir.filePath("saved.uo");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CodePage1251::encode(QStringLiteral("B;Другой;\r\nE\r\n")));
    }
    struct TDrop {
        const char* What;
        std::function<void(TLegendForm&)> Do;
        bool ClosesWindow;
    };
    // Each way of dropping the text is tried with each of the three answers, nine rounds in all.
    // ClosesWindow tells whether the window should be gone once the text has been given up.
    const TDrop drops[] = {
        {"Alt+F4", [](TLegendForm& f) { f.close(); }, true},
        {"Новый", [](TLegendForm& f) { f.findChild<QAction*>("FUOFileNew")->trigger(); }, false},
        {"Загрузить", [](TLegendForm& f) { f.findChild<QAction*>("FUOFileOpen")->trigger(); },
         false},
    };
    const QString typed = QStringLiteral("B;Дверь;\nL;0;0;40;0;\nE");
    for (const TDrop& drop : drops) {
        for (const int answer : {int(ID::CANCEL), int(ID::NO), int(ID::YES)}) {
            SCOPED_TRACE(std::string(drop.What) + " " + std::to_string(answer));
            // Removed before each round, so that the file's existence afterwards shows what this
            // round's answer did and not an earlier one's.
            QFile::remove(saved);
            TLegendForm form;
            QStringList asked;
            form.AskSave = [&] {
                asked << QStringLiteral("Сохранить данные?");
                return answer;
            };
            form.AskFileName = [&](bool save) { return save ? saved : other; };
            form.show();
            form.SetLegendText(QStringLiteral("B;X;\rE\r"));
            form.findChild<QPlainTextEdit*>("EditorUO")->selectAll();
            // The text must go in through the editor to count as typed; SetLegendText marks its
            // text as the scheme's, which may be dropped without asking.
            form.findChild<QPlainTextEdit*>("EditorUO")->insertPlainText(typed);
            drop.Do(form);
            EXPECT_EQ(asked.size(), 1);
            if (answer == ID::CANCEL) {
                EXPECT_EQ(form.LegendText(), typed);
                EXPECT_TRUE(form.isVisible());
                EXPECT_FALSE(QFile::exists(saved));
                // After Cancel the typed text is still there and would raise the question again,
                // so the second half of the round does not apply.
                continue;
            }
            EXPECT_EQ(QFile::exists(saved), answer == ID::YES);
            if (answer == ID::YES) {
                // The form has no file yet, so Yes gets its name from AskFileName. The saved bytes
                // are the typed text with each \n turned into \r\n.
                EXPECT_EQ(ReadAll(saved), CodePage1251::encode(QString(typed).replace(
                                              u'\n', QStringLiteral("\r\n"))));
            }
            EXPECT_EQ(form.isVisible(), !drop.ClosesWindow);
            // The text that came in its place is dropped without a question.
            asked.clear();
            drop.Do(form);
            EXPECT_TRUE(asked.isEmpty());
        }
    }
    // Text as the scheme gave it, as loaded and as saved asks nothing.
    TLegendForm form;
    int asked = 0;
    // Answering Cancel makes an unexpected question visible twice: the counter rises, and close()
    // is refused, which leaves the window open for the last check.
    form.AskSave = [&] { return ++asked, int(ID::CANCEL); };
    form.AskFileName = [&](bool save) { return save ? saved : other; };
    form.show();
    form.SetLegendText(QStringLiteral("B;X;\rE\r"));
    form.findChild<QAction*>("FUOFileOpen")->trigger();
    form.findChild<QPlainTextEdit*>("EditorUO")->appendPlainText(QStringLiteral("# ещё"));
    // Saving is what clears the typed state here. Without this step the line appended just above
    // would make close() ask.
    form.findChild<QAction*>("FUOFileSaveAs")->trigger();
    form.close();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(form.isVisible());
}

// The command opening the editor again while it holds typed text shows
// that text, not the scheme's legend over it.
TEST(LegendForm, ShownAgainItKeepsTypedText) {
    QWidget parent;
    TLegendForm* holder = nullptr;
    // The appended line goes through the editor and so counts as typed. That is the difference
    // from the earlier test, where the second ShowFor replaced the text.
    TLegendForm* form = TLegendForm::ShowFor(holder, &parent, QStringLiteral("B;A;\rE\r"));
    form->findChild<QPlainTextEdit*>("EditorUO")->appendPlainText(QStringLiteral("B;B;"));
    const QString typed = form->LegendText();
    TLegendForm::ShowFor(holder, &parent, QStringLiteral("B;A;\rE\r"));
    EXPECT_EQ(form->LegendText(), typed);
}
