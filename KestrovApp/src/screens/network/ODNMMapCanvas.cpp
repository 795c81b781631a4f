#include "screens/network/ODNMMapCanvas.h"

#include "design/settings/Preferences.h"
#include "screens/network/ODNMDraw.h"
#include "screens/network/ODNMLayoutMemo.h"
#include "screens/network/ODNMMapFigures.h"
#include "screens/network/ODNMTooltip.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kestrov {

namespace {

// The tooltip widget keeps room for its shadow around the card.
constexpr int tooltipShadowMargin = 16;

} // namespace

ODNMMapCanvas::ODNMMapCanvas(Preferences& preferences, ODNMLayoutMemo& memo, QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_memo(memo)
{
    setObjectName(QStringLiteral("network-map"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_frames.setInterval(frameIntervalMs);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_reduceMotion = preferences.reduceMotion();
    m_pausedAt = m_clock();
    connect(&preferences, &Preferences::reduceMotionChanged, this, [this](bool on) {
        if (on && !m_reduceMotion)
            m_pausedAt = m_clock();
        m_reduceMotion = on;
        schedule();
        update();
    });
    m_tooltip = new ODNMTooltip(this);
    m_tooltip->hide();
}

ODNMMapCanvas::~ODNMMapCanvas() = default;

void ODNMMapCanvas::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
    m_pausedAt = m_clock();
    update();
}

std::optional<ODNMMapLayout> ODNMMapCanvas::drawnLayout() const
{
    return m_memo.lastDrawn;
}

QDateTime ODNMMapCanvas::frameMoment() const
{
    return m_reduceMotion ? m_pausedAt : m_clock();
}

void ODNMMapCanvas::setInput(const AppSnapshot& snapshot,
                             const NetworkSummary& summary,
                             const ODNMFirstAppearance& firstAppearance,
                             const QList<ODNMMeteor>& meteors)
{
    m_snapshot = snapshot;
    m_summary = summary;
    m_firstAppearance = firstAppearance;
    m_meteors = meteors;
    m_sub = odnmHubSubtitle(snapshot, summary);
    update();
}

void ODNMMapCanvas::setSelectedID(const std::optional<QString>& id)
{
    if (id == m_selectedID)
        return;
    m_selectedID = id;
    update();
    emit selectionChanged();
}

ODNMFirstAppearance ODNMMapCanvas::drawnAppearance() const
{
    // With motion reduced nothing flies in: every host is drawn where it rests.
    return m_reduceMotion ? ODNMFirstAppearance() : m_firstAppearance;
}

void ODNMMapCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_summary) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QDateTime moment = frameMoment();
    const ODNMMapLayout layout = m_memo.cachedMapLayout(size(), *m_summary, drawnAppearance(), moment);
    m_memo.lastDrawn = layout;
    odnmDraw(painter, size(), layout, m_hoverID, m_selectedID, m_meteors, m_summary->serverName, m_sub,
             odnmFrameTime(moment));
}

QList<ODNMNode> ODNMMapCanvas::hitNodes()
{
    if (m_memo.lastDrawn)
        return m_memo.lastDrawn->nodes;
    if (!m_summary)
        return {};
    return m_memo.cachedMapLayout(size(), *m_summary, drawnAppearance(), frameMoment()).nodes;
}

void ODNMMapCanvas::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPointF point = event->position();
    const std::optional<ODNMNode> hit = odnmHitTest(point, hitNodes());
    if (!hit) {
        clearHover();
        return;
    }
    const ODNMTooltipContent content = odnmTooltipContent(*hit);
    m_tooltip->setContent(content.title, content.sub, hit->color);
    const QPointF origin = odnmTooltipOrigin(point, width());
    m_tooltip->move(int(origin.x()) - tooltipShadowMargin, int(origin.y()) - tooltipShadowMargin);
    m_tooltip->show();
    m_tooltip->raise();
    if (m_hoverID != hit->id) {
        m_hoverID = hit->id;
        update();
    }
}

void ODNMMapCanvas::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<ODNMNode> hit = odnmHitTest(event->position(), hitNodes());
    setSelectedID(hit ? std::optional<QString>(hit->id) : std::nullopt);
}

void ODNMMapCanvas::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    clearHover();
}

void ODNMMapCanvas::clearHover()
{
    m_tooltip->hide();
    if (!m_hoverID)
        return;
    m_hoverID.reset();
    update();
}

void ODNMMapCanvas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchWindow();
    schedule();
}

void ODNMMapCanvas::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    schedule();
}

bool ODNMMapCanvas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange)
        schedule();
    return QWidget::eventFilter(watched, event);
}

void ODNMMapCanvas::watchWindow()
{
    QWidget* top = window();
    if (top == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    m_watchedWindow->installEventFilter(this);
}

void ODNMMapCanvas::schedule()
{
    const bool onScreen = isVisible() && !window()->isMinimized();
    if (onScreen && !m_reduceMotion)
        m_frames.start();
    else
        m_frames.stop();
}

} // namespace kestrov
