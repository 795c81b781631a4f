#include "design/surfaces/ODBackground.h"

#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"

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
// The least move of a glow, in device pixels, that is worth a new frame.
constexpr qreal visibleStep = 2;

bool movedVisibly(const std::array<ODBackground::Blob, 3>& from,
                  const std::array<ODBackground::Blob, 3>& to,
                  qreal devicePixelRatio)
{
    for (std::size_t i = 0; i < from.size(); ++i) {
        const QPointF step = (to[i].centre - from[i].centre) * devicePixelRatio;
        if (std::abs(step.x()) >= visibleStep || std::abs(step.y()) >= visibleStep
            || std::abs(to[i].radius - from[i].radius) * devicePixelRatio >= visibleStep)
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
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Blob& blob : blobs(seconds, area.size())) {
        if (!(blob.radius > 0))
            continue;
        const QPointF centre = area.topLeft() + blob.centre;
        QRadialGradient gradient(centre, blob.radius);
        gradient.setColorAt(0, ODColor::withOpacity(blob.color, 0.085 * intensity));
        gradient.setColorAt(0.5, ODColor::withOpacity(blob.color, 0.03 * intensity));
        gradient.setColorAt(1, ODColor::withOpacity(blob.color, 0));
        painter.setBrush(gradient);
        painter.drawEllipse(centre, blob.radius, blob.radius);
    }
    painter.restore();
}

void ODBackground::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0)
        return;
    const qreal dpr = devicePixelRatioF();
    const QSize full = (QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1));
    const QSize small = (QSizeF(full) * frameScale).toSize().expandedTo(QSize(1, 1));
    if (m_frame.size() != full || m_small.size() != small) {
        m_small = QImage(small, QImage::Format_RGB32);
        m_frame = QImage(full, QImage::Format_RGB32);
        m_columnSource.resize(full.width());
        for (int x = 0; x < full.width(); ++x)
            m_columnSource[x] = int(qint64(x) * small.width() / full.width());
    }
    {
        QPainter frame(&m_small);
        frame.scale(qreal(small.width()) / width(), qreal(small.height()) / height());
        paintFrame(frame, QRectF(rect()), m_seconds, m_intensity);
    }
    stretch();
    m_drawn = blobs(m_seconds, QSizeF(size()));
    m_frame.setDevicePixelRatio(dpr);
    QPainter(this).drawImage(QPointF(0, 0), m_frame);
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

void ODBackground::followPreference(bool reduceMotion)
{
    if (reduceMotion) {
        m_frames.stop();
        return;
    }
    if (!m_frames.isActive())
        m_frames.start();
    nextFrame();
}

void ODBackground::nextFrame()
{
    m_seconds = referenceSeconds(m_clock());
    if (movedVisibly(m_drawn, blobs(m_seconds, QSizeF(size())), devicePixelRatioF()))
        update();
}

} // namespace kestrov
