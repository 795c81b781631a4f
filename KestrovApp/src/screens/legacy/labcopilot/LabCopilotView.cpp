#include "screens/legacy/labcopilot/LabCopilotView.h"

#include "design/components/ODDot.h"
#include "design/components/ODSymbolView.h"
#include "design/format/PlainToolTip.h"
#include "design/icons/SymbolIcons.h"
#include "design/motion/MotionClock.h"
#include "design/motion/ReducedMotion.h"
#include "design/motion/WidgetFades.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemPalette.h"
#include "screens/legacy/TextColor.h"
#include "screens/legacy/labcopilot/ActionConfirmCard.h"
#include "screens/legacy/labcopilot/CopilotBubbleDelegate.h"
#include "screens/legacy/labcopilot/CopilotInputBar.h"
#include "screens/legacy/labcopilot/CopilotTranscriptModel.h"
#include "screens/legacy/labcopilot/LabCopilotViewFigures.h"
#include "screens/legacy/labcopilot/LegacyLook.h"
#include "screens/processes/ODProcessSpinner.h"
#include "store/TelemetryStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace Figures = LabCopilotViewFigures;

namespace {

const OrivTheme::Typography& fonts()
{
    return OrivTheme::velmarDanth().typography;
}

QWidget* divider()
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, ODColor::withOpacity(QColor(255, 255, 255, 46), 0.25));
    line->setPalette(palette);
    return line;
}

// A suggested question: a symbol and the question over a faint purple rounded rectangle.
class SuggestionButton : public QPushButton {
public:
    explicit SuggestionButton(const QString& question)
        : QPushButton(question)
    {
        setObjectName(QStringLiteral("suggestion"));
        setFont(fonts().cardBody);
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        const QSize text = QFontMetrics(font()).size(Qt::TextSingleLine, question);
        setFixedSize(text.width() + 12 + 18 + 12, std::max(text.height(), 14) + 14);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(ODColor::withOpacity(SystemPalette::purple, isDown() ? 0.14 : 0.07));
        painter.setPen(QPen(ODColor::withOpacity(SystemPalette::purple, 0.15), 1));
        painter.drawPath(ContinuousShape::roundedRect(box, 8));
        const qreal side = SymbolIcons::sideForPointSize(11);
        SymbolIcons::paint(painter, u"arrow.up.right.circle", QRectF(12, (height() - side) / 2, side, side),
                           ODColor::withOpacity(SystemPalette::purple, 0.7));
        painter.setFont(font());
        painter.setPen(SystemPalette::secondaryLabel);
        painter.drawText(QRectF(12 + side + 6, 0, width() - 12 - side - 6, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
    }
};

} // namespace

LabCopilotView::LabCopilotView(TelemetryStore& store, LabCopilotGateway gateway, Clock clock, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_service(new LabCopilotService(std::move(gateway), std::move(clock), this))
{
    setObjectName(QStringLiteral("labCopilot"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SystemPalette::windowBackground);
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(divider());

    m_transcript = new QStackedWidget;
    m_transcript->addWidget(makeWelcome());
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("transcript"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(50);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_model = new CopilotTranscriptModel(*m_service, m_list);
    m_delegate = new CopilotBubbleDelegate(*m_model, *m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_transcript->addWidget(m_list);
    column->addWidget(m_transcript, 1);
    column->addWidget(divider());

    column->addWidget(makeActionsPane());
    m_actionsFades = new WidgetFades(this);
    m_actionsFades->setMotion(Motion::easeInOut(stripSeconds));
    m_actionsFades->setMovesFromTop(true);
    m_input = new CopilotInputBar;
    column->addWidget(m_input);

    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row) {
            if (m_model->isThinking(row))
                m_list->setIndexWidget(m_model->index(row), makeThinkingRow());
        }
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft) { m_delegate->rowChanged(topLeft); });
    connect(m_service, &LabCopilotService::messageAdded, this, [this] {
        m_transcript->setCurrentWidget(m_list);
        m_messagesAdded = true;
        scrollLater();
    });
    connect(m_service, &LabCopilotService::streamingChanged, this, [this](bool streaming) {
        (streaming ? m_streamingStarted : m_streamingEnded) = true;
        scrollLater();
        showInputState();
    });
    connect(m_service, &LabCopilotService::gatewayStatusChanged, this, &LabCopilotView::showStatus);
    connect(m_service, &LabCopilotService::pendingActionsChanged, this, &LabCopilotView::showCards);
    connect(m_input, &CopilotInputBar::textChanged, this, &LabCopilotView::showInputState);
    connect(m_input, &CopilotInputBar::submitRequested, this, &LabCopilotView::submitIfReady);

    showStatus();
    showCards();
    showInputState();
}

LabCopilotView::~LabCopilotView() = default;

QWidget* LabCopilotView::makeHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    row->addWidget(new ODSymbolView(QStringLiteral("sparkles"), SymbolIcons::sideForPointSize(16),
                                    SystemPalette::purple, QFont::Bold));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(LegacyLook::plainLabel(QStringLiteral("Lab Copilot"), fonts().pageTitle, SystemPalette::label,
                                             QStringLiteral("title")));
    titles->addWidget(
        LegacyLook::plainLabel(QStringLiteral("Ask about live telemetry. Propose actions. Confirm before executing."),
                               fonts().sectionSubtitle, SystemPalette::secondaryLabel, QStringLiteral("subtitle")));
    row->addLayout(titles);
    row->addStretch(1);

    auto* badge = new QWidget;
    badge->setObjectName(QStringLiteral("gatewayBadge"));
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->setSpacing(6);
    m_badgeSpinner = new ODProcessSpinner;
    m_badgeDot = new ODDot(ODDot::Value{SystemPalette::green, false, 7});
    m_badgeText = LegacyLook::plainLabel(QString(), fonts().chip, SystemPalette::secondaryLabel,
                                         QStringLiteral("gatewayBadgeText"));
    badgeRow->addWidget(m_badgeSpinner);
    badgeRow->addWidget(m_badgeDot);
    badgeRow->addWidget(m_badgeText);
    row->addWidget(badge);
    return header;
}

QWidget* LabCopilotView::makeWelcome()
{
    m_welcome = new QWidget;
    m_welcome->setObjectName(QStringLiteral("welcome"));
    auto* column = new QVBoxLayout(m_welcome);
    column->setContentsMargins(16, 40, 16, 20);
    column->setSpacing(12);
    column->addStretch(1);
    auto* mark = new ODSymbolView(QStringLiteral("sparkles"), SymbolIcons::sideForPointSize(36),
                                  ODColor::withOpacity(SystemPalette::purple, 0.5), QFont::Light);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addWidget(LegacyLook::plainLabel(QStringLiteral("Ask anything about the lab"), fonts().cardTitle,
                                             SystemPalette::secondaryLabel, QStringLiteral("welcomeTitle")),
                      0, Qt::AlignHCenter);
    auto* list = new QVBoxLayout;
    list->setSpacing(6);
    for (const QString& question : Figures::suggestedPrompts()) {
        auto* button = new SuggestionButton(question);
        connect(button, &QPushButton::clicked, this, [this, question] {
            m_input->setText(question);
            m_input->focusField();
        });
        m_suggestions.append(button);
        list->addWidget(button, 0, Qt::AlignLeft);
    }
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addLayout(list);
    centred->addStretch(1);
    column->addLayout(centred);
    column->addStretch(1);
    return m_welcome;
}

QWidget* LabCopilotView::makeActionsPane()
{
    m_actionsPane = new QWidget;
    m_actionsPane->setObjectName(QStringLiteral("actionsPane"));
    m_actionsPane->setAutoFillBackground(true);
    QPalette palette = m_actionsPane->palette();
    QColor tint = SystemPalette::windowBackground;
    const QColor orange = SystemPalette::orange;
    // Orange at 0.04 over the window's background.
    tint.setRgbF(tint.redF() * 0.96 + orange.redF() * 0.04, tint.greenF() * 0.96 + orange.greenF() * 0.04,
                 tint.blueF() * 0.96 + orange.blueF() * 0.04);
    palette.setColor(QPalette::Window, tint);
    m_actionsPane->setPalette(palette);
    auto* column = new QVBoxLayout(m_actionsPane);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    column->addWidget(LegacyLook::plainLabel(QStringLiteral("PROPOSED ACTIONS"), fonts().micro,
                                             SystemPalette::secondaryLabel, QStringLiteral("actionsCaption")));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    m_cardRow = new QHBoxLayout(strip);
    m_cardRow->setContentsMargins(0, 0, 0, 4);
    m_cardRow->setSpacing(10);
    m_cardRow->addStretch(1);
    scroll->setWidget(strip);
    column->addWidget(scroll);
    m_cardScroll = scroll;
    return m_actionsPane;
}

QWidget* LabCopilotView::makeThinkingRow()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("thinkingRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(CopilotBubbleDelegate::sideMargin + 8, CopilotBubbleDelegate::rowGap / 2, 0,
                               CopilotBubbleDelegate::rowGap / 2);
    layout->setSpacing(6);
    layout->addWidget(new ODSymbolView(QStringLiteral("sparkles"), SymbolIcons::sideForPointSize(10),
                                       SystemPalette::purple, QFont::Normal));
    layout->addWidget(LegacyLook::plainLabel(QStringLiteral("Thinking…"), fonts().cardMeta,
                                             SystemPalette::secondaryLabel, QStringLiteral("thinkingText")));
    layout->addWidget(new ODProcessSpinner);
    layout->addStretch(1);
    return row;
}

void LabCopilotView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_prepared)
        return;
    m_prepared = true;
    QTimer::singleShot(0, m_service, &LabCopilotService::prepare);
}

bool LabCopilotView::canSend() const
{
    return Figures::canSend(m_input->text(), m_service->isStreaming());
}

void LabCopilotView::submitIfReady()
{
    const QString question = Figures::trimmedInput(m_input->text()).toString();
    if (question.isEmpty() || m_service->isStreaming())
        return;
    m_input->setText(QString());
    // The viewer's share of the lab, as every screen shows it: never other accounts' command lines.
    m_service->send(question, m_store.visibleSnapshot());
}

void LabCopilotView::showStatus()
{
    const Figures::Badge badge = Figures::badge(m_service->gatewayStatus());
    m_badgeSpinner->setVisible(badge.mark == Figures::Badge::Mark::spinner);
    m_badgeDot->setVisible(badge.mark == Figures::Badge::Mark::dot);
    m_badgeDot->setValue(ODDot::Value{badge.dotColor, false, 7});
    m_badgeText->setText(badge.text);
    setTextColor(*m_badgeText, badge.textColor);
    m_badgeText->parentWidget()->setToolTip(badge.toolTip.isEmpty() ? QString() : PlainToolTip::from(badge.toolTip));
}

void LabCopilotView::showCards()
{
    const QList<CopilotAction> shown = Figures::shownCards(m_service->pendingActions());
    QList<ActionConfirmCard*> kept;
    QList<ActionConfirmCard*> unused = m_cards;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const CopilotAction& action = shown[i];
        const auto same
            = std::ranges::find_if(unused, [&](ActionConfirmCard* card) { return card->action().id == action.id; });
        ActionConfirmCard* card = nullptr;
        if (same != unused.end()) {
            card = *same;
            unused.erase(same);
            card->setAction(action);
        } else {
            QPointer<LabCopilotService> service(m_service);
            card = new ActionConfirmCard(
                action,
                [service](const CopilotAction& confirmed) {
                    // The confirmation runs after the press has been handled, as a task of its own.
                    QTimer::singleShot(0, service, [service, confirmed] {
                        if (service)
                            service->executeAction(confirmed);
                    });
                },
                [this](const CopilotAction& dismissed) { m_service->removePendingActions(dismissed.id); });
        }
        m_cardRow->insertWidget(int(i), card, 0, Qt::AlignTop);
        kept.append(card);
    }
    for (ActionConfirmCard* card : unused) {
        card->hide();
        card->deleteLater();
    }
    const bool hadCards = !m_cards.isEmpty();
    if (hadCards && kept.isEmpty())
        m_actionsFades->leave(m_actionsPane);
    m_cards = kept;
    // The strip is as tall as its tallest card, whose reason may wrap over several lines.
    int height = 0;
    for (ActionConfirmCard* card : m_cards) {
        card->layout()->invalidate();
        height = std::max({height, card->sizeHint().height(), card->heightForWidth(ActionConfirmCard::cardWidth)});
    }
    m_cardScroll->setFixedHeight(height + 4);
    m_actionsPane->setVisible(!m_cards.isEmpty());
    if (!hadCards && !m_cards.isEmpty())
        m_actionsFades->enter(m_actionsPane);
}

void LabCopilotView::showInputState()
{
    m_input->setState(canSend(), m_service->isStreaming());
}

void LabCopilotView::scrollLater()
{
    if (m_scrollPending)
        return;
    m_scrollPending = true;
    QTimer::singleShot(0, this, &LabCopilotView::scrollNow);
}

// The rules in the order the window keeps them: a new message brings the last one into view, a starting answer the
// thinking row, an ended one the last message again. A growing answer moves nothing.
void LabCopilotView::scrollNow()
{
    m_scrollPending = false;
    const int messages = m_model->messageCount();
    std::optional<int> target;
    if (m_messagesAdded && messages > 0)
        target = messages - 1;
    if (m_streamingStarted && m_service->isStreaming())
        target = messages;
    if (m_streamingEnded && messages > 0 && !m_service->isStreaming())
        target = messages - 1;
    // A new message glides in over its own short ease; the thinking row and an ended answer over the default one.
    const Motion motion = m_messagesAdded && target == messages - 1 && !m_streamingEnded
        ? Motion::easeOut(messageScrollSeconds)
        : Motion::easeInOut(defaultScrollSeconds);
    m_messagesAdded = m_streamingStarted = m_streamingEnded = false;
    if (!target || *target >= m_model->rowCount())
        return;
    QScrollBar* bar = m_list->verticalScrollBar();
    const int from = bar->value();
    m_list->scrollTo(m_model->index(*target), QAbstractItemView::PositionAtBottom);
    const int to = bar->value();
    const qint64 now = MotionClock::now();
    if (to == from || !isVisible() || !motion.animates() || ReducedMotion::isOn()) {
        m_scroll.jumpTo(to);
        return;
    }
    bar->setValue(from);
    m_scroll.jumpTo(from);
    m_scroll.setTarget(to, motion, now);
    MotionClock::transitions().subscribe(this, [this] {
        const qint64 at = MotionClock::now();
        m_list->verticalScrollBar()->setValue(int(std::lround(m_scroll.value(at))));
        if (!m_scroll.isMoving(at))
            MotionClock::transitions().unsubscribe(this);
    });
}

} // namespace kestrov
