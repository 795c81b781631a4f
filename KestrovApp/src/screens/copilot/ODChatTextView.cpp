#include "screens/copilot/ODChatTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>
#include <memory>

namespace kestrov {

ODChatTextView::ODChatTextView(const QString& text, const Style& style, QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(style.selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                             : Qt::NoTextInteraction);
    setFocusPolicy(style.selectable ? Qt::ClickFocus : Qt::NoFocus);
    setContextMenuPolicy(style.selectable ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    document()->setDocumentMargin(0);
    document()->setDefaultFont(style.font);
    setFont(style.font);
    QPalette colors = palette();
    colors.setColor(QPalette::Text, style.color);
    setPalette(colors);
    setWordWrapMode(style.wrap);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setPlainText(text);
    if (style.extraLineSpacing > 0) {
        QTextCursor cursor(document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat spacing;
        spacing.setLineHeight(style.extraLineSpacing, QTextBlockFormat::LineDistanceHeight);
        cursor.mergeBlockFormat(spacing);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A height measured for the old text would hold the new one to the old number of lines.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        m_heights.clear();
        updateGeometry();
    });
}

int ODChatTextView::heightForWidth(int width) const
{
    if (const auto known = m_heights.constFind(width); known != m_heights.cend())
        return *known;
    // Measured on a copy, so that asking about another width never disturbs the text on screen.
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    QTextOption option = copy->defaultTextOption();
    option.setWrapMode(wordWrapMode());
    copy->setDefaultTextOption(option);
    copy->setTextWidth(std::max(width, 1));
    if (m_heights.size() > 16)
        m_heights.clear();
    const int height = static_cast<int>(std::ceil(copy->size().height()));
    m_heights.insert(width, height);
    return height;
}

QSize ODChatTextView::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 300;
    return QSize(width, heightForWidth(width));
}

QSize ODChatTextView::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height());
}

void ODChatTextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    const int wanted = heightForWidth(width());
    if (height() != wanted)
        updateGeometry();
}

} // namespace kestrov
