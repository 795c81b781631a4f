#pragma once

#include <QColor>
#include <QWidget>

namespace kestrov {

// A rounded box with a fill and a one-pixel outline, behind whatever layout it is given: the sheet's panels,
// its notes and its cards share it.
class AgentWizardBox : public QWidget {
    Q_OBJECT

public:
    AgentWizardBox(QColor fill, QColor outline, QWidget* parent = nullptr);

    void setColors(const QColor& fill, const QColor& outline);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_fill;
    QColor m_outline;
};

} // namespace kestrov
