#pragma once
// Shared set-up of the heading calculation tests: the protocol at level 3,
// the messages collected, the decimal separator of the test's parameter.

#include "AUtils.h"
#include "VentPvProtocol.h"

#include <QStringList>

#include <gtest/gtest.h>

class PvCalcTest : public ::testing::TestWithParam<QChar> {
protected:
    void SetUp() override {
        Utils_SetDecimalSeparator(GetParam());
        ClearPvProtocol();
        SetPvProtocolLevel(3);
        m_messages = std::make_unique<TPvMessageCollector>();
    }
    void TearDown() override {
        m_messages.reset();
        Utils_SetDecimalSeparator(QChar());
        ClearPvProtocol();
        SetPvProtocolLevel(0);
    }
    // The text with every point turned into the test's decimal separator.
    static QString sep(const QString& text) {
        QString s = text;
        return s.replace(QLatin1Char('.'), GetParam());
    }
    const QStringList& lines() const { return PvProtocolLines(); }
    bool hasLine(const QString& text) const { return lines().contains(text); }
    int countLinesStarting(const QString& prefix) const {
        int n = 0;
        for (const QString& l : lines())
            if (l.startsWith(prefix))
                ++n;
        return n;
    }
    const QStringList& messages() const { return m_messages->Messages(); }

    std::unique_ptr<TPvMessageCollector> m_messages;
};

#define PV_INSTANTIATE(Suite)                                                                      \
    INSTANTIATE_TEST_SUITE_P(BothSeparators, Suite,                                                \
                             ::testing::Values(QLatin1Char('.'), QLatin1Char(',')),                \
                             [](const auto& info) {                                                \
                                 return info.param == QLatin1Char('.') ? std::string("point")      \
                                                                       : std::string("comma");     \
                             })
