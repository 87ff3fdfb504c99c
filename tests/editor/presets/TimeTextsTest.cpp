/*
 * Checks the date and time texts against fixed British and American strings, with the locale
 * passed in so that the machine's own settings do not decide the result.
 */
#include "editor/presets/TimeTexts.h"

#include <gtest/gtest.h>

namespace orvane::ui::library {
namespace {

TEST(TimeTexts, MediumDateAndTimeWithSecondsInTheGivenLocale) {
    const QDateTime time(QDate(2025, 12, 14), QTime(16, 59, 0));
    struct Case {
        const char* locale;
        const char* medium;
        const char* time;
    } cases[] = {
        {"en_GB", "14 Dec 2025, 16:59:00", "16:59:00"},
        {"en_US", "Dec 14, 2025, 4:59:00 PM", "4:59:00 PM"},
    };
    for (const Case& c : cases) {
        const QLocale locale{QString::fromLatin1(c.locale)};
        // Newer locale data puts a narrow no-break space before PM.
        const auto plain = [](QString text) { return text.replace(QChar(0x202f), QLatin1Char(' ')).toStdString(); };
        EXPECT_EQ(plain(mediumDateTime(time, locale)), c.medium) << c.locale;
        EXPECT_EQ(plain(timeWithSeconds(time, locale)), c.time) << c.locale;
    }
    // Text that is no time must pass through both calls and come out as an empty string, not as a
    // made-up date.
    EXPECT_EQ(mediumDateTime(localTimeOf(QStringLiteral("not a time"))), QString());
}

}  // namespace
}  // namespace orvane::ui::library
