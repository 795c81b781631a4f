#pragma once

#include "screens/wizard/WizardFigures.h"
#include "wizard/WizardCheckID.h"

#include <QWidget>

class QLabel;

namespace kestrov {

class ODDanthDot;
class ODDot;

// One connection check on the verify step: a status dot (breathing while the check runs), the check's title, its
// status at the trailing end and, once it has one, the check's message indented under the title.
class ODWizardCheckRow : public QWidget {
    Q_OBJECT

public:
    explicit ODWizardCheckRow(WizardCheckID check, QWidget* parent = nullptr);

    void setStatus(const WizardCheckStatus& status);
    const WizardFigures::CheckRow& figures() const { return m_figures; }

    QLabel* statusLabel() const { return m_status; }
    QLabel* detailLabel() const { return m_detail; }
    bool isBreathing() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WizardFigures::CheckRow m_figures;
    ODDot* m_dot;
    ODDanthDot* m_breathingDot;
    QLabel* m_status;
    QLabel* m_detail;
};

} // namespace kestrov
