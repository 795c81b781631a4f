#include "screens/legacy/labcopilot/CopilotInputBar.h"

#include "design/format/PlainToolTip.h"
#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemPalette.h"
#include "screens/legacy/labcopilot/LabCopilotViewFigures.h"
#include "screens/legacy/labcopilot/LegacyLook.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

constexpr int maximumLines = 4;
constexpr int fieldPaddingX = 10;
constexpr int fieldPaddingY = 6;

} // namespace

CopilotInputBar::CopilotInputBar(QWidget* parent)
    : QWidget(parent)
    , m_field(new QPlainTextEdit)
    , m_send(new QToolButton)
    , m_frame(new QWidget)
{
    setObjectName(QStringLiteral("inputBar"));
    const OrivTheme& theme = OrivTheme::velmarDanth();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);

    m_frame->setObjectName(QStringLiteral("inputFrame"));
    auto* inFrame = new QHBoxLayout(m_frame);
    inFrame->setContentsMargins(fieldPaddingX, fieldPaddingY, fieldPaddingX, fieldPaddingY);
    m_field->setObjectName(QStringLiteral("inputField"));
    m_field->setPlaceholderText(QStringLiteral("Ask about the lab…"));
    m_field->setFont(theme.typography.cardBody);
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_field->document()->setDocumentMargin(0);
    m_field->viewport()->setAutoFillBackground(false);
    m_field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    {
        QPalette palette = m_field->palette();
        palette.setColor(QPalette::Text, SystemPalette::label);
        palette.setColor(QPalette::PlaceholderText, SystemPalette::tertiaryLabel);
        m_field->setPalette(palette);
    }
    m_field->installEventFilter(this);
    inFrame->addWidget(m_field);
    row->addWidget(m_frame, 1);

    m_send->setObjectName(QStringLiteral("sendButton"));
    m_send->setAutoRaise(true);
    m_send->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    const int side = int(std::ceil(SymbolIcons::sideForPointSize(28)));
    m_send->setIconSize(QSize(side, side));
    m_send->setFixedSize(side + 4, side + 4);
    row->addWidget(m_send);

    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        emit textChanged();
    });
    connect(m_send, &QToolButton::clicked, this, &CopilotInputBar::submitRequested);
    setState(false, false);
    fitHeight();
}

QString CopilotInputBar::text() const
{
    return m_field->toPlainText();
}

void CopilotInputBar::setText(const QString& text)
{
    if (text != m_field->toPlainText())
        m_field->setPlainText(text);
    m_field->moveCursor(QTextCursor::End);
}

void CopilotInputBar::focusField()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

void CopilotInputBar::setState(bool canSend, bool streaming)
{
    const LabCopilotViewFigures::SendButton look = LabCopilotViewFigures::sendButton(canSend, streaming);
    const qreal side = m_send->iconSize().width();
    m_send->setIcon(QIcon(SymbolIcons::pixmap(look.symbol, side, look.color, QFont::DemiBold, devicePixelRatioF())));
    m_send->setProperty("symbol", look.symbol);
    m_send->setEnabled(look.enabled);
    m_send->setToolTip(PlainToolTip::from(look.toolTip));
}

bool CopilotInputBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && !(key->modifiers() & Qt::ShiftModifier)) {
                emit submitRequested();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CopilotInputBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

// One line high when empty, growing with the lines the text wraps into, up to four.
void CopilotInputBar::fitHeight()
{
    int lines = 0;
    for (QTextBlock block = m_field->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
    lines = std::clamp(lines, 1, maximumLines);
    const qreal lineHeight = QFontMetricsF(m_field->font()).lineSpacing();
    m_field->setFixedHeight(int(std::ceil(lines * lineHeight)) + 2);
}

void CopilotInputBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = OrivTheme::velmarDanth().geometry.cardRadius + 2;
    const QRectF frame = QRectF(m_frame->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(SystemPalette::controlBackground);
    painter.setPen(QPen(ODColor::withOpacity(SystemPalette::purple, m_field->hasFocus() ? 0.5 : 0.2), 1));
    painter.drawPath(ContinuousShape::roundedRect(frame, std::min(radius, frame.height() / 2)));
}

} // namespace kestrov
