#pragma once

#include "design/motion/AnimatedValue.h"
#include "design/surfaces/ODSurface.h"
#include "model/InferenceControlResult.h"
#include "screens/inference/controls/ControlsFigures.h"
#include "stage/ODStageContext.h"

#include <QFuture>
#include <QList>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kestrov {

class LineLimitedText;
class ODControlButton;
class ODDanthDot;
class ODDot;
class ODRegistryRowButton;
class ODSymbolView;
class Preferences;
class TelemetryStore;
class WidgetFades;

// The vLLM model manager of one server on glass: whether it runs, start or stop and restart, the profiles it can
// serve with "Auto" first, and under them the answer to the last action or what the manager serves. The manager's
// state is the viewer's snapshot's; every action is one call into the store, which runs the manager's command and
// keeps the server in flight until a refresh shows the expected state. The card is busy from a press until the
// store's answer, and while the store keeps the server in flight: buttons and rows are then dimmed and disabled.
// An answer arriving after the card is gone is dropped; the store's own effects stand.
class ODVLLMCard : public ODSurface {
    Q_OBJECT

public:
    static constexpr double busyFadeSeconds = 0.15;
    static constexpr double rowsFadeSeconds = 0.25;
    static constexpr double footnoteFadeSeconds = 0.2;

    ODVLLMCard(TelemetryStore& store,
               const Preferences& preferences,
               const ServerConfig& server,
               QWidget* parent = nullptr);

    void setServer(const ServerConfig& server);
    void setStageContext(const ODStageContext& context);

    const ServerConfig& server() const { return m_server; }
    const std::optional<ModelManager>& manager() const { return m_manager; }
    const std::optional<ODInferenceResultLine>& lastResult() const { return m_lastResult; }
    bool isBusy() const;

    const ODVLLMHeader& header() const { return m_header; }
    const QList<ODRegistryRow>& registryRows() const { return m_rows; }
    const ODVLLMFootnote& footnote() const { return m_footnote; }
    QWidget* footnoteLine() const { return m_footnoteLine; }
    const WidgetFades& footnoteFades() const { return *m_footnoteFades; }
    ODControlButton* startStopButton() const { return m_startStop; }
    ODControlButton* restartButton() const { return m_restart; }
    QList<ODRegistryRowButton*> rowButtons() const { return m_rowButtons; }
    QScrollArea* registryBox() const { return m_registry; }
    bool registryScrolls() const;
    bool showsWorking() const;
    QLabel* statusWord() const { return m_statusWord; }

private:
    QWidget* makeHeader();
    QWidget* makeActions();
    QWidget* makeFootnote();
    void render();
    void dimButtons();
    void renderRows();
    void run(QFuture<InferenceControlResult> answer);
    void startOrStop();
    void select(std::optional<qint64> profile);

    TelemetryStore& m_store;
    ServerConfig m_server;
    std::optional<ModelManager> m_manager;
    std::optional<ODInferenceResultLine> m_lastResult;
    bool m_actionInFlight = false;
    Motion m_busyMotion;
    Motion m_rowsMotion;
    Motion m_footnoteMotion;

    ODVLLMHeader m_header;
    QList<ODRegistryRow> m_rows;
    ODVLLMFootnote m_footnote;
    bool m_shownBusy = false;
    AnimatedValue m_buttonOpacity{1};

    QLabel* m_title = nullptr;
    QLabel* m_serverLine = nullptr;
    ODDanthDot* m_runningDot = nullptr;
    ODDot* m_stoppedDot = nullptr;
    QLabel* m_statusWord = nullptr;
    ODControlButton* m_startStop = nullptr;
    ODControlButton* m_restart = nullptr;
    QWidget* m_working = nullptr;
    WidgetFades* m_actionFades = nullptr;
    QScrollArea* m_registry = nullptr;
    QWidget* m_rowList = nullptr;
    QVBoxLayout* m_rowColumn = nullptr;
    WidgetFades* m_rowFades = nullptr;
    QList<ODRegistryRowButton*> m_rowButtons;
    QWidget* m_footnoteLine = nullptr;
    ODSymbolView* m_footnoteSymbol = nullptr;
    LineLimitedText* m_footnoteText = nullptr;
    WidgetFades* m_footnoteFades = nullptr;
};

} // namespace kestrov
