#include "screens/sessions/cards/ODConnectionSourcesCard.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODEyebrow.h"

#include <QVBoxLayout>

namespace kestrov {

ODConnectionSourcesCard::ODConnectionSourcesCard(std::function<void(const ConnectionSource&)> onOpen, QWidget* parent)
    : ODCard(17, true, parent)
    , m_onOpen(std::move(onOpen))
{
    setObjectName(QStringLiteral("sessions-sources"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_eyebrow = new ODEyebrow({QStringLiteral("Connection Sources"), std::nullopt, ODColor::teal});
    column->addWidget(m_eyebrow);
    m_empty
        = new ODEmptyState({QStringLiteral("No connection sources"),
                            QStringLiteral("Origins the usage report lists for this account's logins appear here.")});
    column->addWidget(m_empty, 1);
    m_list = new QWidget;
    auto* rows = new QVBoxLayout(m_list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    m_rows = std::make_unique<KeyedRowList<ODConnectionSourceRow>>(m_list, rows, [this] {
        auto* row = new ODConnectionSourceRow;
        connect(row, &QAbstractButton::clicked, this, [this, row] {
            if (m_onOpen)
                m_onOpen(row->source());
        });
        return row;
    });
    column->addWidget(m_list);
    column->addStretch(1);
    setContent(content);
    setSources({});
}

void ODConnectionSourcesCard::setSources(const QList<ConnectionSource>& sources)
{
    m_eyebrow->setValue({QStringLiteral("Connection Sources"),
                         sources.isEmpty() ? std::nullopt : std::optional(QString::number(sources.size())),
                         ODColor::teal});
    m_empty->setHidden(!sources.isEmpty());
    m_list->setHidden(sources.isEmpty());
    QList<QString> keys;
    for (const ConnectionSource& source : sources)
        keys.append(source.id());
    m_rows->show(
        keys, [&](ODConnectionSourceRow* row, qsizetype i) { row->setSource(sources[i]); }, Motion::none());
}

bool ODConnectionSourcesCard::showsEmptyState() const
{
    return !m_empty->isHidden();
}

} // namespace kestrov
