#pragma once

#include "classify/PortClassifierClient.h"
#include "labstatus/DiscoveredService.h"

#include <QFuture>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace kestrov {

// The services panel's collapsible list of listening ports no known service claims. "Identify with AI"
// sends all of them to the port classifier at once; each port then shows the label, kind and
// confidence that came back. One identification runs at a time; a failed one keeps the earlier
// labels and shows why it failed above the list.
class UnknownPortsDisclosure : public QWidget {
    Q_OBJECT

public:
    // One identification of the given ports; the client's classify, or a scripted one in tests.
    using Classify = std::function<QFuture<PortClassifierClient::Outcome>(const QList<DiscoveredService>&)>;
    static Classify through(std::shared_ptr<const PortClassifierClient> client);

    UnknownPortsDisclosure(QList<DiscoveredService> ports,
                           Classify classify,
                           bool expanded = true,
                           PortClassifierClient::Classifications classifications = {},
                           QWidget* parent = nullptr);

    // Starts an identification unless one is running.
    void runClassification();

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool isClassifying() const { return m_classifying; }
    const PortClassifierClient::Classifications& classifications() const { return m_classifications; }
    std::optional<QString> classifyError() const { return m_classifyError; }

private:
    void refresh();
    void rebuildRows();

    const QList<DiscoveredService> m_ports;
    const Classify m_classify;
    bool m_expanded = true;
    bool m_classifying = false;
    PortClassifierClient::Classifications m_classifications;
    std::optional<QString> m_classifyError;

    QToolButton* m_toggle = nullptr;
    QWidget* m_content = nullptr;
    QPushButton* m_identify = nullptr;
    QProgressBar* m_spinner = nullptr;
    QFrame* m_errorBox = nullptr;
    QLabel* m_errorText = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
};

} // namespace kestrov
