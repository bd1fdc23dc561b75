#pragma once
// What the face calculation tests share: a fixture with a decimal comma, an
// empty protocol, basin 5 and the module's messages collected, and readable
// failures for texts.

#include "AUtils.h"
#include "VentOzData.h"
#include "VentOzLog.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A log that keeps its lines as the face window shows them.
struct OzTestLog : IOzLog {
    QStringList lines;
    void AddToLog(const QString& t) override { lines << t; }
    int AddError(const QString& t, int) override {
        lines << QStringLiteral("Error: ") + t;
        return 0;
    }
    int AddWarning(const QString& t, int) override {
        lines << QStringLiteral("Warning: ") + t;
        return 0;
    }
};

class OzCalcTest : public ::testing::Test {
protected:
    void SetUp() override {
        Utils_SetDecimalSeparator(QLatin1Char(','));
        OzData().OzProtocol.clear();
        OzData().OzConfig = TOzConfig{};
        OzData().OzConfig.Basin = 5;
        SetOzMessageProc([this](const QString& t) { messages << t; });
    }
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        OzData().OzProtocol.clear();
        OzData().OzConfig = TOzConfig{};
        SetOzMessageProc(nullptr);
    }
    // The protocol, one entry a line.
    QStringList protocol() const {
        QStringList l = OzData().OzProtocol.split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }
    // The protocol written since the last call.
    QStringList take() {
        const QStringList l = protocol();
        OzData().OzProtocol.clear();
        return l;
    }
    bool hasLine(const QString& text) const { return protocol().contains(text); }
    int count(const QString& head) const {
        int n = 0;
        for (const QString& l : protocol())
            n += l.startsWith(head);
        return n;
    }
    bool hasLineStarting(const QString& head) const { return count(head) > 0; }

    QStringList messages;
};
