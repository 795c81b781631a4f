#include "screens/inference/controls/ODThresholdsCard.h"

#include "design/components/ODEyebrow.h"
#include "design/controls/ODSlider.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/inference/controls/ControlsFigures.h"
#include "views/LineLimitedText.h"

#include <QVBoxLayout>

namespace kestrov {

ODThresholdsCard::ODThresholdsCard(Preferences& preferences, QWidget* parent)
    : ODSurface(Look::glass, 16, 0, true, parent)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("thresholds-card"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(14);
    column->addWidget(new ODEyebrow({QStringLiteral("Monitoring Thresholds"), std::nullopt, ODColor::teal}));
    const QList<ODThreshold>& thresholds = ControlsFigures::thresholds();
    for (qsizetype i = 0; i < thresholds.size(); ++i) {
        const ODThreshold& threshold = thresholds[i];
        const double stored = value(i);
        auto* slider
            = new ODSlider(threshold.label, threshold.display(stored), stored, threshold.minimum, threshold.maximum);
        slider->setObjectName(QString::fromLatin1(threshold.key));
        connect(slider, &ODSlider::valueChanged, this, [this, slider, threshold](double moved) {
            m_preferences.setValue(QString::fromLatin1(threshold.key), moved);
            slider->setDisplay(threshold.display(moved));
        });
        column->addWidget(slider);
        m_sliders.append(slider);
    }
    auto* note = new LineLimitedText(ODFont::title(10.5, QFont::Medium), ODColor::textTertiary, 3);
    note->setObjectName(QStringLiteral("thresholds-note"));
    note->setExtraLineSpacing(3);
    note->setText(QStringLiteral("Local preference — not yet wired to alert delivery."));
    column->addWidget(note);
    column->addStretch(1);
    setContent(content);
}

double ODThresholdsCard::value(qsizetype index) const
{
    const ODThreshold& threshold = ControlsFigures::thresholds().at(index);
    bool readable = false;
    const double stored = m_preferences.value(QString::fromLatin1(threshold.key)).toDouble(&readable);
    // A value that is not a number at all reads as the default, as an unset one does.
    return readable ? stored : threshold.fallback;
}

} // namespace kestrov
