#pragma once

#include "design/controls/ODControl.h"
#include "design/motion/AnimatedValue.h"
#include "screens/alerts/AlertsFigures.h"

#include <QPainterPath>
#include <QStringList>

namespace kestrov {

class ODAlertJumpButton;
class ODDanthDot;
class ODDot;

// One alert of the alerts list as one button: its severity dot (a breathing one for a critical alert), the title on
// at most two lines with its age beside it, the whole message, and a footer with the server tag and the jump button,
// on a panel outlined in the severity's colour with an arrow in the bottom-right corner that brightens while the
// pointer is over the row. A click anywhere but on the jump button, or Space or Return once Tab has reached it, opens
// the alert; the jump button only navigates.
class ODAlertRow : public ODControl {
    Q_OBJECT

public:
    static constexpr qreal radius = 15;
    static constexpr qreal padX = 17;
    static constexpr qreal padY = 14;
    static constexpr qreal dotSize = 9;
    static constexpr double hoverSeconds = 0.12;

    explicit ODAlertRow(QWidget* parent = nullptr);

    const ODAlertRowFigures& figures() const { return m_figures; }
    void setFigures(const ODAlertRowFigures& figures);

    ODAlertJumpButton* jumpButton() const { return m_jump; }
    // The plain dot of an info or warning alert and the breathing one of a critical alert; one of them shows.
    ODDot* dot() const { return m_dot; }
    ODDanthDot* pulse() const { return m_pulse; }
    // The arrow's opacity at `now`: 0.45, or 1 while hovered.
    double arrowOpacity(qint64 now) const;

    // The title's and message's lines at the row's width `width`.
    QStringList titleLines(int width) const;
    QStringList messageLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void jumpRequested(AppSection target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    struct Layout {
        QStringList title;
        QStringList message;
        qreal ageWidth = 0;
        qreal titleHeight = 0;
        qreal messageTop = 0;
        qreal footerTop = 0;
        qreal footerHeight = 0;
        qreal height = 0;
    };
    // The layout at `width`, kept for the last few widths asked until the figures change: a list of hundreds of
    // rows asks every row for its height, at more than one width, at each pass.
    const Layout& layoutAt(int width) const;
    Layout computeLayout(int width) const;
    void placeChildren();
    void hover(double arrowOpacity);

    ODAlertRowFigures m_figures;
    ODDot* m_dot;
    ODDanthDot* m_pulse;
    ODAlertJumpButton* m_jump;
    AnimatedValue m_arrow;
    mutable QList<std::pair<int, Layout>> m_layouts; // newest first
    QSize m_panelSize;
    QPainterPath m_panelShape;
    QPainterPath m_panelOutline;
};

} // namespace kestrov
