#include "screens/copilot/ODChatCodeBlock.h"

#include "copilot/ODChatMarkdown.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/ODButton.h"
#include "design/layout/FullHeightColumn.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/copilot/ODChatTextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrov {

QString ODChatCodeBlock::statusText(bool destructive)
{
    return destructive ? u"DESTRUCTIVE · NOT RUN"_s : u"SUGGESTED · NOT RUN"_s;
}

QString ODChatCodeBlock::warningText()
{
    return u"suggested by a model reading attacker-controllable telemetry — read it before you run it"_s;
}

ODChatCodeBlock::ODChatCodeBlock(const QString& segmentText, QWidget* parent)
    : ODTintedBox(ODColor::well, ODColor::hairline, 10, parent)
    , m_safeText(ODChatMarkdown::pasteboardSafe(segmentText))
    , m_destructive(ODChatMarkdown::isDestructive(m_safeText))
{
    setObjectName(u"copilotCodeBlock"_s);
    auto* column = new FullHeightColumn(this);
    column->setContentsMargins(11, 11, 11, 11);
    column->setSpacing(7);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    QFont statusFont = ODFont::title(8, QFont::DemiBold);
    statusFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    QLabel* status = ControlPaint::plainLabel(statusText(m_destructive), statusFont,
                                              m_destructive ? ODColor::red : ODColor::amber);
    status->setObjectName(u"copilotCodeStatus"_s);
    status->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    header->addWidget(status);
    header->addStretch(1);
    auto* copyButton = new ODButton(u"Copy"_s, ODButton::Style::ghost);
    copyButton->setObjectName(u"copilotCodeCopy"_s);
    copyButton->setFont(ODFont::title(10, QFont::Medium));
    connect(copyButton, &QAbstractButton::clicked, this, &ODChatCodeBlock::copy);
    header->addWidget(copyButton);
    column->addLayout(header);

    if (m_destructive) {
        QLabel* warning = ControlPaint::plainLabel(warningText(), ODFont::title(9.5, QFont::Medium), ODColor::red);
        warning->setObjectName(u"copilotCodeWarning"_s);
        warning->setWordWrap(true);
        column->addWidget(warning);
    }

    auto* code = new ODChatTextView(m_safeText, {ODFont::mono(10.5), ODColor::textData, QTextOption::WrapAnywhere});
    code->setObjectName(u"copilotCode"_s);
    column->addWidget(code);
}

void ODChatCodeBlock::copy() const
{
    QGuiApplication::clipboard()->setText(m_safeText, QClipboard::Clipboard);
}

} // namespace kestrov
