#pragma once

// Times as the operator's locale shows them in the library.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace orvane::ui::library {

// An ISO 8601 time in the local time zone; invalid when unreadable.
QDateTime localTimeOf(const QString& iso);
// Hours, minutes and seconds in the locale's time format, as 14:03:27 or 2:03:27 PM.
QString timeWithSeconds(const QDateTime& time, const QLocale& locale = QLocale());
// The medium date style and the time with seconds, as 14 Dec 2025, 16:59:00; empty when
// the time is invalid.
QString mediumDateTime(const QDateTime& time, const QLocale& locale = QLocale());

}  // namespace orvane::ui::library
