#include "design/controls/ODField.h"

#include "design/controls/ControlPaint.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrov {

namespace {

// The entry box: the well-coloured rounded rectangle under the editor, outlined in the field's border.
class ODFieldBox : public QWidget {
public:
    explicit ODFieldBox(const ODField& field)
        : m_field(field)
    {
        setObjectName(QStringLiteral("fieldBox"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ODField::Border border = m_field.border();
        const qreal inset = border.width / 2;
        const QPainterPath shape
            = ContinuousShape::roundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 10);
        painter.fillPath(shape, ODColor::well);
        painter.strokePath(shape, QPen(border.color, border.width));
    }

private:
    const ODField& m_field;
};

QLineEdit* editorFor(bool secure, bool monospaced)
{
    auto* editor = new QLineEdit;
    editor->setFrame(false);
    editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    editor->setFont(monospaced ? ODFont::mono(11) : ODFont::title(12, QFont::Medium));
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, ODColor::tealSoft);
    palette.setColor(QPalette::PlaceholderText, ODColor::textDim);
    palette.setColor(QPalette::Highlight, ODColor::withOpacity(ODColor::teal, 0.35));
    palette.setColor(QPalette::HighlightedText, ODColor::textBright);
    editor->setPalette(palette);
    editor->setTextMargins(0, 0, 0, 0);
    if (secure) {
        editor->setEchoMode(QLineEdit::Password);
        editor->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                    | Qt::ImhNoAutoUppercase);
    }
    return editor;
}

} // namespace

ODField::ODField(const QString& label, const QString& placeholder, bool secure, bool monospaced, QWidget* parent)
    : QWidget(parent)
    , m_box(new ODFieldBox(*this))
    , m_editor(editorFor(secure, monospaced))
{
    auto* caption = ControlPaint::plainLabel(
        label.toUpper(), TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.16), ODColor::textTertiary);

    m_editor->setPlaceholderText(placeholder);
    m_editor->setAccessibleName(label);
    auto* inside = new QVBoxLayout(m_box);
    inside->setContentsMargins(12, 9, 12, 9);
    inside->addWidget(m_editor);
    m_box->installEventFilter(this);
    m_box->setFocusProxy(m_editor);
    setFocusProxy(m_editor);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(caption);
    column->addWidget(m_box);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_editor, &QLineEdit::textEdited, this, &ODField::textEdited);
}

QString ODField::text() const
{
    return m_editor->text();
}

void ODField::setText(const QString& text)
{
    m_editor->setText(text);
    // A text given from outside shows from its start, as the user reads it, not scrolled to the caret at its end.
    m_editor->setCursorPosition(0);
}

void ODField::setInvalid(bool invalid)
{
    m_invalid = invalid;
    m_box->update();
}

ODField::Border ODField::border(bool invalid, bool hovering)
{
    if (invalid)
        return {ODColor::withOpacity(ODColor::red, 0.75), 1.4};
    if (hovering)
        return {ODColor::withOpacity(ODColor::teal, 0.35), 1};
    return {ODColor::hairline, 1};
}

bool ODField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::Enter)
            setHovering(true);
        else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
            setHovering(false);
    }
    return QWidget::eventFilter(watched, event);
}

void ODField::setHovering(bool hovering)
{
    m_hovering = hovering;
    m_box->update();
}

} // namespace kestrov
