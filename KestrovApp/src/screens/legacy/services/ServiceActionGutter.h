#pragma once

#include "screens/legacy/services/ServicesPanelFigures.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace kestrov {

// The square slot at the end of a service row: a spinner while a command of the row runs, a dashed empty square
// when the state has no action with a button, else a button for the state's primary action whose context menu
// offers the state's other actions. Every row's slot is as wide, so the rows line up.
class ServiceActionGutter : public QWidget {
    Q_OBJECT

public:
    ServiceActionGutter(ServicesPanelFigures::Gutter gutter,
                        std::function<void(const ServiceAction&)> onAction,
                        QWidget* parent = nullptr);

    const ServicesPanelFigures::Gutter& gutter() const { return m_gutter; }
    // The primary action's button; null unless the slot shows one.
    QToolButton* button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ServicesPanelFigures::Gutter m_gutter;
    QToolButton* m_button = nullptr;
};

} // namespace kestrov
