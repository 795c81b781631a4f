#pragma once

#include "design/motion/AnimatedValue.h"
#include "design/paint/ODPaintedWidget.h"
#include "screens/wizard/ODCometDanth.h"

namespace kestrov {

class Preferences;

// The staged launch's progress bar: a track, a teal-to-violet fill at least 14 wide with a glowing comet at its
// head, and the percentage under its trailing end. The fill and the comet glide to each new value unless the
// caller says to jump (the launch decides that once, when it starts); the percentage's count and the comet's
// breathing follow the "reduceMotion" preference as it is at each moment.
class ODLaunchBar : public ODPaintedWidget {
    Q_OBJECT

public:
    static constexpr qreal barHeight = 12;

    explicit ODLaunchBar(const Preferences& preferences, QWidget* parent = nullptr);
    ~ODLaunchBar() override;

    void setProgress(double progress, bool glide);
    double progress() const { return m_progress.target(); }

    // The fill's width in a bar `width` wide: none at or below 0, all above 1, never under 14.
    static qreal fillWidth(double progress, qreal width);
    // Where the comet's leading edge stands: 8 short of the fill's end, at least 4 in.
    static qreal cometX(double progress, qreal width);
    // The whole percent reached, cut towards zero: "55%".
    static QString percentText(double progress);

    // What is drawn at `now`: the fill's width in the bar's own width, the percentage.
    qreal shownFillWidth(qint64 now) const;
    QString shownPercentText(qint64 now) const;
    const ODCometDanth& comet() const { return *m_comet; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    void followPreference(bool reduceMotion);
    void followMoves();

    const Preferences& m_preferences;
    AnimatedValue m_progress{0};
    AnimatedValue m_percent{0};
    ODCometDanth* m_comet;
};

} // namespace kestrov
