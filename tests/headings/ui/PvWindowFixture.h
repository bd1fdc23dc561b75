#pragma once
// The heading window made as the module makes it, with the message boxes
// and file dialogs answered by the test and the command line empty.

#include "AReportDocs.h"
#include "AStringGrid.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUtils.h"
#include "AWideString.h"
#include "VentPvApp.h"
#include "fPvMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <deque>
#include <gtest/gtest.h>

struct TPvBox {
    QString text;
    QString caption;
    int flags;
};

inline std::vector<TPvBox>& PvBoxes() {
    static std::vector<TPvBox> boxes;
    return boxes;
}
// Answers of the next message boxes; OK when none is queued.
inline std::deque<int>& PvAnswers() {
    static std::deque<int> answers;
    return answers;
}

inline int32_t PvRecordBox(const AWideChar* text, const AWideChar* caption, int32_t flags) {
    PvBoxes().push_back({AWideToQString(text), AWideToQString(caption), flags});
    if (PvAnswers().empty())
        return ID::OK;
    const int a = PvAnswers().front();
    PvAnswers().pop_front();
    return a;
}

inline QString PvFixture(const QString& name) {
    return QStringLiteral(VZ_HEADINGS_FIXTURES "/") + name;
}

// The file as a version that kept only the first 17 fields of each R line
// (of the results only some) would have written it: a copy beside it.
inline QString PvAsWrittenBefore(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    for (QByteArray& l : lines) {
        if (!l.startsWith("R;"))
            continue;
        int at = 1; // the separator after the tag
        for (int i = 0; i < 17 && at >= 0; ++i)
            at = l.indexOf(';', at + 1);
        if (at >= 0)
            l = l.left(at + 1) + "\r";
    }
    const QString to =
        QFileInfo(file).dir().filePath(QStringLiteral("before_") + QFileInfo(file).fileName());
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(lines.join('\n'));
    return to;
}

class PvWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        PvBoxes().clear();
        PvAnswers().clear();
        SetMessageBoxProc(PvRecordBox);
        SetDataDir(QStringLiteral(VZ_DATA_DIR));
        params.clear();
        PvParamSource() = [this](int i) {
            return i >= 1 && i <= params.size() ? params.at(i - 1) : QString();
        };
        PvFileDialogs().Open = [this](const QString&) {
            ++openAsked;
            return openAnswer;
        };
        PvFileDialogs().Save = [this](const QString&, const QString&) {
            ++saveAsked;
            return saveAnswer;
        };
        PvRegistryRoot = QStringLiteral("Software\\Vezodozadiz\\1.8\\Pv\\");
        CreatePvForms();
        w = PvMainForm;
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        if (PvMainForm)
            PvMainForm->PvModified = false;
        FreePvForms();
        SetMessageBoxProc(nullptr);
        Utils_SetDecimalSeparator(QChar());
    }

    QString copyFixture(const QString& name) {
        const QString to = dir.filePath(name);
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(PvFixture(name), to));
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }
    // Types the text into the edit as the user does.
    void type(const QString& control, const QString& text) {
        TPvEdit* e = w->Edit(control);
        ASSERT_NE(e, nullptr) << control.toStdString();
        e->clear();
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(e, &press);
        }
    }
    void select(int row) { w->List().SetCurrent(0, row); }
    int boxesWith(const QString& text) const {
        int n = 0;
        for (const TPvBox& b : PvBoxes())
            if (b.text == text)
                ++n;
        return n;
    }

    QTemporaryDir dir;
    QStringList params;
    TPvMainForm* w = nullptr;
    QString openAnswer, saveAnswer;
    int openAsked = 0, saveAsked = 0;
};

// The window with its Word reports written into a folder of the test and
// listed in `opened` instead of being opened.
class PvWordWindowTest : public PvWindowTest {
protected:
    void SetUp() override {
        PvWindowTest::SetUp();
        SetReportRunFolder(dir.filePath(QStringLiteral("run")));
        DocumentOpener = [this](const QString& file) {
            opened << file;
            return true;
        };
    }
    void TearDown() override {
        DocumentOpener = OpenWithDesktop;
        SetReportRunFolder(QString());
        PvWindowTest::TearDown();
    }
    void trigger(const char* item) { w->MenuItem(QString::fromLatin1(item))->trigger(); }

    QStringList opened;
};
