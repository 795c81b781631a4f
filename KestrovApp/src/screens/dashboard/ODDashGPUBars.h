#pragma once

#include "design/motion/KeyedTransition.h"
#include "design/paint/ODValueView.h"
#include "screens/dashboard/GPUConstellationFigures.h"

#include <QHash>
#include <QImage>
#include <QRegion>
#include <QRgb>

namespace kestrov {

struct ODDashGPUBarsValue {
    QList<GPUConstellationFigures::Bar> bars;
    QStringList servers; // one line per server
    bool operator==(const ODDashGPUBarsValue&) const = default;
};

// The constellation's bars, one per GPU sharing the width, all standing on one baseline, and the servers' lines
// under a hairline. A GPU that comes fades and slides in from the top while the others move aside over 0.25 s;
// a bar's height and colour follow its utilisation over 0.6 s.
class ODDashGPUBars : public ODValueView<ODDashGPUBarsValue> {
    Q_OBJECT

public:
    using Value = ODDashGPUBarsValue;

    explicit ODDashGPUBars(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // What is drawn at `now`, keyed by the bar's identity: its presence and left edge, and the utilisation shown.
    struct Shown {
        QString key;
        double presence = 1;
        double left = 0;
        double utilization = 0;
    };
    QList<Shown> shown(qint64 now) const;

protected:
    void valueChanged() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    // What a frame shows of one bar, to the device pixel: a glide frame repaints only the bars whose look it
    // changes. A bar that comes, goes or moves aside is repainted over its whole column (figure, glow and
    // label); one that only grows, shrinks or changes colour over `reach`: from its figure's top down to the
    // column's foot, as wide as the bar with its glow or its figure, whichever is wider.
    struct Look {
        QRect column;
        QRect reach;
        int presence = 0;
        int height = 0;
        QRgb color = 0;
        bool operator==(const Look&) const = default;
    };
    QHash<QString, Look> looks(qint64 now) const;
    QRegion glideDamage(qint64 now);

    qreal cellWidth(qreal width) const;
    void place(const Motion& motion);
    void paintBar(QPainter& painter, const QRectF& cell, const GPUConstellationFigures::Bar& bar, double u) const;
    void paintServers(QPainter& painter, const QRectF& row) const;
    // The servers' lines drawn once for their texts, width, pixel ratio and accent theme: a glide redraws the bars
    // on every frame, and laying these texts out afresh each time would cost as much as the bars themselves.
    const QImage& serversPicture(QSizeF size, qreal devicePixelRatio) const;

    KeyedTransition m_transition;
    QHash<QString, GPUConstellationFigures::Bar> m_bars; // by distinct key, leaving ones included
    QHash<QString, AnimatedValue> m_utilization;
    qreal m_placedWidth = -1;
    QHash<QString, Look> m_looksShown; // as of the last glide frame repainted
    // Measured once a pass rather than on every frame: the bar row's height, the figure's and label's line
    // heights, and each bar's figure's width.
    qreal m_rowHeight = 0;
    qreal m_figureHeight = 0;
    qreal m_labelHeight = 0;
    QHash<QString, qreal> m_figureWidths;
    mutable QImage m_servers;
    mutable QStringList m_serversShown;
    mutable QString m_serversTheme;
};

} // namespace kestrov
