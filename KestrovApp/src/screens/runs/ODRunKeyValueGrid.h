#pragma once

#include "screens/runs/RunDetailFigures.h"

#include <QWidget>

class QGridLayout;
class QLabel;

namespace kestrov {

class ElidedLabel;

// Key-value pairs in two equal columns, filled row by row, 14 pixels between the columns and 6 between the rows:
// the key dim at the left, the value at the right cut in the middle, a hairline under each pair.
class ODRunKeyValueGrid : public QWidget {
    Q_OBJECT

public:
    explicit ODRunKeyValueGrid(QWidget* parent = nullptr);

    const QList<ODRunKeyValue>& pairs() const { return m_pairs; }
    // Shows `pairs`; the same keys in the same order keep their rows and only take new values.
    void setPairs(const QList<ODRunKeyValue>& pairs);

private:
    QGridLayout* m_grid;
    QList<ODRunKeyValue> m_pairs;
    QList<QWidget*> m_rows;
    QList<ElidedLabel*> m_values;
};

} // namespace kestrov
