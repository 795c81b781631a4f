#include "screens/usage/ODUsageScreen.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODScreenHeading.h"
#include "design/layout/FillGridLayout.h"
#include "design/motion/Motion.h"
#include "design/motion/WidgetFades.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "screens/usage/ODStudentDirectory.h"
#include "screens/usage/ODUsageAdvisorBanner.h"
#include "screens/usage/ODUsageStudentCard.h"
#include "screens/usage/ODUsageStudentDetailSheet.h"

#include <QHash>
#include <QVBoxLayout>

namespace kestrov {

namespace {

constexpr qreal cardMinimumWidth = 380;
constexpr qreal cardSpacing = 12;
constexpr int headingGap = 16 - 4;

ODCard* emptyCard(const QString& title, const QString& hint)
{
    auto* card = new ODCard(17, false);
    card->setContent(new ODEmptyState({title, hint}));
    return card;
}

} // namespace

ODUsageScreen::ODUsageScreen(const ODScreenServices& services, const ODStudentDirectory* directory, QWidget* parent)
    : ODScreen(parent)
    , m_services(services)
    , m_directory(directory ? *directory : ODStudentDirectory::installed())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_heading = new ODScreenHeading({QStringLiteral("Usage Insights"), std::nullopt, std::nullopt, ODColor::tealSoft});
    column->addWidget(m_heading);
    // The column's 16 between heading and content, less 4 of the heading's own room: 30 under its text.
    column->addSpacing(headingGap);

    m_noUsage = emptyCard(QStringLiteral("No usage data"),
                          QStringLiteral("Per-student usage aggregates populate once a connected server reports usage "
                                         "telemetry."));
    m_noUsage->setObjectName(QStringLiteral("usage-no-data"));
    column->addWidget(m_noUsage);

    m_content = new QWidget;
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(16);
    m_banner = new ODUsageAdvisorBanner;
    m_banner->setObjectName(QStringLiteral("usage-advisor"));
    content->addWidget(m_banner);
    m_noStudents
        = emptyCard(QStringLiteral("No active students"),
                    QStringLiteral("No per-user process telemetry has been reported in the current snapshot."));
    m_noStudents->setObjectName(QStringLiteral("usage-no-students"));
    content->addWidget(m_noStudents);
    m_grid = new QWidget;
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_grid->setSizePolicy(policy);
    m_gridLayout = new FillGridLayout(ODFillGridLayout{cardMinimumWidth, cardSpacing, std::nullopt}, m_grid);
    m_fades = new WidgetFades(m_grid);
    content->addWidget(m_grid);
    m_content->hide();
    column->addWidget(m_content);
    column->addStretch(1);
}

ODUsageScreen::~ODUsageScreen() = default;

void ODUsageScreen::setStageContext(const ODStageContext& context)
{
    m_context = context;
    const AppSnapshot& snapshot = context.snapshot;
    m_students = ODUsageFigures::students(snapshot);
    m_ceiling = ODUsageFigures::gpuMemCeiling(snapshot, m_students);
    const bool noUsage = snapshot.usageSummaries.isEmpty();
    m_noUsage->setHidden(!noUsage);
    m_content->setHidden(noUsage);
    if (!noUsage) {
        if (const std::optional<UsageSummary> latest = ODUsageFigures::latestSummary(snapshot))
            m_banner->setSummary(*latest);
        m_noStudents->setHidden(!m_students.isEmpty());
        m_grid->setHidden(m_students.isEmpty());
    }
    syncCards();
    // A chosen user who left the list takes the sheet and the choice along, as the other screens' sheets do,
    // rather than springing open again when the user comes back.
    if (m_detailUsername && !ODUsageFigures::detailStudent(m_students, m_detailUsername))
        clearDetail();
    else
        syncSheet();
}

// Cards follow their keys: a user still listed keeps its card (and its bar's glide), new users get new cards that
// fade in, and the cards of users gone leave a fading picture where they stood.
void ODUsageScreen::syncCards()
{
    const QList<QString> keys = ODUsageFigures::cardKeys(m_students);
    m_fades->setMotion(m_services.preferences.reduceMotion() ? Motion::none() : Motion::easeOut(cardTransitionSeconds));
    if (keys != m_keys) {
        QHash<QString, ODUsageStudentCard*> kept;
        for (qsizetype i = 0; i < m_cards.size(); ++i)
            kept.insert(m_keys[i], m_cards[i]);
        const bool first = m_keys.isEmpty() && m_cards.isEmpty();
        for (ODUsageStudentCard* card : std::as_const(m_cards))
            m_gridLayout->removeWidget(card);
        QList<ODUsageStudentCard*> cards;
        for (const QString& key : keys) {
            ODUsageStudentCard* card = kept.take(key);
            if (!card) {
                card = new ODUsageStudentCard(m_directory, m_grid);
                card->setObjectName(QStringLiteral("usage-card-") + key);
                connect(card, &QAbstractButton::clicked, this, [this, card] { openDetail(card->figures().username); });
                if (!first && m_fades->animates())
                    card->appear();
            }
            m_gridLayout->addWidget(card);
            card->show();
            cards.append(card);
        }
        for (ODUsageStudentCard* gone : std::as_const(kept)) {
            m_fades->leave(gone);
            delete gone;
        }
        m_cards = cards;
        m_keys = keys;
    }
    const QDateTime now = m_clock();
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setFigures(ODUsageFigures::card(m_students[i], m_ceiling, now, m_directory));
}

bool ODUsageScreen::showsNoUsageData() const
{
    return !m_noUsage->isHidden();
}

bool ODUsageScreen::showsNoActiveStudents() const
{
    return !m_content->isHidden() && !m_noStudents->isHidden();
}

void ODUsageScreen::openDetail(const QString& username)
{
    m_detailUsername = username;
    syncSheet();
    emit detailUsernameChanged();
}

void ODUsageScreen::clearDetail()
{
    if (!m_detailUsername)
        return;
    m_detailUsername.reset();
    ODDetailSheet::discard(m_sheet, this);
    emit detailUsernameChanged();
}

void ODUsageScreen::syncSheet()
{
    const std::optional<StudentUsage> student = ODUsageFigures::detailStudent(m_students, m_detailUsername);
    if (!student) {
        ODDetailSheet::discard(m_sheet, this);
        return;
    }
    if (!m_sheet) {
        m_sheet = new ODUsageStudentDetailSheet(m_services.preferences, m_directory, this);
        connect(m_sheet, &ODDetailSheet::closed, this, &ODUsageScreen::clearDetail);
    }
    ODUsageStudentDetailInput input;
    input.student = *student;
    input.gpuMemCeiling = m_ceiling;
    input.gpuMemHistory = ODUsageFigures::gpuMemHistoryByUsername(m_context.history).value(student->username);
    input.processes = ODUsageFigures::processesByUsername(m_context.snapshot).value(student->username);
    for (const StudentUsage& listed : std::as_const(m_students)) {
        input.totalGPUMemoryGB += listed.gpuMemoryGB;
        input.totalCPUPercent += listed.cpuPercent;
    }
    m_sheet->setInput(input);
    if (!m_sheet->isVisible())
        m_sheet->show();
}

} // namespace kestrov
