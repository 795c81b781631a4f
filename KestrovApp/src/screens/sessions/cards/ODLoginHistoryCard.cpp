#include "screens/sessions/cards/ODLoginHistoryCard.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODEyebrow.h"
#include "design/controls/ControlPaint.h"
#include "screens/sessions/figures/SessionCardFigures.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

ODLoginHistoryCard::ODLoginHistoryCard(QWidget* parent)
    : ODCard(17, true, parent)
{
    setObjectName(QStringLiteral("sessions-logins"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Its own caption rather than an eyebrow: "last(N)" keeps its lower case.
    m_eyebrow = ControlPaint::plainLabel(SessionCardFigures::loginEyebrow(0), ODEyebrow::captionFont(),
                                         ODColor::textTertiary);
    m_eyebrow->setObjectName(QStringLiteral("sessions-logins-eyebrow"));
    m_eyebrow->setContentsMargins(0, 0, 0, 12);
    column->addWidget(m_eyebrow);
    // The login count beside this card is the usage report's tally; this card lists the sign-ins the server's SSH
    // log holds, and says so, since the two can disagree.
    m_empty = new ODEmptyState({QStringLiteral("No SSH sign-ins seen"),
                                QStringLiteral("Successful SSH sign-ins of this account appear here once the agent "
                                               "reads one from the server's log; the login count comes from the "
                                               "usage report.")});
    column->addWidget(m_empty, 1);
    m_list = new QWidget;
    auto* rows = new QVBoxLayout(m_list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(5);
    m_rows = std::make_unique<KeyedRowList<ODLoginHistoryRow>>(m_list, rows);
    column->addWidget(m_list);
    column->addStretch(1);
    setContent(content);
    setEvents({});
}

void ODLoginHistoryCard::setEvents(const QList<SSHAuthEvent>& events)
{
    m_eyebrow->setText(SessionCardFigures::loginEyebrow(events.size()));
    m_empty->setHidden(!events.isEmpty());
    m_list->setHidden(events.isEmpty());
    QList<QString> keys;
    for (const SSHAuthEvent& event : events)
        keys.append(event.id);
    m_rows->show(
        keys, [&](ODLoginHistoryRow* row, qsizetype i) { row->setValue(events[i]); }, Motion::easeOut(changeSeconds));
}

QString ODLoginHistoryCard::eyebrow() const
{
    return m_eyebrow->text();
}

bool ODLoginHistoryCard::showsEmptyState() const
{
    return !m_empty->isHidden();
}

} // namespace kestrov
