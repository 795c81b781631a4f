#include "design/controls/ODThemePicker.h"

#include "design/controls/ControlPaint.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "design/tokens/ThemeStore.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal inset = 9;
constexpr qreal barHeight = 22;
constexpr qreal gap = 6;

QFont nameFont()
{
    return ODFont::title(10, QFont::Medium);
}

} // namespace

ODThemeSwatch::ODThemeSwatch(ODTheme theme, QWidget* parent)
    : ODControl(parent)
    , m_theme(std::move(theme))
{
    checkOnlyByOwner();
    setText(m_theme.name);
    setObjectName(QStringLiteral("theme-") + m_theme.id);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ODThemeSwatch::sizeHint() const
{
    const QFontMetricsF metrics(nameFont());
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_theme.name) + 2 * inset)),
                 int(std::ceil(2 * inset + barHeight + gap + metrics.height())));
}

QSize ODThemeSwatch::minimumSizeHint() const
{
    return QSize(10, sizeHint().height());
}

void ODThemeSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const qreal line = selected ? 2 : 1;
    const QRectF box = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    const QPainterPath shape = ContinuousShape::roundedRect(box, 9);
    painter.fillPath(shape, ODColor::nested);

    const QRectF content = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const QRectF bar(content.topLeft(), QSizeF(content.width(), barHeight));
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, m_theme.primary);
    gradient.setColorAt(1, m_theme.secondary);
    painter.fillPath(ContinuousShape::roundedRect(bar, 6), gradient);
    const QRectF name(content.left(), bar.bottom() + gap, content.width(), content.bottom() - bar.bottom() - gap);
    painter.setFont(nameFont());
    painter.setPen(ODColor::textSecondary);
    painter.drawText(name, Qt::AlignLeft | Qt::AlignTop,
                     QFontMetricsF(nameFont()).elidedText(m_theme.name, Qt::ElideRight, name.width()));

    painter.strokePath(shape, QPen(selected ? m_theme.primary : ODColor::hairline, line));
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, shape);
}

ODThemePicker::ODThemePicker(ThemeStore& store, int columns, QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    columns = std::max(columns, 1);
    for (const ODTheme& theme : ODTheme::all()) {
        auto* swatch = new ODThemeSwatch(theme, this);
        const int index = int(m_swatches.size());
        grid->addWidget(swatch, index / columns, index % columns);
        m_swatches.append(swatch);
        connect(swatch, &QAbstractButton::clicked, &store, [&store, theme] { store.select(theme); });
    }
    for (int column = 0; column < columns; ++column)
        grid->setColumnStretch(column, 1);
    connect(&store, &ThemeStore::themeChanged, this, &ODThemePicker::mark);
    mark(store.theme());
}

void ODThemePicker::mark(const ODTheme& selected)
{
    for (ODThemeSwatch* swatch : std::as_const(m_swatches))
        swatch->setChecked(swatch->theme().id == selected.id);
}

} // namespace kestrov
