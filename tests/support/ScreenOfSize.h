#pragma once
// A test that needs a screen of a given size runs again in a child process
// of the same executable whose one (offscreen) screen has that size: the
// platform takes its screens at start-up only, so each size is a process of
// its own. The child finds the size it was started for in ScreenUnderTest()
// and does nothing (skips) when started directly.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vztest {

inline constexpr const char* kScreenUnderTestVar = "VZ_SCREEN_UNDER_TEST";

// The screen size this process was started for by RunOnScreenOfSize; an
// invalid size when it was not.
inline QSize ScreenUnderTest() {
    const QStringList parts = qEnvironmentVariable(kScreenUnderTestVar).split(QLatin1Char('x'));
    if (parts.size() != 2)
        return QSize();
    return QSize(parts[0].toInt(), parts[1].toInt());
}

struct TScreenRun {
    bool Passed = false;
    QString Output; // what the child wrote, for the failure message
};

// Runs the test `test` ("Suite.Name") of this executable on a screen of
// `size`; passed when the child ran that one test and it passed.
inline TScreenRun RunOnScreenOfSize(const QString& test, const QSize& size) {
    TScreenRun run;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        run.Output = QStringLiteral("no temporary folder");
        return run;
    }
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    {
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly)) {
            run.Output = QStringLiteral("cannot write ") + config;
            return run;
        }
        f.write(QStringLiteral("{\"screens\":[{\"name\":\"test\",\"x\":0,\"y\":0,\"width\":%1,"
                               "\"height\":%2,\"logicalDpi\":96,\"logicalBaseDpi\":96,"
                               "\"dpr\":1}]}")
                    .arg(size.width())
                    .arg(size.height())
                    .toUtf8());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QString::fromLatin1(kScreenUnderTestVar),
               QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + test});
    if (!child.waitForStarted(30000) || !child.waitForFinished(240000)) {
        child.kill();
        child.waitForFinished();
        run.Output = QStringLiteral("the child did not finish\n") +
                     QString::fromLocal8Bit(child.readAll());
        return run;
    }
    run.Output = QString::fromLocal8Bit(child.readAll());
    run.Passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                 run.Output.contains(QStringLiteral("[  PASSED  ] 1 test")) &&
                 !run.Output.contains(QStringLiteral("[  SKIPPED ]"));
    return run;
}

} // namespace vztest
