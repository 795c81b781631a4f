#include "screens/processes/ODProcessDetailSheet.h"

#include "design/components/ODBar.h"
#include "design/components/ODEyebrow.h"
#include "design/controls/ControlPaint.h"
#include "design/surfaces/ODCard.h"
#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/sheet/ElidedLabel.h"
#include "screens/sheet/SheetParts.h"
#include "text/TextRules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

namespace {

ODCard* card(QWidget* content, qreal padding = 17, bool fill = true)
{
    auto* card = new ODCard(padding, fill);
    card->setContent(content);
    return card;
}

QWidget* resourceRow(const ODProcessResource& resource)
{
    QLabel* value = ControlPaint::plainLabel(resource.value, ODFont::mono(11.5), resource.tint);
    QList<QWidget*> parts{SheetParts::captionValueLine(SheetParts::caption(resource.label), value)};
    if (resource.fraction)
        parts.append(new ODBar({*resource.fraction, resource.tint, 4}));
    return SheetParts::column(parts, 4);
}

} // namespace

ODProcessDetailSheet::ODProcessDetailSheet(const Preferences& preferences, QWidget* parent)
    : ODDetailSheet(preferences, parent)
{
    setObjectName(QStringLiteral("process-sheet"));
    setSheetSize(minimumProcessSheetSize, idealProcessSheetSize);
    setTitleElision(Qt::ElideMiddle);
    body()->addWidget(makeCommandCard());
    body()->addWidget(makeFactsCard());
    body()->addWidget(makeResourceCard());
    body()->addWidget(makeClassificationCard());
    body()->addWidget(makeEligibilityCard());
    body()->addStretch(1);
}

QWidget* ODProcessDetailSheet::makeCommandCard()
{
    QFont captionFont = ODFont::title(9, QFont::DemiBold);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.16);
    QLabel* caption = ControlPaint::plainLabel(QStringLiteral("FULL COMMAND"), captionFont, ODColor::tealSoft);
    m_command = ControlPaint::plainLabel({}, ODFont::mono(11.5), ODColor::textData);
    m_command->setObjectName(QStringLiteral("process-command"));
    m_command->setWordWrap(true);
    m_command->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_command->setCursor(Qt::IBeamCursor);
    return card(SheetParts::column({caption, m_command}, 6), 15, false);
}

QWidget* ODProcessDetailSheet::makeFactsCard()
{
    auto* grid = new QWidget;
    m_factGrid = new QGridLayout(grid);
    m_factGrid->setContentsMargins(0, 0, 0, 0);
    m_factGrid->setHorizontalSpacing(14);
    m_factGrid->setVerticalSpacing(6);
    m_factGrid->setColumnStretch(0, 1);
    m_factGrid->setColumnStretch(1, 1);
    // Nine cells, filled row by row: the fifth row holds "captured" alone at the left.
    for (int i = 0; i < 9; ++i) {
        QLabel* key = ControlPaint::plainLabel({}, ODFont::mono(10.5), ODColor::textTertiary);
        auto* value = new ElidedLabel(Qt::ElideMiddle, ODFont::mono(10.5), ODColor::textData);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* line = SheetParts::captionValueLine(key, value);
        line->layout()->setSpacing(6);
        static_cast<QHBoxLayout*>(line->layout())->setStretch(1, 0);
        static_cast<QHBoxLayout*>(line->layout())->setStretch(2, 1);
        m_factGrid->addWidget(SheetParts::dividedRow(line, 3, true), i / 2, i % 2, Qt::AlignTop);
        m_factKeys.append(key);
        m_factValues.append(value);
    }
    return card(SheetParts::column({new ODEyebrow({QStringLiteral("Process")}), grid}));
}

QWidget* ODProcessDetailSheet::makeResourceCard()
{
    auto* rows = new QWidget;
    m_resourceColumn = new QVBoxLayout(rows);
    m_resourceColumn->setContentsMargins(0, 0, 0, 0);
    m_resourceColumn->setSpacing(10);
    return card(SheetParts::column({new ODEyebrow({QStringLiteral("Resource Usage")}), rows}, 10));
}

QWidget* ODProcessDetailSheet::makeClassificationCard()
{
    m_classEyebrow = new ODEyebrow;
    m_classDetail = ControlPaint::plainLabel({}, ODFont::title(11, QFont::Medium), ODColor::textTertiary);
    m_classDetail->setWordWrap(true);
    return card(SheetParts::column({m_classEyebrow, m_classDetail}, 4));
}

QWidget* ODProcessDetailSheet::makeEligibilityCard()
{
    m_eligibilityEyebrow = new ODEyebrow;
    m_eligibilityMessage = ControlPaint::plainLabel({}, ODFont::title(11, QFont::Medium), ODColor::textTertiary);
    m_eligibilityMessage->setWordWrap(true);
    m_reason = ControlPaint::plainLabel({}, ODFont::mono(10), ODColor::textDim);
    m_pressure = ControlPaint::plainLabel({}, ODFont::mono(10.5), ODColor::textDim);
    m_pressure->setWordWrap(true);
    return card(SheetParts::column({m_eligibilityEyebrow, m_eligibilityMessage, m_reason, m_pressure}, 6));
}

void ODProcessDetailSheet::setInput(const Input& input)
{
    const ProcessStat& process = input.process;
    m_processID = process.id();
    setHeading(process.executable, ProcessDetailFigures::subtitle(process));
    m_command->setText(TextRules::trimmedSpacesAndTabs(process.command).toString());
    showFacts(ProcessDetailFigures::facts(process, input.now));
    showResources(ProcessDetailFigures::resources(process));

    const ODProcessClassification kind = ProcessDetailFigures::classification(process);
    m_classEyebrow->setValue({QStringLiteral("Insight · client-derived"), kind.label, kind.tint});
    m_classDetail->setText(kind.detail);

    const ODProcessEligibilityStatus status
        = ProcessDetailFigures::status(input.eligibility, input.isTerminating, input.lastResult);
    m_eligibilityEyebrow->setValue({QStringLiteral("Kill Eligibility"), status.text, status.tint});
    const ODProcessEligibilityText text = ProcessDetailFigures::eligibilityText(process, input.eligibility);
    m_eligibilityMessage->setText(text.message);
    m_reason->setText(text.reason.value_or(QString()));
    m_reason->setVisible(text.reason.has_value());
    m_pressure->setText(text.pressure.value_or(QString()));
    m_pressure->setVisible(text.pressure.has_value());
}

void ODProcessDetailSheet::showFacts(const QList<ODProcessFact>& facts)
{
    m_facts = facts;
    for (qsizetype i = 0; i < m_factKeys.size(); ++i) {
        m_factKeys[i]->setText(facts.value(i).key);
        m_factValues[i]->setFullText(facts.value(i).value);
    }
}

void ODProcessDetailSheet::showResources(const QList<ODProcessResource>& resources)
{
    if (resources == m_resources)
        return;
    m_resources = resources;
    while (QLayoutItem* item = m_resourceColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ODProcessResource& resource : resources)
        m_resourceColumn->addWidget(resourceRow(resource));
}

ODProcessEligibilityStatus ODProcessDetailSheet::shownStatus() const
{
    const ODEyebrowValue& value = m_eligibilityEyebrow->value();
    return {value.trailing.value_or(QString()), value.trailingColor};
}

QString ODProcessDetailSheet::classificationLabel() const
{
    return m_classEyebrow->value().trailing.value_or(QString());
}

QString ODProcessDetailSheet::eligibilityMessage() const
{
    return m_eligibilityMessage->text();
}

} // namespace kestrov
