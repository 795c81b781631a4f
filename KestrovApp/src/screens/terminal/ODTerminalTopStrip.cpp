#include "screens/terminal/ODTerminalTopStrip.h"

#include "design/controls/EnabledDimmer.h"
#include "design/controls/ODButton.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/sheet/ElidedLabel.h"
#include "screens/terminal/ODTerm.h"
#include "screens/terminal/ODTerminalController.h"
#include "screens/terminal/ODTerminalMetricCell.h"
#include "screens/terminal/ODTerminalStripIdentity.h"
#include "terminal/TerminalView.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr int errorWidth = 220;

ODTerminalMetricCell* cell(const QString& label, int width, const QString& objectName)
{
    auto* made = new ODTerminalMetricCell({label, {}, ODColor::textTertiary, ODTerminalCellDot::none}, width);
    made->setObjectName(objectName);
    return made;
}

} // namespace

ODTerminalTopStrip::ODTerminalTopStrip(ODTerminalController& controller, Clock clock, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_clock(std::move(clock))
    , m_identity(new ODTerminalStripIdentity)
    , m_session(cell(QStringLiteral("SESSION"), 96, QStringLiteral("terminal-cell-session")))
    , m_load(cell(QStringLiteral("LOAD AVG"), 132, QStringLiteral("terminal-cell-load")))
    , m_gpu(cell(QStringLiteral("GPU"), 104, QStringLiteral("terminal-cell-gpu")))
    , m_pty(cell(QStringLiteral("PTY"), 78, QStringLiteral("terminal-cell-pty")))
    , m_agent(cell(QStringLiteral("AGENT UP"), 78, QStringLiteral("terminal-cell-agent")))
    , m_error(new ElidedLabel(Qt::ElideRight, ODFont::mono(10), ODColor::red))
    , m_interrupt(new ODButton(QStringLiteral("Ctrl-C"), ODButton::Style::ghost))
    , m_start(new ODButton(QStringLiteral("Start"), ODButton::Style::filled))
    , m_stop(new ODButton(QStringLiteral("Stop"), ODButton::Style::outlined, ODColor::red))
{
    setObjectName(QStringLiteral("terminal-strip"));
    setFixedHeight(stripHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_error->setObjectName(QStringLiteral("terminal-error"));
    m_error->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_interrupt->setObjectName(QStringLiteral("terminal-interrupt"));
    m_interrupt->setToolTip(QString::fromLatin1(interruptToolTip));
    m_start->setObjectName(QStringLiteral("terminal-start"));
    m_stop->setObjectName(QStringLiteral("terminal-stop"));
    EnabledDimmer::follow(m_interrupt, ODTerminalStripRules::startDisabledOpacity);
    EnabledDimmer::follow(m_start, ODTerminalStripRules::startDisabledOpacity);
    EnabledDimmer::follow(m_stop, ODTerminalStripRules::stopDisabledOpacity);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset, 0, inset, 0);
    row->setSpacing(12);
    row->addWidget(m_identity, 0, Qt::AlignVCenter);
    for (ODTerminalMetricCell* metric : {m_session, m_load, m_gpu, m_pty, m_agent})
        row->addWidget(metric, 0, Qt::AlignVCenter);
    row->addStretch(1);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    controls->addWidget(m_error, 0, Qt::AlignVCenter);
    controls->addWidget(m_interrupt, 0, Qt::AlignVCenter);
    controls->addWidget(m_start, 0, Qt::AlignVCenter);
    controls->addWidget(m_stop, 0, Qt::AlignVCenter);
    row->addLayout(controls);

    connect(m_interrupt, &QAbstractButton::clicked, this, &ODTerminalTopStrip::interrupt);
    connect(m_start, &QAbstractButton::clicked, this, [this] {
        if (m_server)
            m_controller.start(*m_server);
    });
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_controller.stop(); });
    for (const auto signal : {&ODTerminalController::stateChanged, &ODTerminalController::sizeChanged,
                              &ODTerminalController::lastErrorChanged})
        connect(&m_controller, signal, this, &ODTerminalTopStrip::render);
    render();
}

void ODTerminalTopStrip::setContext(const AppSnapshot& snapshot, const std::optional<ServerConfig>& server)
{
    m_snapshot = snapshot;
    m_server = server;
    render();
}

void ODTerminalTopStrip::interrupt()
{
    TerminalView* view = m_controller.emulatorView();
    if (m_controller.state().kind != ODTerminalState::Kind::live || !view || !view->isRunning())
        return;
    view->write(QByteArrayView("\x03", 1));
}

void ODTerminalTopStrip::render()
{
    m_figures = ODTerminalStripRules::make(m_snapshot, m_server, m_controller.state(), m_controller.cols(),
                                           m_controller.rows(), m_controller.lastError(), m_clock());
    m_identity->setValue({m_figures.serverName, m_figures.destination});
    m_session->setValue({QStringLiteral("SESSION"), m_figures.sessionLabel, m_figures.sessionColor,
                         m_figures.sessionBreathes ? ODTerminalCellDot::breathing : ODTerminalCellDot::plain});
    m_load->setValue({QStringLiteral("LOAD AVG"), m_figures.loadText, m_figures.loadTint, ODTerminalCellDot::none});
    m_gpu->setValue({QStringLiteral("GPU"), m_figures.gpuText, m_figures.gpuTint, ODTerminalCellDot::none});
    m_pty->setValue({QStringLiteral("PTY"), m_figures.ptyText, ODColor::textData, ODTerminalCellDot::none});
    m_agent->setValue(
        {QStringLiteral("AGENT UP"), m_figures.agentUpText, ODColor::textSecondary, ODTerminalCellDot::none});

    const QString error = m_figures.errorText.value_or(QString());
    m_error->setFullText(error);
    // The line is as wide as its text, at most 220 pixels, and ends at the buttons.
    const qreal natural = QFontMetricsF(m_error->font()).horizontalAdvance(QString(error).replace(u'\n', u' '));
    m_error->setFixedWidth(std::min(errorWidth, int(std::ceil(natural))));
    m_error->setVisible(m_figures.errorText.has_value());

    m_interrupt->setEnabled(m_figures.interruptEnabled);
    const bool stops = m_figures.button == ODTerminalSessionButton::stop;
    m_stop->setVisible(stops);
    m_start->setVisible(!stops);
    (stops ? m_stop : m_start)->setEnabled(m_figures.buttonEnabled);
}

void ODTerminalTopStrip::paintEvent(QPaintEvent*)
{
    // No blur of what lies behind the window here: the translucent fill stands in for it.
    QPainter painter(this);
    painter.fillRect(rect(), ODTerm::stripFill);
}

} // namespace kestrov
