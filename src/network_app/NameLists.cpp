/*
 * Defines the constant word lists that turn small kind and class codes into Russian text for
 * display. A list's order is its meaning: a text is known only by its position, so an entry
 * inserted or moved shifts what the later positions show. The lists are built during static
 * initialisation, so another source file's static initialiser cannot count on them being filled.
 */
#include "NameLists.h"

const QStringList NodeKindNames = {QStringLiteral("Узел"), QStringLiteral("Узел поверхности")};
const QStringList LabelSideNames = {QStringLiteral("Справа"), QStringLiteral("Слева"),
                                    QStringLiteral("Сверху"), QStringLiteral("Снизу")};
const QStringList SignKindNames = {QStringLiteral("Картинка"),  QStringLiteral("ВГП"),
                                   QStringLiteral("ВМП"),       QStringLiteral("Сланцевый заслон"),
                                   QStringLiteral("Перемычка"), QStringLiteral("Вент.дверь"),
                                   QStringLiteral("Датчик")};
// Runs parallel to SignKindNames, seven entries in the same order; only the first text differs, so
// a new kind has to go into both lists at the same position.
const QStringList SignKindShortNames = {
    QStringLiteral("УО"),        QStringLiteral("ВГП"),
    QStringLiteral("ВМП"),       QStringLiteral("Сланцевый заслон"),
    QStringLiteral("Перемычка"), QStringLiteral("Вент.дверь"),
    QStringLiteral("Датчик")};
const QString DefaultStyleName = QStringLiteral("По умолчанию");
// The leading blank and the letters а to д sort in the order written here.
const QStringList AccidentKindNames = {
    QStringLiteral(" Пожар"),        QStringLiteral("а Взрыв"),
    QStringLiteral("б Пожар-Взрыв"), QStringLiteral("в Выброс угля"),
    QStringLiteral("г Прорыв воды"), QStringLiteral("д Другое")};
const QStringList AirBalanceClassNames = {QStringLiteral("В баланс не включается"),
                                          QStringLiteral("Производительность ВГП"),
                                          QStringLiteral("Внешние утечки"),
                                          QStringLiteral("Поступающее в шахту"),
                                          QStringLiteral("Выемочные участки"),
                                          QStringLiteral("Тупиковые выработки"),
                                          QStringLiteral("Поддерживаемые выработки"),
                                          QStringLiteral("Внутренние утечки"),
                                          QStringLiteral("Камеры")};
