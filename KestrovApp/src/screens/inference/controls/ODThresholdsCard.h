#pragma once

#include "design/surfaces/ODSurface.h"

#include <QList>

namespace kestrov {

class ODSlider;
class Preferences;

// Three monitoring thresholds kept as the user's preferences: GPU temperature, utilization floor and VRAM ceiling,
// each a slider written to its preference on every move. Nothing else reads them yet, and the card says so.
class ODThresholdsCard : public ODSurface {
    Q_OBJECT

public:
    explicit ODThresholdsCard(Preferences& preferences, QWidget* parent = nullptr);

    // The stored value of the `index`-th threshold, or its default while none is stored.
    double value(qsizetype index) const;
    QList<ODSlider*> sliders() const { return m_sliders; }

private:
    Preferences& m_preferences;
    QList<ODSlider*> m_sliders;
};

} // namespace kestrov
