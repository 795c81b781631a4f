#include "screens/story/ODStoryNarrativeText.h"

#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace kestrov {

namespace {

void spaceLines(QTextDocument& document)
{
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(ODStoryNarrativeText::lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(format);
}

} // namespace

ODStoryNarrativeText::ODStoryNarrativeText(QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setFont(ODFont::title(14, QFont::Medium));
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    QPalette colours = palette();
    colours.setColor(QPalette::Text, ODColor::textData);
    setPalette(colours);
    document()->setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ODStoryNarrativeText::setNarrative(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setPlainText(text);
    spaceLines(*document());
    updateGeometry();
}

int ODStoryNarrativeText::heightForWidth(int width) const
{
    const std::unique_ptr<QTextDocument> measure(document()->clone());
    measure->setTextWidth(std::max(width, 1));
    return int(std::ceil(measure->size().height()));
}

QSize ODStoryNarrativeText::sizeHint() const
{
    return QSize(360, heightForWidth(360));
}

// The height follows the width given (heightForWidth); asked for a least size, it names one line, so that a layout
// never reserves the height of the narrative squeezed to its narrowest.
QSize ODStoryNarrativeText::minimumSizeHint() const
{
    return QSize(120, int(std::ceil(QFontMetricsF(font()).height())));
}

void ODStoryNarrativeText::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    updateGeometry();
}

} // namespace kestrov
