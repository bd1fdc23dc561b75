// The scheme window's side of the face module: "Расчитать очистной забой" is
// offered for a face branch only and edits the branch's comment through the
// face module's table; the button "OZ" opens the face window.
#include "SchemeWindowFixture.h"

#include "CadLog.h"
#include "VentOzApp.h"
#include "VentOzApp1.h"
#include "VentOzApp18.h"
#include "VentOzData.h"
#include "fVentOzMain.h"

#include <QAction>
#include <QImage>
#include <QListWidget>
#include <QTimer>

namespace {

// Returns the index of the first figure that shows this branch, or -1 when none does. The
// IsBranchFigure test comes first, so that only branch figures are asked for a number.
int figureOfBranch(int number) {
    for (int i = 0; i < Scene->Document->Count(); ++i)
        if (IsBranchFigure(i) && GetBranchNumberOfFigure(i) == number)
            return i;
    return -1;
}

// A table whose modal edit answers as the test says.
struct TFakeEdit {
    // All members are static because EditModal is called as a plain function without a context.
    // They keep their values from one test to the next, so set result before triggering the item.
    static inline bool result = false;
    static inline QString reply;
    static inline QString received;
    static inline int branch = 0;
    // Records what it was given, then answers. On true it frees the old string and leaves a new
    // one in its place; on false *data stays as it came.
    static bool edit(int32_t b, AWideStr* data) {
        branch = b;
        received = AWideToQString(*data);
        if (result) {
            AWideStr fresh = QStringToAWide(reply);
            AWideStr_Free(*data);
            *data = fresh;
        }
        return result;
    }
};

class FaceBranchTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        // Cleared after the open, so that a later true can only come from the edit under test.
        SchemeModified = false;
    }
    // The tests may register a table or a lambda that refers to their own locals, which are gone
    // by now. Both are unregistered here, and the face window is destroyed before the base fixture
    // takes down the rest.
    void TearDown() override {
        SetVentOzAppProcs(nullptr);
        DestroyOzWindow();
        SetOzMessageProc(nullptr);
        SchemeWindowTest::TearDown();
    }
    void select(int figure) {
        Doc().Select(figure);
        RefreshPropertyGrid();
    }
    QAction* item() const { return DrawWin->Item(QStringLiteral("miVentOZ")); }
};

TEST_F(FaceBranchTest, OfferedForAFaceBranchOnly) {
    ASSERT_NE(item(), nullptr);
    const int face = figureOfBranch(18);
    ASSERT_GE(face, 0);
    select(face);
    EXPECT_TRUE(item()->isEnabled());
    select(figureOfBranch(1));
    EXPECT_FALSE(item()->isEnabled());
}

TEST_F(FaceBranchTest, TheEditedTextGoesIntoTheComment) {
    // The braces leave the other entries of the table null; only the modal edit is provided.
    TVentOzAppProcs procs{};
    procs.EditModal = TFakeEdit::edit;
    SetVentOzAppProcs(&procs);
    const int face = figureOfBranch(21);
    select(face);
    QString before;
    ASSERT_TRUE(GetBranchComment(face, before));

    // A refused edit still receives the branch number and the present comment, but must not mark
    // the scheme as modified.
    TFakeEdit::result = false;
    item()->trigger();
    EXPECT_EQ(TFakeEdit::branch, 21);
    EXPECT_EQ(TFakeEdit::received, before);
    EXPECT_FALSE(SchemeModified);

    TFakeEdit::result = true;
    TFakeEdit::reply = QStringLiteral("N;21;Лава 2-В;300;\r\n");
    item()->trigger();
    QString after;
    ASSERT_TRUE(GetBranchComment(face, after));
    EXPECT_EQ(after, TFakeEdit::reply);
    EXPECT_TRUE(SchemeModified);

    // The same text again changes nothing.
    SchemeModified = false;
    // TFakeEdit::result is still true here, so the edit is accepted; the flag must stay clear
    // because the returned text equals the stored comment.
    item()->trigger();
    EXPECT_FALSE(SchemeModified);
}

TEST_F(FaceBranchTest, TheFaceModuleEditsABranchWithoutData) {
    SetVentOzAppProcs(VentOzApp_Procs());
    QStringList messages;
    SetOzMessageProc([&](const QString& t) { messages << t; });
    // "Лава 2-З" carries no face data (the example's face is "Лава 1-В").
    const int face = figureOfBranch(32);
    select(face);
    QString caption;
    // Armed before the trigger, because the modal edit blocks there and the timer fires inside its
    // event loop. A failed ASSERT leaves only this lambda, not the test.
    QTimer::singleShot(0, [&] {
        TOzMainForm* f = OzMainForm();
        ASSERT_NE(f, nullptr);
        caption = f->windowTitle();
        const QString shots = qEnvironmentVariable("VZ_FACE_SHOTS");
        if (!shots.isEmpty())
            f->grab().save(shots + QStringLiteral("/face_branch.png"));
        // Closing the window ends the modal edit and lets trigger() return; with nothing typed, it
        // must count as no edit.
        f->close();
    });
    item()->trigger();
    EXPECT_EQ(caption, QStringLiteral("Проветривание очистных забоев - Ветвь 32"));
    QString comment;
    ASSERT_TRUE(GetBranchComment(face, comment));
    EXPECT_TRUE(comment.isEmpty());
    EXPECT_FALSE(SchemeModified);
}

TEST_F(FaceBranchTest, ButtonOzShowsTheFaceWindow) {
    SetVentOzAppProcs(VentOzApp_Procs());
    QAction* oz = DrawWin->Item(QStringLiteral("btnPerspectivaOz"));
    ASSERT_NE(oz, nullptr);
    oz->trigger();
    ASSERT_NE(OzMainForm(), nullptr);
    EXPECT_TRUE(OzMainForm()->isVisible());
    OzMainForm()->hide();
}

} // namespace
