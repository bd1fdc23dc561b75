// The scheme window as main window: opening by kind, saving, the failed read
// and the failed save, the question before closing, the log lines and the
// normal air-distribution run.
#include "SchemeWindowFixture.h"

#include "ACodePage.h"
#include "CadLog.h"
#include "GBranch.h"
#include "GSchemeFile.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "TablesText.h"
#include "VentRun.h"
#include "ZorvanApp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QWheelEvent>

#include <cstring>

namespace {

QByteArray readAll(const QString& path) {
    // A file that cannot be opened gives the same empty array as an empty file, so a comparison
    // with known bytes fails in either case.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True only when the file opened and took each byte, so a short write is not mistaken for a
    // finished test file.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Where to cut a scheme file so that the block at its middle is broken: a
// file ending after a whole block is read as a shorter scheme (as one
// without the end marker is), so a cut that happens to fall on a block's
// end would test nothing.
qsizetype cutInsideMiddleBlock(const QByteArray& whole) {
    const qsizetype half = whole.size() / 2;
    qsizetype at = kFileHeaderSize;
    // Each block starts with eight bytes, the last four of which hold the length of the data
    // behind them. The loop hops from block to block until one ends beyond the middle.
    while (at + 8 <= whole.size()) {
        qint32 length = 0;
        std::memcpy(&length, whole.constData() + at + 4, 4);
        const qsizetype next = at + 8 + length;
        // The cut lands between the length field's start and the block's end. For a block at 100
        // with length 40 the next one starts at 148, and the cut is 100 + 4 + 22 = 126, well
        // inside the data. Even with length 0 it falls at 106, within the eight leading bytes.
        if (next > half)
            return at + 4 + (4 + length) / 2;
        at = next;
    }
    // Reached when the hops run out of file before a block passes the middle; the plain half is
    // then the cut.
    return half;
}

int dataRows() {
    // The grid counts its heading rows too, so they are taken off to leave the rows with data.
    return NetworkTables().TablData.RowCount() - kHeaderRows;
}

int firstBranchNumber(const TGCollFigure& doc) {
    // BranchAt gives null for a figure that is no branch, and numbers of zero or below are passed
    // over. The result 0 therefore means that no numbered branch was found, and the caller checks
    // for it.
    for (int i = 0; i < doc.Count(); ++i)
        if (const TGBranch* b = doc.BranchAt(i); b && b->Number > 0)
            return b->Number;
    return 0;
}

} // namespace

TEST_F(SchemeWindowTest, OpensTheExampleSchemeWithItsTables) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    EXPECT_GT(Doc().Count(), 10);
    EXPECT_GT(dataRows(), 10);
    EXPECT_EQ(CurrentSchemeFile, QFileInfo(ExampleMine()).absoluteFilePath());
    EXPECT_EQ(CurrentDocumentFile, CurrentSchemeFile);
    // Kind 1 is a scheme file; the test with the data file expects 3.
    EXPECT_EQ(DocumentKind, 1);
    EXPECT_FALSE(SchemeModified);
    // Gathered only to be printed with a failure, so that the log shows why an error box came up.
    QStringList log;
    for (int i = 0; i < DrawWin->lbLogger->count(); ++i)
        log << DrawWin->lbLogger->item(i)->text();
    // No error box on the way (the example's legend warnings aside).
    EXPECT_TRUE(BoxTexts().filter(QStringLiteral("Ошибка")).isEmpty())
        << (BoxTexts() + log).join('\n').toStdString();
    EXPECT_TRUE(DrawWin->windowTitle().contains(QStringLiteral("Пример.grh")));

    // The scheme is drawn: the paint box holds more than the background.
    DrawWin->resize(1000, 700);
    // The window gets its size first, since the fit depends on it.
    ZoomToFit();
    const QImage img = DrawWin->PaintBox1->grab().toImage();
    int dark = 0;
    // Every second pixel in both directions, a quarter of the picture, is enough here. A pixel
    // counts as dark below half brightness, and more than 50 of them must be found.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (qGray(img.pixel(x, y)) < 128)
                ++dark;
    TGRect ext;
    GetSchemeExtent(ext);
    // On failure the scale, view, extent and viewport are printed, which tells an empty drawing
    // from one that lies outside the view.
    EXPECT_GT(dark, 50) << img.width() << "x" << img.height() << " scale " << Doc().Scale
                        << " view " << Doc().ViewRect.Left << "," << Doc().ViewRect.Top << ","
                        << Doc().ViewRect.Right << "," << Doc().ViewRect.Bottom << " ext "
                        << ext.Left << "," << ext.Top << "," << ext.Right << "," << ext.Bottom
                        << " vp " << Doc().ViewportWidth << "x" << Doc().ViewportHeight << " kind "
                        << Scene->SchemeType << " pixel " << std::hex << img.pixel(10, 10);
}

TEST_F(SchemeWindowTest, FailedReadKeepsTheOpenDocumentItsTablesAndItsName) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    // The address is kept to show that a failed read does not even replace the document by an
    // equal one.
    const TGCollFigure* before = Scene->Document.get();
    const int figures = Doc().Count();
    const int rows = dataRows();
    // The tables as one text let a single comparison cover all that the writer puts out, not just
    // the number of rows.
    const QString tables = WriteNetworkTablesText();

    // A file cut short in the middle of its figures.
    const QByteArray whole = readAll(ExampleMine());
    const QString broken = TempPath(QStringLiteral("broken.grh"));
    ASSERT_TRUE(writeAll(broken, whole.left(cutInsideMiddleBlock(whole))));

    // Emptied so that the error text found below can only come from the broken file.
    BoxCalls().clear();
    EXPECT_FALSE(OpenDocumentByName(broken));
    EXPECT_EQ(Scene->Document.get(), before);
    EXPECT_EQ(Doc().Count(), figures);
    EXPECT_EQ(dataRows(), rows);
    EXPECT_EQ(WriteNetworkTablesText(), tables);
    EXPECT_EQ(CurrentSchemeFile, QFileInfo(ExampleMine()).absoluteFilePath());
    EXPECT_TRUE(BoxTexts().contains(QStringLiteral("Ошибка загрузки документа")));

    // A save after the failed read still writes the scheme that was open.
    const QString copy = TempPath(QStringLiteral("copy.grh"));
    // The copy is opened again and counted, which proves that the document left after the failed
    // read is still whole.
    ASSERT_TRUE(SaveSchemeToName(copy));
    EXPECT_TRUE(OpenDocumentByName(copy));
    EXPECT_EQ(Doc().Count(), figures);
}

TEST_F(SchemeWindowTest, MissingFilesAndUnknownKindsOpenNothingQuietly) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    BoxCalls().clear();
    // An absent file, an extension that is not known and an empty name all return false without a
    // box, and the current scheme name stays.
    EXPECT_FALSE(OpenDocumentByName(TempPath(QStringLiteral("absent.grh"))));
    EXPECT_FALSE(OpenDocumentByName(TempPath(QStringLiteral("notes.txt"))));
    EXPECT_FALSE(OpenDocumentByName(QString()));
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_EQ(CurrentSchemeFile, QFileInfo(ExampleMine()).absoluteFilePath());

    // Here the kind is passed in directly. The file exists and is a good scheme, so the message is
    // about kind 9 alone.
    EXPECT_FALSE(LoadDocument(ExampleMine(), 9, true));
    EXPECT_TRUE(BoxTexts().contains(QStringLiteral("Не поддерживаемый тип файла.")));
}

TEST_F(SchemeWindowTest, SaveAsWritesAFileThatOpensWithTheSameFiguresAndTables) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    const int figures = Doc().Count();
    const int nodes = Doc().Nodes.Count();
    const QString tables = WriteNetworkTablesText();

    saveAnswer = TempPath(QStringLiteral("saved.grh"));
    ASSERT_TRUE(SaveSchemeAsCommand());
    EXPECT_EQ(saveAsked, 1);
    EXPECT_EQ(CurrentSchemeFile, QFileInfo(saveAnswer).absoluteFilePath());
    EXPECT_EQ(CurrentDocumentFile, CurrentSchemeFile);

    // The document is emptied in between, so the figures and tables found after opening can only
    // come from the saved file.
    NewScheme();
    ASSERT_EQ(Doc().Count(), 0);
    ASSERT_TRUE(OpenDocumentByName(saveAnswer));
    EXPECT_EQ(Doc().Count(), figures);
    EXPECT_EQ(Doc().Nodes.Count(), nodes);
    EXPECT_EQ(WriteNetworkTablesText(), tables);

    // Save writes to the current name without asking.
    SchemeModified = true;
    EXPECT_TRUE(SaveSchemeCommand());
    EXPECT_EQ(saveAsked, 1);
    EXPECT_FALSE(SchemeModified);
}

TEST_F(SchemeWindowTest, SaveAsCancelledWritesNothing) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    // An empty answer stands for a cancelled dialog in these tests.
    saveAnswer.clear();
    EXPECT_FALSE(SaveSchemeAsCommand());
    EXPECT_EQ(CurrentSchemeFile, QFileInfo(ExampleMine()).absoluteFilePath());
}

TEST_F(SchemeWindowTest, FailedSaveIsShownReportedAndKeepsTheNameAndTheOldFile) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    const QString keep = CurrentSchemeFile;
    BoxCalls().clear();
    // The folder does not exist, so the file cannot be created. One box must appear, and the
    // current name must not move to the file that was never written.
    EXPECT_FALSE(SaveSchemeToName(TempPath(QStringLiteral("no/such/folder/x.grh"))));
    ASSERT_EQ(BoxCalls().size(), 1u);
    EXPECT_TRUE(BoxCalls()[0].Text.startsWith(QStringLiteral("Ошибка сохранения документа")));
    // The flags of a box also carry other bits, so the mask takes out the icon before the
    // comparison.
    EXPECT_EQ(BoxCalls()[0].Flags & MB::ICONMASK, MB::ICONERROR);
    EXPECT_EQ(CurrentSchemeFile, keep);

    // A target that cannot be replaced (a folder of that name) stays as it was.
    const QString blocked = TempPath(QStringLiteral("blocked.grh"));
    // A folder takes up the target name, so writing cannot succeed, and the folder has to survive
    // the attempt.
    ASSERT_TRUE(QDir().mkpath(blocked));
    EXPECT_FALSE(SaveSchemeToName(blocked));
    EXPECT_TRUE(QFileInfo(blocked).isDir());

    // Through the module table the failure is a result, not a message.
    BoxCalls().clear();
    AWideStr name = QStringToAWide(TempPath(QStringLiteral("no/such/y.grh")));
    AWideStr empty = QStringToAWide(QString());
    // The same kind of failure comes back as -1 with no box, so the caller decides what to show.
    // Both strings are released after the call by the test that made them.
    EXPECT_EQ(CadApp_SaveDocument(name, empty, empty, 28), -1);
    AWideStr_Free(name);
    AWideStr_Free(empty);
    EXPECT_TRUE(BoxCalls().empty());
}

TEST_F(SchemeWindowTest, DataFileNamesASchemeThatSaveDoesNotOverwriteSilently) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    const int rows = dataRows();
    QString text = WriteNetworkTablesText();
    const QString dan = TempPath(QStringLiteral("mine.dan"));
    // The tables of the open scheme, written out as text in code page 1251, make a valid data file
    // with a known number of rows.
    ASSERT_TRUE(writeAll(dan, CodePage1251::encode(text)));
    const QString grh = TempPath(QStringLiteral("mine.grh"));
    // These bytes are no scheme, so any write to the file would show in the comparison below.
    ASSERT_TRUE(writeAll(grh, QByteArray("old scheme")));

    ASSERT_TRUE(OpenDocumentByName(dan));
    EXPECT_EQ(DocumentKind, 3);
    // A data file fills the tables but brings no figures, so the document is empty while the rows
    // are all there.
    EXPECT_EQ(Doc().Count(), 0);
    EXPECT_EQ(dataRows(), rows);
    EXPECT_EQ(CurrentDocumentFile, QFileInfo(dan).absoluteFilePath());
    // The scheme name is taken from the data file by changing the extension, mine.dan to mine.grh,
    // although nothing was read from that file.
    EXPECT_EQ(CurrentSchemeFile, QFileInfo(grh).absoluteFilePath());

    // Save asks for the name (proposing the derived one) instead of writing.
    saveAnswer.clear();
    // The name was derived and not chosen by the user, so Save turns to the dialog. With the
    // dialog cancelled it returns false and the old file keeps its bytes.
    EXPECT_FALSE(SaveSchemeCommand());
    EXPECT_EQ(saveAsked, 1);
    EXPECT_EQ(saveProposed, QFileInfo(grh).absoluteFilePath());
    EXPECT_EQ(readAll(grh), QByteArray("old scheme"));

    // The next File/Open starts on the data-file filter.
    openAnswer.clear();
    OpenDocumentCommand();
    EXPECT_EQ(openAsked, 1);
}

TEST_F(SchemeWindowTest, OpenDialogUsesTheChosenFilterAsTheKind) {
    openAnswer = ExampleMine();
    // The index is that of the dialog's filter: 1 reads a scheme, and 3, used in a later test, a
    // data file.
    openIndex = 1;
    // Either flag means unsaved edits, and the command asks about them before it opens anything.
    // The answer No lets it go on, and the successful open clears both flags.
    DataGridModified = TablesModified = true;
    BoxAnswers().push_back(ID::NO); // "Сохранить данные?": the edits may go
    EXPECT_TRUE(OpenDocumentCommand());
    EXPECT_GT(Doc().Count(), 0);
    EXPECT_FALSE(DataGridModified);
    EXPECT_FALSE(TablesModified);

    // The data-file filter reads the scheme file as a data file: nothing
    // drawn, the modified flags untouched on failure.
    openAnswer.clear();
    DataGridModified = true;
    BoxAnswers().push_back(ID::NO);
    EXPECT_FALSE(OpenDocumentCommand());
    EXPECT_TRUE(DataGridModified);
}

// A file chosen as a data file that is none (another scheme, a picture) is
// refused, whichever command opens it, with a message naming it: the open
// scheme, its tables and its names stay, the refused file keeps its bytes,
// and a later save writes the open scheme where it came from.
TEST_F(SchemeWindowTest, AFileThatIsNoDataFileIsRefusedAsOne) {
    // The test works on copies, because it saves at the end and the example itself must not be
    // written.
    const QString scheme = TempPath(QStringLiteral("Шахта.grh"));
    ASSERT_TRUE(QFile::copy(ExampleMine(), scheme));
    ASSERT_TRUE(OpenDocumentByName(scheme));
    const QString other = TempPath(QStringLiteral("Другая.grh"));
    ASSERT_TRUE(QFile::copy(ExampleMine(), other));
    const QString otherAsDan = TempPath(QStringLiteral("Другая.dan"));
    ASSERT_TRUE(QFile::copy(ExampleMine(), otherAsDan));
    const QString picture = TempPath(QStringLiteral("снимок.dan"));
    // The literal contains zero bytes. QByteArrayLiteral takes its length from the array, where a
    // plain C string would end at the first zero.
    ASSERT_TRUE(writeAll(picture, QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10")));

    const int figures = Doc().Count();
    const QString tables = WriteNetworkTablesText();
    const QString schemeFile = CurrentSchemeFile, documentFile = CurrentDocumentFile;
    // Three ways lead to reading a data file: the general open dialog, the dialog for data files
    // and the name alone. Each must refuse in the same manner.
    enum Command { OpenWithDataFilter, OpenDataFile, OpenByName };
    const struct {
        const char* name;
        QString file;
        Command command;
    } cases[] = {
        {"scheme, File/Open with the data-file filter", other, OpenWithDataFilter},
        {"scheme, Открыть файл данных", other, OpenDataFile},
        {"scheme named .dan, by name", otherAsDan, OpenByName},
        {"picture, File/Open with the data-file filter", picture, OpenWithDataFilter},
        {"picture, Открыть файл данных", picture, OpenDataFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = readAll(c.file);
        BoxCalls().clear();
        // Starts as true, so a case that reached no command would fail the check after the switch.
        bool opened = true;
        switch (c.command) {
        case OpenWithDataFilter:
            openAnswer = c.file;
            openIndex = 3;
            opened = OpenDocumentCommand();
            break;
        case OpenDataFile:
            openAnswer = c.file;
            opened = OpenDataFileDialog();
            break;
        case OpenByName:
            opened = OpenDocumentByName(c.file);
            break;
        }
        EXPECT_FALSE(opened);
        // Exactly one box: a second message for the same refusal would be a failure too.
        ASSERT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
        EXPECT_TRUE(BoxCalls()[0].Text.contains(c.file)) << BoxCalls()[0].Text.toStdString();
        EXPECT_TRUE(BoxCalls()[0].Text.contains(QStringLiteral("не является файлом с данными")))
            << BoxCalls()[0].Text.toStdString();
        EXPECT_EQ(Doc().Count(), figures);
        EXPECT_EQ(WriteNetworkTablesText(), tables);
        EXPECT_EQ(CurrentSchemeFile, schemeFile);
        EXPECT_EQ(CurrentDocumentFile, documentFile);
        // Still 1, so the refused file has not turned the open document into a data file, and Save
        // goes on treating it as a scheme.
        EXPECT_EQ(DocumentKind, 1);
        EXPECT_EQ(readAll(c.file), bytes);
    }
    const QByteArray otherBytes = readAll(other);
    // The save must go to the scheme's own name without a dialog, and the file refused earlier
    // must not become its target.
    EXPECT_TRUE(SaveSchemeCommand());
    EXPECT_EQ(saveAsked, 0);
    EXPECT_EQ(readAll(other), otherBytes);
    TGCollFigure current;
    TSchemeReadResult back;
    // Read into a separate document, which leaves the open one alone and shows that the saved file
    // is a readable scheme.
    ASSERT_TRUE(LoadSchemeFile(scheme, current, 0, {}, back)) << back.Error.toStdString();
}

// One way the question before closing can go: the state before it, the answer given, and whether
// the window may close after that.
struct CloseCase {
    const char* name;
    bool modified;
    int answer;     // ID of the question's button, 0 when none is asked
    bool saveWorks; // the current scheme file can be written
    bool closes;
};
// The case's name, not its bytes, in the test log.
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the window fixture with the table of cases, so each case gets a window set up anew.
class CloseQuestion : public SchemeWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQuestion, ClosesOnlyWhenNothingIsLost) {
    const CloseCase& c = GetParam();
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    // The folder "gone" is not created, so a save to this path fails.
    const QString target = c.saveWorks ? TempPath(QStringLiteral("scheme.grh"))
                                       : TempPath(QStringLiteral("gone/scheme.grh"));
    // Set after opening, which puts in the example's own name. It also keeps the answer Yes from
    // writing over the example.
    CurrentSchemeFile = target;
    SchemeModified = c.modified;
    // With 0 no answer is queued, since no question is expected for an unmodified scheme.
    if (c.answer)
        BoxAnswers().push_back(c.answer);
    BoxCalls().clear();
    const bool closed = DrawWin->close();
    EXPECT_EQ(closed, c.closes);
    // Closing that is refused must also leave the window on screen, not just return false.
    EXPECT_EQ(DrawWin->isVisible(), !c.closes);
    // Only the first box is looked at: after a failed save another may follow the question. The
    // check for an empty list comes first, because there is no element 0 without a box.
    const bool asked =
        !BoxCalls().empty() && BoxCalls()[0].Text == QStringLiteral("Сохранить данные?");
    EXPECT_EQ(asked, c.modified);
    if (c.answer == ID::YES) {
        // The file must be there after a save that worked and absent after one that failed; in the
        // latter case the window stays open and the edits are kept.
        EXPECT_EQ(QFileInfo::exists(target), c.saveWorks);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseQuestion,
                         ::testing::Values(CloseCase{"Unmodified", false, 0, true, true},
                                           CloseCase{"YesSaved", true, ID::YES, true, true},
                                           CloseCase{"YesSaveFailed", true, ID::YES, false, false},
                                           CloseCase{"No", true, ID::NO, true, true},
                                           CloseCase{"Cancel", true, ID::CANCEL, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchemeWindowTest, YesOnANewSchemeWithSaveAsCancelledKeepsTheWindowOpen) {
    // A new scheme has no name yet, so Yes leads to the Save As dialog. Cancelling it counts as
    // not saved, and closing is called off.
    SchemeModified = true;
    BoxAnswers().push_back(ID::YES);
    saveAnswer.clear();
    EXPECT_FALSE(DrawWin->close());
    EXPECT_EQ(saveAsked, 1);
    EXPECT_TRUE(DrawWin->isVisible());
}

// The flags join two things: the low bits give the kind of message, 0x10 error, 0x30 warning, 0x40
// information, and the higher bits the reference, 0x10000 a branch, 0x20000 a node. With both
// reference bits set, as in 0x30000, the branch wins.
struct LogCase {
    const char* name;
    int flags;
    int number;
    const char* line;
    QRgb colour;
};
// The case's name, not its bytes, in the test log.
void PrintTo(const LogCase& c, std::ostream* os) {
    *os << c.name;
}

// Formatting and colouring need no window, so this runs without the window fixture.
class LogLine : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogLine, HasItsKindAndReference) {
    const LogCase& c = GetParam();
    const QString line = FormatLogLine(QStringLiteral("текст"), c.flags, c.number);
    EXPECT_EQ(line, QString::fromUtf8(c.line));
    // The colour is found from the finished text alone, so the prefix written by FormatLogLine
    // must be one that LogLineColor recognises.
    EXPECT_EQ(LogLineColor(line).rgb(), c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LogLine,
    ::testing::Values(LogCase{"BranchError", 0x10 | 0x10000, 12, "E: B;12: текст", qRgb(200, 0, 0)},
                      LogCase{"NodeWarning", 0x30 | 0x20000, 7, "W: N;7: текст", qRgb(160, 100, 0)},
                      LogCase{"Info", 0x40, 0, "I: текст", qRgb(0, 0, 180)},
                      LogCase{"Plain", 0, 0, "текст", qRgb(0, 0, 0)},
                      LogCase{"BranchBeforeNode", 0x30000, 3, "B;3: текст", qRgb(0, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogReference, ParsesOnlyAReferenceWithANumber) {
    QChar kind;
    int32_t number = 0;
    EXPECT_TRUE(ParseLogReference(QStringLiteral("E: B;12: нет узла"), kind, number));
    EXPECT_EQ(kind, QLatin1Char('B'));
    EXPECT_EQ(number, 12);
    // Spaces around the number are accepted and the kind prefix may be missing, while "x7" below
    // is refused because it is no number.
    EXPECT_TRUE(ParseLogReference(QStringLiteral("N; 7 : x"), kind, number));
    EXPECT_EQ(number, 7);
    EXPECT_FALSE(ParseLogReference(QStringLiteral("W: без ссылки"), kind, number));
    EXPECT_FALSE(ParseLogReference(QStringLiteral("W: N;x7: не число"), kind, number));
    EXPECT_FALSE(ParseLogReference(QString(), kind, number));
}

TEST_F(SchemeWindowTest, BranchLogLineSelectsItsRowAndDoubleClickShowsTheBranch) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    const int number = firstBranchNumber(Doc());
    ASSERT_GT(number, 0);
    // Emptied so that the lines logged here have the indexes 0, 1 and 2.
    ClearLog();
    BoxCalls().clear();
    LogMessageCallback(QStringLiteral("нет данных"), 0x10 | 0x10000, number);
    QListWidget* list = DrawWin->lbLogger;
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("E: B;%1: нет данных").arg(number));
    EXPECT_EQ(list->item(0)->foreground().color(), QColor(200, 0, 0));
    // Logging a message about a branch also moves the data grid to that branch's row, without any
    // click.
    EXPECT_EQ(NetworkTables().TablData.Row(), FindBranchRow(number));

    // The selection is dropped first, so the branch found afterwards can only have been selected
    // by the double click.
    Doc().Select(-1);
    list->setCurrentRow(0);
    // The signal is sent directly, which runs the handler without having to work out mouse
    // positions in the list.
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(GetBranchNumberOfFigure(GetSelectedFigureIndex()), number);

    // A line without a reference leaves the selection alone.
    Doc().Select(-1);
    LogMessageCallback(QStringLiteral("просто текст"), 0x30, 0);
    list->setCurrentRow(1);
    emit list->itemDoubleClicked(list->item(1));
    EXPECT_EQ(GetSelectedFigureIndex(), -1);
    EXPECT_TRUE(BoxCalls().empty());

    // The box flag shows the message after logging it.
    LogMessageCallback(QStringLiteral("важно"), 0x1000000 | 0x30, 0);
    ASSERT_EQ(BoxCalls().size(), 1u);
    EXPECT_EQ(BoxCalls()[0].Text, QStringLiteral("важно"));
    EXPECT_EQ(BoxCalls()[0].Flags & MB::ICONMASK, MB::ICONWARNING);
    EXPECT_EQ(list->count(), 3);
}

TEST_F(SchemeWindowTest, NormalRunComputesTheExampleAndPutsFlowsOnTheScheme) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    // Cleared beforehand, so the mark found after the run must have been set by the run itself.
    DrawWin->SetChecked(QStringLiteral("miNormVozd"), false);
    DrawWin->Item(QStringLiteral("btnExtCalc"))->trigger();
    EXPECT_EQ(DrawWin->PanelSost->text(), QStringLiteral("Нормальное воздухораспределение"));
    EXPECT_TRUE(DrawWin->Checked(QStringLiteral("miNormVozd")));
    int flows = 0;
    for (int i = 0; i < Doc().Count(); ++i)
        if (const TGBranch* b = Doc().BranchAt(i); b && b->Number > 0 && b->ActualFlow != 0)
            ++flows;
    EXPECT_GT(flows, 10);
    const TAStringGrid& data = NetworkTables().TablData;
    EXPECT_FALSE(data.Cells(dcFlowNormal, kHeaderRows).trimmed().isEmpty());

    // The computed flow of a branch is on its figure, for the data boxes.
    const TGBranch* b = nullptr;
    for (int i = 0; i < Doc().Count() && !b; ++i)
        if (const TGBranch* c = Doc().BranchAt(i); c && c->Number > 0 && c->ActualFlow != 0)
            b = c;
    ASSERT_NE(b, nullptr);
    const int row = FindBranchRow(b->Number);
    ASSERT_GE(row, 0);
    // The figure shows the very text of the table cell, so box and table cannot differ in
    // rounding.
    EXPECT_EQ(b->DataBox.Texts[0], data.Cells(dcFlowNormal, row));

    // The wheel zooms in around the cursor, so the labels can be read.
    DrawWin->resize(1000, 700);
    ZoomToFit();
    const double scale = Doc().Scale;
    const QPointF at(200, 200);
    // Three notches of 120 forward, with the cursor at 200, 200 in the paint box. The event needs
    // the same point in screen coordinates too, hence mapToGlobal.
    QWheelEvent wheel(at, DrawWin->PaintBox1->mapToGlobal(at), QPoint(), QPoint(0, 3 * 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(DrawWin->PaintBox1, &wheel);
    // A lower bound and not the exact factor: 1.3 over three notches is about 1.09 for each.
    EXPECT_GT(Doc().Scale, scale * 1.3);
}

TEST_F(SchemeWindowTest, NewNodeNumbersJoinTheNodeTableOnce) {
    TAStringGrid& g = NetworkTables().TablDavl;
    const int rows = g.RowCount();
    OnSchemeNodeChanged(4711);
    EXPECT_EQ(g.RowCount(), rows + 1);
    // The new row is appended, so its index equals the former row count.
    EXPECT_EQ(g.Cells(ncNumber, rows), QStringLiteral("4711"));
    // The cell now has spaces around the number, as a user might type it. It must still be
    // recognised as node 4711, or a second row would be added.
    g.SetCells(ncNumber, rows, QStringLiteral(" 4711 "));
    OnSchemeNodeChanged(4711);
    EXPECT_EQ(g.RowCount(), rows + 1);
}

TEST_F(SchemeWindowTest, SecondCreateMakesNoSecondWindow) {
    TDrawWin* first = DrawWin;
    // The second call also reports 0, and the pointer shows that the first window was kept and not
    // replaced.
    EXPECT_EQ(CreateMainWindow(), 0);
    EXPECT_EQ(DrawWin, first);
}
