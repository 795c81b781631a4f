#pragma once

#include "model/AppSnapshot.h"
#include "screens/network/ODNMLiveState.h"
#include "screens/network/ODNMMapLayout.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrov {

class ODNMLayoutMemo;
class ODNMTooltip;
class Preferences;

// The animated radar of one network summary. It repaints every 50 ms while it shows in a visible, unminimised
// window and motion is not reduced, and otherwise only when its input changes; each frame stores its layout in
// the memo, and hover and clicks test against it. Hovering a node shows the tooltip beside the pointer; a click
// selects a node, one on empty space clears the selection.
class ODNMMapCanvas : public QWidget {
    Q_OBJECT

public:
    static constexpr int frameIntervalMs = 50;

    ODNMMapCanvas(Preferences& preferences, ODNMLayoutMemo& memo, QWidget* parent = nullptr);
    ~ODNMMapCanvas() override;

    // What "now" is for the frames; the system clock unless a test or a capture sets one.
    void setClock(std::function<QDateTime()> clock);

    void setInput(const AppSnapshot& snapshot,
                  const NetworkSummary& summary,
                  const ODNMFirstAppearance& firstAppearance,
                  const QList<ODNMMeteor>& meteors);

    const std::optional<QString>& selectedID() const { return m_selectedID; }
    void setSelectedID(const std::optional<QString>& id);
    const std::optional<QString>& hoverID() const { return m_hoverID; }
    ODNMTooltip* tooltip() const { return m_tooltip; }
    bool isAnimating() const { return m_frames.isActive(); }
    // The layout drawn last, which hover and clicks test against.
    std::optional<ODNMMapLayout> drawnLayout() const;
    // The moment the frame shown now was drawn for.
    QDateTime frameMoment() const;

    QSize sizeHint() const override { return {800, 520}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    void watchWindow();
    void clearHover();
    QList<ODNMNode> hitNodes();
    ODNMFirstAppearance drawnAppearance() const;

    Preferences& m_preferences;
    ODNMLayoutMemo& m_memo;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    QTimer m_frames;
    QPointer<QWidget> m_watchedWindow;
    bool m_reduceMotion = false;
    QDateTime m_pausedAt;

    AppSnapshot m_snapshot;
    std::optional<NetworkSummary> m_summary;
    ODNMFirstAppearance m_firstAppearance;
    QList<ODNMMeteor> m_meteors;
    QString m_sub;

    std::optional<QString> m_selectedID;
    std::optional<QString> m_hoverID;
    ODNMTooltip* m_tooltip = nullptr;
};

} // namespace kestrov
