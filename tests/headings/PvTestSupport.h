#pragma once
// Shared set-up of the heading calculation tests: the protocol at level 3,
// the messages collected, the decimal separator of the test's parameter.

#include "AUtils.h"
#include "VentPvProtocol.h"
#include "VentPvTypes.h"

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

// The heading that the text and Word report tests print: a single conveyor
// drift of 600 m with a duct of 0.8 m.
inline void SetConveyorHeading(TPvID& id) {
    id.Name = QStringLiteral("Конвейерный штрек");
    id.Spv = 0;
    id.Mpv = 0;
    id.Ppv = 1;
    id.H = 650;
    id.Lp = 600;
    id.Lpt = 600;
    id.S = 12.5;
    id.Sug = 10.2;
    id.Mp = 1.2;
    id.Gama = 1.35;
    id.Vg = 30.5;
    id.Prm = 0;
    id.XIn = 8;
    id.X = 7.2;
    id.X0 = 2.6;
    id.Kdeg = 0.4;
    id.Vp = 5;
    id.J = 0.3;
    id.Nl = 8;
    id.Dtr = 0.8;
    id.Vmin = 0.25;
    id.C = 1;
    id.C0 = 0.05;
    id.T = 30;
    id.N90 = 2;
    id.Bc = 20;
}

#define PV_INSTANTIATE(Suite)                                                                      \
    INSTANTIATE_TEST_SUITE_P(BothSeparators, Suite,                                                \
                             ::testing::Values(QLatin1Char('.'), QLatin1Char(',')),                \
                             [](const auto& info) {                                                \
                                 return info.param == QLatin1Char('.') ? std::string("point")      \
                                                                       : std::string("comma");     \
                             })
