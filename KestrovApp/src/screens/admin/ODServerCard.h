#pragma once

#include "screens/admin/ODServerDetailSheet.h"
#include "screens/admin/ODServerEditSheet.h"
#include "screens/admin/ServerCardFigures.h"
#include "time/Clock.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace kestrov {

class ODButton;
class ODCard;
class ODConfigGrid;
class ODDanthDot;
class ODDot;
class ODProcessSpinner;
class Preferences;

// One configured server on the servers screen: its name and host, its live state, six facts about its agent and
// record, a connection test of its own and the way into its editor. A click anywhere outside the buttons opens
// the server's detail sheet. The card keeps its test state for as long as it lives; a test that ends after the
// card has gone is dropped.
class ODServerCard : public QWidget {
    Q_OBJECT

public:
    ODServerCard(TelemetryStore& store,
                 const Preferences& preferences,
                 ServerConnectionTest test,
                 ServerConfig config,
                 Clock clock,
                 QWidget* parent = nullptr);

    const ServerConfig& config() const { return m_config; }
    // A new copy of the record (same id) or of the viewer's snapshot.
    void setConfig(const ServerConfig& config);
    void refresh();
    const ServerCardFigures& figures() const { return m_figures; }
    ServerCardTest testState() const { return m_test; }
    ODServerDetailSheet* detailSheet() const { return m_detail; }

    void test();
    void openDetail();

signals:
    void editRequested(const kestrov::ServerConfig& config);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showFigures(const ServerCardFigures& figures);
    void placeTestButton(const ServerCardFigures& figures);

    TelemetryStore& m_store;
    const Preferences& m_preferences;
    ServerConnectionTest m_testConnection;
    ServerConfig m_config;
    Clock m_clock;
    ServerCardTest m_test = ServerCardTest::idle;
    ServerCardFigures m_figures;
    bool m_shown = false;
    QPointer<ODServerDetailSheet> m_detail;

    QLabel* m_name;
    QLabel* m_host;
    ODDanthDot* m_breathing;
    ODDot* m_dot;
    QLabel* m_state;
    ODConfigGrid* m_rows;
    QHBoxLayout* m_buttons;
    ODButton* m_testButton = nullptr;
    ODProcessSpinner* m_spinner;
    ODButton* m_edit;
    QWidget* m_arrow;
};

} // namespace kestrov
