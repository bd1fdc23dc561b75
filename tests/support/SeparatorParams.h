#pragma once
// Window tests run once with each decimal separator a user may have, and
// the pictures a developer looks at.

#include <QChar>
#include <QDir>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vztest {

inline auto BothSeparators() {
    return ::testing::Values(QLatin1Char('.'), QLatin1Char(','));
}

inline std::string SeparatorName(QChar separator) {
    return separator == QLatin1Char(',') ? "comma" : "point";
}

// Names the instances "point" and "comma".
struct SeparatorParamName {
    std::string operator()(const ::testing::TestParamInfo<QChar>& info) const {
        return SeparatorName(info.param);
    }
};

// Saves the widget's picture as <name>_<separator>.png into the folder that
// VZ_GRAB_DIR names, when it names one.
inline void GrabWhenAsked(QWidget* widget, const QString& name, QChar separator) {
    if (const char* out = std::getenv("VZ_GRAB_DIR"))
        widget->grab().save(QDir(QString::fromLocal8Bit(out))
                                .filePath(name + QLatin1Char('_') +
                                          QString::fromStdString(SeparatorName(separator)) +
                                          QStringLiteral(".png")));
}

} // namespace vztest
