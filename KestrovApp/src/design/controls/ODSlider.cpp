#include "design/controls/ODSlider.h"

#include "design/controls/ControlPaint.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace kestrov {

namespace {

// The thumb's positions: far finer than any screen's pixels, so the slider moves as if continuous.
constexpr int steps = 100'000;

QString sliderSheet()
{
    return QStringLiteral("QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %1; }"
                          "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %2; }"
                          "QSlider::handle:horizontal { width: 14px; height: 14px; margin: -5px 0;"
                          " border-radius: 7px; background: %3; }"
                          "QSlider::handle:horizontal:focus { border: 2px solid %2; width: 10px; height: 10px; }")
        .arg(ODColor::css(ODColor::track), ODColor::css(ODColor::teal), ODColor::css(ODColor::text));
}

} // namespace

ODSlider::ODSlider(
    const QString& label, const QString& display, double value, double minimum, double maximum, QWidget* parent)
    : QWidget(parent)
    , m_value(value)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_display(ControlPaint::plainLabel(display, ODFont::mono(11, QFont::Medium), ODColor::teal))
    , m_slider(new QSlider(Qt::Horizontal))
{
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(ControlPaint::plainLabel(label, ODFont::title(11.5, QFont::Medium), ODColor::textSecondary));
    header->addStretch(1);
    header->addWidget(m_display);

    m_slider->setRange(0, steps);
    m_slider->setSingleStep(steps / 100);
    m_slider->setPageStep(steps / 10);
    m_slider->setStyleSheet(sliderSheet());
    m_slider->setAccessibleName(label);
    m_slider->setFocusPolicy(Qt::StrongFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addLayout(header);
    column->addWidget(m_slider);
    setValue(value);
    connect(m_slider, &QSlider::valueChanged, this, &ODSlider::moved);
}

void ODSlider::setValue(double value)
{
    m_value = value;
    const double span = m_maximum - m_minimum;
    const double share = span > 0 && std::isfinite(value) ? (value - m_minimum) / span : 0;
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(int(std::lround(std::clamp(share, 0.0, 1.0) * steps)));
}

void ODSlider::setDisplay(const QString& display)
{
    m_display->setText(display);
}

QString ODSlider::display() const
{
    return m_display->text();
}

void ODSlider::moved(int position)
{
    // The ends give the bounds exactly, not a value a rounding away from them.
    m_value = position >= steps ? m_maximum : m_minimum + (m_maximum - m_minimum) * (double(position) / steps);
    emit valueChanged(m_value);
}

} // namespace kestrov
