#include "screens/inference/controls/ODVLLMCard.h"

#include "concurrent/Chain.h"
#include "design/components/ODDanthDot.h"
#include "design/components/ODDot.h"
#include "design/components/ODSymbolView.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/ODScrollBarStyle.h"
#include "design/icons/SymbolIcons.h"
#include "design/motion/MotionClock.h"
#include "design/motion/WidgetFades.h"
#include "design/paint/TextLine.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/inference/controls/ODControlButton.h"
#include "screens/inference/controls/ODRegistryRowButton.h"
#include "screens/processes/ODProcessSpinner.h"
#include "store/TelemetryStore.h"
#include "views/LineLimitedText.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrov {

namespace {

constexpr int rowSpacing = 3;

Motion motionOf(const Preferences& preferences, double seconds)
{
    return preferences.reduceMotion() ? Motion::none() : Motion::easeOut(seconds);
}

void dim(QWidget* widget, qreal opacity)
{
    if (opacity >= 1) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace

ODVLLMCard::ODVLLMCard(TelemetryStore& store,
                       const Preferences& preferences,
                       const ServerConfig& server,
                       QWidget* parent)
    : ODSurface(Look::glass, 16, 0, true, parent)
    , m_store(store)
    , m_server(server)
    , m_busyMotion(motionOf(preferences, busyFadeSeconds))
    , m_rowsMotion(motionOf(preferences, rowsFadeSeconds))
    , m_footnoteMotion(motionOf(preferences, footnoteFadeSeconds))
{
    setObjectName(QStringLiteral("vllm-card"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addSpacing(14);
    column->addWidget(makeActions());
    column->addSpacing(18);
    column->addWidget(ControlPaint::plainLabel(QStringLiteral("MODEL REGISTRY · SELECT TO SERVE"),
                                               TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34),
                                               ODColor::textTertiary));
    column->addSpacing(10);

    m_rowList = new QWidget;
    m_rowList->setAttribute(Qt::WA_TranslucentBackground);
    m_rowColumn = new QVBoxLayout(m_rowList);
    m_rowColumn->setContentsMargins(0, 0, 0, 0);
    m_rowColumn->setSpacing(rowSpacing);
    m_rowColumn->addStretch(1);
    m_rowFades = new WidgetFades(m_rowList);
    m_rowFades->setMotion(m_rowsMotion);
    m_registry = new QScrollArea;
    m_registry->setObjectName(QStringLiteral("vllm-registry"));
    m_registry->setWidget(m_rowList);
    m_registry->setWidgetResizable(true);
    m_registry->setFrameShape(QFrame::NoFrame);
    m_registry->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_registry->viewport()->setAutoFillBackground(false);
    m_registry->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    ODScrollBarStyle::apply(m_registry);
    column->addWidget(m_registry);
    column->addSpacing(14);
    column->addWidget(makeFootnote());
    column->addStretch(1);
    setContent(content);

    connect(&m_store, &TelemetryStore::changed, this, [this](StoreField field) {
        if (field == StoreField::inferenceControlInFlight)
            render();
    });
    render();
}

QWidget* ODVLLMCard::makeHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = ControlPaint::plainLabel({}, ODFont::title(15, QFont::DemiBold), ODColor::text);
    m_serverLine = ControlPaint::plainLabel({}, ODFont::mono(10.5), ODColor::textTertiary);
    m_serverLine->setObjectName(QStringLiteral("vllm-server"));
    titles->addWidget(m_title);
    titles->addWidget(m_serverLine);
    row->addLayout(titles, 1);
    auto* status = new QHBoxLayout;
    status->setSpacing(8);
    m_runningDot = new ODDanthDot(ODColor::green, 8);
    m_stoppedDot = new ODDot({ODColor::textDim, true, 8});
    m_statusWord = ControlPaint::plainLabel({}, ODFont::mono(11), ODColor::textDim);
    m_statusWord->setObjectName(QStringLiteral("vllm-status"));
    status->addWidget(m_runningDot, 0, Qt::AlignVCenter);
    status->addWidget(m_stoppedDot, 0, Qt::AlignVCenter);
    status->addWidget(m_statusWord, 0, Qt::AlignVCenter);
    row->addLayout(status);
    row->setAlignment(status, Qt::AlignTop);
    return header;
}

QWidget* ODVLLMCard::makeActions()
{
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_startStop = new ODControlButton(QStringLiteral("start"), ODColor::teal, true);
    m_startStop->setObjectName(QStringLiteral("vllm-start-stop"));
    connect(m_startStop, &QAbstractButton::clicked, this, &ODVLLMCard::startOrStop);
    // The manager's start stops it, pauses and starts it again.
    m_restart = new ODControlButton(QStringLiteral("restart"), ODColor::textTertiary, false);
    m_restart->setObjectName(QStringLiteral("vllm-restart"));
    connect(m_restart, &QAbstractButton::clicked, this, [this] { run(m_store.startVLLM(m_server)); });
    row->addWidget(m_startStop, 0, Qt::AlignVCenter);
    row->addWidget(m_restart, 0, Qt::AlignVCenter);

    m_working = new QWidget;
    m_working->setObjectName(QStringLiteral("vllm-working"));
    auto* working = new QHBoxLayout(m_working);
    working->setContentsMargins(0, 0, 0, 0);
    working->setSpacing(6);
    working->addWidget(new ODProcessSpinner, 0, Qt::AlignVCenter);
    working->addWidget(ControlPaint::plainLabel(QStringLiteral("working…"), ODFont::mono(11), ODColor::textTertiary), 0,
                       Qt::AlignVCenter);
    m_working->hide();
    row->addWidget(m_working, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_actionFades = new WidgetFades(actions);
    m_actionFades->setMotion(m_busyMotion);
    return actions;
}

QWidget* ODVLLMCard::makeFootnote()
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    m_footnoteLine = new QWidget;
    m_footnoteLine->setObjectName(QStringLiteral("vllm-footnote"));
    auto* row = new QHBoxLayout(m_footnoteLine);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_footnoteSymbol = new ODSymbolView(QStringLiteral("checkmark.circle.fill"), SymbolIcons::sideForPointSize(10),
                                        ODColor::tealSoft, QFont::Normal);
    row->addWidget(m_footnoteSymbol, 0, Qt::AlignTop);
    m_footnoteText = new LineLimitedText(ODFont::mono(10.5), ODColor::tealSoft, 2);
    row->addWidget(m_footnoteText, 1);
    column->addWidget(m_footnoteLine);
    m_footnoteFades = new WidgetFades(holder);
    m_footnoteFades->setMotion(m_footnoteMotion);
    // The result line comes down into its place as it fades in, and rises as it fades out.
    m_footnoteFades->setMovesFromTop(true);
    return holder;
}

void ODVLLMCard::setServer(const ServerConfig& server)
{
    if (server == m_server)
        return;
    m_server = server;
    render();
}

void ODVLLMCard::setStageContext(const ODStageContext& context)
{
    const std::optional<ModelManager> manager = context.snapshot.modelManager(m_server.name);
    if (manager == m_manager)
        return;
    m_manager = manager;
    render();
}

bool ODVLLMCard::isBusy() const
{
    return ControlsFigures::isBusy(m_actionInFlight, m_store.inferenceControlInFlight(), m_server.name);
}

bool ODVLLMCard::registryScrolls() const
{
    return ControlsFigures::registryScrolls(m_manager ? m_manager->available.size() : 0);
}

bool ODVLLMCard::showsWorking() const
{
    return !m_working->isHidden();
}

void ODVLLMCard::render()
{
    const bool busy = isBusy();
    m_header = ControlsFigures::header(m_server, m_manager);
    m_title->setText(m_header.title);
    m_serverLine->setText(m_header.server);
    m_runningDot->setVisible(m_header.running);
    m_stoppedDot->setVisible(!m_header.running);
    m_statusWord->setText(m_header.statusWord);
    QPalette palette = m_statusWord->palette();
    palette.setColor(QPalette::WindowText, m_header.statusColor);
    m_statusWord->setPalette(palette);
    m_startStop->setText(m_header.startStopLabel);
    m_startStop->setTint(m_header.startStopTint);

    m_startStop->setEnabled(!busy);
    m_restart->setEnabled(!busy);
    const qreal buttonOpacity = busy ? ControlsFigures::busyOpacity : 1;
    if (m_buttonOpacity.target() != buttonOpacity) {
        const qint64 now = MotionClock::now();
        m_buttonOpacity.setTarget(buttonOpacity, m_busyMotion, now);
        if (m_buttonOpacity.isMoving(now))
            MotionClock::transitions().subscribe(this, [this] { dimButtons(); });
        dimButtons();
    }
    if (busy != m_shownBusy) {
        m_shownBusy = busy;
        if (busy) {
            m_working->show();
            m_actionFades->enter(m_working);
        } else {
            m_actionFades->leave(m_working);
            m_working->hide();
        }
    }
    m_rows = ControlsFigures::registryRows(m_manager, busy);
    renderRows();

    const ODVLLMFootnote footnote = ControlsFigures::footnote(m_lastResult, m_manager);
    if (footnote != m_footnote) {
        // A new result comes in as a fresh line; the note just follows the manager.
        const bool freshResult = footnote.kind == ODVLLMFootnote::Kind::result;
        if (freshResult)
            m_footnoteFades->leave(m_footnoteLine);
        m_footnote = footnote;
        m_footnoteLine->setVisible(footnote.kind != ODVLLMFootnote::Kind::none);
        m_footnoteSymbol->setVisible(freshResult);
        if (freshResult)
            m_footnoteSymbol->set(footnote.symbol, footnote.color);
        m_footnoteText->setText(footnote.text);
        m_footnoteText->setColor(footnote.color);
        if (freshResult)
            m_footnoteFades->enter(m_footnoteLine);
    }
}

void ODVLLMCard::dimButtons()
{
    const qint64 now = MotionClock::now();
    for (ODControlButton* button : {m_startStop, m_restart})
        dim(button, m_buttonOpacity.value(now));
    if (!m_buttonOpacity.isMoving(now))
        MotionClock::transitions().unsubscribe(this);
}

void ODVLLMCard::renderRows()
{
    // Rows go by their place in the list: profiles that share a number each keep a row of their own.
    while (m_rowButtons.size() > m_rows.size()) {
        ODRegistryRowButton* leaving = m_rowButtons.takeLast();
        m_rowFades->leave(leaving);
        delete leaving;
    }
    while (m_rowButtons.size() < m_rows.size()) {
        auto* button = new ODRegistryRowButton;
        button->setMotion(m_busyMotion);
        const qsizetype place = m_rowButtons.size();
        connect(button, &QAbstractButton::clicked, this, [this, place] {
            if (place < m_rows.size())
                select(m_rows.at(place).profile);
        });
        m_rowColumn->insertWidget(int(place), button);
        m_rowButtons.append(button);
        m_rowFades->enter(button);
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rowButtons[i]->setRow(m_rows[i]);

    const qsizetype profiles = m_rows.size() - 1;
    const bool scrolls = ControlsFigures::registryScrolls(profiles);
    m_registry->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int listHeight = int(m_rows.size() * ODRegistryRowButton::minimumHeight + (m_rows.size() - 1) * rowSpacing);
    m_registry->setFixedHeight(scrolls ? int(ControlsFigures::registryBoxHeight) : listHeight);
}

void ODVLLMCard::startOrStop()
{
    // Whether the manager runs is read at the press.
    run(ControlsFigures::isRunning(m_manager) ? m_store.stopVLLM(m_server) : m_store.startVLLM(m_server));
}

void ODVLLMCard::select(std::optional<qint64> profile)
{
    run(m_store.selectModel(profile, m_server));
}

void ODVLLMCard::run(QFuture<InferenceControlResult> answer)
{
    m_actionInFlight = true;
    render();
    // `this` as the context drops an answer for a card that is gone; the store's own effects stand.
    chain(answer).then(this, [this](const InferenceControlResult& result) {
        m_lastResult = ODInferenceResultLine{result.message, !result.isSuccess};
        m_actionInFlight = false;
        render();
    });
}

} // namespace kestrov
