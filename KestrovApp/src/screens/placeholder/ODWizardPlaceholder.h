#pragma once

#include <QWidget>

namespace kestrov {

class ODEmptyState;
class TelemetryStore;

// Stands in for the first-run connection wizard until it is built: says that no server is configured, with the
// store's own message naming the server list file once the first refresh has run.
class ODWizardPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit ODWizardPlaceholder(TelemetryStore& store, QWidget* parent = nullptr);

private:
    void follow();

    TelemetryStore& m_store;
    ODEmptyState* m_state;
};

} // namespace kestrov
