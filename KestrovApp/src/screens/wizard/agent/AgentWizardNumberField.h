#pragma once

#include "screens/wizard/agent/AgentWizardSettings.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

namespace kestrov {

// A labelled whole number in the user's locale with a stepper. What is typed is kept as it is, out of range
// too, until Return clamps it; the stepper moves only within the range.
class AgentWizardNumberField : public QWidget {
    Q_OBJECT

public:
    AgentWizardNumberField(const QString& title,
                           AgentWizardSettings::Range range,
                           qint64 step,
                           int fieldWidth,
                           std::function<qint64()> read,
                           std::function<void(qint64)> write,
                           QWidget* parent = nullptr);

    // Shows the bound value, unless the user is in the middle of typing.
    void refresh();

    QLineEdit* edit() const { return m_edit; }
    QToolButton* stepUp() const { return m_up; }
    QToolButton* stepDown() const { return m_down; }

signals:
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commit();
    void step(qint64 by);
    void store(qint64 value);

    AgentWizardSettings::Range m_range;
    qint64 m_step;
    std::function<qint64()> m_read;
    std::function<void(qint64)> m_write;
    QLineEdit* m_edit;
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace kestrov
