#pragma once
// Constant name lists that the scheme window, its property grid and the
// data window show.

#include <QString>
#include <QStringList>

extern const QStringList NodeKindNames;
extern const QStringList LabelSideNames;
extern const QStringList SignKindNames;
extern const QStringList SignKindShortNames;
extern const QString DefaultStyleName;
extern const QStringList AccidentKindNames;
extern const QStringList AirBalanceClassNames;
