#include "screens/wizard/agent/AgentWizardView.h"

#include "design/components/ODSymbolView.h"
#include "design/icons/SymbolIcons.h"
#include "design/layout/FillGridLayout.h"
#include "design/surfaces/ODTintedBox.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/SystemPalette.h"
#include "screens/wizard/agent/AgentCapabilityCard.h"
#include "screens/wizard/agent/AgentWizardFigures.h"
#include "screens/wizard/agent/AgentWizardNumberField.h"
#include "screens/wizard/agent/AgentWizardPanel.h"
#include "screens/wizard/agent/AgentWizardReviewRow.h"
#include "screens/wizard/agent/AgentWizardText.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrov {

using namespace AgentWizardFigures;

namespace {

constexpr QSize minimumSheet{660, 640};
constexpr QSize idealSheet{760, 720};
constexpr qreal dimmedOpacity = 0.55;

QPalette sheetPalette(QPalette palette)
{
    palette.setColor(QPalette::Window, SystemPalette::windowBackground);
    palette.setColor(QPalette::WindowText, SystemPalette::label);
    palette.setColor(QPalette::Base, SystemPalette::controlBackground);
    palette.setColor(QPalette::AlternateBase, SystemPalette::windowBackground);
    palette.setColor(QPalette::Text, SystemPalette::label);
    palette.setColor(QPalette::PlaceholderText, SystemPalette::tertiaryLabel);
    palette.setColor(QPalette::Button, QColor(58, 58, 60));
    palette.setColor(QPalette::ButtonText, SystemPalette::label);
    palette.setColor(QPalette::Highlight, accent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Light, QColor(80, 80, 84));
    palette.setColor(QPalette::Midlight, QColor(70, 70, 74));
    palette.setColor(QPalette::Mid, QColor(44, 44, 46));
    palette.setColor(QPalette::Dark, QColor(20, 20, 22));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::Text, SystemPalette::tertiaryLabel);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, SystemPalette::tertiaryLabel);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, SystemPalette::tertiaryLabel);
    return palette;
}

QWidget* divider()
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, SystemPalette::separator);
    line->setPalette(palette);
    return line;
}

QPushButton* button(const QString& text, const QString& symbol, const QColor& tint)
{
    auto* button = new QPushButton(text);
    button->setFont(textFont(bodySize));
    button->setAutoDefault(false);
    button->setMinimumHeight(34);
    if (!symbol.isEmpty()) {
        const qreal side = SymbolIcons::sideForPointSize(bodySize);
        button->setIcon(QIcon(SymbolIcons::pixmap(symbol, side, tint, QFont::Normal, button->devicePixelRatioF())));
        button->setIconSize(QSize(qRound(side), qRound(side)));
    }
    return button;
}

// A box of a standard colour: the symbol in that colour beside its texts.
ODTintedBox* tintedNote(const QString& symbol, const QColor& tint, qreal fill, qreal outline, QLayout* texts)
{
    auto* box = new ODTintedBox(ODColor::withOpacity(tint, fill), ODColor::withOpacity(tint, outline));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(new ODSymbolView(symbol, 22, tint, QFont::Normal), 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    return box;
}

} // namespace

AgentWizardView::AgentWizardView(const QString& serverName,
                                 const AgentWizardSettings& initialSettings,
                                 std::function<void()> onCancel,
                                 std::function<void(const AgentWizardSettings&)> onApply,
                                 QWidget* parent)
    : QDialog(parent)
    , m_serverName(serverName)
    , m_draft(initialSettings.normalized())
    , m_onCancel(std::move(onCancel))
    , m_onApply(std::move(onApply))
{
    setWindowTitle(sheetTitle(m_serverName));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumSheet);
    resize(idealSheet);
    setFont(textFont(bodySize));
    setPalette(sheetPalette(palette()));
    setAutoFillBackground(true);

    auto* content = new QWidget;
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(24, 20, 24, 24);
    sections->setSpacing(16);
    sections->addWidget(capabilityPanel());
    sections->addWidget(apiPanel());
    sections->addWidget(limitsPanel());
    sections->addWidget(accessNotice());
    sections->addWidget(reviewPanel());
    sections->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(header());
    page->addWidget(divider());
    page->addWidget(scroll, 1);
    page->addWidget(divider());
    page->addWidget(footer());
    changed();
}

// The sheet hides as it goes, which takes the focus from a number field and would commit into a draft that is
// already gone.
AgentWizardView::~AgentWizardView()
{
    for (AgentWizardNumberField* field : {m_port, m_processLimit, m_summaryDays})
        field->edit()->blockSignals(true);
}

QWidget* AgentWizardView::header()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(24, 20, 24, 18);
    row->setSpacing(14);

    auto* tile = new ODTintedBox(ODColor::withOpacity(accent(), 0.14), Qt::transparent);
    tile->setFixedSize(52, 52);
    auto* centre = new QHBoxLayout(tile);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(new ODSymbolView(QStringLiteral("bolt.horizontal.circle.fill"), 28, accent(), QFont::DemiBold), 0,
                      Qt::AlignCenter);
    row->addWidget(tile, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(AgentWizardText::make(sheetTitle(m_serverName), textFont(headerTitleSize, QFont::DemiBold),
                                           SystemPalette::label));
    texts->addWidget(
        AgentWizardText::make(QStringLiteral("Choose the localhost API surface ORIV Danth will reach through SSH."),
                              textFont(bodySize), SystemPalette::secondaryLabel));
    row->addLayout(texts, 1);
    return header;
}

QWidget* AgentWizardView::capabilityPanel()
{
    auto* panel = new AgentWizardPanel(QStringLiteral("Exposed Capabilities"),
                                       QStringLiteral("Keep the API surface limited to the data this computer should "
                                                      "read."));
    auto* grid = new QWidget;
    auto* layout = new FillGridLayout(ODFillGridLayout{270, 12, std::nullopt}, grid);
    for (const AgentCapabilityDescriptor& row : AgentCapabilityDescriptor::all()) {
        auto* card = new AgentCapabilityCard(row);
        connect(card, &AgentCapabilityCard::clicked, this, [this, capability = row.capability] {
            m_draft.capabilities.toggle(capability);
            changed();
        });
        layout->addWidget(card);
        m_cards.append(card);
    }
    panel->content()->addWidget(grid);
    return panel;
}

QWidget* AgentWizardView::apiPanel()
{
    auto* panel = new AgentWizardPanel(QStringLiteral("Localhost API"), listenNote(m_serverName));
    m_port = new AgentWizardNumberField(
        QStringLiteral("Agent Port"), AgentWizardSettings::portRange, 1, 120, [this] { return m_draft.port; },
        [this](qint64 value) { m_draft.port = value; });
    connect(m_port, &AgentWizardNumberField::edited, this, &AgentWizardView::changed);
    panel->content()->addWidget(m_port);

    m_loopbackNote = new QLabel;
    m_loopbackNote->setTextFormat(Qt::RichText);
    m_loopbackNote->setWordWrap(true);
    m_loopbackNote->setFont(textFont(calloutSize));
    m_loopbackNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AgentWizardText::setColor(m_loopbackNote, SystemPalette::secondaryLabel);
    auto* texts = new QVBoxLayout;
    texts->addWidget(m_loopbackNote);
    panel->content()->addWidget(tintedNote(QStringLiteral("lock.shield"), SystemPalette::green, 0.1, 0.22, texts));
    return panel;
}

QWidget* AgentWizardView::limitsPanel()
{
    auto* panel = new AgentWizardPanel(QStringLiteral("Collection Limits"),
                                       QStringLiteral("Bound response sizes for predictable polling and tray "
                                                      "updates."));
    m_processLimit = new AgentWizardNumberField(
        QStringLiteral("Process Limit"), AgentWizardSettings::processLimitRange, 25, 110,
        [this] { return m_draft.processLimit; }, [this](qint64 value) { m_draft.processLimit = value; });
    m_summaryDays = new AgentWizardNumberField(
        QStringLiteral("Summary Days"), AgentWizardSettings::summaryDaysRange, 1, 96,
        [this] { return m_draft.summaryDays; }, [this](qint64 value) { m_draft.summaryDays = value; });
    m_summaryDays->setGraphicsEffect(new QGraphicsOpacityEffect(m_summaryDays));
    for (AgentWizardNumberField* field : {m_processLimit, m_summaryDays})
        connect(field, &AgentWizardNumberField::edited, this, &AgentWizardView::changed);

    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    row->addWidget(m_processLimit, 0, Qt::AlignTop);
    row->addWidget(m_summaryDays, 0, Qt::AlignTop);
    row->addStretch(1);
    panel->content()->addLayout(row);
    panel->content()->addWidget(
        AgentWizardText::make(QStringLiteral("Summary days applies only when usage summaries are enabled. Process "
                                             "limit applies to the process table response."),
                              textFont(calloutSize), SystemPalette::secondaryLabel));
    return panel;
}

QWidget* AgentWizardView::accessNotice()
{
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(AgentWizardText::make(QStringLiteral("SSH remains the trust boundary"),
                                           textFont(bodySize, QFont::DemiBold), SystemPalette::label));
    texts->addWidget(
        AgentWizardText::make(trustNote(m_serverName), textFont(calloutSize), SystemPalette::secondaryLabel, true));
    return tintedNote(QStringLiteral("terminal"), SystemPalette::orange, 0.11, 0.2, texts);
}

QWidget* AgentWizardView::reviewPanel()
{
    auto* panel = new AgentWizardPanel(QStringLiteral("Review"),
                                       QStringLiteral("Settings to apply when Views presents this wizard."));
    const QStringList labels{QStringLiteral("Endpoint"), QStringLiteral("Capabilities"),
                             QStringLiteral("Process Limit"), QStringLiteral("Usage Window")};
    for (const QString& label : labels) {
        auto* row = new AgentWizardReviewRow(label, labels);
        panel->content()->addWidget(row);
        m_review.append(row);
    }
    m_messages = new QWidget;
    m_messageLines = new QVBoxLayout(m_messages);
    m_messageLines->setContentsMargins(0, 4, 0, 0);
    m_messageLines->setSpacing(4);
    panel->content()->addWidget(m_messages);
    return panel;
}

QWidget* AgentWizardView::footer()
{
    auto* footer = new QWidget;
    footer->setAutoFillBackground(true);
    QPalette palette = footer->palette();
    palette.setColor(QPalette::Window, SystemPalette::controlBackground);
    footer->setPalette(palette);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(24, 14, 24, 14);
    row->setSpacing(10);

    m_cancel = button(QStringLiteral("Cancel"), {}, {});
    m_defaults = button(QStringLiteral("Use Defaults"), QStringLiteral("arrow.counterclockwise"), SystemPalette::label);
    m_apply = button(QStringLiteral("Apply Agent Settings"), QStringLiteral("checkmark.circle.fill"), Qt::white);
    m_apply->setDefault(true);
    QPalette prominent = m_apply->palette();
    prominent.setColor(QPalette::Button, accent());
    prominent.setColor(QPalette::ButtonText, Qt::white);
    // The style draws buttons opaque, so the disabled look is the accent already laid over the footer.
    prominent.setColor(QPalette::Disabled, QPalette::Button, QColor(18, 61, 104));
    prominent.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(140, 150, 165));
    m_apply->setPalette(prominent);
    connect(m_cancel, &QPushButton::clicked, this, &AgentWizardView::reject);
    connect(m_defaults, &QPushButton::clicked, this, &AgentWizardView::useDefaults);
    connect(m_apply, &QPushButton::clicked, this, &AgentWizardView::apply);

    row->addWidget(m_cancel);
    row->addStretch(1);
    row->addWidget(m_defaults);
    row->addWidget(m_apply);
    return footer;
}

// Everything the draft shows follows it at once.
void AgentWizardView::changed()
{
    for (AgentCapabilityCard* card : std::as_const(m_cards))
        card->setSelected(m_draft.capabilities.contains(card->descriptor().capability));
    for (AgentWizardNumberField* field : {m_port, m_processLimit, m_summaryDays})
        field->refresh();

    const bool summaries = m_draft.capabilities.contains(AgentCapability::usageSummaries);
    m_summaryDays->setEnabled(summaries);
    static_cast<QGraphicsOpacityEffect*>(m_summaryDays->graphicsEffect())->setOpacity(summaries ? 1.0 : dimmedOpacity);
    m_loopbackNote->setText(AgentWizardFigures::loopbackNote(m_serverName, m_draft.port));

    const QStringList values{endpoint(m_draft.port), selectedCapabilitySummary(m_draft.capabilities),
                             processLimitText(m_draft.processLimit), usageWindowText(m_draft)};
    for (qsizetype i = 0; i < m_review.size(); ++i)
        m_review[i]->setValue(values[i]);

    const QStringList messages = m_draft.validationMessages();
    if (messages != shownMessages()) {
        while (QLayoutItem* item = m_messageLines->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const QString& message : messages) {
            auto* line = new QHBoxLayout;
            line->setSpacing(8);
            line->addWidget(new ODSymbolView(QStringLiteral("exclamationmark.triangle.fill"), 16, SystemPalette::red,
                                             QFont::Normal),
                            0, Qt::AlignTop);
            line->addWidget(AgentWizardText::make(message, textFont(calloutSize), SystemPalette::red), 1);
            auto* holder = new QWidget;
            holder->setLayout(line);
            line->setContentsMargins(0, 0, 0, 0);
            m_messageLines->addWidget(holder);
        }
    }
    m_messages->setVisible(!messages.isEmpty());
    m_apply->setEnabled(messages.isEmpty());
}

void AgentWizardView::useDefaults()
{
    m_draft = defaults();
    changed();
}

void AgentWizardView::apply()
{
    if (!m_draft.isValid())
        return;
    if (m_onApply)
        m_onApply(m_draft.normalized());
}

void AgentWizardView::reject()
{
    if (m_onCancel)
        m_onCancel();
}

QStringList AgentWizardView::reviewValues() const
{
    QStringList values;
    for (const AgentWizardReviewRow* row : m_review)
        values.append(row->value());
    return values;
}

QStringList AgentWizardView::shownMessages() const
{
    QStringList messages;
    for (const QLabel* label : m_messages->findChildren<QLabel*>())
        messages.append(label->text());
    return messages;
}

QString AgentWizardView::loopbackNote() const
{
    return m_loopbackNote->text();
}

} // namespace kestrov
