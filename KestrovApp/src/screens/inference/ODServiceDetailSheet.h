#pragma once

#include "screens/inference/ODServiceRow.h"
#include "screens/inference/ServiceLogReader.h"
#include "screens/inference/ServiceSheetFigures.h"
#include "screens/sheet/ODDetailSheet.h"

namespace kestrov {

class ODServiceComponentsCard;
class ODServiceEndpointCard;
class ODServiceLogHealthCard;
class ODServiceLogPaneCard;
class ODServiceStatusCard;

// One service of the inference page in depth: the page's last probe of it, how it is reached, a health figure read
// from its logs, the newest lines of every log file it has and the list of those files. The probe is the page's:
// the page hands newer rows of the same service in and the status follows. The logs are the sheet's own: read once,
// file after file off the main thread, when it first comes on screen, and shown all at once when the last file has
// been tried; nothing reads them again while it stays open. Logs that arrive after it closed are dropped.
class ODServiceDetailSheet : public ODDetailSheet {
    Q_OBJECT

public:
    static constexpr QSize minimumServiceSheetSize{720, 600};
    static constexpr QSize idealServiceSheetSize{820, 700};
    static constexpr double linesMotionSeconds = 0.25;

    ODServiceDetailSheet(const ODServiceRow& row,
                         ServiceLogReader reader,
                         const Preferences& preferences,
                         QWidget* parent = nullptr);

    // A newer probe of the service; the logs stay as read.
    void setRow(const ODServiceRow& row);
    const ODServiceRow& row() const { return m_row; }

    // What the logs gave; empty until every file has been tried.
    const ODServiceLogs& logs() const { return m_logs; }
    bool logsPublished() const { return m_published; }

    ODServiceStatusCard* statusCard() const { return m_status; }
    ODServiceEndpointCard* endpointCard() const { return m_endpoint; }
    ODServiceLogHealthCard* logHealthCard() const { return m_health; }
    ODServiceLogPaneCard* logPane() const { return m_pane; }
    ODServiceComponentsCard* componentsCard() const { return m_components; }

signals:
    void logsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void loadLogs();
    void showLogs(const ODServiceLogs& logs);

    ODServiceRow m_row;
    ServiceLogReader m_reader;
    ODServiceLogs m_logs;
    bool m_loadStarted = false;
    bool m_published = false;
    bool m_closed = false;

    ODServiceStatusCard* m_status = nullptr;
    ODServiceEndpointCard* m_endpoint = nullptr;
    ODServiceLogHealthCard* m_health = nullptr;
    ODServiceLogPaneCard* m_pane = nullptr;
    ODServiceComponentsCard* m_components = nullptr;
};

} // namespace kestrov
