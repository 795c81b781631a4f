#pragma once

#include "design/surfaces/ODCard.h"
#include "screens/inference/ServiceSheetFigures.h"

class QLabel;
class QVBoxLayout;

namespace kestrov {

// The service's log sources as its parts: each file's label over its path, or over the host and the command that
// prints it there, and a note that the list comes from the configuration; a hint when the service has no log file.
class ODServiceComponentsCard : public ODCard {
    Q_OBJECT

public:
    explicit ODServiceComponentsCard(QWidget* parent = nullptr);

    void setService(const Service& service);
    const QList<ODServiceComponent>& components() const { return m_components; }
    QLabel* hint() const { return m_hint; }

private:
    QList<ODServiceComponent> m_components;
    bool m_set = false;
    QLabel* m_hint = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

} // namespace kestrov
