#pragma once

#include "screens/wizard/WizardPane.h"
#include "wizard/WizardCheckStatus.h"
#include "wizard/WizardConnectDraft.h"
#include "wizard/WizardStep.h"

#include <QColor>
#include <QString>

#include <optional>

namespace kestrov {

// How much room the frame gives around the card. A window too short for the whole column in the full frame (a laptop
// screen) first loses the brand mark and the frame's generous spacing, then the brand header; only a window too
// short for even that scrolls.
enum class WizardChrome { full, compact, minimal };

// What the wizard's frame and steps show, worked out from the controller's state without widgets.
namespace WizardFigures {

// From this measured width of the whole wizard the card puts the rail beside the content.
inline constexpr int wideCardMinWidth = 980;
inline constexpr int columnMaxWidth = 940;
inline constexpr int columnMargin = 28;
inline constexpr int railWidth = 250;

bool isWideCard(int measuredWidth);
// The empty band above the column: 7 % of the height, at least 12.
int topInset(int measuredHeight);

inline constexpr WizardChrome wizardChromes[] = {WizardChrome::full, WizardChrome::compact, WizardChrome::minimal};
// The top band, the column's vertical margin and the gap between its parts.
int topInset(int measuredHeight, WizardChrome chrome);
int columnVerticalMargin(WizardChrome chrome);
int columnSpacing(WizardChrome chrome);

QString railSubtitle(WizardStep step);

// One step's circle in the rail and the strip.
struct StepCircle {
    QColor fill;
    QColor ring; // transparent: no ring
    bool checkmark = false;
    QString number; // empty with the check mark
    QColor numberColor;

    bool operator==(const StepCircle&) const = default;
};
StepCircle stepCircle(WizardStep step, WizardRailState state);
// The line under a step's circle, towards the next step.
QColor connector(WizardRailState state);
QColor railTitleColor(WizardRailState state);
QColor stripTitleColor(WizardRailState state);

// One verification row: the dot's colour, the label at the trailing end and the line under the title.
struct CheckRow {
    QColor color;
    QString label;
    QString detail; // empty: no line
    bool breathing = false;

    bool operator==(const CheckRow&) const = default;
};
CheckRow checkRow(const WizardCheckStatus& status);

// The verify heading's subtitle: the form as typed, user@host:port.
QString verifySubtitle(const WizardConnectDraft& draft);

// Texts that name the server being set up (`serverName`, "the server" while it has none) and, once it has reported,
// how many GPUs it has.
QString connectKeyNote(const QString& serverName);
QString tourGPUsText(const QString& serverName, std::optional<qint64> reportedGPUs);
QString tourTerminalText(const QString& serverName);

} // namespace WizardFigures

} // namespace kestrov
