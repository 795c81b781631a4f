#include "screens/terminal/ODTerminalSurface.h"

#include "design/components/ODEmptyState.h"
#include "screens/terminal/ODTerm.h"
#include "screens/terminal/ODTerminalController.h"
#include "screens/terminal/ODTerminalHost.h"
#include "screens/terminal/ODTerminalIdlePlaceholder.h"
#include "stage/ServerSetupHints.h"
#include "terminal/TerminalView.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kestrov {

ODTerminalSurface::ODTerminalSurface(ODTerminalController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_view(ODTerminalHost::view(controller))
    , m_empty(new QWidget(this))
    , m_emptyState(new ODEmptyState({QStringLiteral("No server configured"),
                                     QStringLiteral("Add one ") + ServerSetupHints::howToAdd()
                                         + QStringLiteral(", then press Start to open a session.")}))
    , m_placeholder(new ODTerminalIdlePlaceholder(this))
{
    setObjectName(QStringLiteral("terminal-surface"));
    setMinimumWidth(minimumWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (m_view) {
        m_view->setParent(this);
        m_view->show();
    }
    m_empty->setObjectName(QStringLiteral("terminal-empty-state"));
    QPalette fill = m_empty->palette();
    fill.setColor(QPalette::Window, ODTerm::surface);
    m_empty->setPalette(fill);
    m_empty->setAutoFillBackground(true);
    auto* centred = new QVBoxLayout(m_empty);
    centred->addStretch(1);
    centred->addWidget(m_emptyState);
    centred->addStretch(1);
    connect(&m_controller, &ODTerminalController::stateChanged, this, &ODTerminalSurface::render);
    connect(&m_controller, &ODTerminalController::lastErrorChanged, this, &ODTerminalSurface::render);
    connect(&m_controller, &ODTerminalController::stateChanged, this, [this] {
        if (m_controller.state().kind == ODTerminalState::Kind::live && m_view)
            m_view->setFocus(Qt::OtherFocusReason);
    });
    render();
}

ODTerminalSurface::~ODTerminalSurface()
{
    // The view is the controller's: it leaves with its screen and its child, to be deleted by the controller.
    if (m_view && m_view->parent() == this) {
        m_view->hide();
        m_view->setParent(nullptr);
    }
}

TerminalView* ODTerminalSurface::view() const
{
    return m_view;
}

ODTerminalSurfaceShows ODTerminalSurface::shows(bool hasServer, const ODTerminalState& state)
{
    if (!hasServer)
        return ODTerminalSurfaceShows::emptyState;
    return state.kind == ODTerminalState::Kind::idle ? ODTerminalSurfaceShows::placeholder
                                                     : ODTerminalSurfaceShows::terminal;
}

void ODTerminalSurface::setServer(const std::optional<ServerConfig>& server)
{
    m_server = server;
    render();
}

void ODTerminalSurface::render()
{
    m_showing = shows(m_server.has_value(), m_controller.state());
    if (m_server)
        m_placeholder->setValue(
            {ODTerminalIdlePlaceholder::sshLine(*m_server), m_controller.lastError().value_or(QString())});
    m_empty->setVisible(m_showing == ODTerminalSurfaceShows::emptyState);
    m_placeholder->setVisible(m_showing == ODTerminalSurfaceShows::placeholder);
    m_empty->raise();
    m_placeholder->raise();
}

void ODTerminalSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The view always takes the whole surface, seen or covered.
    if (m_view)
        m_view->setGeometry(rect());
    m_empty->setGeometry(rect());
    m_placeholder->setGeometry(rect());
}

void ODTerminalSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ODTerm::surface);
}

} // namespace kestrov
