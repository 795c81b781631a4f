#include "screens/sessions/cards/ODActiveSessionCard.h"

#include "design/components/ODEyebrow.h"
#include "screens/sessions/cards/ODActiveSessionHeader.h"
#include "screens/sessions/cards/ODSessionDetailLine.h"

#include <QVBoxLayout>

namespace kestrov {

namespace {

constexpr int padding = 17;

} // namespace

ODActiveSessionCard::ODActiveSessionCard(QWidget* parent)
    : ODCard(padding - ODActiveSessionHeader::glowRoom, true, parent)
{
    setObjectName(QStringLiteral("sessions-active"));
    // The content reaches into the card's padding by the room the header's dot glows into, and its lines are
    // inset by as much, so they stand at the padding.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    const int room = ODActiveSessionHeader::glowRoom;
    column->setContentsMargins(room, room, room, room);
    column->setSpacing(0);
    column->addWidget(new ODEyebrow({QStringLiteral("Active Session"), std::nullopt, ODColor::teal}));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(8);
    m_header = new ODActiveSessionHeader;
    m_user = new ODSessionDetailLine({QStringLiteral("user"), {}});
    m_server = new ODSessionDetailLine({QStringLiteral("server"), {}});
    m_origin = new ODSessionDetailLine({QStringLiteral("origin"), {}});
    m_user->setObjectName(QStringLiteral("session-user"));
    m_server->setObjectName(QStringLiteral("session-server"));
    m_origin->setObjectName(QStringLiteral("session-origin"));
    for (QWidget* line : {static_cast<QWidget*>(m_header), static_cast<QWidget*>(m_user),
                          static_cast<QWidget*>(m_server), static_cast<QWidget*>(m_origin)})
        lines->addWidget(line);
    column->addLayout(lines);
    column->addStretch(1);
    setContent(content);
}

void ODActiveSessionCard::setFigures(const ODActiveSessionFigures& figures)
{
    m_header->setValue({figures.stateText, figures.stateColor, figures.breathing, figures.role});
    m_user->setValue({QStringLiteral("user"), figures.user});
    m_server->setValue({QStringLiteral("server"), figures.server});
    m_origin->setHidden(!figures.origin);
    m_origin->setValue({QStringLiteral("origin"), figures.origin.value_or(QString())});
}

} // namespace kestrov
