#include "screens/legacy/services/ServiceActionGutter.h"

#include "design/format/PlainToolTip.h"
#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/SystemPalette.h"
#include "screens/processes/ODProcessSpinner.h"

#include <QAction>
#include <QGridLayout>
#include <QPainter>
#include <QToolButton>

namespace kestrov {

namespace {

constexpr int slotWidth = 44;
constexpr int slotSide = 32;

// The platform's small bordered button in the dark appearance, tinted: its symbol in `tint` on a wash of it.
QToolButton* borderedButton(const QString& symbol, const QColor& tint, qreal devicePixelRatio)
{
    auto* button = new QToolButton;
    const QString rgb = QStringLiteral("%1, %2, %3").arg(tint.red()).arg(tint.green()).arg(tint.blue());
    button->setStyleSheet(QStringLiteral("QToolButton { background: rgba(%1, 38); border: 1px solid rgba(%1, 64);"
                                         " border-radius: 5px; padding: 0px; }"
                                         "QToolButton:pressed { background: rgba(%1, 72); }")
                              .arg(rgb));
    button->setFixedSize(30, 28);
    const qreal side = SymbolIcons::sideForPointSize(13);
    button->setIconSize(QSize(qRound(side), qRound(side)));
    button->setIcon(QIcon(SymbolIcons::pixmap(symbol, side, tint, QFont::Bold, devicePixelRatio)));
    return button;
}

} // namespace

ServiceActionGutter::ServiceActionGutter(ServicesPanelFigures::Gutter gutter,
                                         std::function<void(const ServiceAction&)> onAction,
                                         QWidget* parent)
    : QWidget(parent)
    , m_gutter(std::move(gutter))
{
    setObjectName(QStringLiteral("actionGutter"));
    setFixedWidth(slotWidth);
    setMinimumHeight(slotSide);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    switch (m_gutter.presentation.kind) {
    case GutterPresentation::Kind::busy: {
        auto* spinner = new ODProcessSpinner;
        spinner->setObjectName(QStringLiteral("gutterSpinner"));
        spinner->setFixedSize(16, 16);
        layout->addWidget(spinner, 0, 0, Qt::AlignCenter);
        break;
    }
    case GutterPresentation::Kind::placeholder:
        // Painted, not a child: an empty slot is nothing a screen reader should announce.
        break;
    case GutterPresentation::Kind::action: {
        const bool destructive = m_gutter.presentation.isDestructive;
        m_button
            = borderedButton(m_gutter.presentation.symbol,
                             destructive ? SystemPalette::red : ServicesPanelFigures::accent(), devicePixelRatioF());
        m_button->setObjectName(QStringLiteral("gutterButton"));
        m_button->setToolTip(PlainToolTip::from(m_gutter.toolTip));
        m_button->setAccessibleName(m_gutter.accessibleName);
        connect(m_button, &QToolButton::clicked, this, [this, onAction] {
            if (onAction && m_gutter.primary)
                onAction(*m_gutter.primary);
        });
        // Right-click offers the state's other actions; with none, no menu opens.
        m_button->setContextMenuPolicy(Qt::ActionsContextMenu);
        for (const ServicesPanelFigures::MenuEntry& entry : m_gutter.menu) {
            const QColor tint = entry.isDestructive ? SystemPalette::red : SystemPalette::label;
            auto* item
                = new QAction(QIcon(SymbolIcons::pixmap(entry.symbol, 14, tint, QFont::Normal, devicePixelRatioF())),
                              entry.label, m_button);
            item->setProperty("destructive", entry.isDestructive);
            const ServiceAction action = entry.action;
            connect(item, &QAction::triggered, this, [onAction, action] {
                if (onAction)
                    onAction(action);
            });
            m_button->addAction(item);
        }
        layout->addWidget(m_button, 0, 0, Qt::AlignCenter);
        break;
    }
    }
}

void ServiceActionGutter::paintEvent(QPaintEvent*)
{
    if (m_gutter.presentation.kind != GutterPresentation::Kind::placeholder)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF square(0, 0, slotSide, slotSide);
    square.moveCenter(QRectF(rect()).center());
    // Stroked inside its square.
    square.adjust(0.5, 0.5, -0.5, -0.5);
    QColor stroke = SystemPalette::label;
    stroke.setAlphaF(stroke.alphaF() * 0.10f);
    QPen pen(stroke, 1);
    pen.setDashPattern({3, 3});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ContinuousShape::roundedRect(square, 8));
}

} // namespace kestrov
