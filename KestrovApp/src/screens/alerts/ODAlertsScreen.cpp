#include "screens/alerts/ODAlertsScreen.h"

#include "design/components/ODEmptyState.h"
#include "design/controls/ControlPaint.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/alerts/ODAlertCapsule.h"
#include "screens/alerts/ODAlertDetailSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

namespace {

ODAlertCapsuleValue pillLook(const ODSeverityPill& pill)
{
    return {pill.text, ODFont::mono(10), pill.tint, Qt::transparent, pill.border, 11, 4};
}

} // namespace

ODAlertsScreen::ODAlertsScreen(const ODScreenServices& services, QWidget* parent)
    : ODScreen(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("alerts-screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("alerts-header"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    m_title = ControlPaint::plainLabel(tr("Alerts"), ODFont::title(22, QFont::Bold), ODColor::text);
    headerRow->addWidget(m_title, 0, Qt::AlignVCenter);
    headerRow->addSpacing(12);
    headerRow->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        auto* pill = new ODAlertCapsule(ODAlertCapsuleValue{});
        pill->setObjectName(QStringLiteral("alerts-pill"));
        m_pills.append(pill);
        headerRow->addWidget(pill, 0, Qt::AlignVCenter);
    }
    column->addWidget(header);

    m_empty = new ODCard(17, false);
    m_empty->setObjectName(QStringLiteral("alerts-empty"));
    m_empty->setContent(new ODEmptyState(
        {QStringLiteral("No alerts — fleet is healthy"),
         QStringLiteral("Anomalies, stalls, and threshold breaches raised by the collector will appear here the moment "
                        "they fire.")}));
    column->addWidget(m_empty);

    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("alerts-list"));
    auto* listLayout = new QVBoxLayout(m_list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(10);
    column->addWidget(m_list);
    column->addStretch(1);
    m_rows = std::make_unique<KeyedRowList<ODAlertRow>>(m_list, listLayout, [this] {
        auto* row = new ODAlertRow;
        connect(row, &QAbstractButton::clicked, this, [this, row] { openAlert(row->figures().id); });
        connect(row, &ODAlertRow::jumpRequested, this, [this](AppSection target) {
            if (m_services.navigate)
                m_services.navigate(target);
        });
        return row;
    });
    m_rows->setKeepsMoving(true);
    setStageContext({});
}

void ODAlertsScreen::setStageContext(const ODStageContext& context)
{
    m_context = context;
    m_figures = AlertsFigures::make(context.snapshot, m_clock());
    for (qsizetype i = 0; i < m_pills.size(); ++i)
        m_pills[i]->setValue(pillLook(m_figures.pills[i]));
    const bool empty = m_figures.rows.isEmpty();
    m_empty->setHidden(!empty);
    m_list->setHidden(empty);
    syncRows();
    syncSheet();
}

void ODAlertsScreen::syncRows()
{
    const QList<ODAlertRowFigures>& wanted = m_figures.rows;
    // Only a change of the count animates; at the same count a row is swapped at once.
    const bool countChanged = wanted.size() != m_shownCount;
    m_shownCount = wanted.size();
    QList<QString> keys;
    keys.reserve(wanted.size());
    for (const ODAlertRowFigures& figures : wanted)
        keys.append(figures.id.toString(QUuid::WithoutBraces));
    m_rows->show(
        keys, [&](ODAlertRow* row, qsizetype i) { row->setFigures(wanted[i]); },
        countChanged ? Motion::easeOut(listEaseSeconds) : Motion::none());
}

bool ODAlertsScreen::showsEmptyState() const
{
    return !m_empty->isHidden();
}

std::optional<KestrovAlert> ODAlertsScreen::detailAlert() const
{
    if (!m_detailID)
        return std::nullopt;
    return AlertsFigures::alertWithID(m_context.snapshot, *m_detailID);
}

void ODAlertsScreen::openAlert(const QUuid& id)
{
    m_detailID = id;
    syncSheet();
}

void ODAlertsScreen::clearDetail()
{
    m_detailID.reset();
    ODDetailSheet::discard(m_sheet, this);
}

void ODAlertsScreen::syncSheet()
{
    if (!m_detailID) {
        ODDetailSheet::discard(m_sheet, this);
        return;
    }
    const std::optional<KestrovAlert> alert = detailAlert();
    // An alert missing from this snapshot hides its sheet; the choice stays for its return.
    if (!alert) {
        if (m_sheet)
            m_sheet->hide();
        return;
    }
    if (!m_sheet) {
        m_sheet = new ODAlertDetailSheet(m_services.preferences, m_services.navigate, this);
        connect(m_sheet, &ODDetailSheet::closed, this, &ODAlertsScreen::clearDetail);
    }
    m_sheet->setInput(*alert, m_context.snapshot, m_clock());
    if (!m_sheet->isVisible())
        m_sheet->show();
}

} // namespace kestrov
