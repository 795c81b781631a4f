#include "screens/sessions/sheet/ODSourceDetailSheet.h"

#include "design/components/ODDot.h"
#include "design/components/ODEmptyState.h"
#include "design/components/ODEyebrow.h"
#include "design/components/ODWaveChart.h"
#include "design/controls/ControlPaint.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/sessions/figures/SessionCardFigures.h"
#include "screens/sessions/figures/SourceDetailFigures.h"
#include "screens/sessions/sheet/ODSourceLoginEventRow.h"
#include "screens/sheet/SheetParts.h"
#include "views/LineLimitedText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

namespace {

ODCard* card(QWidget* content, bool fill)
{
    auto* card = new ODCard(17, fill);
    card->setContent(content);
    return card;
}

void setColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

ODSourceDetailSheet::ODSourceDetailSheet(const Preferences& preferences, QWidget* parent)
    : ODDetailSheet(preferences, parent)
{
    setObjectName(QStringLiteral("source-sheet"));
    setSheetSize(minimumSourceSheetSize, idealSourceSheetSize);
    setTitleElision(Qt::ElideMiddle);
    body()->addWidget(makeOverviewCard());
    body()->addWidget(makeThreatCard());
    body()->addWidget(makeEventsCard(), 1);
    setInput({});
}

QWidget* ODSourceDetailSheet::makeOverviewCard()
{
    auto* grid = new QWidget;
    m_factGrid = new QGridLayout(grid);
    m_factGrid->setContentsMargins(0, 0, 0, 0);
    m_factGrid->setHorizontalSpacing(14);
    m_factGrid->setVerticalSpacing(6);
    m_factGrid->setColumnStretch(0, 1);
    m_factGrid->setColumnStretch(1, 1);
    // Seven cells at most, filled left to right and then down; cells without a fact are hidden.
    for (int i = 0; i < 7; ++i) {
        QLabel* key = ControlPaint::plainLabel({}, ODFont::mono(10.5), ODColor::textTertiary);
        auto* value = new LineLimitedText(ODFont::mono(10.5), ODColor::textData, 2);
        value->setElidesInTheMiddle(true);
        value->setLineAlignment(Qt::AlignRight);
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(key, 0, Qt::AlignTop);
        row->addWidget(value, 1, Qt::AlignTop);
        QWidget* cell = SheetParts::dividedRow(line, 3, true);
        m_factGrid->addWidget(cell, i / 2, i % 2, Qt::AlignTop);
        m_factCells.append(cell);
        m_factKeys.append(key);
        m_factValues.append(value);
    }
    return card(SheetParts::column({new ODEyebrow({QStringLiteral("Origin"), std::nullopt, ODColor::teal}), grid}),
                true);
}

QWidget* ODSourceDetailSheet::makeThreatCard()
{
    QFont captionFont = ODFont::title(9, QFont::DemiBold);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.34);
    auto* top = new QWidget;
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 8);
    topRow->setSpacing(8);
    topRow->addWidget(
        ControlPaint::plainLabel(QStringLiteral("THREAT READ · CLIENT-DERIVED"), captionFont, ODColor::textTertiary), 0,
        Qt::AlignBaseline);
    topRow->addStretch(1);
    m_peak = ControlPaint::plainLabel({}, ODFont::mono(10), ODColor::textDim);
    m_peak->setObjectName(QStringLiteral("source-peak"));
    topRow->addWidget(m_peak, 0, Qt::AlignBaseline);

    auto* levelLine = new QWidget;
    auto* levelRow = new QHBoxLayout(levelLine);
    levelRow->setContentsMargins(0, 0, 0, 0);
    levelRow->setSpacing(8);
    m_levelDot = new ODDot({ODColor::textDim, true, 7});
    levelRow->addWidget(m_levelDot, 0, Qt::AlignVCenter);
    m_level = ControlPaint::plainLabel({}, ODFont::mono(13, QFont::Medium), ODColor::textDim);
    m_level->setObjectName(QStringLiteral("source-level"));
    levelRow->addWidget(m_level, 0, Qt::AlignVCenter);
    levelRow->addSpacing(4);
    levelRow->addStretch(1);
    m_count = ControlPaint::plainLabel({}, ODFont::title(10, QFont::Medium), ODColor::textDim);
    m_count->setObjectName(QStringLiteral("source-count"));
    levelRow->addWidget(m_count, 0, Qt::AlignVCenter);

    m_trendBox = new QWidget;
    auto* trendColumn = new QVBoxLayout(m_trendBox);
    trendColumn->setContentsMargins(0, 10, 0, 0);
    m_trend = new ODWaveChart;
    m_trend->setObjectName(QStringLiteral("source-trend"));
    m_trend->setFixedHeight(60);
    trendColumn->addWidget(m_trend);
    m_noLogins = ControlPaint::plainLabel(QStringLiteral("No verified logins from this origin yet."),
                                          ODFont::title(11, QFont::Medium), ODColor::textDim);
    m_noLogins->setObjectName(QStringLiteral("source-no-logins"));
    m_noLogins->setContentsMargins(0, 8, 0, 0);
    return card(SheetParts::column({top, levelLine, m_trendBox, m_noLogins}), false);
}

QWidget* ODSourceDetailSheet::makeEventsCard()
{
    m_eventsEyebrow = new ODEyebrow({QStringLiteral("Login Events"), std::nullopt, ODColor::teal});
    m_emptyEvents = new ODEmptyState({QStringLiteral("No login events from this origin"),
                                      QStringLiteral("Successful SSH sign-ins matching this remote IP will appear "
                                                     "here.")});
    m_eventList = new QWidget;
    m_eventColumn = new QVBoxLayout(m_eventList);
    m_eventColumn->setContentsMargins(0, 0, 0, 0);
    m_eventColumn->setSpacing(5);
    auto* content = SheetParts::column({m_eventsEyebrow, m_emptyEvents, m_eventList});
    static_cast<QVBoxLayout*>(content->layout())->addStretch(1);
    return card(content, true);
}

void ODSourceDetailSheet::setInput(const Input& input)
{
    m_input = input;
    setHeading(input.source.displayName, SessionCardFigures::kindLabel(input.source.kind));
    showFacts();
    showThreat();
    showEvents();
}

void ODSourceDetailSheet::showFacts()
{
    const QList<ODSourceFact> facts = SourceDetailFigures::facts(m_input.source);
    for (qsizetype i = 0; i < m_factCells.size(); ++i) {
        const bool shown = i < facts.size();
        m_factCells[i]->setHidden(!shown);
        m_factKeys[i]->setText(shown ? facts[i].key : QString());
        m_factValues[i]->setText(shown ? facts[i].value : QString());
    }
}

void ODSourceDetailSheet::showThreat()
{
    const std::optional<double> peak = SourceDetailFigures::peakScore(m_input.events);
    const ODSourceThreatLevel level = SourceDetailFigures::level(peak);
    m_peak->setHidden(!peak);
    m_peak->setText(peak ? SourceDetailFigures::peakText(*peak) : QString());
    setColor(m_peak, level.color);
    m_levelDot->setValue({level.color, true, 7});
    m_level->setText(level.label);
    setColor(m_level, level.color);
    m_count->setText(SourceDetailFigures::countText(m_input.events.size()));
    const bool trend = m_input.threatTrend.size() >= 2;
    m_trendBox->setHidden(!trend);
    m_trend->setValue({m_input.threatTrend, level.color, 0.08, 1.4, false, std::pair(0.0, 1.0)});
    m_noLogins->setHidden(trend || !m_input.events.isEmpty());
}

void ODSourceDetailSheet::showEvents()
{
    const qsizetype count = m_input.events.size();
    m_eventsEyebrow->setValue({QStringLiteral("Login Events"),
                               count > 0 ? std::optional(QString::number(count)) : std::nullopt, ODColor::teal});
    m_emptyEvents->setHidden(count > 0);
    m_eventList->setHidden(count == 0);
    while (m_rows.size() > count)
        delete m_rows.takeLast();
    while (m_rows.size() < count) {
        m_rows.append(new ODSourceLoginEventRow);
        m_eventColumn->addWidget(m_rows.last());
    }
    for (qsizetype i = 0; i < count; ++i)
        m_rows[i]->setValue(m_input.events[i]);
}

QStringList ODSourceDetailSheet::factTexts() const
{
    QStringList texts;
    for (const ODSourceFact& fact : SourceDetailFigures::facts(m_input.source))
        texts << fact.key + u'=' + fact.value;
    return texts;
}

QString ODSourceDetailSheet::peakText() const
{
    return m_peak->isHidden() ? QString() : m_peak->text();
}

QString ODSourceDetailSheet::levelText() const
{
    return m_level->text();
}

QString ODSourceDetailSheet::countText() const
{
    return m_count->text();
}

bool ODSourceDetailSheet::showsTrend() const
{
    return !m_trendBox->isHidden();
}

bool ODSourceDetailSheet::showsNoLoginsNote() const
{
    return !m_noLogins->isHidden();
}

bool ODSourceDetailSheet::showsEmptyEvents() const
{
    return !m_emptyEvents->isHidden();
}

QString ODSourceDetailSheet::eventsTrailing() const
{
    return m_eventsEyebrow->value().trailing.value_or(QString());
}

} // namespace kestrov
