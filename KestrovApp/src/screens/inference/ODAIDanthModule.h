#pragma once

#include "design/components/ODLogTail.h"
#include "design/motion/KeyedRowList.h"
#include "screens/inference/ODServiceHealthCard.h"
#include "screens/inference/ODServiceRow.h"
#include "screens/inference/ServiceLogReader.h"
#include "stage/ODScreen.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kestrov {

class FillGridLayout;
class ODCard;
class ODGatewayLogCard;
class ODScreenHeading;
class ODServedModelsCard;
class ODServiceDetailSheet;
class ODServiceHealthCard;
class ServiceProbePasses;

// The AI Danth section: whether the lab's inference services are alive. It probes the gateway library's built-in
// services (sondrel and the LLM gateway here, the agent unit and vLLM on the lab server) when it is built and
// whenever the snapshot's time enters a new 6-second period, shows a health tile per service, the served models of
// the primary server and the tail of the local gateway's log, read once. A tile's click selects its service, whose
// detail sheet shows while it stays selected and follows its newer probes; closing the sheet clears the selection.
// All of its state goes with the page; answers arriving after it are dropped.
class ODAIDanthModule : public ODScreen {
    Q_OBJECT

public:
    // The prober keeps each answer this long.
    static constexpr double probeCacheSeconds = 5.0;
    static constexpr double tileFadeSeconds = 0.25;
    static constexpr double headingEaseSeconds = 0.3;

    explicit ODAIDanthModule(const ODScreenServices& services, QWidget* parent = nullptr);
    ~ODAIDanthModule() override;

    void setStageContext(const ODStageContext& context) override;

    const QList<ODServiceRow>& serviceRows() const;
    const ServiceProbePasses& probePasses() const { return *m_passes; }
    const QList<Service>& builtinServices() const;
    std::optional<QString> selectedServiceID() const { return m_selectedServiceID; }
    // The selected service's row, while a row has that id.
    std::optional<ODServiceRow> selectedServiceRow() const;
    void selectService(const std::optional<QString>& id);
    // The selected service's sheet; none while nothing is selected.
    ODServiceDetailSheet* serviceSheet() const { return m_sheet; }

    const QList<ODLogLine>& logLines() const { return m_logLines; }
    const QString& logSourceLabel() const { return m_logSourceLabel; }
    const std::optional<QString>& logError() const { return m_logError; }
    bool isLoadingLog() const { return m_isLoadingLog; }

    ODScreenHeading* heading() const { return m_heading; }
    QList<ODServiceHealthCard*> tiles() const { return m_tiles->rows(); }
    const WidgetFades& tileFades() const { return m_tiles->fades(); }
    bool showsCheckingServices() const;
    ODServedModelsCard* servedModelsCard() const { return m_servedModels; }
    ODGatewayLogCard* gatewayLogCard() const { return m_logCard; }

signals:
    void selectionChanged();

private:
    void loadGatewayLog();
    void renderRows();
    void renderHeading();
    void renderServedModels();
    void renderLog();
    void syncSheet();

    ODScreenServices m_services;
    ODStageContext m_context;
    std::optional<qint64> m_periodKey;
    ServiceProbePasses* m_passes = nullptr;
    std::shared_ptr<const ProcessLauncher> m_launcher;
    ServiceLogReader m_logReader;

    QList<ODLogLine> m_logLines;
    QString m_logSourceLabel;
    std::optional<QString> m_logError;
    bool m_isLoadingLog = false;
    std::optional<QString> m_selectedServiceID;

    ODScreenHeading* m_heading = nullptr;
    ODCard* m_checking = nullptr;
    QWidget* m_grid = nullptr;
    FillGridLayout* m_gridLayout = nullptr;
    std::unique_ptr<KeyedRowList<ODServiceHealthCard>> m_tiles;
    std::optional<ServiceStatus::State> m_headingState;
    ODServedModelsCard* m_servedModels = nullptr;
    ODGatewayLogCard* m_logCard = nullptr;
    ODServiceDetailSheet* m_sheet = nullptr;
};

} // namespace kestrov
