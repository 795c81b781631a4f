#include "screens/copilot/ODChatBubble.h"

#include "copilot/ODChatMarkdown.h"
#include "design/components/ODDot.h"
#include "design/components/ODSymbolView.h"
#include "design/controls/ControlPaint.h"
#include "design/icons/SymbolIcons.h"
#include "design/layout/FullHeightColumn.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/copilot/ODChatCodeBlock.h"
#include "screens/copilot/ODChatTextView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrov {

namespace {

// A label at its natural size.
QLabel* fixedLabel(const QString& text, const QFont& font, const QColor& color)
{
    QLabel* label = ControlPaint::plainLabel(text, font, color);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

QFont roleFont()
{
    QFont font = ODFont::title(8.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.7);
    return font;
}

QColor fillOf(const ODChatMessage& message)
{
    if (message.role == ODChatMessage::Role::user)
        return ODColor::withOpacity(ODColor::teal, 0.09);
    if (message.role == ODChatMessage::Role::assistant && message.isError)
        return ODColor::withOpacity(ODColor::red, 0.07);
    return ODColor::nested;
}

QColor outlineOf(const ODChatMessage& message)
{
    if (message.role == ODChatMessage::Role::user)
        return ODColor::withOpacity(ODColor::teal, 0.22);
    if (message.role == ODChatMessage::Role::assistant && message.isError)
        return ODColor::withOpacity(ODColor::red, 0.28);
    return ODColor::nestedSeam;
}

void buildUser(QVBoxLayout* column, const ODChatMessage& message)
{
    column->setSpacing(5);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(fixedLabel(ODChatBubble::roleLabel(message), roleFont(), ODColor::tealSoft));
    if (message.page)
        header->addWidget(fixedLabel(u"· "_s + *message.page, ODFont::mono(9), ODColor::textDim));
    header->addStretch(1);
    column->addLayout(header);
    auto* question = new ODChatTextView(message.text, {ODFont::title(12, QFont::Medium), ODColor::text});
    question->setObjectName(u"copilotQuestion"_s);
    column->addWidget(question);
}

void buildAssistant(QVBoxLayout* column, const ODChatMessage& message)
{
    column->setSpacing(8);
    const QColor tint = message.isError ? ODColor::red : ODColor::purple;
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new ODDot({tint, false, 6}));
    header->addWidget(fixedLabel(ODChatBubble::roleLabel(message), roleFont(), tint));
    header->addStretch(1);
    column->addLayout(header);
    for (const ODChatMarkdown::Segment& segment : ODChatMarkdown::segments(message.text)) {
        if (segment.isCode) {
            column->addWidget(new ODChatCodeBlock(segment.text));
            continue;
        }
        auto* prose = new ODChatTextView(segment.text,
                                         {ODFont::title(12, QFont::Medium),
                                          message.isError ? ODColor::textSecondary : ODColor::text,
                                          QTextOption::WrapAtWordBoundaryOrAnywhere, 3});
        prose->setObjectName(u"copilotProse"_s);
        column->addWidget(prose);
    }
}

void buildNotice(QVBoxLayout* column, const ODChatMessage& message)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* icon
        = new ODSymbolView(u"info.circle"_s, SymbolIcons::sideForPointSize(11), ODColor::textTertiary, QFont::Normal);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new ODChatTextView(
        message.text,
        {ODFont::title(11, QFont::Medium), ODColor::textTertiary, QTextOption::WrapAtWordBoundaryOrAnywhere, 0, false});
    text->setObjectName(u"copilotNoticeText"_s);
    row->addWidget(text, 1);
    column->addLayout(row);
}

} // namespace

QString ODChatBubble::roleLabel(const ODChatMessage& message)
{
    switch (message.role) {
    case ODChatMessage::Role::user:
        return u"YOU"_s;
    case ODChatMessage::Role::assistant:
        return message.isError ? u"COPILOT · FAILED"_s : u"COPILOT"_s;
    case ODChatMessage::Role::notice:
        break;
    }
    return {};
}

ODChatBubble::ODChatBubble(const ODChatMessage& message, QWidget* parent)
    : ODTintedBox(fillOf(message), outlineOf(message), 12, parent)
{
    auto* column = new FullHeightColumn(this);
    const int padding = message.role == ODChatMessage::Role::notice ? 11 : 12;
    column->setContentsMargins(padding, padding, padding, padding);
    switch (message.role) {
    case ODChatMessage::Role::user:
        setObjectName(u"copilotUserBubble"_s);
        buildUser(column, message);
        break;
    case ODChatMessage::Role::assistant:
        setObjectName(message.isError ? u"copilotFailureBubble"_s : u"copilotAnswerBubble"_s);
        buildAssistant(column, message);
        break;
    case ODChatMessage::Role::notice:
        setObjectName(u"copilotNotice"_s);
        buildNotice(column, message);
        break;
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

} // namespace kestrov
