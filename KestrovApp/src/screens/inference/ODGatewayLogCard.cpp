#include "screens/inference/ODGatewayLogCard.h"

#include "design/components/ODLogTail.h"
#include "design/controls/ControlPaint.h"
#include "design/motion/WidgetFades.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/inference/ODLoadingBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kestrov {

ODGatewayLogCard::ODGatewayLogCard(QWidget* parent)
    : ODSurface(Look::well, 16, 0, true, parent)
{
    setObjectName(QStringLiteral("gateway-log-card"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    m_header
        = ControlPaint::plainLabel({}, TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34), ODColor::tealSoft);
    m_header->setObjectName(QStringLiteral("gateway-log-header"));
    head->addWidget(m_header);
    head->addStretch(1);
    m_loadingText = ControlPaint::plainLabel(QStringLiteral("loading…"), ODFont::mono(9), ODColor::textTertiary);
    m_loadingText->setObjectName(QStringLiteral("gateway-log-loading"));
    head->addWidget(m_loadingText);
    column->addLayout(head);

    m_bar = new ODLoadingBar(ODColor::teal);
    column->addWidget(m_bar);

    auto* box = new QWidget;
    box->setFixedHeight(contentHeight);
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    m_message = ControlPaint::plainLabel({}, ODFont::title(11.5, QFont::Medium), ODColor::textTertiary);
    m_message->setObjectName(QStringLiteral("gateway-log-message"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stack->addWidget(m_message, 0, Qt::AlignTop);
    m_tail = new ODLogTail({{}, qreal(contentHeight), true});
    m_tail->setObjectName(QStringLiteral("gateway-log-tail"));
    m_tail->setMotion(Motion::easeOut(changeSeconds));
    m_fades = new WidgetFades(box);
    m_fades->setMotion(Motion::easeOut(changeSeconds));
    stack->addWidget(m_tail, 0, Qt::AlignTop);
    stack->addStretch(1);
    column->addWidget(box);
    column->addStretch(1);
    setContent(content);
    setFigures(InferencePageFigures::gatewayLog({}, {}, std::nullopt, false));
}

void ODGatewayLogCard::setFigures(const ODGatewayLogFigures& figures)
{
    if (m_set && figures == m_figures)
        return;
    // The content shown gives way to another by fading: the error, the lines, or a placeholder with its own words.
    const bool otherContent = m_set
        && (figures.content != m_figures.content
            || (figures.content != ODGatewayLogFigures::Content::lines && figures.message != m_figures.message));
    QWidget* before = m_figures.content == ODGatewayLogFigures::Content::lines ? static_cast<QWidget*>(m_tail)
                                                                               : static_cast<QWidget*>(m_message);
    if (otherContent)
        m_fades->leave(before);
    m_set = true;
    m_figures = figures;
    m_header->setText(figures.header);
    m_loadingText->setVisible(figures.loading);
    m_bar->setVisible(figures.loading);
    const bool lines = figures.content == ODGatewayLogFigures::Content::lines;
    m_tail->setValue({figures.lines, qreal(contentHeight), true});
    m_tail->setVisible(lines);
    m_message->setVisible(!lines);
    m_message->setText(figures.message);
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText,
                     figures.content == ODGatewayLogFigures::Content::error ? ODColor::red : ODColor::textTertiary);
    m_message->setPalette(palette);
    if (otherContent)
        m_fades->enter(lines ? static_cast<QWidget*>(m_tail) : static_cast<QWidget*>(m_message));
}

bool ODGatewayLogCard::showsLoading() const
{
    return !m_bar->isHidden();
}

} // namespace kestrov
