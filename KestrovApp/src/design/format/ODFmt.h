#pragma once

#include "design/tokens/ODGradient.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// The short texts every screen shows for durations, ages, shares, sizes and times, so one quantity reads the same
// everywhere: 3d 4h, 12 min ago, 1.5 GB. Figures are written in the C locale; a figure that is no finite number
// reads "—" and never reaches an integer conversion.
namespace ODFmt {

inline constexpr QStringView dash = u"—";

// 3d 4h, 5h 7m, 42m; anything under a minute, negatives included, reads 0m.
QString uptime(double seconds);
// 59s ago, 12 min ago, 3h ago, 2d ago, counted from `now`; a date in the future reads 0s ago.
QString ago(const QDateTime& date, const QDateTime& now);
QString ago(const QDateTime& date);
// The share (0 to 100) rounded half away from zero, at most 999, without a percent sign; 0 or less reads 0.
QString percent(double share);
// 512 B, 2 KB, 3.5 MB, 1.5 GB, in units of 1024.
QString bytes(qint64 count);
// 45m, 2h 5m; absent, zero or negative reads "—", anything under two minutes 1m.
QString eta(std::optional<double> seconds);
// The time of day with seconds (15:04:09) and the short date with the time (Dec 12, 15:04), in the user's
// locale and time zone.
QString clock(const QDateTime& date);
QString dayClock(const QDateTime& date);
// One or two upper-case characters: the first of the first two parts of the name cut at ".", "_", " " and "-"
// (jane.doe gives JD), else the name's own first character.
QString initials(const QString& name);
// One of six two-colour gradients, top-leading to bottom-trailing, picked by the name's hash; a name keeps its
// gradient for the life of the process.
ODGradient avatarGradient(const QString& name);
// The series scaled to 0...1 between its smallest and largest value; a flat series sits at 0.5. Values that are
// no finite number stay out of the scale and come back as NaN, so a chart leaves a gap there.
QList<double> normalized(const QList<double>& values);

} // namespace ODFmt

} // namespace kestrov
