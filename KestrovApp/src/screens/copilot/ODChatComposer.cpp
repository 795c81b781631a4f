#include "screens/copilot/ODChatComposer.h"

#include "design/controls/ODButton.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/copilot/ChatPanelFigures.h"
#include "screens/copilot/ODChatElidedLabel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrov {

namespace {

constexpr int padX = 12;
constexpr int padY = 9;

} // namespace

ODChatComposerField::ODChatComposerField(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(u"copilotComposerField"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFont(ODFont::title(12, QFont::Medium));
    document()->setDocumentMargin(0);
    setStyleSheet(u"QPlainTextEdit { background: transparent; }"_s);
    QPalette colors = palette();
    colors.setColor(QPalette::Text, ODColor::text);
    colors.setColor(QPalette::PlaceholderText, ODColor::textDim);
    setPalette(colors);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        setFixedHeight(sizeHint().height());
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    });
    setFixedHeight(sizeHint().height());
}

int ODChatComposerField::linesShown() const
{
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(block.layout() ? block.layout()->lineCount() : 1, 1);
    return std::clamp(lines, 1, maxLines);
}

QSize ODChatComposerField::sizeHint() const
{
    return QSize(200, linesShown() * fontMetrics().lineSpacing() + 2);
}

QSize ODChatComposerField::minimumSizeHint() const
{
    return QSize(40, fontMetrics().lineSpacing() + 2);
}

void ODChatComposerField::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && !m_composing) {
        if (event->modifiers().testFlag(Qt::ControlModifier)) {
            emit sendPressed();
            return;
        }
        if (!(event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier))) {
            emit submitted();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ODChatComposerField::inputMethodEvent(QInputMethodEvent* event)
{
    m_composing = !event->preeditString().isEmpty();
    QPlainTextEdit::inputMethodEvent(event);
}

ODChatComposer::ODChatComposer(Submit submit, QWidget* parent)
    : QWidget(parent)
    , m_submit(std::move(submit))
    , m_field(new ODChatComposerField)
    , m_send(new ODButton(u"Send"_s, ODButton::Style::filled, ODColor::teal))
{
    setObjectName(u"copilotComposer"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* well = new QVBoxLayout;
    well->setContentsMargins(padX, padY, padX, padY);
    well->addWidget(m_field);
    row->addLayout(well, 1);
    m_send->setObjectName(u"copilotSend"_s);
    m_send->setFixedWidth(84);
    m_send->setFont(ODFont::title(12, QFont::DemiBold));
    m_send->setGraphicsEffect(new QGraphicsOpacityEffect(m_send));
    row->addWidget(m_send, 0, Qt::AlignVCenter);
    column->addLayout(row);
    auto* footnote = new ODChatElidedLabel(Qt::ElideRight, ODFont::mono(9), ODColor::textDim);
    footnote->setFullText(QString::fromUtf8(ChatPanelFigures::footnote));
    footnote->setObjectName(u"copilotFootnote"_s);
    column->addWidget(footnote);

    connect(m_field, &ODChatComposerField::submitted, this, &ODChatComposer::submit);
    connect(m_field, &ODChatComposerField::sendPressed, m_send, [this] {
        if (m_send->isEnabled())
            m_send->click();
    });
    connect(m_send, &QAbstractButton::clicked, this, &ODChatComposer::submit);
    connect(m_field, &QPlainTextEdit::textChanged, this, &ODChatComposer::followDraft);
    m_field->installEventFilter(this);
    followDraft();
}

QString ODChatComposer::draft() const
{
    return m_field->toPlainText();
}

void ODChatComposer::clearDraft()
{
    m_field->clear();
}

void ODChatComposer::setPlaceholder(const QString& text)
{
    m_field->setPlaceholderText(text);
}

void ODChatComposer::setThinking(bool thinking)
{
    m_thinking = thinking;
    m_field->setEnabled(!thinking);
    m_send->setText(thinking ? u"asking…"_s : u"Send"_s);
    followDraft();
}

bool ODChatComposer::canSend() const
{
    return ChatPanelFigures::canSend(m_thinking, draft());
}

qreal ODChatComposer::sendOpacity() const
{
    return canSend() ? 1.0 : 0.5;
}

void ODChatComposer::submit()
{
    if (m_thinking)
        return;
    const QString text = draft();
    m_field->clear();
    if (m_submit)
        m_submit(text);
}

void ODChatComposer::followDraft()
{
    m_send->setEnabled(canSend());
    static_cast<QGraphicsOpacityEffect*>(m_send->graphicsEffect())->setOpacity(sendOpacity());
}

bool ODChatComposer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void ODChatComposer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect field = m_field->geometry().adjusted(-padX, -padY, padX, padY);
    const QPainterPath well = ContinuousShape::roundedRect(QRectF(field).adjusted(0.5, 0.5, -0.5, -0.5), 10);
    painter.fillPath(well, ODColor::well);
    painter.strokePath(well,
                       QPen(m_field->hasFocus() ? ODColor::withOpacity(ODColor::teal, 0.4) : ODColor::hairline, 1));
}

} // namespace kestrov
