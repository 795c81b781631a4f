#pragma once

#include "screens/admin/ServerDetailFigures.h"
#include "screens/sheet/ODDetailSheet.h"
#include "servers/ServerConfig.h"
#include "time/Clock.h"

class QLabel;
class QStackedWidget;

namespace kestrov {

class ODConfigGrid;
class ODEyebrow;
class ODHistoryProgress;
class ODRunStatsGrid;
class ODWaveChart;
class TelemetryStore;
enum class StoreField;

// One configured server in depth, read-only: its GPUs, the utilisation and power trend over the store's history,
// the key figures with a health score and the resource pressure, the network summary with its threat flags, and
// the newest SSH sign-in origins. It follows every new snapshot of the store while it is open; "Done" and Escape
// emit closed() once.
class ODServerDetailSheet : public ODDetailSheet {
    Q_OBJECT

public:
    static constexpr QSize idealServerSheetSize{860, 700};

    ODServerDetailSheet(TelemetryStore& store,
                        const Preferences& preferences,
                        ServerConfig config,
                        Clock clock = systemClock(),
                        QWidget* parent = nullptr);

    const ServerConfig& config() const { return m_config; }
    const ServerDetailFigures& figures() const { return m_figures; }
    bool showsHistoryProgress() const;
    qint64 historyProgressCount() const;

private:
    QWidget* makeGPUCard();
    QWidget* makeTrendCard();
    QWidget* makeNetworkCard();
    QWidget* makeOriginsCard();
    void follow(StoreField field);
    void refresh();
    void showGPUs(const ServerDetailFigures& f);
    void showTrend(const ServerDetailFigures& f);
    void showNetwork(const ServerDetailFigures& f);
    void showOrigins(const ServerDetailFigures& f);

    TelemetryStore& m_store;
    const Preferences& m_preferences;
    ServerConfig m_config;
    Clock m_clock;
    ServerDetailFigures m_figures;
    bool m_shown = false;

    ODEyebrow* m_gpuEyebrow = nullptr;
    QWidget* m_gpuRows = nullptr;
    QLabel* m_noGPUs = nullptr;
    QLabel* m_latest = nullptr;
    QStackedWidget* m_chartArea = nullptr;
    ODWaveChart* m_util = nullptr;
    ODWaveChart* m_power = nullptr;
    ODHistoryProgress* m_progress = nullptr;
    ODRunStatsGrid* m_stats = nullptr;
    ODConfigGrid* m_network = nullptr;
    QLabel* m_insights = nullptr;
    QLabel* m_noNetwork = nullptr;
    QWidget* m_originArea = nullptr;
    QWidget* m_originRows = nullptr;
    QLabel* m_noOrigins = nullptr;
};

} // namespace kestrov
