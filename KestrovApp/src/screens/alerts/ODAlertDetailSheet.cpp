#include "screens/alerts/ODAlertDetailSheet.h"

#include "design/components/ODEyebrow.h"
#include "design/components/ODSymbolView.h"
#include "design/controls/ControlPaint.h"
#include "design/icons/SymbolIcons.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODCard.h"
#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/alerts/ODAlertCapsule.h"
#include "screens/alerts/ODAlertJumpButton.h"
#include "screens/alerts/ODAlertRelatedRow.h"
#include "screens/sheet/ElidedLabel.h"
#include "screens/sheet/SheetParts.h"
#include "views/LineLimitedText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace kestrov {

namespace {

constexpr int cardPadding = 17;
constexpr int titleLineLimit = 2;

ODAlertCapsuleValue tagLook(const ODAlertDetailFigures& f)
{
    return {f.severityWord.toUpper(),
            TextLine::tracked(ODFont::mono(9.5, QFont::DemiBold), 1.52),
            f.tint,
            Qt::transparent,
            ODColor::withOpacity(f.tint, 0.35),
            8,
            2};
}

ODCard* card(QWidget* content)
{
    auto* made = new ODCard(cardPadding, false);
    made->setContent(content);
    return made;
}

// One fact: the key at the left, the value at the right cut in the middle, a hairline under both.
QWidget* factCell(const ODAlertFact& fact)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QLabel* key = ControlPaint::plainLabel(fact.first, ODFont::mono(10.5), ODColor::textTertiary);
    key->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* value = new ElidedLabel(Qt::ElideMiddle, ODFont::mono(10.5), ODColor::textData);
    value->setFullText(fact.second);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setObjectName(QStringLiteral("alert-fact-") + fact.first);
    layout->addWidget(key);
    layout->addWidget(value, 1);
    return SheetParts::dividedRow(line, 3, true);
}

} // namespace

ODAlertDetailSheet::ODAlertDetailSheet(const Preferences& preferences,
                                       std::function<void(AppSection)> navigate,
                                       QWidget* parent)
    : ODDetailSheet(preferences, parent)
    , m_navigate(std::move(navigate))
{
    setObjectName(QStringLiteral("alert-detail-sheet"));
    setSheetSize(minimumAlertSheetSize, idealAlertSheetSize);
    setTitleLineLimit(titleLineLimit);

    auto* overline = new QWidget;
    auto* row = new QHBoxLayout(overline);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_tag = new ODAlertCapsule(ODAlertCapsuleValue{});
    m_tag->setObjectName(QStringLiteral("alert-severity-tag"));
    m_jump = new ODAlertJumpButton;
    connect(m_jump, &QAbstractButton::clicked, this, &ODAlertDetailSheet::jump);
    row->addWidget(m_tag, 0, Qt::AlignVCenter);
    row->addWidget(m_jump, 0, Qt::AlignVCenter);
    row->addStretch(1);
    setOverline(overline);

    m_time = ControlPaint::plainLabel({}, ODFont::mono(10.5), ODColor::textTertiary);
    m_time->setObjectName(QStringLiteral("alert-time"));
    setSubtitleWidget(m_time);

    body()->addWidget(makeMessageCard());
    body()->addWidget(makeRemediationCard());
    body()->addWidget(makeRelatedCard());
    body()->addStretch(1);
}

QWidget* ODAlertDetailSheet::makeMessageCard()
{
    m_messageEyebrow = new ODEyebrow;
    m_message = ControlPaint::plainLabel({}, ODFont::title(13.5, QFont::Medium), ODColor::textData);
    m_message->setObjectName(QStringLiteral("alert-message"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* facts = new QWidget;
    m_facts = new QGridLayout(facts);
    m_facts->setContentsMargins(0, 0, 0, 0);
    m_facts->setHorizontalSpacing(14);
    m_facts->setVerticalSpacing(6);
    m_facts->setColumnStretch(0, 1);
    m_facts->setColumnStretch(1, 1);
    return card(SheetParts::column({m_messageEyebrow, m_message, new ODDivider, facts}, 10));
}

QWidget* ODAlertDetailSheet::makeRemediationCard()
{
    auto* eyebrow = new ODEyebrow({QStringLiteral("Suggested next step"), std::nullopt, ODColor::teal});
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_hintIcon = new ODSymbolView({}, SymbolIcons::sideForPointSize(13), ODColor::amber, QFont::DemiBold);
    m_hintIcon->setObjectName(QStringLiteral("alert-hint-icon"));
    auto* iconFrame = new QWidget;
    iconFrame->setFixedWidth(20);
    auto* iconLayout = new QVBoxLayout(iconFrame);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->addWidget(m_hintIcon, 0, Qt::AlignHCenter | Qt::AlignTop);
    m_hintText
        = new LineLimitedText(ODFont::title(12, QFont::Medium), ODColor::textMuted, std::numeric_limits<int>::max());
    m_hintText->setObjectName(QStringLiteral("alert-hint-text"));
    m_hintText->setExtraLineSpacing(4);
    row->addWidget(iconFrame, 0, Qt::AlignTop);
    row->addWidget(m_hintText, 1, Qt::AlignTop);
    QLabel* footnote = ControlPaint::plainLabel(QStringLiteral("client-derived · not a backend recommendation"),
                                                ODFont::mono(9), ODColor::textFaint);
    return card(SheetParts::column({eyebrow, line, footnote}, 10));
}

QWidget* ODAlertDetailSheet::makeRelatedCard()
{
    m_relatedEyebrow = new ODEyebrow;
    m_relatedEyebrow->setObjectName(QStringLiteral("alert-related-eyebrow"));
    m_relatedEmpty = ControlPaint::plainLabel(QStringLiteral("no other alerts or events for this server/run yet"),
                                              ODFont::title(11.5, QFont::Medium), ODColor::textDim);
    m_relatedEmpty->setObjectName(QStringLiteral("alert-related-empty"));
    m_relatedEmpty->setAlignment(Qt::AlignCenter);
    m_relatedEmpty->setContentsMargins(0, 14, 0, 14);
    m_relatedRows = new QWidget;
    m_relatedRows->setObjectName(QStringLiteral("alert-related-rows"));
    m_relatedLayout = new QVBoxLayout(m_relatedRows);
    m_relatedLayout->setContentsMargins(0, 0, 0, 0);
    m_relatedLayout->setSpacing(0);
    return card(SheetParts::column({m_relatedEyebrow, m_relatedEmpty, m_relatedRows}, 0));
}

void ODAlertDetailSheet::setInput(const KestrovAlert& alert, const AppSnapshot& snapshot, const QDateTime& now)
{
    m_alert = alert;
    ODAlertDetailFigures figures = AlertDetailFigures::make(alert, snapshot, now);
    if (m_shown && figures == m_figures)
        return;
    const bool factsChanged = !m_shown || figures.facts != m_figures.facts;
    const bool relatedChanged = !m_shown || figures.related != m_figures.related;
    m_figures = std::move(figures);
    m_shown = true;
    const ODAlertDetailFigures& f = m_figures;

    setHeading(f.title, {});
    m_time->setText(f.time);
    m_tag->setValue(tagLook(f));
    m_jump->setHidden(!f.jump);
    if (f.jump)
        m_jump->setJump(*f.jump);
    m_messageEyebrow->setValue({QStringLiteral("Alert"), f.severityWord, f.tint});
    m_message->setText(f.message);
    if (factsChanged)
        showFacts();
    m_hintIcon->set(f.hint.icon, ODColor::amber);
    m_hintText->setText(f.hint.text);
    if (relatedChanged)
        showRelated();
}

void ODAlertDetailSheet::showFacts()
{
    while (QLayoutItem* item = m_facts->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < m_figures.facts.size(); ++i)
        m_facts->addWidget(factCell(m_figures.facts[i]), int(i / 2), int(i % 2));
}

void ODAlertDetailSheet::showRelated()
{
    const QList<ODAlertRelatedEntry>& entries = m_figures.related;
    m_relatedEyebrow->setValue({QStringLiteral("Related recent events"),
                                entries.isEmpty() ? std::nullopt : std::optional(QString::number(entries.size())),
                                ODColor::teal});
    m_relatedEmpty->setHidden(!entries.isEmpty());
    m_relatedRows->setHidden(entries.isEmpty());
    // At most six rows: each is given its entry in place, and only a change of count adds or removes rows.
    while (m_relatedLayout->count() > entries.size()) {
        QLayoutItem* item = m_relatedLayout->takeAt(m_relatedLayout->count() - 1);
        delete item->widget();
        delete item;
    }
    while (m_relatedLayout->count() < entries.size())
        m_relatedLayout->addWidget(new ODAlertRelatedRow);
    for (qsizetype i = 0; i < entries.size(); ++i)
        static_cast<ODAlertRelatedRow*>(m_relatedLayout->itemAt(int(i))->widget())->setEntry(entries[i]);
}

void ODAlertDetailSheet::jump()
{
    if (!m_figures.jump)
        return;
    const AppSection target = m_figures.jump->target;
    // The sheet ends first, as "Done" ends it; its owner deletes it later, so navigating from here is safe.
    const std::function<void(AppSection)> navigate = m_navigate;
    reject();
    if (navigate)
        navigate(target);
}

} // namespace kestrov
