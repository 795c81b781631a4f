#include "screens/usage/ODUsageLoginHistoryCard.h"

#include "design/components/ODEyebrow.h"
#include "design/controls/ControlPaint.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/usage/ODUsageConnectionSourceRow.h"
#include "screens/usage/ODUsageDetailFigures.h"
#include "screens/usage/ODUsageTextRow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

ODUsageLoginHistoryCard::ODUsageLoginHistoryCard(QWidget* parent)
    : ODCard(17, true, parent)
    , m_eyebrow(new ODEyebrow({QStringLiteral("Login History"), std::nullopt, ODColor::teal}))
    , m_lastLogin(new ODUsageTextRow)
    , m_noSources(ControlPaint::plainLabel(
          QStringLiteral("no connection sources reported"), ODFont::title(11, QFont::Medium), ODColor::textDim))
    , m_rowColumn(new QVBoxLayout)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_eyebrow);
    column->addWidget(m_lastLogin);
    column->addWidget(m_noSources);
    m_rowColumn->setContentsMargins(0, 0, 0, 0);
    m_rowColumn->setSpacing(6);
    column->addLayout(m_rowColumn);
    column->addStretch(1);
    setContent(content);
}

void ODUsageLoginHistoryCard::setInput(const StudentUsage& student)
{
    m_eyebrow->setValue({QStringLiteral("Login History"), ODUsageDetailFigures::loginTrailing(student), ODColor::teal});
    if (student.lastLogin) {
        const QFont face = ODFont::mono(10.5);
        m_lastLogin->setValue({{{QStringLiteral("last login"), face, ODColor::textTertiary},
                                {*student.lastLogin, face, ODColor::textData}},
                               std::nullopt,
                               6});
    }
    m_lastLogin->setVisible(student.lastLogin.has_value());
    m_noSources->setVisible(student.connectionSources.isEmpty());

    // Rows follow their sources by identifier; the same origins keep their rows.
    QList<QString> before;
    for (const ODUsageConnectionSourceRow* row : std::as_const(m_rows))
        before.append(row->value().id());
    QList<QString> after;
    for (const ConnectionSource& source : student.connectionSources)
        after.append(source.id());
    if (before != after) {
        qDeleteAll(m_rows);
        m_rows.clear();
        for (const ConnectionSource& source : student.connectionSources) {
            auto* row = new ODUsageConnectionSourceRow(source);
            m_rowColumn->addWidget(row);
            m_rows.append(row);
        }
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setValue(student.connectionSources[i]);
}

bool ODUsageLoginHistoryCard::showsNoSources() const
{
    return !m_noSources->isHidden();
}

} // namespace kestrov
