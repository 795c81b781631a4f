#include "design/surfaces/ODBackground.h"

#include "design/paint/DamagedRects.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrov {

namespace {

// The frame is drawn at this fraction of the window's pixels and stretched: across one stretched pixel the
// glows change by well under one colour step.
constexpr qreal frameScale = 0.25;
// A glow's opacity at its centre and half-way out (times the intensity); it fades to nothing at its rim.
constexpr qreal centreOpacity = 0.085;
constexpr qreal halfwayOpacity = 0.03;
// The least move of a glow, in device pixels, that is ever worth a new frame.
constexpr qreal leastStep = 2;

// How far, in device pixels, `blob` must move to change some pixel by one colour step: its gradient is steepest
// over its inner half, and a glow as wide and faint as these takes tens of pixels per step.
qreal visibleStep(const ODBackground::Blob& blob, qreal intensity, qreal devicePixelRatio)
{
    const QColor colour = blob.color.toRgb();
    const qreal brightest = std::max({colour.redF(), colour.greenF(), colour.blueF()});
    const qreal levelsPerPixel
        = 255 * brightest * (centreOpacity - halfwayOpacity) * intensity / (0.5 * blob.radius * devicePixelRatio);
    return levelsPerPixel > 0 ? std::max(leastStep, 1 / levelsPerPixel) : leastStep;
}

bool movedVisibly(const std::array<ODBackground::Blob, 3>& from,
                  const std::array<ODBackground::Blob, 3>& to,
                  qreal intensity,
                  qreal devicePixelRatio)
{
    for (std::size_t i = 0; i < from.size(); ++i) {
        const qreal step = visibleStep(to[i], intensity, devicePixelRatio);
        const QPointF moved = (to[i].centre - from[i].centre) * devicePixelRatio;
        if (std::abs(moved.x()) >= step || std::abs(moved.y()) >= step
            || std::abs(to[i].radius - from[i].radius) * devicePixelRatio >= leastStep)
            return true;
    }
    return false;
}

} // namespace

ODBackground::ODBackground(const Preferences& preferences, qreal intensity, QWidget* parent)
    : QWidget(parent)
    , m_intensity(intensity)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_frames.setInterval(int(std::ceil(1000.0 / maxFramesPerSecond)));
    connect(&m_frames, &QTimer::timeout, this, &ODBackground::nextFrame);
    connect(&preferences, &Preferences::reduceMotionChanged, this, &ODBackground::followPreference);
    m_seconds = referenceSeconds(m_clock());
    followPreference(preferences.reduceMotion());
}

void ODBackground::setClock(Clock clock)
{
    m_clock = std::move(clock);
    m_seconds = referenceSeconds(m_clock());
    m_frameStale = true;
    update();
}

std::array<ODBackground::Blob, 3> ODBackground::blobs(double t, QSizeF size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    return {{
        {{w * (0.22 + 0.1 * std::sin(0.09 * t)), h * (0.15 + 0.08 * std::cos(0.07 * t))}, 0.8 * h, ODColor::tealDeep},
        {{w * (0.78 + 0.08 * std::cos(0.06 * t + 2.0)), h * (0.8 + 0.07 * std::sin(0.11 * t))},
         0.9 * h,
         ODColor::violetSoft},
        {{w * (0.5 + 0.12 * std::sin(0.04 * t + 4.0)), h * (0.45 + 0.1 * std::sin(0.06 * t + 1.0))},
         0.65 * h,
         ODColor::pinkDeep},
    }};
}

double ODBackground::referenceSeconds(const QDateTime& moment)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return double(reference.msecsTo(moment)) / 1000.0;
}

void ODBackground::paintFrame(QPainter& painter, const QRectF& area, double seconds, qreal intensity)
{
    painter.save();
    painter.fillRect(area, ODColor::canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    painter.setPen(Qt::NoPen);
    // A glow fades to nothing at its rim, so its edge needs no antialiasing; without it every line of a glow is
    // one run of pixels, and a band of lines is filled on this thread (see drawFrame).
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Blob& blob : blobs(seconds, area.size())) {
        if (!(blob.radius > 0))
            continue;
        const QPointF centre = area.topLeft() + blob.centre;
        QRadialGradient gradient(centre, blob.radius);
        gradient.setColorAt(0, ODColor::withOpacity(blob.color, centreOpacity * intensity));
        gradient.setColorAt(0.5, ODColor::withOpacity(blob.color, halfwayOpacity * intensity));
        gradient.setColorAt(1, ODColor::withOpacity(blob.color, 0));
        painter.setBrush(gradient);
        painter.drawEllipse(centre, blob.radius, blob.radius);
    }
    painter.restore();
}

void ODBackground::paintEvent(QPaintEvent* event)
{
    if (width() <= 0 || height() <= 0)
        return;
    const qreal dpr = devicePixelRatioF();
    const QSize full = (QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1));
    if (m_frameStale || m_frame.size() != full || m_frame.devicePixelRatio() != dpr)
        drawFrame(full, dpr);
    QPainter painter(this);
    DamagedRects::paint(painter, event->region(), [&](const QRect& damaged) {
        painter.drawImage(QRectF(damaged), m_frame,
                          QRectF(QPointF(damaged.topLeft()) * dpr, QSizeF(damaged.size()) * dpr));
    });
}

void ODBackground::drawFrame(QSize full, qreal dpr)
{
    const QSize small = (QSizeF(full) * frameScale).toSize().expandedTo(QSize(1, 1));
    if (m_frame.size() != full || m_small.size() != small) {
        m_small = QImage(small, QImage::Format_RGB32);
        m_frame = QImage(full, QImage::Format_RGB32);
        m_columnSource.resize(full.width());
        for (int x = 0; x < full.width(); ++x)
            m_columnSource[x] = int(qint64(x) * small.width() / full.width());
    }
    // In bands of lines, so that no glow of any frame wakes Qt's pool of threads (see DamagedRects).
    for (int top = 0; top < small.height(); top += DamagedRects::bandLines) {
        QPainter frame(&m_small);
        frame.setClipRect(QRect(0, top, small.width(), DamagedRects::bandLines));
        frame.scale(qreal(small.width()) / width(), qreal(small.height()) / height());
        paintFrame(frame, QRectF(rect()), m_seconds, m_intensity);
    }
    stretch();
    m_frame.setDevicePixelRatio(dpr);
    m_drawn = blobs(m_seconds, QSizeF(size()));
    m_frameStale = false;
    ++m_framesDrawn;
}

void ODBackground::stretch()
{
    const int columns = m_frame.width();
    int previousSource = -1;
    for (int y = 0; y < m_frame.height(); ++y) {
        const int source = int(qint64(y) * m_small.height() / m_frame.height());
        auto* target = reinterpret_cast<QRgb*>(m_frame.scanLine(y));
        if (source == previousSource) {
            std::memcpy(target, m_frame.constScanLine(y - 1), std::size_t(columns) * sizeof(QRgb));
            continue;
        }
        const auto* from = reinterpret_cast<const QRgb*>(m_small.constScanLine(source));
        for (int x = 0; x < columns; ++x)
            target[x] = from[m_columnSource[x]];
        previousSource = source;
    }
}

void ODBackground::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_onScreen = true;
    watchWindow();
    schedule();
}

void ODBackground::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_onScreen = false;
    schedule();
}

bool ODBackground::eventFilter(QObject* watched, QEvent* event)
{
    // A window restored from the dock shows its widgets again with show events; one minimised hides them.
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange) {
        m_onScreen = isVisible() && !window()->isMinimized();
        schedule();
    }
    return QWidget::eventFilter(watched, event);
}

void ODBackground::watchWindow()
{
    QWidget* top = window();
    if (top == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    m_watchedWindow->installEventFilter(this);
}

void ODBackground::followPreference(bool reduceMotion)
{
    m_reduceMotion = reduceMotion;
    schedule();
}

void ODBackground::schedule()
{
    if (m_reduceMotion || !m_onScreen) {
        m_frames.stop();
        return;
    }
    if (m_frames.isActive())
        return;
    m_frames.start();
    // The glows stand where the clock puts them now, not where they stopped.
    nextFrame();
}

void ODBackground::nextFrame()
{
    m_seconds = referenceSeconds(m_clock());
    if (movedVisibly(m_drawn, blobs(m_seconds, QSizeF(size())), m_intensity, devicePixelRatioF())) {
        m_frameStale = true;
        update();
    }
}

} // namespace kestrov
