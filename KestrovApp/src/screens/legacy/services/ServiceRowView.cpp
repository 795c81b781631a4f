#include "screens/legacy/services/ServiceRowView.h"

#include "design/components/ODDot.h"
#include "design/format/PlainToolTip.h"
#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/SystemFont.h"
#include "design/tokens/SystemPalette.h"
#include "screens/legacy/MiddleElidedText.h"
#include "screens/legacy/TextColor.h"
#include "screens/legacy/services/GatewayModelChip.h"
#include "screens/legacy/services/SelectableLine.h"
#include "screens/legacy/services/ServiceActionGutter.h"
#include "screens/legacy/services/ServiceLogStrip.h"
#include "screens/legacy/services/ServicesPanelFigures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrov {

namespace {

constexpr int nameWidth = 108;
constexpr QSize spotlightArea{34, 22};

// The card behind a row's content: a rounded square of the primary colour at 5 %.
class RowCard : public QWidget {
public:
    RowCard() { setObjectName(QStringLiteral("serviceCard")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = SystemPalette::label;
        fill.setAlphaF(fill.alphaF() * 0.05f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(ContinuousShape::roundedRect(QRectF(rect()), 8));
    }
};

QWidget* serviceName(const Service& service, const std::function<void(const ServiceAction&)>& onAction)
{
    // Body text, bold, cut at its end.
    const QFont font = systemFont(13, QFont::Bold);
    const QString shown = QFontMetrics(font).elidedText(service.displayName, Qt::ElideRight, nameWidth);
    QWidget* name = nullptr;
    if (service.clientURL) {
        auto* link = new QPushButton(shown);
        link->setObjectName(QStringLiteral("serviceNameLink"));
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0px;"
                                           " text-align: left; color: %1; }")
                                .arg(ServicesPanelFigures::accent().name()));
        link->setToolTip(PlainToolTip::from(ServicesPanelFigures::openToolTip(*service.clientURL)));
        link->setAccessibleName(service.displayName);
        const ServiceAction open = ServicesPanelFigures::openAction(*service.clientURL);
        QObject::connect(link, &QPushButton::clicked, link, [onAction, open] {
            if (onAction)
                onAction(open);
        });
        name = link;
    } else {
        auto* label = new QLabel(shown);
        label->setObjectName(QStringLiteral("serviceName"));
        label->setTextFormat(Qt::PlainText);
        setTextColor(*label, SystemPalette::label);
        name = label;
    }
    name->setFont(font);
    name->setFixedWidth(nameWidth);
    return name;
}

QWidget* spotlightButton(const Service& service, const std::function<void()>& onInspectLogs, qreal devicePixelRatio)
{
    if (service.logFiles.isEmpty()) {
        // Holds the button's place so that every row's gutter lines up.
        auto* area = new QWidget;
        area->setObjectName(QStringLiteral("inspectLogsSpace"));
        area->setFixedSize(spotlightArea);
        return area;
    }
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("inspectLogsButton"));
    button->setStyleSheet(
        QStringLiteral("QToolButton { background: rgba(255, 255, 255, 26); border: 1px solid rgba(255, 255, 255, 38);"
                       " border-radius: 5px; padding: 0px; }"
                       "QToolButton:pressed { background: rgba(255, 255, 255, 46); }"));
    button->setFixedSize(spotlightArea);
    const qreal side = SymbolIcons::sideForPointSize(13);
    button->setIconSize(QSize(qRound(side), qRound(side)));
    button->setIcon(QIcon(SymbolIcons::pixmap(u"text.magnifyingglass", side, SystemPalette::secondaryLabel,
                                              QFont::DemiBold, devicePixelRatio)));
    button->setToolTip(QStringLiteral("Inspect logs"));
    button->setAccessibleName(QStringLiteral("Inspect ") + service.displayName + QStringLiteral(" logs"));
    QObject::connect(button, &QToolButton::clicked, button, [onInspectLogs] {
        if (onInspectLogs)
            onInspectLogs();
    });
    return button;
}

} // namespace

ServiceRowView::ServiceRowView(const ServiceRow& row,
                               bool inFlight,
                               const QStringList& logLines,
                               std::optional<GatewayPicker> gatewayPicker,
                               std::function<void(const ServiceAction&)> onAction,
                               std::function<void()> onInspectLogs,
                               QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("serviceRow-") + row.id());
    // Parts without a tooltip of their own (the dot, the symbol, the summary, the card) show this one.
    setToolTip(PlainToolTip::from(ServicesPanelFigures::rowToolTip(row)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    layout->addWidget(card(row, inFlight, logLines, gatewayPicker, onAction, onInspectLogs), 1);
    m_gutter = new ServiceActionGutter(ServicesPanelFigures::gutter(row, inFlight), onAction);
    layout->addWidget(m_gutter, 0, Qt::AlignVCenter);
}

QString ServiceRowView::gatewayChipLabel(const GatewayPicker& picker)
{
    return ServicesPanelFigures::gatewayChipLabel(picker.models, picker.selectedId);
}

QWidget* ServiceRowView::card(const ServiceRow& row,
                              bool inFlight,
                              const QStringList& logLines,
                              const std::optional<GatewayPicker>& gatewayPicker,
                              const std::function<void(const ServiceAction&)>& onAction,
                              const std::function<void()>& onInspectLogs)
{
    auto* card = new RowCard;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(8, 5, 8, 5);
    column->setSpacing(4);

    auto* primary = new QWidget;
    primary->setObjectName(QStringLiteral("primaryRow"));
    primary->setMinimumHeight(32);
    auto* line = new QHBoxLayout(primary);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);

    auto* dot = new ODDot(ODDot::Value{ServicesPanelFigures::dotColor(row.status.state, inFlight), false, 10});
    dot->setObjectName(QStringLiteral("statusDot"));
    line->addWidget(dot, 0, Qt::AlignVCenter);

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("serviceIcon"));
    icon->setFixedSize(22, 32);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(SymbolIcons::pixmap(row.service.iconSymbol, SymbolIcons::sideForPointSize(17),
                                        SystemPalette::secondaryLabel, QFont::Medium, devicePixelRatioF()));
    line->addWidget(icon);

    line->addWidget(serviceName(row.service, onAction));

    // Callout text, one line.
    const QFont callout = systemFont(12, QFont::Normal);
    if (const auto summary = ServicesPanelFigures::summary(row.status, inFlight)) {
        auto* text = new MiddleElidedText(summary->text, callout, summary->color);
        text->setObjectName(QStringLiteral("summaryText"));
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        line->addWidget(text, 1);
    } else {
        line->addStretch(1);
    }

    if (!inFlight && gatewayPicker && !gatewayPicker->models.isEmpty()) {
        line->addWidget(new GatewayModelChip(gatewayPicker->models, gatewayPicker->selectedId, gatewayPicker->onSelect),
                        0, Qt::AlignVCenter);
    }
    line->addWidget(spotlightButton(row.service, onInspectLogs, devicePixelRatioF()), 0, Qt::AlignVCenter);
    column->addWidget(primary);

    if (!logLines.isEmpty())
        column->addWidget(new ServiceLogStrip(logLines, inFlight));
    return card;
}

} // namespace kestrov
