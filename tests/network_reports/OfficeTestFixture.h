#pragma once
// A run folder of its own for the Office reports of a test, with the opener
// and the messages recorded instead of reaching the desktop.

#include "NetworkTables.h"
#include "ReportFiles.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class OfficeReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetReportRunFolder(dir.filePath(QStringLiteral("run")));
        opened.clear();
        messages.clear();
        DocumentOpener = [this](const QString& f) {
            opened << f;
            return true;
        };
        MessageCallback = [this](const QString& t) { messages << t; };
    }
    void TearDown() override {
        MessageCallback = nullptr;
        DocumentOpener = OpenWithDesktop;
        SetReportRunFolder(QString());
    }
    QStringList written() const {
        return QDir(dir.filePath(QStringLiteral("run"))).entryList(QDir::Files);
    }
    QTemporaryDir dir;
    QStringList opened;
    QStringList messages;
};
