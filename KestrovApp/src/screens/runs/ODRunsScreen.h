#pragma once

#include "screens/runs/RunsFigures.h"
#include "stage/ODScreen.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace kestrov {

class FillGridLayout;
class ODCard;
class ODRunDetailSheet;
class ODRunTile;
class ODScreenHeading;

// The Training Runs section: every run and GPU workload of the snapshot as a tile in a grid that fills the stage,
// active runs first, each group newest first. The screen is drawn from the stage context alone; its one state is
// the run whose detail is chosen, by server and name, which a click or Space on a tile sets. The chosen run's detail
// sheet follows every new snapshot in place; it hides while the run is missing from the snapshot and shows again
// when the run returns. "Done", Escape or closing the sheet forgets the choice.
class ODRunsScreen : public ODScreen {
    Q_OBJECT

public:
    explicit ODRunsScreen(const ODScreenServices& services, QWidget* parent = nullptr);

    void setStageContext(const ODStageContext& context) override;

    // What "now" is for the uptimes; the system clock unless a test or a capture sets one.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    const ODRunsFigures& figures() const { return m_figures; }
    ODScreenHeading* heading() const { return m_heading; }
    bool showsEmptyState() const;
    const QList<ODRunTile*>& tiles() const { return m_tiles; }

    // The run whose detail is chosen, and that run as the newest snapshot holds it (the first of its server and
    // name); none while it is absent from the snapshot, though the choice stays.
    const std::optional<ODRunKey>& detailKey() const { return m_detailKey; }
    std::optional<TrainingRun> detailRun() const;
    // Its utilisation over the history; empty when there is none.
    QList<double> detailUtilSeries() const;
    // Chooses a run's detail, as clicking its tile does, and presents its sheet; clearDetail() forgets the choice
    // and discards the sheet.
    void chooseRun(const ODRunKey& key);
    void clearDetail();
    // The detail sheet while a run is chosen (hidden while the run is missing); none otherwise.
    ODRunDetailSheet* detailSheet() const { return m_sheet; }

signals:
    void detailKeyChanged();

private:
    void syncTiles();
    void syncSheet();

    ODScreenServices m_services;
    ODStageContext m_context;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    ODRunsFigures m_figures;
    ODScreenHeading* m_heading = nullptr;
    ODCard* m_empty = nullptr;
    QWidget* m_grid = nullptr;
    FillGridLayout* m_gridLayout = nullptr;
    QList<ODRunTile*> m_tiles;
    std::optional<ODRunKey> m_detailKey;
    ODRunDetailSheet* m_sheet = nullptr;
};

} // namespace kestrov
