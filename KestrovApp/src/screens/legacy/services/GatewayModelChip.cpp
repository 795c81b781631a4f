#include "screens/legacy/services/GatewayModelChip.h"

#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/SystemFont.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QtMath>

namespace kestrov {

namespace {

constexpr int insetX = 7;
constexpr int insetY = 2;
constexpr int spacing = 3;

qreal chevronSide()
{
    return SymbolIcons::sideForPointSize(8);
}

} // namespace

GatewayModelChip::GatewayModelChip(const QList<GatewayModel>& models,
                                   const std::optional<QString>& selectedId,
                                   std::function<void(const GatewayModel&)> onSelect,
                                   QWidget* parent)
    : QToolButton(parent)
    , m_label(ServicesPanelFigures::gatewayChipLabel(models, selectedId))
{
    setObjectName(QStringLiteral("gatewayChip"));
    setFont(systemFont(12, QFont::DemiBold));
    setToolTip(QStringLiteral("Default model for new claude sessions (quarn picks pre-warm the GPU tier)"));
    setAccessibleName(QStringLiteral("Claude model: ") + m_label);
    setPopupMode(QToolButton::InstantPopup);
    setCursor(Qt::PointingHandCursor);
    setMaximumWidth(maximumChipWidth);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("gatewayChipMenu"));
    const QFont entryFont = systemFont(12, QFont::Normal);
    for (const ServicesPanelFigures::ChipSection& section : ServicesPanelFigures::chipSections(models, selectedId)) {
        // A disabled title rather than QMenu::addSection, whose text most styles leave out.
        QAction* header = menu->addAction(section.title);
        header->setEnabled(false);
        header->setProperty("sectionTitle", true);
        QFont headerFont = entryFont;
        headerFont.setBold(true);
        header->setFont(headerFont);
        for (const ServicesPanelFigures::ChipEntry& entry : section.entries) {
            QAction* item = menu->addAction(entry.text);
            item->setFont(entryFont);
            const GatewayModel model = entry.model;
            connect(item, &QAction::triggered, this, [onSelect, model] {
                if (onSelect)
                    onSelect(model);
            });
        }
    }
    setMenu(menu);
}

QSize GatewayModelChip::sizeHint() const
{
    const int text = fontMetrics().horizontalAdvance(m_label);
    const int width = insetX + text + spacing + qCeil(chevronSide()) + insetX;
    return {qMin(width, maximumChipWidth), fontMetrics().height() + 2 * insetY};
}

QSize GatewayModelChip::minimumSizeHint() const
{
    const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3;
    return {insetX + ellipsis + spacing + qCeil(chevronSide()) + insetX, sizeHint().height()};
}

void GatewayModelChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = ServicesPanelFigures::accent();
    QColor fill = accent;
    fill.setAlphaF(isDown() ? 0.24f : 0.14f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(ContinuousShape::capsule(QRectF(rect())));

    const QRectF inner = QRectF(rect()).adjusted(insetX, insetY, -insetX, -insetY);
    const qreal side = chevronSide();
    const QString shown
        = fontMetrics().elidedText(m_label, Qt::ElideMiddle, qMax(0, int(inner.width() - spacing - side)));
    const qreal textWidth = fontMetrics().horizontalAdvance(shown);
    painter.setPen(accent);
    painter.setFont(font());
    painter.drawText(QRectF(inner.left(), inner.top(), textWidth + 1, inner.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    const QRectF chevron(inner.left() + textWidth + spacing, inner.center().y() - side / 2, side, side);
    SymbolIcons::paint(painter, u"chevron.down", chevron, accent, QFont::Bold);
}

} // namespace kestrov
