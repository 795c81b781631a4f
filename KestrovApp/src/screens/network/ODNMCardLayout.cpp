#include "screens/network/ODNMCardLayout.h"

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

constexpr qreal headerHeight = 14;
constexpr qreal bodyGap = 7;
constexpr qreal rowPitch = 27;
constexpr qreal linePitch = 17;
constexpr qreal rateColumn = 58;
constexpr qreal splitRateWidth = 122; // two columns of 58 and a gap of 6
constexpr qreal splitFrom = 212;

struct Minimum {
    qreal height;
    qreal width;
};

Minimum minimumFor(const QString& id)
{
    if (id.endsWith(u".bar"))
        return {3, 12};
    if (id.endsWith(u".dot"))
        return {6, 6};
    if (id.startsWith(u"plot."))
        return {24, 24};
    if (id == u"body.empty")
        return {16, 24};
    if (id == u"axis")
        return {11, 24};
    if (id == u"more")
        return {10, 24};
    return {12, 24};
}

// Where the body starts under the header line, and its height.
struct Body {
    qreal top;
    qreal avail;
};

Body bodyOf(const QRectF& inner)
{
    const qreal top = inner.top() + std::min(inner.height(), headerHeight) + bodyGap;
    return {top, std::max(inner.bottom() - top, qreal(0))};
}

bool isEmptyInner(const QRectF& inner)
{
    return !(inner.width() > 0) || !(inner.height() > 0);
}

int wholeRows(qreal avail, qreal pitch)
{
    const qreal rows = std::floor(avail / pitch);
    return rows > 0 ? int(std::min(rows, qreal(1 << 20))) : 0;
}

QString numbered(const char* word, int index, const char* part)
{
    return QLatin1String(word) + QString::number(index) + u'.' + QLatin1String(part);
}

} // namespace

QRectF ODNMCardLayout::innerRect(QSizeF size)
{
    return {14, 11, std::max(size.width() - 28, qreal(0)), std::max(size.height() - 22, qreal(0))};
}

QList<ODNMSlot> ODNMCardLayout::fit(const QList<ODNMSlot>& planned)
{
    QList<ODNMSlot> kept;
    for (const ODNMSlot& slot : planned) {
        const Minimum minimum = minimumFor(slot.id);
        if (slot.rect.height() >= minimum.height && slot.rect.width() >= minimum.width)
            kept.append(slot);
    }
    return kept;
}

QList<ODNMSlot> ODNMCardLayout::headerSlots(const QRectF& rect, qreal trailingFraction, qreal trailingCap)
{
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return {};
    const qreal height = std::min(rect.height(), headerHeight);
    const qreal trailing = std::min(trailingCap, trailingFraction * rect.width());
    const qreal title = rect.width() - trailing - 8;
    QList<ODNMSlot> planned;
    if (title > 0)
        planned.append({QStringLiteral("header.title"), QRectF(rect.left(), rect.top(), title, height)});
    if (trailing > 0)
        planned.append(
            {QStringLiteral("header.trailing"), QRectF(rect.right() - trailing, rect.top(), trailing, height)});
    return planned;
}

QList<ODNMSlot> ODNMCardLayout::sshAuth(QSizeF size, bool isEmpty)
{
    const QRectF inner = innerRect(size);
    if (isEmptyInner(inner))
        return {};
    QList<ODNMSlot> planned = headerSlots(inner, 0.62, 210);
    const qreal top = bodyOf(inner).top;
    const qreal axisY = inner.bottom() - 12;
    const qreal plot = axisY - 4 - top;
    if (plot > 0)
        planned.append({isEmpty ? QStringLiteral("plot.empty") : QStringLiteral("plot.bars"),
                        QRectF(inner.left(), top, inner.width(), plot)});
    if (inner.top() <= axisY)
        planned.append({QStringLiteral("axis"), QRectF(inner.left(), axisY, inner.width(), 12)});
    return fit(planned);
}

ODNMCardLayout::InterfacesPlan ODNMCardLayout::interfaces(QSizeF size, int interfaceCount)
{
    const QRectF inner = innerRect(size);
    if (isEmptyInner(inner))
        return {};
    const int count = std::max(interfaceCount, 0);
    QList<ODNMSlot> planned = headerSlots(inner, 0.62, 190);
    const auto [top, avail] = bodyOf(inner);

    const int fitting = wholeRows(avail, rowPitch);
    int rows = std::min(fitting, count);
    bool hasMore = false;
    if (fitting < count) {
        if (avail - rows * rowPitch >= 12) {
            hasMore = true;
        } else if (rows > 1) {
            --rows;
            hasMore = true;
        }
    }

    const bool split = inner.width() >= splitFrom;
    const qreal rateWidth = split ? splitRateWidth : rateColumn;
    const bool showsRates = inner.width() >= rateWidth + 18;
    const qreal nameWidth = std::max(showsRates ? inner.width() - 12 - (rateWidth + 6) : inner.width() - 12, qreal(0));
    const qreal pitch = (hasMore || rows < 2) ? rowPitch : std::min((avail - 20) / (rows - 1), qreal(54));

    for (int i = 0; i < rows; ++i) {
        const qreal y = top + pitch * i;
        planned.append({numbered("row", i, "dot"), QRectF(inner.left(), y, 6, 14)});
        if (nameWidth > 0)
            planned.append({numbered("row", i, "name"), QRectF(inner.left() + 12, y, nameWidth, 14)});
        if (showsRates) {
            if (split) {
                planned.append({numbered("row", i, "rx"), QRectF(inner.right() - splitRateWidth, y, rateColumn, 14)});
                planned.append({numbered("row", i, "tx"), QRectF(inner.right() - rateColumn, y, rateColumn, 14)});
            } else {
                planned.append({numbered("row", i, "rate"), QRectF(inner.right() - rateColumn, y, rateColumn, 14)});
            }
        }
        planned.append({numbered("row", i, "bar"), QRectF(inner.left(), y + 17, inner.width(), 3)});
    }
    if (avail > 0 && rows == 0 && count == 0)
        planned.append({QStringLiteral("body.empty"), QRectF(inner.left(), top, inner.width(), avail)});
    if (hasMore)
        planned.append({QStringLiteral("more"), QRectF(inner.left(), top + pitch * rows, inner.width(), 12)});
    return {fit(planned), rows, split, hasMore};
}

ODNMCardLayout::LiveWirePlan ODNMCardLayout::liveWire(QSizeF size, int lineCount)
{
    const QRectF inner = innerRect(size);
    if (isEmptyInner(inner))
        return {};
    QList<ODNMSlot> planned = headerSlots(inner, 0.5, 150);
    const auto [top, avail] = bodyOf(inner);
    if (!(avail > 0))
        return {fit(planned), 0};
    if (lineCount <= 0) {
        planned.append({QStringLiteral("body.empty"), QRectF(inner.left(), top, inner.width(), avail)});
        return {fit(planned), 0};
    }
    const int lines = std::min(wholeRows(avail, linePitch), lineCount);
    const qreal timeWidth = std::min(inner.width(), qreal(44));
    const qreal textX = inner.left() + timeWidth + 9 + 6 + 9;
    const qreal textWidth = std::max(inner.right() - textX, qreal(0));
    for (int i = 0; i < lines; ++i) {
        const qreal y = top + linePitch * i;
        planned.append({numbered("line", i, "time"), QRectF(inner.left(), y, timeWidth, 13)});
        if (textWidth > 0) {
            planned.append({numbered("line", i, "dot"), QRectF(inner.left() + timeWidth + 9, y, 6, 13)});
            planned.append({numbered("line", i, "text"), QRectF(textX, y, textWidth, 13)});
        }
    }
    return {fit(planned), lines};
}

} // namespace kestrov
