#include "editor/presets/TimeTexts.h"

#include <QRegularExpression>

namespace orvane::ui::library {

namespace {

// The locale's long time format without its time zone: hours, minutes and seconds.
QString timeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*\\(?t+\\)?")));
    return format.trimmed();
}

// Qt has no medium date style: the long one without the weekday and with the month's
// short name comes closest (14 Dec 2025, Dec 14, 2025).
QString mediumDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
    format.replace(QRegularExpression(QStringLiteral("M{4}")), QStringLiteral("MMM"));
    return format.trimmed();
}

}  // namespace

QDateTime localTimeOf(const QString& iso) {
    const QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return time.isValid() ? time.toLocalTime() : QDateTime();
}

QString timeWithSeconds(const QDateTime& time, const QLocale& locale) {
    return locale.toString(time, timeFormat(locale));
}

QString mediumDateTime(const QDateTime& time, const QLocale& locale) {
    if (!time.isValid()) return {};
    return locale.toString(time, mediumDateFormat(locale)) + QStringLiteral(", ") + timeWithSeconds(time, locale);
}

}  // namespace orvane::ui::library
