#include "screens/inference/ODServiceLogPaneCard.h"

#include "design/controls/ControlPaint.h"
#include "design/motion/WidgetFades.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/inference/ServiceSheetFigures.h"
#include "views/LineLimitedText.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

ODServiceLogPaneCard::ODServiceLogPaneCard(QWidget* parent)
    : ODSurface(Look::well, 16, 0, false, parent)
{
    setObjectName(QStringLiteral("service-log-pane"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    m_header
        = ControlPaint::plainLabel({}, TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34), ODColor::tealSoft);
    m_header->setObjectName(QStringLiteral("service-log-pane-header"));
    column->addWidget(m_header);

    auto* box = new QWidget;
    box->setFixedHeight(contentHeight);
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_message = ControlPaint::plainLabel({}, ODFont::title(11.5, QFont::Medium), ODColor::textTertiary);
    m_message->setObjectName(QStringLiteral("service-log-pane-message"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stack->addWidget(m_message, 0, Qt::AlignTop);
    m_tail = new ODLogTail({{}, qreal(contentHeight), true});
    m_tail->setObjectName(QStringLiteral("service-log-pane-tail"));
    m_tail->hide();
    stack->addWidget(m_tail, 0, Qt::AlignTop);
    stack->addStretch(1);
    m_fades = new WidgetFades(box);
    column->addWidget(box);

    m_sourcesNote = new LineLimitedText(ODFont::title(9.5, QFont::Medium), ODColor::amber, 2);
    m_sourcesNote->setObjectName(QStringLiteral("service-log-pane-note"));
    m_sourcesNote->hide();
    column->addWidget(m_sourcesNote);
    setContent(content);
    setLogs({}, std::nullopt, 0);
}

void ODServiceLogPaneCard::setMotion(const Motion& motion)
{
    m_tail->setMotion(motion);
    m_fades->setMotion(motion);
}

void ODServiceLogPaneCard::setLogs(const QList<ODLogLine>& lines,
                                   const std::optional<QString>& note,
                                   qsizetype fileCount)
{
    m_header->setText(ServiceSheetFigures::paneHeader(fileCount));
    const bool withLines = !lines.isEmpty();
    if (withLines != showsLines()) {
        // The text and the lines fade into each other where they stand.
        QWidget* leaving = withLines ? static_cast<QWidget*>(m_message) : m_tail;
        QWidget* entering = withLines ? static_cast<QWidget*>(m_tail) : m_message;
        m_fades->leave(leaving);
        leaving->hide();
        entering->show();
        m_fades->enter(entering);
    }
    m_tail->setValue({lines, qreal(contentHeight), true});
    m_message->setText(note.value_or(QStringLiteral("No log output yet")));
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, note ? ODColor::red : ODColor::textTertiary);
    m_message->setPalette(palette);
    m_sourcesNote->setText(note.value_or(QString()));
    m_sourcesNote->setVisible(withLines && note.has_value());
}

bool ODServiceLogPaneCard::showsLines() const
{
    return !m_tail->isHidden();
}

} // namespace kestrov
