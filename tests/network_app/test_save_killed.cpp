// A save of the example mine killed at a random moment leaves at the path
// either the old or the new scheme, whole: never a cut or empty file. What
// the killed saves leave beside it goes at the next save.

#include "AAtomicFile.h"
#include "GSchemeFile.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

TEST(SaveKilled, TheFileAtThePathIsAlwaysOneWholeVersion) {
    TGCollFigure current;
    TSchemeReadResult read;
    std::unique_ptr<TGCollFigure> doc =
        LoadSchemeFile(QString::fromUtf8(VZ_EXAMPLE_MINE_FILE), current, 0, {}, read);
    ASSERT_TRUE(doc);
    // Two versions of the same scheme that differ in their bytes.
    const QByteArray a = WriteSchemeBytes(*doc, read.TablesText, read.LegendText);
    const QByteArray b = WriteSchemeBytes(*doc, read.TablesText, read.LegendText, 27);
    ASSERT_NE(a, b);

    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("Пример.grh"));
    ASSERT_TRUE(WriteFileAtomically(path, a));
    QRandomGenerator rng(20261214);
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned i = 0;; ++i)
                WriteFileAtomically(path, (i & 1) ? a : b);
        }
        ::usleep(rng.bounded(1000u, 30000u));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const QByteArray now = vztest::ReadAll(path);
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
        TSchemeReadResult back;
        EXPECT_TRUE(LoadSchemeFile(path, current, 0, {}, back)) << back.Error.toStdString();
        // The killed save's temporary file at most: the earlier ones went at
        // the saves that followed them.
        EXPECT_LE(QDir(tmp.path()).entryList(QDir::Files).size(), 2) << "round " << round;
    }
    ASSERT_TRUE(WriteFileAtomically(path, a));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{QStringLiteral("Пример.grh")});
}
