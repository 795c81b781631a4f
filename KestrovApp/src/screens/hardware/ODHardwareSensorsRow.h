#pragma once

#include "screens/hardware/SensorsRowFigures.h"

#include <QWidget>

#include <array>

namespace kestrov {

class ODCard;
class ODEmptyState;
class ODSensorsColumnView;

// The last block of the hardware screen: three equal cards side by side with every server's CPU thermals, disk
// read and write rates on shared scales, and load averages; one empty-state card when no server reports sensors.
class ODHardwareSensorsRow : public QWidget {
    Q_OBJECT

public:
    explicit ODHardwareSensorsRow(QWidget* parent = nullptr);

    // `now` dates the load card's "captured" age.
    void setSensors(const QList<SystemSensors>& sensors, const QDateTime& now);

    const ODSensorsRowModel& model() const { return m_model; }
    bool showsEmptyState() const;
    ODEmptyState* emptyState() const { return m_emptyState; }
    // Thermals, disks and loads, in their cards' order.
    const std::array<ODSensorsColumnView*, 3>& columns() const { return m_columns; }

private:
    QWidget* makeCard(const QString& title, ODSensorsColumnView* column);

    ODSensorsRowModel m_model;
    ODCard* m_empty = nullptr;
    ODEmptyState* m_emptyState = nullptr;
    QWidget* m_cards = nullptr;
    std::array<ODSensorsColumnView*, 3> m_columns{};
};

} // namespace kestrov
