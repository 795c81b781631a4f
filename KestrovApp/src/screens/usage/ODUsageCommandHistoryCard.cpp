#include "screens/usage/ODUsageCommandHistoryCard.h"

#include "design/components/ODEyebrow.h"
#include "design/components/ODLogTail.h"
#include "design/paint/ODPaintedWidget.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/usage/ODUsageDetailFigures.h"

#include <QVBoxLayout>

namespace kestrov {

namespace {

constexpr int tailHeight = 200;

// "no commands reported", centred in a box at least 150 high.
class NoCommands : public ODPaintedWidget {
public:
    NoCommands()
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumHeight(150);
    }

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override
    {
        TextLine::draw(painter, box, QStringLiteral("no commands reported"), ODFont::title(11.5, QFont::Medium),
                       ODColor::textDim, Qt::AlignCenter);
    }
};

} // namespace

ODUsageCommandHistoryCard::ODUsageCommandHistoryCard(QWidget* parent)
    : ODCard(15, true, parent)
    , m_eyebrow(new ODEyebrow({QStringLiteral("Command History"), std::nullopt, ODColor::teal}))
    , m_tail(new ODLogTail({{}, tailHeight}))
    , m_empty(new NoCommands)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_eyebrow);
    column->addWidget(m_tail);
    column->addWidget(m_empty);
    column->addStretch(1);
    setContent(content);
}

void ODUsageCommandHistoryCard::setInput(const StudentUsage& student)
{
    const QList<ODLogLine> lines = ODUsageDetailFigures::commandLines(student);
    m_eyebrow->setValue(
        {QStringLiteral("Command History"), ODUsageDetailFigures::commandTrailing(student), ODColor::teal});
    m_tail->setValue({lines, tailHeight});
    m_tail->setVisible(!lines.isEmpty());
    m_empty->setVisible(lines.isEmpty());
}

bool ODUsageCommandHistoryCard::showsEmptyNote() const
{
    return !m_empty->isHidden();
}

} // namespace kestrov
