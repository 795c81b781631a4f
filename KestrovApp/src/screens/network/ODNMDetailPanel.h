#pragma once

#include "model/NetworkSummary.h"
#include "screens/network/NetworkDetailFigures.h"
#include "screens/network/ODNMHost.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace kestrov {

class ODNMClearButton;
class ODNMDetailView;

// The column at the network screen's trailing side: "INSPECTOR" with "✕ clear" while the selection resolves to a
// host, over a scrolling column (no bars) with the view the selection calls for: the summary without one, the
// socket or sign-in source of a host that is only that, else the host. A selection whose host is missing stays
// set and shows the summary until the host returns. While the view's kind and host stay, each pass updates the
// shown view in place; another kind or host gets a fresh view from the top.
class ODNMInspector : public QWidget {
    Q_OBJECT

public:
    explicit ODNMInspector(QWidget* parent = nullptr);

    // What "now" is for the ages of first sightings; the system clock unless the screen sets one.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    void
    setInput(const NetworkSummary& summary, const QList<ODNMHost>& hosts, const std::optional<QString>& selectedID);

    ODNMInspectorDetail detail() const { return m_detail; }
    const std::optional<ODNMHost>& selectedHost() const { return m_selectedHost; }
    ODNMClearButton* clearButton() const { return m_clear; }
    QScrollArea* scrollArea() const { return m_scroll; }

signals:
    // "✕ clear" was pressed: the screen drops the selection.
    void clearRequested();
    // A row of the summary's riskiest hosts was taken: the screen selects that host.
    void selectRequested(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    // Hands the view in place the current figures.
    void showFigures();

    static constexpr int headingHeight = 42;

    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    NetworkSummary m_summary;
    QList<ODNMHost> m_hosts;
    std::optional<ODNMHost> m_selectedHost;
    ODNMInspectorDetail m_detail = ODNMInspectorDetail::summary;
    bool m_built = false;
    ODNMClearButton* m_clear = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    ODNMDetailView* m_view = nullptr;
};

} // namespace kestrov
