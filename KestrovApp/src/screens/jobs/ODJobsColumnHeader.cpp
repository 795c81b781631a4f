#include "screens/jobs/ODJobsColumnHeader.h"

#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/jobs/ODJobColumns.h"

#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr QColor rule = rgbF(0.549, 0.627, 0.863, 0.12);

QFont headerFont()
{
    return TextLine::tracked(ODFont::title(8.5, QFont::DemiBold), 1.7);
}

int headerHeight()
{
    return int(std::ceil(QFontMetricsF(headerFont()).height() + 2 * ODJobColumns::verticalPadding));
}

} // namespace

const QStringList& ODJobsColumnHeader::titles()
{
    static const QStringList names{QStringLiteral("JOBID"),
                                   QStringLiteral("USER"),
                                   QStringLiteral("NAME"),
                                   QStringLiteral("STATE"),
                                   QStringLiteral("GPUS"),
                                   QStringLiteral("ELAPSED / LEFT"),
                                   QString()};
    return names;
}

ODJobsColumnHeader::ODJobsColumnHeader(QWidget* parent)
    : ODPaintedWidget(parent)
{
    setObjectName(QStringLiteral("jobs-column-header"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(headerHeight());
}

QSize ODJobsColumnHeader::sizeHint() const
{
    return minimumSizeHint();
}

QSize ODJobsColumnHeader::minimumSizeHint() const
{
    return QSize(int(std::ceil(ODJobColumns::minimumWidth())), headerHeight());
}

void ODJobsColumnHeader::paintComponent(QPainter& painter, const QRectF& box) const
{
    const QList<QRectF> cells = ODJobColumns::cells(box);
    for (qsizetype i = 0; i < cells.size(); ++i)
        TextLine::draw(painter, cells[i], titles()[i], headerFont(), ODColor::textDim);
    painter.fillRect(QRectF(box.left(), box.bottom() - 1, box.width(), 1), rule);
}

} // namespace kestrov
