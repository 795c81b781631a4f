#include "screens/usage/ODUsageStudentDetailSheet.h"

#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/usage/ODAvatar.h"
#include "screens/usage/ODStudentDirectory.h"
#include "screens/usage/ODUsageCommandHistoryCard.h"
#include "screens/usage/ODUsageDetailFigures.h"
#include "screens/usage/ODUsageGPUMemTrendCard.h"
#include "screens/usage/ODUsageLoginHistoryCard.h"
#include "screens/usage/ODUsageProcessBreakdownGrid.h"
#include "screens/usage/ODUsageShareInsightCard.h"
#include "screens/usage/ODUsageTextRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kestrov {

ODUsageStudentDetailSheet::ODUsageStudentDetailSheet(const Preferences& preferences,
                                                     const ODStudentDirectory& directory,
                                                     QWidget* parent)
    : ODDetailSheet(preferences, parent)
    , m_directory(directory)
    , m_avatar(new ODAvatar(directory, 104, 40))
    , m_subline(new ODUsageTextRow)
    , m_trend(new ODUsageGPUMemTrendCard)
    , m_breakdown(new ODUsageProcessBreakdownGrid)
    , m_share(new ODUsageShareInsightCard)
    , m_commands(new ODUsageCommandHistoryCard)
    , m_logins(new ODUsageLoginHistoryCard)
{
    setObjectName(QStringLiteral("student-sheet"));
    setSheetSize(studentMinimumSize, studentIdealSize);
    setTitleElision(Qt::ElideMiddle);
    setLeading(m_avatar);
    setSubtitleWidget(m_subline);
    body()->addWidget(m_trend);
    body()->addWidget(m_breakdown);
    body()->addWidget(m_share);
    auto* histories = new QHBoxLayout;
    histories->setSpacing(12);
    histories->addWidget(m_commands, 1, Qt::AlignTop);
    histories->addWidget(m_logins, 1, Qt::AlignTop);
    body()->addLayout(histories);
    body()->addStretch(1);
}

void ODUsageStudentDetailSheet::setInput(const ODUsageStudentDetailInput& input)
{
    m_input = input;
    const StudentUsage& student = input.student;
    const std::optional<QString> fullName = m_directory.fullName(student.username);
    const QString stateLine = ODUsageDetailFigures::stateLine(student);
    setHeading(fullName.value_or(student.username),
               fullName ? student.username + QStringLiteral(" · ") + stateLine : stateLine);
    m_avatar->setUsername(student.username);
    const QFont word = ODFont::title(11, QFont::Medium);
    QList<ODUsageTextPiece> pieces;
    if (fullName) {
        pieces.append({student.username, ODFont::mono(10.5), ODColor::textData});
        pieces.append({QStringLiteral("·"), word, ODColor::textDim});
    }
    pieces.append({stateLine, word, ODColor::textTertiary});
    m_subline->setValue({pieces, std::nullopt, 6, 0, 0, Qt::ElideMiddle});

    m_trend->setInput(student, input.gpuMemCeiling, input.gpuMemHistory);
    m_breakdown->setInput(input.processes, student);
    m_share->setInput(student, input.totalGPUMemoryGB, input.totalCPUPercent);
    m_commands->setInput(student);
    m_logins->setInput(student);
}

} // namespace kestrov
