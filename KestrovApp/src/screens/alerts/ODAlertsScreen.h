#pragma once

#include "design/motion/KeyedRowList.h"
#include "screens/alerts/AlertsFigures.h"
#include "screens/alerts/ODAlertRow.h"
#include "stage/ODScreen.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace kestrov {

class ODAlertCapsule;
class ODAlertDetailSheet;
class ODCard;

// The Alerts section: every alert of the snapshot, newest first, under a heading with one count pill per severity.
// Rows follow their alerts by id and are updated in place; when the number of alerts changes, rows that come fade in
// from above and rows that go fade out as they rise, while at the same number they are swapped at once. The list
// moves whatever the motion preference says. The one state is the
// alert whose detail is open: its sheet shows the newest version of that alert, hides while the snapshot lacks it
// and shows again when it returns; "Done", Escape or closing the sheet forgets it, and so does leaving the section.
class ODAlertsScreen : public ODScreen {
    Q_OBJECT

public:
    static constexpr double listEaseSeconds = 0.25;

    explicit ODAlertsScreen(const ODScreenServices& services, QWidget* parent = nullptr);

    void setStageContext(const ODStageContext& context) override;

    // What "now" is for the ages; the system clock unless a test or a capture sets one.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    const ODAlertsFigures& figures() const { return m_figures; }
    QLabel* title() const { return m_title; }
    const QList<ODAlertCapsule*>& pills() const { return m_pills; }
    bool showsEmptyState() const;
    // The rows in the order shown.
    const QList<ODAlertRow*>& rows() const { return m_rows->rows(); }
    const WidgetFades& rowFades() const { return m_rows->fades(); }

    // The alert whose detail is wanted, and that alert as the snapshot holds it now (none while it is missing).
    const std::optional<QUuid>& detailAlertID() const { return m_detailID; }
    std::optional<KestrovAlert> detailAlert() const;
    // Opens an alert's detail, as a click on its row does; clearDetail() forgets it and discards the sheet.
    void openAlert(const QUuid& id);
    void clearDetail();
    // The detail sheet while an alert is chosen (hidden while it is missing); none otherwise.
    ODAlertDetailSheet* detailSheet() const { return m_sheet; }

private:
    void syncRows();
    void syncSheet();

    ODScreenServices m_services;
    ODStageContext m_context;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    ODAlertsFigures m_figures;
    QLabel* m_title = nullptr;
    QList<ODAlertCapsule*> m_pills;
    ODCard* m_empty = nullptr;
    QWidget* m_list = nullptr;
    std::unique_ptr<KeyedRowList<ODAlertRow>> m_rows;
    qsizetype m_shownCount = 0;
    std::optional<QUuid> m_detailID;
    ODAlertDetailSheet* m_sheet = nullptr;
};

} // namespace kestrov
