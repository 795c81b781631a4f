#pragma once

#include "screens/wizard/WizardFigures.h"
#include "screens/wizard/WizardPane.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace kestrov {

class ConnectionWizardController;
class ODCard;
class ODWizardStepRail;
class Preferences;

// The first-run connection wizard: one centred, scrolling column of the brand header, the card with the step rail
// and the step of the moment, the footer note and the university mark. From a measured width of 980 the card puts
// the rail beside the step, below it a strip of steps above; the switch moves the same step pane, so whatever was
// typed, the cursor and the focus stay. It only shows the controller's state and passes the user's actions on.
// The frame is chosen for the part of the view that shows: a window reaching under a desktop panel or past the
// screen's bottom hides its lowest rows, so the column fits above them and scrolls only when even the plainest
// frame is taller than that.
class ODConnectionWizardView : public QWidget {
    Q_OBJECT

public:
    // Where on the desktop a window shows whole, in global coordinates (its screen less panels and docks).
    using DesktopArea = std::function<QRect(const QWidget&)>;
    // The area of a view on no desktop of its own (pictures, tests): the view itself, wherever it is.
    static QRect wholeView(const QWidget& view) { return {view.mapToGlobal(QPoint(0, 0)), view.size()}; }

    // Takes over the controller.
    ODConnectionWizardView(ConnectionWizardController* wizard,
                           Preferences& preferences,
                           DesktopArea availableArea,
                           QWidget* parent = nullptr);

    ConnectionWizardController& controller() const { return *m_wizard; }
    bool isWide() const { return m_wide; }
    WizardPane shownPane() const { return m_shown; }
    QWidget* pane(WizardPane pane) const { return m_steps.value(pane); }
    ODWizardStepRail* rail() const { return m_rail; }
    ODWizardStepRail* strip() const { return m_strip; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QWidget* column() const { return m_column; }
    WizardChrome chrome() const { return m_chrome; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeBrandHeader();
    QWidget* makeFooterNote();
    void addStep(WizardPane pane, QWidget* step);
    void arrangeCard(bool wide);
    int hiddenHeight() const;
    void queueFit();
    void fitPage();
    void applyChrome(WizardChrome chrome, int room);
    void follow();

    ConnectionWizardController* m_wizard;
    Preferences& m_preferences;
    DesktopArea m_availableArea;
    // The window whose moves can hide the view's bottom rows or show them again.
    QPointer<QWidget> m_watchedWindow;
    QScrollArea* m_scroll;
    QWidget* m_topBand;
    // As tall as the view's hidden rows: scrolled to its end, the column's last row shows above them.
    QWidget* m_bottomBand;
    QWidget* m_column;
    QVBoxLayout* m_columnLayout = nullptr;
    QWidget* m_brandHeader = nullptr;
    QWidget* m_brandMark = nullptr;
    ODCard* m_card;
    QWidget* m_cardBody;
    ODWizardStepRail* m_rail;
    ODWizardStepRail* m_strip;
    QWidget* m_railLine;
    QWidget* m_stripLine;
    QWidget* m_pane;
    QVBoxLayout* m_paneLayout;
    QWidget* m_page;
    QHash<WizardPane, QWidget*> m_steps;
    WizardPane m_shown = WizardPane::welcome;
    bool m_wide = true;
    WizardChrome m_chrome = WizardChrome::full;
    // What the last choice of frame was made for: the viewport's width, the window's height and its hidden rows,
    // the card's height and the step.
    struct FitKey {
        int width = -1;
        int height = -1;
        int hidden = -1;
        int card = -1;
        WizardPane step = WizardPane::welcome;
        bool operator==(const FitKey&) const = default;
    };
    FitKey m_fitKey;
    bool m_fitQueued = false;
};

} // namespace kestrov
