#pragma once

#include "design/surfaces/ODCard.h"
#include "screens/inference/ODServiceRow.h"

class QLabel;

namespace kestrov {

class ODKPIRow;

// The service's last probe as the inference page took it: its state, port, probe time and scope as four tiles, then
// the probe's summary in soft teal and its error in red, each only when the probe gave one.
class ODServiceStatusCard : public ODCard {
    Q_OBJECT

public:
    explicit ODServiceStatusCard(QWidget* parent = nullptr);

    void setRow(const ODServiceRow& row);
    const ODServiceRow& row() const { return m_row; }

    ODKPIRow* tiles() const { return m_tiles; }
    QLabel* summary() const { return m_summary; }
    QLabel* error() const { return m_error; }

private:
    ODServiceRow m_row;
    ODKPIRow* m_tiles = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace kestrov
