#include "screens/terminal/ODTerminalRail.h"

#include "design/surfaces/ODDivider.h"
#include "screens/terminal/ODTerm.h"
#include "screens/terminal/ODTerminalCategoryHeader.h"
#include "screens/terminal/ODTerminalController.h"
#include "screens/terminal/ODTerminalRailHeader.h"
#include "screens/terminal/ODTerminalRecipeRow.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kestrov {

namespace {

constexpr int bottomPadding = 10;

} // namespace

ODTerminalRail::ODTerminalRail(ODTerminalController& controller, Clock clock, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_clock(std::move(clock))
    , m_header(new ODTerminalRailHeader)
    , m_scroll(new QScrollArea)
{
    setObjectName(QStringLiteral("terminal-rail"));
    setFixedWidth(railWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(new ODDivider);
    column->addWidget(m_scroll, 1);

    m_scroll->setObjectName(QStringLiteral("terminal-rail-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, bottomPadding);
    rows->setSpacing(0);
    m_figures = ODTerminalRailRules::make(m_context, m_controller.state(), m_controller.sends(),
                                          m_controller.flashedRecipeID(), m_clock());
    for (const ODTerminalRailSection& section : m_figures.sections) {
        auto* header = new ODTerminalCategoryHeader;
        m_categoryHeaders.append(header);
        rows->addWidget(header);
        for (qsizetype i = 0; i < section.rows.size(); ++i) {
            auto* row = new ODTerminalRecipeRow(
                [this](const ResolvedTerminalRecipe& resolved) { m_controller.send(resolved); });
            m_rows.append(row);
            rows->addWidget(row);
        }
    }
    rows->addStretch(1);
    m_scroll->setWidget(list);
    // The rail's own fill shows through: the list paints no background of its own.
    list->setAutoFillBackground(false);

    m_pinned = new ODTerminalCategoryHeader(m_scroll->viewport());
    m_pinned->setObjectName(QStringLiteral("terminal-pinned-header"));
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ODTerminalRail::pinHeader);
    m_scroll->viewport()->installEventFilter(this);
    list->installEventFilter(this);

    for (const auto signal : {&ODTerminalController::stateChanged, &ODTerminalController::sendsChanged,
                              &ODTerminalController::flashedRecipeIDChanged})
        connect(&m_controller, signal, this, &ODTerminalRail::render);
    render();
}

void ODTerminalRail::setRecipeContext(const TerminalRecipeContext& context)
{
    m_context = context;
    render();
}

ODTerminalRecipeRow* ODTerminalRail::row(const QString& recipeID) const
{
    for (ODTerminalRecipeRow* row : m_rows) {
        if (row->figures().id == recipeID)
            return row;
    }
    return nullptr;
}

void ODTerminalRail::render()
{
    m_figures = ODTerminalRailRules::make(m_context, m_controller.state(), m_controller.sends(),
                                          m_controller.flashedRecipeID(), m_clock());
    m_header->setValue({m_figures.note, m_figures.noteColor});
    qsizetype index = 0;
    for (qsizetype s = 0; s < m_figures.sections.size(); ++s) {
        const ODTerminalRailSection& section = m_figures.sections.at(s);
        m_categoryHeaders.at(s)->setValue({section.look, section.countText});
        for (const ODTerminalRecipeRowFigures& figures : section.rows)
            m_rows.at(index++)->setFigures(figures);
    }
    pinHeader();
}

bool ODTerminalRail::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        pinHeader();
    return QWidget::eventFilter(watched, event);
}

void ODTerminalRail::pinHeader()
{
    if (m_categoryHeaders.isEmpty())
        return;
    const int top = m_scroll->verticalScrollBar()->value();
    // The last category whose header has reached the top; the next one pushes it up as it arrives.
    qsizetype current = 0;
    for (qsizetype i = 0; i < m_categoryHeaders.size(); ++i) {
        if (m_categoryHeaders.at(i)->y() <= top)
            current = i;
    }
    int y = 0;
    if (current + 1 < m_categoryHeaders.size())
        y = std::min(0, m_categoryHeaders.at(current + 1)->y() - top - ODTerminalCategoryHeader::headerHeight);
    m_pinned->setValue(m_categoryHeaders.at(current)->value());
    m_pinned->setGeometry(0, y, m_scroll->viewport()->width(), ODTerminalCategoryHeader::headerHeight);
    m_pinned->raise();
    m_pinned->show();
}

void ODTerminalRail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ODTerm::railFill);
}

} // namespace kestrov
