#include "screens/copilot/ODChatPanel.h"

#include "copilot/ODChatEngine.h"
#include "copilot/ODChatModel.h"
#include "design/components/ODDot.h"
#include "design/components/ODTag.h"
#include "design/controls/ODButton.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/copilot/ChatPanelFigures.h"
#include "screens/copilot/ODChatComposer.h"
#include "screens/copilot/ODChatElidedLabel.h"
#include "screens/copilot/ODChatTranscript.h"
#include "stage/ODNavCatalog.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrov {

namespace {

ODChatModel storedModel(const Preferences& preferences)
{
    return ODChatModels::fromStoredValue(
        preferences.value(QString::fromLatin1(PreferenceKey::copilotModel)).toString());
}

} // namespace

ODChatPanel::ODChatPanel(ODChatEngine& engine, Preferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_engine(engine)
    , m_preferences(preferences)
    , m_dot(new ODDot({ODColor::green, true, 7}))
    , m_clear(new ODButton(u"Clear"_s, ODButton::Style::ghost))
    , m_close(new ODButton(u"Close"_s, ODButton::Style::outlined, ODColor::teal))
    , m_escape(new QShortcut(QKeySequence(Qt::Key_Escape), this))
    , m_pageTag(new ODTag)
    , m_modelTag(new ODTag)
    , m_cost(new ODChatElidedLabel(Qt::ElideLeft, ODFont::mono(9.5), ODColor::textDim))
    , m_transcript(new ODChatTranscript(engine, [this](const QString& text) { submit(text); }))
    , m_composer(new ODChatComposer([this](const QString& text) { submit(text); }))
{
    setObjectName(u"copilotPanel"_s);
    setFixedWidth(panelWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 12);
    header->setSpacing(8);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    m_dot->setObjectName(u"copilotStateDot"_s);
    first->addWidget(m_dot);
    auto* title = new QLabel(u"Copilot"_s);
    title->setTextFormat(Qt::PlainText);
    title->setFont(ODFont::title(14, QFont::Bold));
    title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QPalette bright = title->palette();
    bright.setColor(QPalette::WindowText, ODColor::textBright);
    title->setPalette(bright);
    first->addWidget(title);
    first->addSpacing(6);
    first->addStretch(1);
    m_clear->setObjectName(u"copilotClear"_s);
    m_clear->setFont(ODFont::title(11, QFont::Medium));
    m_clear->setGraphicsEffect(new QGraphicsOpacityEffect(m_clear));
    first->addWidget(m_clear);
    m_close->setObjectName(u"copilotClose"_s);
    m_close->setFont(ODFont::title(11, QFont::DemiBold));
    first->addWidget(m_close);
    header->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    m_pageTag->setObjectName(u"copilotPageTag"_s);
    m_modelTag->setObjectName(u"copilotModelTag"_s);
    second->addWidget(m_pageTag);
    second->addWidget(m_modelTag);
    second->addSpacing(4);
    m_cost->setObjectName(u"copilotCost"_s);
    m_cost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    second->addWidget(m_cost, 1);
    header->addLayout(second);

    column->addLayout(header);
    column->addWidget(new ODDivider);
    column->addWidget(m_transcript, 1);
    column->addWidget(new ODDivider);
    column->addWidget(m_composer);

    m_escape->setContext(Qt::WindowShortcut);
    connect(m_escape, &QShortcut::activated, &m_engine, &ODChatEngine::close);
    connect(m_clear, &QAbstractButton::clicked, &m_engine, &ODChatEngine::reset);
    connect(m_close, &QAbstractButton::clicked, &m_engine, &ODChatEngine::close);
    connect(&m_engine, &ODChatEngine::messagesChanged, this, &ODChatPanel::followEngine);
    connect(&m_engine, &ODChatEngine::thinkingChanged, this, &ODChatPanel::followEngine);
    connect(&m_engine, &ODChatEngine::costsChanged, this, &ODChatPanel::showCost);
    connect(&m_preferences, &Preferences::valueChanged, this, [this](const QString& key) {
        if (key == QLatin1StringView(PreferenceKey::copilotModel))
            followModel();
    });
    setPage(m_section, {}, std::nullopt, m_viewerRole, m_mode);
    followEngine();
    showCost();
}

void ODChatPanel::setPage(AppSection section,
                          const ODStageContext& context,
                          const std::optional<QString>& activeServer,
                          const QString& viewerRole,
                          const QString& mode)
{
    m_section = section;
    m_context = context;
    m_activeServer = activeServer;
    m_viewerRole = viewerRole;
    m_mode = mode;
    m_escape->setEnabled(section != AppSection::terminal);
    m_pageTag->setValue({rawValue(section), ODNavCatalog::dotColor(section), false});
    m_composer->setPlaceholder(ChatPanelFigures::placeholder(section));
    followModel();
}

void ODChatPanel::followModel()
{
    const ODChatModel model = storedModel(m_preferences);
    m_modelTag->setValue({ChatPanelFigures::modelLabel(model), ODColor::purple, false});
    m_transcript->setPage(m_section, model);
}

void ODChatPanel::submit(const QString& text)
{
    if (m_engine.isThinking())
        return;
    m_composer->clearDraft();
    m_engine.send(text, m_section, m_context, storedModel(m_preferences), m_activeServer, m_viewerRole, m_mode);
}

void ODChatPanel::appeared()
{
    if (m_section != AppSection::terminal)
        m_composer->field()->setFocus(Qt::OtherFocusReason);
}

void ODChatPanel::disappeared()
{
    m_composer->clearDraft();
}

QString ODChatPanel::costText() const
{
    return ChatPanelFigures::costLabel(m_engine.sessionCostUSD(), m_engine.lastCostUSD(), m_engine.lastDurationMS());
}

void ODChatPanel::followEngine()
{
    const bool thinking = m_engine.isThinking();
    m_dot->setValue({thinking ? ODColor::teal : ODColor::green, true, 7});
    const bool canClear = !m_engine.messages().isEmpty() && !thinking;
    m_clear->setEnabled(canClear);
    static_cast<QGraphicsOpacityEffect*>(m_clear->graphicsEffect())->setOpacity(canClear ? 1.0 : 0.45);
    m_composer->setThinking(thinking);
}

void ODChatPanel::showCost()
{
    m_cost->setFullText(costText());
}

void ODChatPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ODColor::canvas);
    painter.fillRect(rect(), ODColor::panel);
    painter.fillRect(QRect(0, 0, 1, height()), ODColor::withOpacity(ODColor::hairline, 0.6));
}

} // namespace kestrov
