#pragma once

#include "design/surfaces/ODCard.h"

class QLabel;

namespace kestrov {

class FillGridLayout;
class ODCommandCell;
class ODEyebrow;

// The viewer's recent commands in columns of at least 320 pixels: the first `limit` of them, with "+N more"
// under them for the rest; the eyebrow counts them all.
class ODRecentCommandsCard : public ODCard {
    Q_OBJECT

public:
    explicit ODRecentCommandsCard(QWidget* parent = nullptr);

    void setCommands(const QList<QString>& commands, qsizetype limit);
    const QList<ODCommandCell*>& cells() const { return m_cells; }
    ODEyebrow* eyebrow() const { return m_eyebrow; }
    QLabel* moreLabel() const { return m_more; }

private:
    ODEyebrow* m_eyebrow;
    QWidget* m_grid;
    FillGridLayout* m_gridLayout;
    QList<ODCommandCell*> m_cells;
    QLabel* m_more;
};

} // namespace kestrov
