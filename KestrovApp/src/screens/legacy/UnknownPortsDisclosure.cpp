#include "screens/legacy/UnknownPortsDisclosure.h"

#include "concurrent/Chain.h"
#include "design/format/PlainToolTip.h"
#include "design/icons/SymbolIcons.h"
#include "design/tokens/ODFont.h"
#include "design/tokens/SystemPalette.h"
#include "screens/legacy/ConfidenceChip.h"
#include "screens/legacy/MiddleElidedText.h"
#include "screens/legacy/TextColor.h"
#include "screens/legacy/UnknownPortsFigures.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace kestrov {

namespace {

constexpr int listMaximumHeight = 140;
constexpr int errorLines = 3;

// The platform's small text styles: caption and footnote are both 10 points.
QFont textStyle(bool monospaced, bool bold = false)
{
    QFont font = QFontDatabase::systemFont(monospaced ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    ODFont::setLogicalSize(font, 10);
    font.setBold(bold);
    return font;
}

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, const QString& name)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setObjectName(name);
    setTextColor(*label, color);
    return label;
}

// A filled circle, the accent colour once its port is classified.
class PortDot : public QWidget {
public:
    explicit PortDot(const QColor& color)
        : m_color(color)
    {
        setFixedSize(6, 6);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

// The count beside the title, in a capsule.
class CountCapsule : public QLabel {
public:
    explicit CountCapsule(qsizetype count)
        : QLabel(QString::number(count))
    {
        setObjectName(QStringLiteral("unknownPortsCount"));
        setTextFormat(Qt::PlainText);
        setFont(textStyle(true));
        setContentsMargins(5, 1, 5, 1);
        setTextColor(*this, SystemPalette::tertiaryLabel);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QColor fill = SystemPalette::secondaryLabel;
            fill.setAlphaF(fill.alphaF() * 0.18);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            const qreal radius = height() / 2.0;
            painter.drawRoundedRect(QRectF(rect()), radius, radius);
        }
        QLabel::paintEvent(event);
    }
};

QWidget* portRow(const UnknownPortsFigures::Row& row)
{
    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("unknownPort-") + row.id);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(7);
    layout->addWidget(new PortDot(row.classified ? SystemPalette::blue : SystemPalette::secondaryLabel));
    layout->addWidget(plainLabel(row.portText, textStyle(true), SystemPalette::label, QStringLiteral("portNumber")));
    if (row.classified) {
        auto* label = new MiddleElidedText(row.label, textStyle(false, true), SystemPalette::label);
        label->setObjectName(QStringLiteral("portLabel"));
        layout->addWidget(label);
        layout->addWidget(
            plainLabel(row.kind, textStyle(true), SystemPalette::tertiaryLabel, QStringLiteral("portKind")));
        auto* chip = new ConfidenceChip(row.confidence);
        chip->setObjectName(QStringLiteral("confidenceChip"));
        layout->addWidget(chip);
    } else {
        if (!row.userText.isEmpty())
            layout->addWidget(
                plainLabel(row.userText, textStyle(false), SystemPalette::tertiaryLabel, QStringLiteral("portUser")));
        if (!row.detail.isEmpty()) {
            auto* detail = new MiddleElidedText(row.detail, textStyle(false), SystemPalette::tertiaryLabel);
            detail->setObjectName(QStringLiteral("portDetail"));
            layout->addWidget(detail);
        }
    }
    layout->addStretch(1);
    widget->setToolTip(row.toolTip.isEmpty() ? QString() : PlainToolTip::from(row.toolTip));
    return widget;
}

} // namespace

UnknownPortsDisclosure::Classify UnknownPortsDisclosure::through(std::shared_ptr<const PortClassifierClient> client)
{
    return [client](const QList<DiscoveredService>& ports) { return client->classify(ports); };
}

UnknownPortsDisclosure::UnknownPortsDisclosure(QList<DiscoveredService> ports,
                                               Classify classify,
                                               bool expanded,
                                               PortClassifierClient::Classifications classifications,
                                               QWidget* parent)
    : QWidget(parent)
    , m_ports(std::move(ports))
    , m_classify(std::move(classify))
    , m_expanded(expanded)
    , m_classifications(std::move(classifications))
{
    setObjectName(QStringLiteral("unknownPorts"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 4, 0, 0);
    outer->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    m_toggle = new QToolButton;
    m_toggle->setObjectName(QStringLiteral("unknownPortsToggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setCheckable(true);
    m_toggle->setFixedSize(14, 14);
    m_toggle->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    setTextColor(*m_toggle, SystemPalette::secondaryLabel);
    connect(m_toggle, &QToolButton::toggled, this, &UnknownPortsDisclosure::setExpanded);
    header->addWidget(m_toggle);
    header->addWidget(plainLabel(QStringLiteral("Unknown ports"), textStyle(false, true), SystemPalette::secondaryLabel,
                                 QStringLiteral("unknownPortsTitle")));
    header->addWidget(new CountCapsule(m_ports.size()));
    header->addStretch(1);
    outer->addLayout(header);

    m_content = new QWidget;
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 4, 0, 0);
    content->setSpacing(6);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_identify = new QPushButton;
    m_identify->setObjectName(QStringLiteral("identifyButton"));
    m_identify->setFont(textStyle(false));
    // The platform's bordered small button, in the dark appearance the interface always has.
    m_identify->setStyleSheet(
        QStringLiteral("QPushButton { color: rgba(255, 255, 255, 217); background: rgba(255, 255, 255, 26);"
                       " border: 1px solid rgba(255, 255, 255, 38); border-radius: 5px; padding: 2px 8px; }"
                       "QPushButton:pressed { background: rgba(255, 255, 255, 46); }"
                       "QPushButton:disabled { color: rgba(255, 255, 255, 90); }"));
    m_identify->setIcon(
        QIcon(SymbolIcons::pixmap(u"sparkles", 12, SystemPalette::label, QFont::Normal, devicePixelRatioF())));
    connect(m_identify, &QPushButton::clicked, this, &UnknownPortsDisclosure::runClassification);
    actions->addWidget(m_identify);
    m_spinner = new QProgressBar;
    m_spinner->setObjectName(QStringLiteral("identifySpinner"));
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(32, 6);
    actions->addWidget(m_spinner);
    actions->addStretch(1);
    content->addLayout(actions);

    m_errorBox = new QFrame;
    m_errorBox->setObjectName(QStringLiteral("classifyErrorBox"));
    m_errorBox->setStyleSheet(
        QStringLiteral("#classifyErrorBox { background: rgba(255, 159, 10, 26); border-radius: 6px; }"));
    auto* errorLayout = new QHBoxLayout(m_errorBox);
    errorLayout->setContentsMargins(8, 8, 8, 8);
    errorLayout->setSpacing(6);
    auto* warning = new QLabel;
    warning->setPixmap(SymbolIcons::pixmap(u"exclamationmark.triangle.fill", 11, SystemPalette::orange, QFont::Normal,
                                           devicePixelRatioF()));
    errorLayout->addWidget(warning, 0, Qt::AlignTop);
    m_errorText = plainLabel({}, textStyle(false), SystemPalette::secondaryLabel, QStringLiteral("classifyErrorText"));
    m_errorText->setWordWrap(true);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorText->setMaximumHeight(QFontMetrics(m_errorText->font()).lineSpacing() * errorLines);
    errorLayout->addWidget(m_errorText, 1);
    content->addWidget(m_errorBox);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("unknownPortsList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(listMaximumHeight);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(3);
    scroll->setWidget(m_rows);
    content->addWidget(scroll);
    outer->addWidget(m_content);

    rebuildRows();
    refresh();
}

void UnknownPortsDisclosure::setExpanded(bool expanded)
{
    m_expanded = expanded;
    refresh();
}

void UnknownPortsDisclosure::runClassification()
{
    // The button is disabled meanwhile; this keeps a second press from starting a second run anyway.
    if (m_classifying)
        return;
    m_classifying = true;
    m_classifyError.reset();
    refresh();
    // Bound to this widget: an answer for a list that is gone is dropped.
    chain(m_classify(m_ports)).then(this, [this](const PortClassifierClient::Outcome& outcome) {
        m_classifying = false;
        if (outcome)
            m_classifications = *outcome;
        else
            m_classifyError = description(outcome.error());
        rebuildRows();
        refresh();
    });
}

void UnknownPortsDisclosure::refresh()
{
    {
        const QSignalBlocker blocker(m_toggle);
        m_toggle->setChecked(m_expanded);
    }
    m_toggle->setArrowType(m_expanded ? Qt::DownArrow : Qt::RightArrow);
    m_content->setVisible(m_expanded);
    m_identify->setEnabled(!m_classifying);
    m_identify->setText(m_classifying ? QStringLiteral("Identifying…") : QStringLiteral("Identify with AI"));
    m_spinner->setVisible(m_classifying);
    m_errorBox->setVisible(m_classifyError.has_value());
    m_errorText->setText(m_classifyError.value_or(QString()));
}

void UnknownPortsDisclosure::rebuildRows()
{
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const DiscoveredService& port : m_ports) {
        const auto found = m_classifications.constFind(port.port);
        m_rowsLayout->addWidget(portRow(UnknownPortsFigures::makeRow(
            port, found == m_classifications.cend() ? std::nullopt : std::optional(*found))));
    }
    m_rowsLayout->addStretch(1);
}

} // namespace kestrov
