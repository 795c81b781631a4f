#include "screens/processes/ODProcessColumnHeader.h"

#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/processes/ODProcessColumns.h"

#include <QPainter>

namespace kestrov {

namespace {

constexpr qreal horizontalPadding = 16;
constexpr qreal verticalPadding = 10;
constexpr QColor rule = rgbF(0.549, 0.627, 0.863, 0.12);

QFont headerFont()
{
    return TextLine::tracked(ODFont::title(8.5, QFont::DemiBold), 1.7);
}

int headerHeight()
{
    return int(std::ceil(QFontMetricsF(headerFont()).height() + 2 * verticalPadding));
}

} // namespace

const QStringList& ODProcessColumnHeader::titles()
{
    static const QStringList names{QStringLiteral("PID"),     QStringLiteral("OWNER"),  QStringLiteral("EXEC"),
                                   QStringLiteral("COMMAND"), QStringLiteral("CPU"),    QStringLiteral("MEM"),
                                   QStringLiteral("GPU MEM"), QStringLiteral("ELAPSED")};
    return names;
}

ODProcessColumnHeader::ODProcessColumnHeader(QWidget* parent)
    : ODPaintedWidget(parent)
{
    setObjectName(QStringLiteral("process-column-header"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(headerHeight());
}

QSize ODProcessColumnHeader::sizeHint() const
{
    return minimumSizeHint();
}

QSize ODProcessColumnHeader::minimumSizeHint() const
{
    const qreal width = 2 * horizontalPadding + ODProcessColumns::dataMinimumWidth() + ODProcessColumns::spacing
        + ODProcessColumns::killWidth;
    return QSize(int(width), headerHeight());
}

void ODProcessColumnHeader::paintComponent(QPainter& painter, const QRectF& box) const
{
    const QRectF content = box.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    // The last column, the kill control's, has no name.
    const QRectF data(content.left(), content.top(),
                      content.width() - ODProcessColumns::spacing - ODProcessColumns::killWidth, content.height());
    const QList<QRectF> cells = ODProcessColumns::dataCells(data);
    for (qsizetype i = 0; i < cells.size(); ++i)
        TextLine::draw(painter, cells[i], titles()[i], headerFont(), ODColor::textDim);
    painter.fillRect(QRectF(box.left(), box.bottom() - 1, box.width(), 1), rule);
}

} // namespace kestrov
