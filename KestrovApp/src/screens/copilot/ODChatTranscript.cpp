#include "screens/copilot/ODChatTranscript.h"

#include "copilot/ODChatContext.h"
#include "copilot/ODChatEngine.h"
#include "design/components/ODDanthDot.h"
#include "design/components/ODEyebrow.h"
#include "design/controls/ODChip.h"
#include "design/layout/ChipFlowLayout.h"
#include "design/layout/FullHeightColumn.h"
#include "design/motion/Motion.h"
#include "design/motion/WidgetFades.h"
#include "design/surfaces/ODTintedBox.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/copilot/ChatPanelFigures.h"
#include "screens/copilot/ODChatBubble.h"
#include "screens/copilot/ODChatElidedLabel.h"
#include "screens/copilot/ODChatEllipsis.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrov {

ODChatTranscript::ODChatTranscript(ODChatEngine& engine, Submit submit, QWidget* parent)
    : QScrollArea(parent)
    , m_engine(engine)
    , m_submit(std::move(submit))
    , m_column(new QWidget)
    , m_list(new FullHeightColumn(m_column))
    , m_thinkingRow(
          new ODTintedBox(ODColor::withOpacity(ODColor::teal, 0.06), ODColor::withOpacity(ODColor::teal, 0.18), 12))
    , m_thinkingText(new ODChatElidedLabel(Qt::ElideRight, ODFont::mono(10.5), ODColor::tealSoft))
    , m_ellipsis(new ODChatEllipsis)
    , m_chips(new QWidget)
    , m_fades(new WidgetFades(m_column))
{
    setObjectName(u"copilotTranscript"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    m_column->setAutoFillBackground(false);
    m_column->setObjectName(u"copilotTranscriptColumn"_s);
    m_list->setContentsMargins(16, 16, 16, 16);
    m_list->setSpacing(12);
    m_fades->setMotion(Motion::easeOut(scrollSeconds));

    m_thinkingRow->setObjectName(u"copilotThinkingRow"_s);
    auto* thinking = new QHBoxLayout(m_thinkingRow);
    thinking->setContentsMargins(12, 12, 12, 12);
    thinking->setSpacing(9);
    thinking->addWidget(new ODDanthDot(ODColor::teal, 7));
    m_thinkingText->setObjectName(u"copilotThinkingText"_s);
    thinking->addWidget(m_thinkingText, 1);
    thinking->addWidget(m_ellipsis);
    m_thinkingRow->hide();

    m_chips->setObjectName(u"copilotChips"_s);
    auto* chipColumn = new QVBoxLayout(m_chips);
    chipColumn->setContentsMargins(0, 0, 0, 0);
    chipColumn->setSpacing(7);
    chipColumn->addWidget(new ODEyebrow({u"Ask about this page"_s, std::nullopt, ODColor::teal}));
    auto* flowHost = new QWidget;
    flowHost->setObjectName(u"copilotChipFlow"_s);
    new ChipFlowLayout(chipSpacing, flowHost);
    chipColumn->addWidget(flowHost);

    m_list->addWidget(m_thinkingRow);
    m_list->addWidget(m_chips);
    m_list->addStretch(1);
    setWidget(m_column);
    // The scroll area fills its widget with the window colour; the panel's own fill shows through instead.
    m_column->setAutoFillBackground(false);

    m_scroll.setEasingCurve(Motion::easeOut(scrollSeconds).curve);
    m_scroll.setDuration(static_cast<int>(scrollSeconds * 1000));
    connect(&m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (m_scrollTarget)
            applyScroll();
    });

    connect(&m_engine, &ODChatEngine::messagesChanged, this, &ODChatTranscript::syncMessages);
    connect(&m_engine, &ODChatEngine::thinkingChanged, this, &ODChatTranscript::syncThinking);
    rebuildChips();
    syncMessages();
    syncThinking();
    m_shownCount = m_engine.messages().size();
    m_scrollTarget = nullptr;
}

void ODChatTranscript::setPage(AppSection section, ODChatModel model)
{
    const bool sectionChanged = section != m_section;
    m_section = section;
    m_model = model;
    m_thinkingText->setFullText(ChatPanelFigures::thinkingText(section, model));
    if (sectionChanged)
        rebuildChips();
}

void ODChatTranscript::rebuildChips()
{
    QWidget* flowHost = m_chips->layout()->itemAt(1)->widget();
    for (ODChip* chip : std::as_const(m_chipButtons))
        delete chip;
    m_chipButtons.clear();
    for (const QString& suggestion : ODChatContext::suggestions(m_section)) {
        auto* chip = new ODChip({suggestion, false, ODColor::teal}, [this, suggestion] {
            if (m_submit)
                m_submit(suggestion);
        });
        chip->setObjectName(u"copilotChip"_s);
        chip->setFont(ODFont::title(11, QFont::Medium));
        // One line at its natural size: a chip would otherwise count as tall as its words stacked.
        chip->setMinimumSize(chip->sizeHint());
        chip->setEnabled(!m_engine.isThinking());
        flowHost->layout()->addWidget(chip);
        m_chipButtons.append(chip);
    }
}

QPixmap ODChatTranscript::pictureAtColumnWidth(QWidget& bubble) const
{
    const QMargins margins = m_list->contentsMargins();
    const int width = std::max(1, m_column->width() - margins.left() - margins.right());
    bubble.resize(width, bubble.heightForWidth(width));
    // Drawn as the column draws it, on nothing: as a window of its own it would first be filled with the window's
    // colour, and its rounded corners would show it.
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(bubble.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    bubble.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

void ODChatTranscript::syncMessages()
{
    const QList<ODChatMessage>& messages = m_engine.messages();
    QSet<QUuid> present;
    for (const ODChatMessage& message : messages)
        present.insert(message.id);
    for (auto it = m_bubbles.begin(); it != m_bubbles.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        m_fades->sink(it.value());
        delete it.value();
        it = m_bubbles.erase(it);
    }
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const ODChatMessage& message = messages[i];
        QWidget* bubble = m_bubbles.value(message.id);
        if (!bubble) {
            bubble = new ODChatBubble(message);
            const QPixmap picture = m_fades->animates() ? pictureAtColumnWidth(*bubble) : QPixmap();
            m_bubbles.insert(message.id, bubble);
            m_list->insertWidget(static_cast<int>(i), bubble);
            if (!picture.isNull())
                m_fades->rise(bubble, picture);
        } else if (m_list->itemAt(static_cast<int>(i))->widget() != bubble) {
            m_list->removeWidget(bubble);
            m_list->insertWidget(static_cast<int>(i), bubble);
        }
    }
    m_chips->setVisible(messages.size() <= 1 && !m_engine.isThinking());
    if (messages.size() != m_shownCount) {
        m_shownCount = messages.size();
        if (!messages.isEmpty())
            scrollToBottomOf(m_bubbles.value(messages.last().id));
    }
}

void ODChatTranscript::syncThinking()
{
    const bool thinking = m_engine.isThinking();
    m_thinkingRow->setVisible(thinking);
    for (ODChip* chip : std::as_const(m_chipButtons))
        chip->setEnabled(!thinking);
    m_chips->setVisible(m_engine.messages().size() <= 1 && !thinking);
    if (thinking)
        scrollToBottomOf(m_thinkingRow);
}

void ODChatTranscript::scrollToBottomOf(QWidget* target)
{
    m_scrollTarget = target;
    // Once the layout has placed the new rows; rangeChanged catches a later settling too.
    QTimer::singleShot(0, this, [this] { applyScroll(); });
    QTimer::singleShot(4 * static_cast<int>(scrollSeconds * 1000), this, [this] { m_scrollTarget = nullptr; });
}

void ODChatTranscript::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (QWidget* target = m_scrollOnShow) {
        m_scrollOnShow = nullptr;
        scrollToBottomOf(target);
    }
}

void ODChatTranscript::applyScroll()
{
    if (!m_scrollTarget)
        return;
    m_column->layout()->activate();
    const int bottom = m_scrollTarget->geometry().bottom() + 1 + m_list->contentsMargins().bottom();
    const int wanted = std::clamp(bottom - viewport()->height(), 0, verticalScrollBar()->maximum());
    if (!isVisible()) {
        // A hidden column has no settled geometry to scroll by yet.
        m_scrollOnShow = m_scrollTarget;
        verticalScrollBar()->setValue(wanted);
        return;
    }
    m_scroll.stop();
    m_scroll.setStartValue(verticalScrollBar()->value());
    m_scroll.setEndValue(wanted);
    m_scroll.start();
}

} // namespace kestrov
