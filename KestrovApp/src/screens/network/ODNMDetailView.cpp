#include "screens/network/ODNMDetailView.h"

#include "design/components/ODConfigGrid.h"
#include "design/controls/ControlPaint.h"
#include "design/layout/ChipFlowLayout.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODTintedBox.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/network/ODNMCapsule.h"
#include "screens/network/ODNMEvidenceRow.h"
#include "screens/network/ODNMGaugeRow.h"
#include "screens/network/ODNMPacketCard.h"
#include "screens/network/ODNMRiskRow.h"
#include "screens/network/ODNMSelectionHeader.h"
#include "views/LineLimitedText.h"

#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

#include <climits>

namespace kestrov {

namespace {

using namespace NetworkDetailFigures;

QVBoxLayout* column(QWidget* view, int top = 0, int spacing = 0, int bottom = 0)
{
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, top, 0, bottom);
    layout->setSpacing(spacing);
    return layout;
}

QLabel* caption(const QString& text, const QColor& color)
{
    return ControlPaint::plainLabel(text, TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.16), color);
}

// Prose wrapped whole at the column's width with `extra` between its lines.
LineLimitedText* prose(const QFont& font, const QColor& color, qreal extra, const QString& name)
{
    auto* text = new LineLimitedText(font, color, INT_MAX);
    text->setObjectName(name);
    text->setExtraLineSpacing(extra);
    return text;
}

// Brings `rows` to one row per item, in the items' order: a row whose id is still there keeps its widget and
// takes the item's new figures; the others go, and new items get new rows. Nothing moves when nothing changed.
template <class Row, class Item, class IdOf, class Make, class Update>
void followRows(QWidget* holder, QList<Row*>& rows, const QList<Item>& items, IdOf idOf, Make make, Update updateRow)
{
    QHash<QString, Row*> byID;
    for (Row* row : rows) {
        if (byID.contains(idOf(row)))
            delete row;
        else
            byID.insert(idOf(row), row);
    }
    QList<Row*> next;
    next.reserve(items.size());
    for (const Item& item : items) {
        Row* row = byID.take(item.id);
        if (row)
            updateRow(row, item);
        else
            row = make(item);
        next.append(row);
    }
    qDeleteAll(byID);
    if (next != rows) {
        QLayout* layout = holder->layout();
        while (QLayoutItem* taken = layout->takeAt(0))
            delete taken;
        for (Row* row : next)
            layout->addWidget(row);
        rows = next;
    }
    holder->setVisible(!rows.isEmpty());
}

} // namespace

ODNMDetailView::ODNMDetailView(ODNMInspectorDetail kind, std::function<void(const QString&)> select, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_select(std::move(select))
{
    QVBoxLayout* layout = column(this);
    switch (kind) {
    case ODNMInspectorDetail::summary:
        setObjectName(QStringLiteral("network-inspector-summary-view"));
        buildSummary(layout);
        break;
    case ODNMInspectorDetail::host:
        setObjectName(QStringLiteral("network-inspector-host-view"));
        buildHead(layout);
        layout->addSpacing(16);
        layout->addWidget(caption(QStringLiteral("MERGED EVIDENCE"), ODColor::textTertiary));
        layout->addSpacing(2);
        // Each row 6 below the one before, the first 6 below the title.
        m_evidenceColumn = new QWidget;
        column(m_evidenceColumn, 6, 6);
        m_evidenceColumn->hide();
        layout->addWidget(m_evidenceColumn);
        layout->addWidget(buildCard());
        break;
    case ODNMInspectorDetail::connection:
        setObjectName(QStringLiteral("network-inspector-connection-view"));
        buildHead(layout);
        layout->addWidget(buildCard());
        break;
    case ODNMInspectorDetail::ssh:
        setObjectName(QStringLiteral("network-inspector-ssh-view"));
        buildHead(layout);
        buildSSHTail(layout);
        break;
    }
}

void ODNMDetailView::buildSummary(QVBoxLayout* layout)
{
    m_heading = caption({}, ODColor::tealSoft);
    m_heading->setObjectName(QStringLiteral("network-summary-heading"));
    layout->addWidget(m_heading);
    layout->addSpacing(9);
    m_text = prose(ODFont::title(12.5, QFont::Medium), ODColor::textSecondary, 8.125,
                   QStringLiteral("network-inspector-summary"));
    layout->addWidget(m_text);
    // The chips 14 below the text; 20 to the risk heading either way.
    m_chips = new QWidget;
    m_chips->setObjectName(QStringLiteral("network-insight-chips"));
    m_chips->setContentsMargins(0, 14, 0, 0);
    new ChipFlowLayout(ODChipFlow{8, 8}, m_chips);
    m_chips->hide();
    layout->addWidget(m_chips);
    layout->addSpacing(20);
    layout->addWidget(caption(QStringLiteral("HIGHEST RISK — CLICK TO INSPECT"), ODColor::textTertiary));
    layout->addSpacing(9);
    m_noRisks = ControlPaint::plainLabel(QStringLiteral("No scored connections yet."), ODFont::title(11, QFont::Medium),
                                         ODColor::textDim);
    m_noRisks->setObjectName(QStringLiteral("network-risk-empty"));
    layout->addWidget(m_noRisks);
    // Every row 7 above the next, the last 7 above the end.
    m_riskColumn = new QWidget;
    column(m_riskColumn, 0, 7, 7);
    m_riskColumn->hide();
    layout->addWidget(m_riskColumn);
}

void ODNMDetailView::buildHead(QVBoxLayout* layout)
{
    m_header = new ODNMSelectionHeader;
    layout->addWidget(m_header);
    m_gauge = new ODNMGaugeRow;
    layout->addWidget(m_gauge);
    layout->addSpacing(14);
    m_facts = new ODConfigGrid({{}, 2});
    m_facts->setObjectName(QStringLiteral("network-inspector-facts"));
    layout->addWidget(m_facts);
}

QWidget* ODNMDetailView::buildCard()
{
    m_cardBox = new QWidget;
    column(m_cardBox, 16);
    m_card = new ODNMPacketCard({}, {});
    m_cardBox->layout()->addWidget(m_card);
    m_cardBox->hide();
    return m_cardBox;
}

void ODNMDetailView::buildSSHTail(QVBoxLayout* layout)
{
    layout->addSpacing(14);
    layout->addWidget(caption(QStringLiteral("USERNAMES ATTEMPTED"), ODColor::textTertiary));
    layout->addSpacing(8);
    m_username = new ODNMCapsule({{}, ODColor::magentaChip, ODColor::red, ODNMCapsuleValue::Kind::username});
    m_username->setObjectName(QStringLiteral("network-username-chip"));
    layout->addWidget(m_username, 0, Qt::AlignLeft);
    layout->addWidget(buildCard());
    layout->addSpacing(12);
    layout->addWidget(caption(QStringLiteral("MOST RECENT LOG LINE"), ODColor::textTertiary));
    layout->addSpacing(6);
    auto* well = new ODTintedBox(ODColor::well, ODColor::nestedSeam, 10);
    auto* wellColumn = new QVBoxLayout(well);
    wellColumn->setContentsMargins(12, 10, 12, 10);
    m_rawLine = prose(ODFont::mono(10), ODColor::textTertiary, 5.5, QStringLiteral("network-raw-line"));
    wellColumn->addWidget(m_rawLine);
    layout->addWidget(well);
}

void ODNMDetailView::setSummary(const Summary& figures)
{
    Q_ASSERT(m_kind == ODNMInspectorDetail::summary);
    m_heading->setText(figures.heading);
    m_text->setText(figures.text);
    if (figures.chips != m_chipFigures) {
        m_chipFigures = figures.chips;
        qDeleteAll(m_chips->findChildren<ODNMCapsule*>(Qt::FindDirectChildrenOnly));
        for (const InsightChip& chip : figures.chips)
            m_chips->layout()->addWidget(new ODNMCapsule({chip.text, chip.textColor, chip.tint}));
        m_chips->setVisible(!figures.chips.isEmpty());
    }
    m_noRisks->setVisible(figures.risks.isEmpty());
    setRisks(figures.risks);
}

void ODNMDetailView::setRisks(const QList<ODNMRiskItem>& items)
{
    followRows(
        m_riskColumn, m_risks, items, [](const ODNMRiskRow* row) { return row->item().id; },
        [this](const ODNMRiskItem& item) {
            auto* row = new ODNMRiskRow(item);
            // The row's host at the time of the click: the row follows its host from pass to pass.
            connect(row, &QAbstractButton::clicked, this, [this, row] { m_select(row->item().id); });
            return row;
        },
        [](ODNMRiskRow* row, const ODNMRiskItem& item) { row->setItem(item); });
}

void ODNMDetailView::setHead(const Header& header, const Gauge& gauge, const QList<ODConfigRow>& facts)
{
    m_header->setValue({header.ip, header.flag, header.country, header.asn, header.badge, header.color});
    m_gauge->setValue({gauge.score, gauge.color, gauge.headline});
    if (!m_shown)
        m_gauge->settle();
    m_shown = true;
    m_facts->setValue({facts, 2});
}

void ODNMDetailView::setEvidence(const QList<Evidence>& evidence)
{
    const auto valueOf = [](const Evidence& e) { return ODNMEvidenceRowValue{e.tint, e.lead, e.detail, e.trail}; };
    followRows(
        m_evidenceColumn, m_evidence, evidence,
        [](const ODNMEvidenceRow* row) { return row->property("evidenceID").toString(); },
        [&](const Evidence& e) {
            auto* row = new ODNMEvidenceRow(valueOf(e));
            row->setProperty("evidenceID", e.id);
            return row;
        },
        [&](ODNMEvidenceRow* row, const Evidence& e) { row->setValue(valueOf(e)); });
}

void ODNMDetailView::setHost(const Host& figures)
{
    Q_ASSERT(m_kind == ODNMInspectorDetail::host);
    setHead(figures.header, figures.gauge, figures.facts);
    setEvidence(figures.evidence);
    if (figures.card)
        m_card->setTexts(figures.card->range, figures.card->reasoning);
    m_cardBox->setVisible(figures.card.has_value());
}

void ODNMDetailView::setConnection(const Connection& figures)
{
    Q_ASSERT(m_kind == ODNMInspectorDetail::connection);
    setHead(figures.header, figures.gauge, figures.facts);
    m_card->setTexts(figures.card.range, figures.card.reasoning);
    m_cardBox->show();
}

void ODNMDetailView::setSSH(const SSH& figures)
{
    Q_ASSERT(m_kind == ODNMInspectorDetail::ssh);
    setHead(figures.header, figures.gauge, figures.facts);
    ODNMCapsuleValue username = m_username->value();
    username.text = figures.username;
    m_username->setValue(username);
    m_card->setTexts(figures.card.range, figures.card.reasoning);
    m_cardBox->show();
    m_rawLine->setText(figures.rawLine);
}

} // namespace kestrov
