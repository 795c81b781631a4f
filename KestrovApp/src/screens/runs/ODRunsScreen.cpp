#include "screens/runs/ODRunsScreen.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODScreenHeading.h"
#include "design/layout/FillGridLayout.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "screens/runs/ODRunDetailSheet.h"
#include "screens/runs/ODRunTile.h"

#include <QVBoxLayout>

namespace kestrov {

ODRunsScreen::ODRunsScreen(const ODScreenServices& services, QWidget* parent)
    : ODScreen(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("runs-screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_heading = new ODScreenHeading;
    m_heading->setObjectName(QStringLiteral("runs-heading"));
    column->addWidget(m_heading);

    m_empty = new ODCard(17, false);
    m_empty->setObjectName(QStringLiteral("runs-empty"));
    m_empty->setContent(new ODEmptyState(
        {QStringLiteral("No training runs"),
         QStringLiteral(
             "Training and inference runs will appear here once a workload starts on a connected server.")}));
    column->addWidget(m_empty);

    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("runs-grid"));
    m_gridLayout = new FillGridLayout(
        ODFillGridLayout{RunsFigures::minimumColumnWidth, RunsFigures::columnSpacing, std::nullopt}, m_grid);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_grid->setSizePolicy(policy);
    column->addWidget(m_grid);
    column->addStretch(1);
    setStageContext({});
}

void ODRunsScreen::setStageContext(const ODStageContext& context)
{
    m_context = context;
    m_figures = RunsFigures::make(context, m_clock());
    m_heading->setValue({QStringLiteral("Training Runs"), m_figures.subtitle, std::nullopt, ODColor::tealSoft});
    const bool empty = m_figures.tiles.isEmpty();
    m_empty->setHidden(!empty);
    m_grid->setHidden(empty);
    syncTiles();
    syncSheet();
}

void ODRunsScreen::syncTiles()
{
    QStringList shown;
    for (const ODRunTile* tile : m_tiles)
        shown.append(tile->figures().identity());
    QStringList wanted;
    for (const ODRunTileFigures& figures : m_figures.tiles)
        wanted.append(figures.identity());
    // Tiles follow their runs by identity: the same runs in the same places keep their widgets (and the focus).
    if (shown != wanted) {
        qDeleteAll(m_tiles);
        m_tiles.clear();
        for (qsizetype i = 0; i < m_figures.tiles.size(); ++i) {
            auto* tile = new ODRunTile;
            const ODRunKey key = m_figures.tiles[i].key;
            connect(tile, &QAbstractButton::clicked, this, [this, key] { chooseRun(key); });
            m_gridLayout->addWidget(tile);
            m_tiles.append(tile);
        }
    }
    for (qsizetype i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setFigures(m_figures.tiles[i]);
}

bool ODRunsScreen::showsEmptyState() const
{
    return !m_empty->isHidden();
}

std::optional<TrainingRun> ODRunsScreen::detailRun() const
{
    if (!m_detailKey)
        return std::nullopt;
    return RunsFigures::run(m_context.snapshot, *m_detailKey);
}

QList<double> ODRunsScreen::detailUtilSeries() const
{
    if (!m_detailKey)
        return {};
    return RunsFigures::utilizationSeries(m_context.history).value(*m_detailKey);
}

void ODRunsScreen::chooseRun(const ODRunKey& key)
{
    m_detailKey = key;
    syncSheet();
    emit detailKeyChanged();
}

void ODRunsScreen::clearDetail()
{
    if (!m_detailKey)
        return;
    m_detailKey.reset();
    ODDetailSheet::discard(m_sheet, this);
    emit detailKeyChanged();
}

void ODRunsScreen::syncSheet()
{
    if (!m_detailKey) {
        ODDetailSheet::discard(m_sheet, this);
        return;
    }
    const std::optional<TrainingRun> run = detailRun();
    // A run missing from this snapshot hides its sheet; the choice stays for its return.
    if (!run) {
        if (m_sheet)
            m_sheet->hide();
        return;
    }
    if (!m_sheet) {
        m_sheet = new ODRunDetailSheet(m_services.preferences, this);
        connect(m_sheet, &ODDetailSheet::closed, this, &ODRunsScreen::clearDetail);
    }
    m_sheet->setInput(*run, detailUtilSeries(), m_clock());
    if (!m_sheet->isVisible())
        m_sheet->show();
}

} // namespace kestrov
