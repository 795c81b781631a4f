#include "terminal/TerminalFindBar.h"

#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace kestrov {

TerminalFindBar::TerminalFindBar(QWidget* parent)
    : QWidget(parent)
    , m_editor(new QLineEdit(this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("terminalFindBar"));
    setAttribute(Qt::WA_NoSystemBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(8);
    m_editor->setObjectName(QStringLiteral("terminalFindText"));
    m_editor->setPlaceholderText(QStringLiteral("Find"));
    m_editor->setFrame(false);
    m_editor->setFont(ODFont::mono(12));
    m_editor->setFixedWidth(180);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, ODColor::textData);
    palette.setColor(QPalette::PlaceholderText, ODColor::textDim);
    m_editor->setPalette(palette);
    m_editor->installEventFilter(this);
    m_status->setObjectName(QStringLiteral("terminalFindStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(ODFont::mono(11));
    m_status->setMinimumWidth(64);
    QPalette statusPalette = m_status->palette();
    statusPalette.setColor(QPalette::WindowText, ODColor::textMuted);
    m_status->setPalette(statusPalette);
    layout->addWidget(m_editor);
    layout->addWidget(m_status);
    connect(m_editor, &QLineEdit::textChanged, this, &TerminalFindBar::needleChanged);
}

QString TerminalFindBar::needle() const
{
    return m_editor->text();
}

void TerminalFindBar::setStatus(const QString& status)
{
    m_status->setText(status);
}

QString TerminalFindBar::status() const
{
    return m_status->text();
}

bool TerminalFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit stepRequested(key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            emit closeRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TerminalFindBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(ODColor::hairline);
    painter.setBrush(ODColor::nested);
    painter.drawRoundedRect(box, 8, 8);
}

} // namespace kestrov
