// A number typed into a field: an empty text let pass where the field may
// stay empty, and the quantity's unit named in the refusal.
#include "ANumberField.h"

#include <gtest/gtest.h>

namespace {

// An empty text, or one of blanks and a tab, passes with value 0 or is refused, depending on
// emptyAllowed alone. The flag does not loosen the checks on typed text: a typed "0" is refused by
// the range 300 to 1500, although an empty text gives 0 as well. "1e400" is beyond a double and is
// reported as no number, not as out of range.
TEST(NumberField, AnEmptyTextPassesOnlyWhereAllowed) {
    const TNumberRange range = TNumberRange::Between(300, 1500);
    struct TCase {
        const char* text;
        bool emptyAllowed;
        bool ok;
        double value;
        const char* message;
    } cases[] = {
        {"", true, true, 0, ""},
        {" \t ", true, true, 0, ""},
        {"", false, false, 0, "Поле \"P\" не заполнено. Введите число."},
        {" \t ", false, false, 0, "Поле \"P\" не заполнено. Введите число."},
        // Anything typed is read as ever.
        {" 748 ", true, true, 748, ""},
        {"abc", true, false, 0, "Поле \"P\": \"abc\" не является числом. Введите число."},
        {"1e400", true, false, 0, "Поле \"P\": \"1e400\" не является числом. Введите число."},
        {"0", true, false, 0, "Поле \"P\": значение 0 недопустимо. Введите число от 300 до 1500."},
    };
    for (const TCase& c : cases) {
        // No case expects either start value, so a call that left value or message untouched would
        // fail. A pass must clear the old message and a refusal must set value to 0.
        double value = -1;
        QString message = QStringLiteral("old");
        EXPECT_EQ(ReadNumberField(QStringLiteral("P"), QString::fromUtf8(c.text), range, value,
                                  message, c.emptyAllowed),
                  c.ok)
            << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(message.toStdString(), std::string(c.message)) << c.text;
    }
}

TEST(NumberField, TheUnitFollowsTheAllowedValues) {
    TNumberRange pressure = TNumberRange::Between(300, 1500);
    pressure.Unit = QStringLiteral("мм рт. ст.");
    TNumberRange length = TNumberRange::NotNegative();
    length.Unit = QStringLiteral("м");
    // Without limits there is no number for the unit to follow, so the text leaves it out.
    TNumberRange any;
    any.Unit = QStringLiteral("м");
    EXPECT_EQ(pressure.Text().toStdString(), "от 300 до 1500 мм рт. ст.");
    EXPECT_EQ(length.Text().toStdString(), "не меньше 0 м");
    EXPECT_EQ(any.Text().toStdString(), "любое конечное число");
    EXPECT_EQ(TNumberRange::Positive().Text().toStdString(), "больше 0");

    double value = -1;
    QString message;
    // 1e300 still fits a double, so it is the range that refuses it, and the unit arrives with the
    // range text.
    EXPECT_FALSE(
        ReadNumberField(QStringLiteral("P"), QStringLiteral("1e300"), pressure, value, message));
    EXPECT_EQ(message.toStdString(),
              "Поле \"P\": значение 1e300 недопустимо. Введите число от 300 до 1500 мм рт. ст.");
}

} // namespace
