#include "screens/network/ODNMDetailViews.h"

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

#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

namespace {

using namespace NetworkDetailFigures;

QVBoxLayout* column(QWidget* view)
{
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QLabel* caption(const QString& text, const QColor& color)
{
    return ControlPaint::plainLabel(text, TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.16), color);
}

QLabel* wrapped(const QString& text, const QFont& font, const QColor& color, const QString& name)
{
    QLabel* label = ControlPaint::plainLabel(text, font, color);
    label->setObjectName(name);
    label->setWordWrap(true);
    // A word longer than the column (a network name, a token of a log line) is cut there rather than widen it.
    label->setMinimumWidth(1);
    return label;
}

// The head every detail opens with: the selection header, the gauge and its headline, then the facts 14 below.
void addHead(QVBoxLayout* layout, const Header& header, const Gauge& gauge, const QList<ODConfigRow>& facts)
{
    layout->addWidget(
        new ODNMSelectionHeader({header.ip, header.flag, header.country, header.asn, header.badge, header.color}));
    layout->addWidget(new ODNMGaugeRow({gauge.score, gauge.color, gauge.headline}));
    layout->addSpacing(14);
    auto* grid = new ODConfigGrid({facts, 2});
    grid->setObjectName(QStringLiteral("network-inspector-facts"));
    layout->addWidget(grid);
}

void addCard(QVBoxLayout* layout, const PacketCard& card)
{
    layout->addSpacing(16);
    layout->addWidget(new ODNMPacketCard(card.range, card.reasoning));
}

} // namespace

QWidget* ODNMDetailViews::summary(const Summary& figures, const std::function<void(const QString&)>& select)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("network-inspector-summary-view"));
    QVBoxLayout* layout = column(view);
    QLabel* heading = caption(figures.heading, ODColor::tealSoft);
    heading->setObjectName(QStringLiteral("network-summary-heading"));
    layout->addWidget(heading);
    layout->addSpacing(9);
    layout->addWidget(wrapped(figures.text, ODFont::title(12.5, QFont::Medium), ODColor::textSecondary,
                              QStringLiteral("network-inspector-summary")));
    if (!figures.chips.isEmpty()) {
        layout->addSpacing(14);
        auto* chips = new QWidget;
        chips->setObjectName(QStringLiteral("network-insight-chips"));
        auto* flow = new ChipFlowLayout(ODChipFlow{8, 8}, chips);
        for (const InsightChip& chip : figures.chips)
            flow->addWidget(new ODNMCapsule({chip.text, chip.textColor, chip.tint}));
        layout->addWidget(chips);
    }
    layout->addSpacing(20);
    layout->addWidget(caption(QStringLiteral("HIGHEST RISK — CLICK TO INSPECT"), ODColor::textTertiary));
    layout->addSpacing(9);
    if (figures.risks.isEmpty()) {
        QLabel* none = ControlPaint::plainLabel(QStringLiteral("No scored connections yet."),
                                                ODFont::title(11, QFont::Medium), ODColor::textDim);
        none->setObjectName(QStringLiteral("network-risk-empty"));
        layout->addWidget(none);
    }
    for (const ODNMRiskItem& item : figures.risks) {
        auto* row = new ODNMRiskRow(item);
        QObject::connect(row, &QAbstractButton::clicked, row, [select, id = item.id] { select(id); });
        layout->addWidget(row);
        layout->addSpacing(7);
    }
    return view;
}

QWidget* ODNMDetailViews::host(const Host& figures)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("network-inspector-host-view"));
    QVBoxLayout* layout = column(view);
    addHead(layout, figures.header, figures.gauge, figures.facts);
    layout->addSpacing(16);
    layout->addWidget(caption(QStringLiteral("MERGED EVIDENCE"), ODColor::textTertiary));
    layout->addSpacing(2);
    for (const Evidence& evidence : figures.evidence) {
        layout->addSpacing(6);
        auto* row = new ODNMEvidenceRow({evidence.tint, evidence.lead, evidence.detail, evidence.trail});
        row->setProperty("evidenceID", evidence.id);
        layout->addWidget(row);
    }
    if (figures.card)
        addCard(layout, *figures.card);
    return view;
}

QWidget* ODNMDetailViews::connection(const Connection& figures)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("network-inspector-connection-view"));
    QVBoxLayout* layout = column(view);
    addHead(layout, figures.header, figures.gauge, figures.facts);
    addCard(layout, figures.card);
    return view;
}

QWidget* ODNMDetailViews::ssh(const SSH& figures)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("network-inspector-ssh-view"));
    QVBoxLayout* layout = column(view);
    addHead(layout, figures.header, figures.gauge, figures.facts);
    layout->addSpacing(14);
    layout->addWidget(caption(QStringLiteral("USERNAMES ATTEMPTED"), ODColor::textTertiary));
    layout->addSpacing(8);
    auto* username
        = new ODNMCapsule({figures.username, ODColor::magentaChip, ODColor::red, ODNMCapsuleValue::Kind::username});
    username->setObjectName(QStringLiteral("network-username-chip"));
    layout->addWidget(username, 0, Qt::AlignLeft);
    addCard(layout, figures.card);
    layout->addSpacing(12);
    layout->addWidget(caption(QStringLiteral("MOST RECENT LOG LINE"), ODColor::textTertiary));
    layout->addSpacing(6);
    auto* well = new ODTintedBox(ODColor::well, ODColor::nestedSeam, 10);
    auto* wellColumn = new QVBoxLayout(well);
    wellColumn->setContentsMargins(12, 10, 12, 10);
    QLabel* raw = wrapped(figures.rawLine, ODFont::mono(10), ODColor::textTertiary, QStringLiteral("network-raw-line"));
    wellColumn->addWidget(raw);
    layout->addWidget(well);
    return view;
}

} // namespace kestrov
