#pragma once

#include "screens/network/ODNMLayoutMemo.h"
#include "screens/network/ODNMLiveState.h"
#include "stage/ODScreen.h"

#include <QDateTime>

#include <functional>
#include <optional>

class QStackedLayout;

namespace kestrov {

class ODEmptyState;
class ODNMInterfacesCard;
class ODNMLiveWireCard;
class ODNMSSHHistogramCard;
class ODNMInspector;
class ODNMMapCanvas;
class ODNMMapKeyBar;
class ODNMTopBar;

// The connection map section: the live network picture of one server. Without summaries, "No network telemetry
// yet"; else the top bar over the radar with its key bar, the band of three card slots and the inspector column.
// The live figures are fed once per new summary of the shown server; the selection and the chosen server live as
// long as the screen.
class ODNetworkScreen : public ODScreen {
    Q_OBJECT

public:
    explicit ODNetworkScreen(const ODScreenServices& services, QWidget* parent = nullptr);

    void setStageContext(const ODStageContext& context) override;

    // What "now" is for the live figures and the radar; the system clock unless a test or a capture sets one.
    void setClock(std::function<QDateTime()> clock);

    bool showsEmptyState() const;
    const std::optional<NetworkSummary>& shownSummary() const { return m_summary; }
    const std::optional<QString>& selectedServerName() const { return m_selectedServerName; }
    void selectServer(const QString& name);
    const std::optional<QString>& selectedID() const;
    void setSelectedID(const std::optional<QString>& id);
    const ODNMLiveState& liveState() const { return m_live; }
    const QList<ODNMHost>& hosts() { return m_memo.cachedHosts(*m_summary); }

    ODEmptyState* emptyState() const { return m_empty; }
    ODNMTopBar* topBar() const { return m_topBar; }
    ODNMMapCanvas* canvas() const { return m_canvas; }
    ODNMMapKeyBar* keyBar() const { return m_keyBar; }
    ODNMInspector* inspector() const { return m_inspector; }
    // The band's three places, left to right: the live wire card first.
    const QList<QWidget*>& cardSlots() const { return m_slots; }
    ODNMLiveWireCard* liveWire() const { return m_liveWire; }
    ODNMSSHHistogramCard* sshHistogram() const { return m_sshHistogram; }
    ODNMInterfacesCard* interfacesCard() const { return m_interfaces; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void applySizes();
    void placeCards();

    ODScreenServices m_services;
    ODStageContext m_context;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    std::optional<QString> m_selectedServerName;
    std::optional<NetworkSummary> m_summary;
    ODNMLiveState m_live;
    ODNMLayoutMemo m_memo;

    QStackedLayout* m_stack = nullptr;
    QWidget* m_emptyPage = nullptr;
    ODEmptyState* m_empty = nullptr;
    QWidget* m_body = nullptr;
    ODNMTopBar* m_topBar = nullptr;
    ODNMMapCanvas* m_canvas = nullptr;
    ODNMMapKeyBar* m_keyBar = nullptr;
    QWidget* m_band = nullptr;
    QList<QWidget*> m_slots;
    ODNMLiveWireCard* m_liveWire = nullptr;
    ODNMSSHHistogramCard* m_sshHistogram = nullptr;
    ODNMInterfacesCard* m_interfaces = nullptr;
    ODNMInspector* m_inspector = nullptr;
};

} // namespace kestrov
