#pragma once

#include "model/ConnectionSource.h"
#include "model/SSHAuthEvent.h"
#include "screens/sheet/ODDetailSheet.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace kestrov {

class LineLimitedText;
class ODDot;
class ODEmptyState;
class ODEyebrow;
class ODSourceLoginEventRow;
class ODWaveChart;

// One sign-in origin in depth: its facts, a threat read of the viewer's sign-ins from it with their trend over the
// history, and those sign-ins, newest first. It shows what it is handed and keeps nothing.
class ODSourceDetailSheet : public ODDetailSheet {
    Q_OBJECT

public:
    static constexpr QSize minimumSourceSheetSize{760, 600};
    static constexpr QSize idealSourceSheetSize{880, 680};

    struct Input {
        ConnectionSource source;
        QList<SSHAuthEvent> events; // newest first
        QList<double> threatTrend; // oldest first
        bool operator==(const Input&) const = default;
    };

    explicit ODSourceDetailSheet(const Preferences& preferences, QWidget* parent = nullptr);

    void setInput(const Input& input);
    const Input& input() const { return m_input; }

    // What the cards show now.
    QStringList factTexts() const;
    QString peakText() const;
    QString levelText() const;
    QString countText() const;
    bool showsTrend() const;
    bool showsNoLoginsNote() const;
    bool showsEmptyEvents() const;
    QString eventsTrailing() const;
    QList<ODSourceLoginEventRow*> eventRows() const { return m_rows; }
    ODWaveChart* trendChart() const { return m_trend; }

private:
    QWidget* makeOverviewCard();
    QWidget* makeThreatCard();
    QWidget* makeEventsCard();
    void showFacts();
    void showThreat();
    void showEvents();

    Input m_input;
    QGridLayout* m_factGrid = nullptr;
    QList<QWidget*> m_factCells;
    QList<QLabel*> m_factKeys;
    QList<LineLimitedText*> m_factValues;
    QLabel* m_peak = nullptr;
    ODDot* m_levelDot = nullptr;
    QLabel* m_level = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_trendBox = nullptr;
    ODWaveChart* m_trend = nullptr;
    QLabel* m_noLogins = nullptr;
    ODEyebrow* m_eventsEyebrow = nullptr;
    ODEmptyState* m_emptyEvents = nullptr;
    QWidget* m_eventList = nullptr;
    QVBoxLayout* m_eventColumn = nullptr;
    QList<ODSourceLoginEventRow*> m_rows;
};

} // namespace kestrov
