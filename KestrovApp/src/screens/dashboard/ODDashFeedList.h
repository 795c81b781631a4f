#pragma once

#include "design/motion/KeyedTransition.h"
#include "design/paint/ODValueView.h"
#include "model/LabEvent.h"

#include <QHash>
#include <QStringList>

namespace kestrov {

// The feed's rows, newest at the top: the event's clock time, a glowing dot of its severity and its text wrapped
// onto as many lines as it needs. A new event fades and slides in at the top while the rows below move down over
// 0.25 s; a row that stays keeps its identity, and the one that drops out fades where it stood.
class ODDashFeedList : public ODValueView<QList<LabEvent>> {
    Q_OBJECT

public:
    // Between the lines of an event's text, beyond the font's own spacing.
    static constexpr qreal extraLineSpacing = 2;

    explicit ODDashFeedList(QWidget* parent = nullptr);

    // An event's text wrapped for a row `rowWidth` wide, and the height of those lines.
    static QStringList textLines(const QString& text, qreal rowWidth);
    static qreal textHeight(const QString& text, qreal rowWidth);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The rows drawn at `now`: their event's identity, presence and top.
    QList<KeyedTransition::Item> rows(qint64 now) const { return m_transition.items(now); }

protected:
    void valueChanged() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    void place(const Motion& motion);
    qreal rowHeight(const LabEvent& event, qreal width) const;
    void paintRow(QPainter& painter, const QRectF& row, const LabEvent& event) const;

    KeyedTransition m_transition;
    QHash<QString, LabEvent> m_events; // by distinct key, leaving ones included
    qreal m_placedWidth = -1;
};

} // namespace kestrov
