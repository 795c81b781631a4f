#pragma once

#include "design/motion/Motion.h"
#include "screens/wizard/WizardPane.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace kestrov {

class ODWizardConnector;
class ODWizardStepCircle;

// The wizard's four steps as a timeline: in the wide card a column of rows (circle, connector, title and a
// wrapping subtitle), in the compact card one strip of circles and titles. Each step is done, current or upcoming;
// the column fades to new states along the motion it is given, the strip changes at once.
class ODWizardStepRail : public QWidget {
    Q_OBJECT

public:
    enum class Form { column, strip };

    explicit ODWizardStepRail(Form form, QWidget* parent = nullptr);

    Form form() const { return m_form; }
    // One state per step, in step order.
    void setStates(const QList<WizardRailState>& states, const Motion& motion);
    const QList<WizardRailState>& states() const { return m_states; }

    QList<ODWizardStepCircle*> circles() const { return m_circles; }
    QList<ODWizardConnector*> connectors() const { return m_connectors; }
    QList<QLabel*> titles() const { return m_titles; }

private:
    void buildColumn();
    void buildStrip();

    Form m_form;
    QList<WizardRailState> m_states;
    QList<ODWizardStepCircle*> m_circles;
    QList<ODWizardConnector*> m_connectors;
    QList<QLabel*> m_titles;
};

} // namespace kestrov
