#pragma once

#include "screens/alerts/AlertDetailFigures.h"

#include <QWidget>

namespace kestrov {

// One row of the related-events card: a small dot in the entry's colour, its title, kind and age on one line (the
// age never shortened), its detail on at most two lines below, and a hairline under it. Not interactive.
class ODAlertRelatedRow : public QWidget {
    Q_OBJECT

public:
    explicit ODAlertRelatedRow(QWidget* parent = nullptr);

    const ODAlertRelatedEntry& entry() const { return m_entry; }
    void setEntry(const ODAlertRelatedEntry& entry);

    // The detail's lines as the row shows them at `width`.
    QStringList detailLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ODAlertRelatedEntry m_entry;
};

} // namespace kestrov
