#pragma once

#include "design/controls/ODControl.h"
#include <QColor>
#include <QList>
#include <QVariant>
#include <QWidget>

namespace kestrov {

class ODSegmentButton;

// One choice of ODSegments: the text shown (in upper case) and the value it stands for.
struct ODSegmentOption {
    QString label;
    QVariant value;
    bool operator==(const ODSegmentOption&) const = default;
};

// Picks one value out of a short list: a row of rounded segments sharing the width, 6 apart, the selected one
// filled with the tint. A click (or Space) on a segment makes its value the selection and emits selected(), also
// for the segment already selected; the highlight moves at once. A selection no option has marks no segment.
// The options' values must be distinct.
class ODSegments : public QWidget {
    Q_OBJECT

public:
    ODSegments(QList<ODSegmentOption> options, QVariant selection, QColor tint, QWidget* parent = nullptr);

    const QVariant& selection() const { return m_selection; }
    // Changes the selection without emitting selected().
    void setSelection(QVariant selection);

    QList<ODSegmentButton*> segments() const { return m_segments; }

signals:
    void selected(const QVariant& value);

private:
    QList<ODSegmentOption> m_options;
    QVariant m_selection;
    QColor m_tint;
    QList<ODSegmentButton*> m_segments;
};

// One segment of ODSegments; reported as checked while selected.
class ODSegmentButton : public ODControl {
    Q_OBJECT

public:
    ODSegmentButton(const QString& label, const QColor& tint, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_tint;
};

} // namespace kestrov
