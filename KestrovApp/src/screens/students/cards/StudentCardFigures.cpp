#include "screens/students/cards/StudentCardFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemPalette.h"
#include "text/CheckedNumber.h"
#include "text/NumberText.h"

#include <QColor>

#include <cmath>
#include <limits>

namespace kestrov {

using namespace Qt::StringLiterals;

namespace StudentCardFigures {

QString activity(const FSUserAggregate& user)
{
    if (user.gpuMemoryGB > 0 || user.trainingProcessCount >= 1)
        return u"Active research workload"_s;
    if (user.processCount > 0)
        return u"Logged in or background work"_s;
    if (user.loginCount > 0)
        return u"Recent login only"_s;
    return u"No visible activity"_s;
}

StudentRosterFigures roster(const FSUserAggregate& user)
{
    StudentRosterFigures figures;
    figures.username = user.username;
    figures.activity = activity(user);
    figures.avatarTint = user.connectionTint();
    figures.avatarSymbol = user.connectionSymbol();
    if (user.isStillLoggedIn())
        figures.statusDot = SystemPalette::green;
    else if (user.processCount >= 1)
        figures.statusDot = SystemPalette::yellow;
    if (user.gpuMemoryGB > 0)
        figures.chips.append({fixedDecimalText(user.gpuMemoryGB, 1) + u"GB"_s, u"VRAM"_s, SystemPalette::purple});
    if (user.cpuPercent > 0)
        figures.chips.append({fixedDecimalText(user.cpuPercent, 0) + u'%', u"CPU"_s, SystemPalette::orange});
    if (user.memoryGB > 0)
        figures.chips.append({fixedDecimalText(user.memoryGB, 1) + u"GB"_s, u"RAM"_s, SystemPalette::cyan});
    if (user.trainingProcessCount >= 1) {
        figures.jobs
            = QString::number(user.trainingProcessCount) + (user.trainingProcessCount == 1 ? u" job"_s : u" jobs"_s);
    }
    figures.lastSeen = user.lastLogin.value_or(ODFmt::dash.toString());
    return figures;
}

std::optional<InequityBand> band(double inequity)
{
    if (!(inequity > 0))
        return std::nullopt;
    const QString text = u"Inequity: "_s + fixedDecimalText(inequity * 100, 0) + u'%';
    if (inequity > 0.4)
        return InequityBand{SystemPalette::orange, u"exclamationmark.triangle.fill"_s,
                            u"Significant imbalance — one user dominates GPU allocation."_s, text};
    if (inequity > 0.2)
        return InequityBand{SystemPalette::yellow, u"chart.bar.fill"_s,
                            u"Moderate imbalance — allocation is uneven but within tolerance."_s, text};
    return InequityBand{SystemPalette::green, u"checkmark.seal.fill"_s, u"Distribution is roughly equitable."_s, text};
}

FairShareLeaderboardFigures
leaderboard(const FairnessMetrics& metrics, const QList<FairShareEntry>& entries, const QDateTime& now)
{
    FairShareLeaderboardFigures figures;
    figures.ranked = !metrics.ranked.isEmpty();
    if (!figures.ranked)
        return figures;
    figures.banner = band(metrics.inequityScore);
    const OrivTheme& theme = OrivTheme::velmarDanth();
    const double maxHours = metrics.ranked.first().gpuHours7d;
    for (qsizetype i = 0; i < metrics.ranked.size(); ++i) {
        const FairnessMetrics::Ranked& ranked = metrics.ranked[i];
        FairShareBarFigures bar;
        bar.rank = int(i + 1);
        bar.username = ranked.username;
        bar.gpuHours7d = ranked.gpuHours7d;
        bar.totalHours = ranked.totalHours;
        bar.equalShare = metrics.equalShareHours;
        bar.maxHours = maxHours;
        bar.overShare = ranked.gpuHours7d > 1.25 * metrics.equalShareHours;
        bar.fraction = maxHours > 0 ? ranked.gpuHours7d / maxHours : 0;
        if (maxHours > 0) {
            const double r = metrics.equalShareHours / maxHours;
            if (r > 0 && r <= 1)
                bar.marker = r;
        }
        bar.rankText = u"#"_s + QString::number(bar.rank);
        bar.rankColor = bar.rank == 1 ? SystemPalette::purple : theme.palette.inkTertiary;
        bar.hoursText = fixedDecimalText(ranked.gpuHours7d, 2) + u'h';
        QColor fill = bar.overShare ? SystemPalette::orange : SystemPalette::purple;
        fill.setAlphaF(bar.overShare ? 0.85f : 0.8f);
        bar.barColor = fill;
        bar.hoursColor = bar.overShare ? SystemPalette::orange : theme.palette.inkSecondary;
        figures.bars.append(bar);
    }
    if (!entries.isEmpty())
        figures.updated = u"Updated "_s + relativeDateString(entries.first().lastObservedAt, now);
    return figures;
}

} // namespace StudentCardFigures

qreal FairShareBarFigures::barWidth(qreal width) const
{
    return std::max<qreal>(width * fraction, 2);
}

QString relativeDateString(const QDateTime& date, const QDateTime& now)
{
    const double s = double(now.msecsTo(date)) / 1000.0;
    const auto count
        = [](double value) { return QString::number(checkedInt64(value, std::numeric_limits<qint64>::max())); };
    if (s > -60)
        return u"just now"_s;
    if (s > -3600)
        return count(s / -60) + u"m ago"_s;
    if (s > -86400)
        return count(s / -3600) + u"h ago"_s;
    return count(s / -86400) + u"d ago"_s;
}

} // namespace kestrov
