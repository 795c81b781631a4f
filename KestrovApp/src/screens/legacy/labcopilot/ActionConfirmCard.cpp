#include "screens/legacy/labcopilot/ActionConfirmCard.h"

#include "design/components/ODSymbolView.h"
#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemPalette.h"
#include "screens/legacy/labcopilot/LabCopilotViewFigures.h"
#include "screens/legacy/labcopilot/LegacyLook.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace kestrov {

namespace {

constexpr int inset = 12;

// The platform's small buttons in the dark look: a filled one tinted with the kind's colour, a bordered one.
QString buttonStyle(const QColor& tint, bool prominent)
{
    const QColor fill = prominent ? tint : ODColor::withOpacity(tint, 0.16);
    const QColor text = prominent ? QColor(Qt::white) : SystemPalette::label;
    return QStringLiteral(
               "QPushButton { color: %1; background: %2; border: none; border-radius: 5px;"
               " padding: 2px 9px; }"
               "QPushButton:pressed { background: %3; }"
               "QPushButton:disabled { color: rgba(255, 255, 255, 64); background: rgba(255, 255, 255, 20); }")
        .arg(text.name(QColor::HexArgb), fill.name(QColor::HexArgb),
             ODColor::withOpacity(fill, 0.7).name(QColor::HexArgb));
}

} // namespace

ActionConfirmCard::ActionConfirmCard(CopilotAction action,
                                     std::function<void(const CopilotAction&)> onConfirm,
                                     std::function<void(const CopilotAction&)> onDismiss,
                                     QWidget* parent)
    : QWidget(parent)
    , m_action(std::move(action))
    , m_onConfirm(std::move(onConfirm))
    , m_onDismiss(std::move(onDismiss))
{
    setObjectName(QStringLiteral("actionCard"));
    setFixedWidth(cardWidth);
    const OrivTheme::Typography& fonts = OrivTheme::velmarDanth().typography;
    const LabCopilotViewFigures::KindLook look = LabCopilotViewFigures::kindLook(m_action.kind);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(6);

    auto* title = new QHBoxLayout;
    title->setSpacing(5);
    title->addWidget(new ODSymbolView(look.symbol, SymbolIcons::sideForPointSize(11), look.color, QFont::Bold));
    m_label = LegacyLook::plainLabel(QString(), fonts.cardLabel, look.color, QStringLiteral("actionLabel"));
    title->addWidget(m_label, 1);
    column->addLayout(title);

    m_detail = LegacyLook::plainLabel(QString(), fonts.cardMeta, SystemPalette::secondaryLabel,
                                      QStringLiteral("actionDetail"));
    m_detail->setWordWrap(true);
    m_detail->setMaximumHeight(int(std::ceil(2 * QFontMetricsF(fonts.cardMeta).lineSpacing())));
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(m_detail);

    m_reasonRow = new QWidget;
    m_reasonRow->setObjectName(QStringLiteral("actionReasonRow"));
    auto* reason = new QHBoxLayout(m_reasonRow);
    reason->setContentsMargins(0, 0, 0, 0);
    reason->setSpacing(5);
    reason->addWidget(new ODSymbolView(QStringLiteral("exclamationmark.triangle.fill"),
                                       SymbolIcons::sideForPointSize(10), SystemPalette::orange, QFont::Bold),
                      0, Qt::AlignTop);
    m_reason = LegacyLook::plainLabel(QString(), fonts.cardMeta, SystemPalette::orange, QStringLiteral("actionReason"));
    m_reason->setWordWrap(true);
    reason->addWidget(m_reason, 1);
    column->addWidget(m_reasonRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    m_confirm = new QPushButton(QStringLiteral("Confirm"));
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setFont(fonts.cardMeta);
    m_confirm->setStyleSheet(buttonStyle(look.color, true));
    m_dismiss = new QPushButton(QStringLiteral("Dismiss"));
    m_dismiss->setObjectName(QStringLiteral("dismissButton"));
    m_dismiss->setFont(fonts.cardMeta);
    m_dismiss->setStyleSheet(buttonStyle(SystemPalette::secondaryLabel, false));
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_dismiss);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);

    connect(m_confirm, &QPushButton::clicked, this, [this] {
        m_confirming = true;
        m_confirm->setEnabled(false);
        m_onConfirm(m_action);
    });
    connect(m_dismiss, &QPushButton::clicked, this, [this] { m_onDismiss(m_action); });
    display(m_action);
}

void ActionConfirmCard::setAction(const CopilotAction& action)
{
    if (action == m_action)
        return;
    m_action = action;
    display(action);
}

void ActionConfirmCard::display(const CopilotAction& action)
{
    m_label->setText(action.label);
    m_detail->setText(action.detail);
    m_reason->setText(action.failureReason.value_or(QString()));
    m_reasonRow->setVisible(action.failureReason.has_value());
    m_confirm->setEnabled(!m_confirming && !action.confirmed);
}

void ActionConfirmCard::paintEvent(QPaintEvent*)
{
    const QColor kind = LabCopilotViewFigures::kindLook(m_action.kind).color;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -2.5);
    // A faint shadow of the kind's colour, two points down.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ODColor::withOpacity(kind, 0.08));
    painter.drawPath(ContinuousShape::roundedRect(card.translated(0, 2), 10));
    painter.setBrush(SystemPalette::controlBackground);
    painter.setPen(QPen(ODColor::withOpacity(kind, 0.35), 1));
    painter.drawPath(ContinuousShape::roundedRect(card, 10));
}

} // namespace kestrov
