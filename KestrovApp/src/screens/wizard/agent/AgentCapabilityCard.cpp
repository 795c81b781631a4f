#include "screens/wizard/agent/AgentCapabilityCard.h"

#include "design/components/ODSymbolView.h"
#include "design/surfaces/ODTintedBox.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/SystemPalette.h"
#include "screens/wizard/agent/AgentWizardFigures.h"
#include "screens/wizard/agent/AgentWizardText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kestrov {

using namespace AgentWizardFigures;

namespace {

constexpr int cardMinimumHeight = 118;

} // namespace

AgentCapabilityCard::AgentCapabilityCard(AgentCapabilityDescriptor descriptor, QWidget* parent)
    : QAbstractButton(parent)
    , m_descriptor(std::move(descriptor))
    , m_box(new ODTintedBox({}, {}, 10, this))
    , m_symbol(new ODSymbolView(m_descriptor.symbol, 28, SystemPalette::secondaryLabel, QFont::Medium))
    , m_mark(new ODSymbolView(QStringLiteral("circle"), 20, SystemPalette::secondaryLabel, QFont::Normal))
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_descriptor.title);
    setMinimumHeight(cardMinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_box->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_box);

    auto* row = new QHBoxLayout(m_box);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    auto* titleLine = new QHBoxLayout;
    titleLine->addWidget(
        AgentWizardText::make(m_descriptor.title, textFont(bodySize, QFont::DemiBold), SystemPalette::label), 1);
    titleLine->addWidget(m_mark, 0, Qt::AlignTop);
    column->addLayout(titleLine);
    column->addWidget(AgentWizardText::make(m_descriptor.detail, textFont(calloutSize), SystemPalette::secondaryLabel));
    column->addStretch(1);
    row->addLayout(column, 1);

    restyle();
}

void AgentCapabilityCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    restyle();
}

// Keyboard focus shows as the accent outline at full strength.
void AgentCapabilityCard::restyle()
{
    m_symbol->set(m_descriptor.symbol, m_selected ? m_descriptor.tint : SystemPalette::secondaryLabel);
    m_mark->set(markSymbol(), m_selected ? accent() : SystemPalette::secondaryLabel);
    const QColor outline = hasFocus() ? accent()
        : m_selected                  ? ODColor::withOpacity(accent(), 0.45)
                                      : ODColor::withOpacity(SystemPalette::label, 0.08);
    m_box->setColors(m_selected ? ODColor::withOpacity(m_descriptor.tint, 0.1)
                                : ODColor::withOpacity(SystemPalette::label, 0.045),
                     outline);
}

QString AgentCapabilityCard::markSymbol() const
{
    return m_selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
}

bool AgentCapabilityCard::hasHeightForWidth() const
{
    return true;
}

int AgentCapabilityCard::heightForWidth(int width) const
{
    return std::max(cardMinimumHeight, layout()->totalHeightForWidth(width));
}

// The box paints the card.
void AgentCapabilityCard::paintEvent(QPaintEvent*)
{
}

void AgentCapabilityCard::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    restyle();
}

void AgentCapabilityCard::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    restyle();
}

} // namespace kestrov
