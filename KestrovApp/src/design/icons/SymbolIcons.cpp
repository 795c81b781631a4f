#include "design/icons/SymbolIcons.h"

#include "log/Log.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QSet>
#include <QSvgRenderer>

#include <array>
#include <cmath>
#include <utility>

namespace kestrov {

namespace {

constexpr LogComponent symbolLog(logPlatform, "SymbolIcons");

// Symbol name -> the file of the bundled icon set (lucide) that stands in for it. The set has no filled
// variants: a ".fill" name draws the outline of its shape.
constexpr std::array symbolTable{
    std::pair{"apple.terminal", "square-terminal"},
    std::pair{"arrow.clockwise", "rotate-cw"},
    std::pair{"arrow.counterclockwise", "rotate-ccw"},
    std::pair{"arrow.triangle.2.circlepath", "refresh-cw"},
    std::pair{"arrow.triangle.branch", "git-branch"},
    std::pair{"arrow.up.circle.fill", "circle-arrow-up"},
    std::pair{"arrow.up.forward", "arrow-up-right"},
    std::pair{"arrow.up.right.circle", "circle-arrow-out-up-right"},
    std::pair{"arrow.up.right.square", "square-arrow-out-up-right"},
    std::pair{"bell.badge", "bell-dot"},
    std::pair{"bell.badge.fill", "bell-dot"},
    std::pair{"bolt.fill", "zap"},
    std::pair{"bolt.horizontal.circle", "circle-gauge"},
    std::pair{"bolt.horizontal.circle.fill", "circle-gauge"},
    std::pair{"bolt.trianglebadge.exclamationmark", "zap-off"},
    std::pair{"book", "book"},
    std::pair{"book.pages", "book-open"},
    std::pair{"brain", "brain"},
    std::pair{"bubble.left.and.text.bubble.right", "messages-square"},
    std::pair{"chart.bar.fill", "chart-column"},
    std::pair{"chart.bar.xaxis", "chart-column"},
    std::pair{"chart.line.uptrend.xyaxis", "chart-line"},
    std::pair{"checkmark", "check"},
    std::pair{"checkmark.circle.fill", "circle-check"},
    std::pair{"checkmark.seal.fill", "badge-check"},
    std::pair{"chevron.down", "chevron-down"},
    std::pair{"chevron.left", "chevron-left"},
    std::pair{"chevron.right", "chevron-right"},
    std::pair{"circle", "circle"},
    std::pair{"circle.dotted", "circle-dashed"},
    std::pair{"circle.hexagongrid", "hexagon"},
    std::pair{"clock.arrow.circlepath", "history"},
    std::pair{"clock.badge.questionmark", "clock-alert"},
    std::pair{"cpu", "cpu"},
    std::pair{"cpu.fill", "cpu"},
    std::pair{"curlybraces", "braces"},
    std::pair{"doc.text.magnifyingglass", "file-search"},
    std::pair{"exclamationmark.circle", "circle-alert"},
    std::pair{"exclamationmark.circle.fill", "circle-alert"},
    std::pair{"exclamationmark.octagon.fill", "octagon-alert"},
    std::pair{"exclamationmark.triangle.fill", "triangle-alert"},
    std::pair{"externaldrive.badge.exclamationmark", "hard-drive"},
    std::pair{"eye", "eye"},
    std::pair{"gauge.open.with.lines.needle.33percent", "gauge"},
    std::pair{"gauge.with.dots.needle.50percent", "gauge"},
    std::pair{"gauge.with.dots.needle.67percent", "gauge"},
    std::pair{"gauge.with.dots.needle.bottom.50percent", "gauge"},
    std::pair{"gearshape", "settings"},
    std::pair{"globe", "globe"},
    std::pair{"heart.text.square", "heart-pulse"},
    std::pair{"info.circle", "info"},
    std::pair{"key", "key"},
    std::pair{"list.bullet.rectangle", "list"},
    std::pair{"list.bullet.rectangle.portrait.fill", "clipboard-list"},
    std::pair{"list.number", "list-ordered"},
    std::pair{"lock.fill", "lock"},
    std::pair{"lock.shield", "shield-check"},
    std::pair{"macwindow", "app-window-mac"},
    std::pair{"magnifyingglass", "search"},
    std::pair{"memorychip", "memory-stick"},
    std::pair{"memorychip.fill", "memory-stick"},
    std::pair{"network", "network"},
    std::pair{"network.badge.shield.half.filled", "globe-lock"},
    std::pair{"pause.circle", "circle-pause"},
    std::pair{"person.2", "users"},
    std::pair{"person.2.fill", "users"},
    std::pair{"person.2.slash", "user-x"},
    std::pair{"person.circle.fill", "circle-user"},
    std::pair{"person.crop.circle", "circle-user-round"},
    std::pair{"person.crop.circle.badge.checkmark", "user-check"},
    std::pair{"person.crop.circle.badge.clock", "user-round-clock"},
    std::pair{"play.circle.fill", "circle-play"},
    std::pair{"play.fill", "play"},
    std::pair{"point.3.connected.trianglepath.dotted", "waypoints"},
    std::pair{"power", "power"},
    std::pair{"questionmark.circle", "circle-question-mark"},
    std::pair{"rectangle.stack.badge.person.crop", "layers"},
    std::pair{"scope", "crosshair"},
    std::pair{"server.rack", "server"},
    std::pair{"shield.lefthalf.filled", "shield-half"},
    std::pair{"slider.horizontal.3", "sliders-horizontal"},
    std::pair{"sparkles", "sparkles"},
    std::pair{"square.grid.2x2", "grid-2x2"},
    std::pair{"square.stack.3d.up", "layers"},
    std::pair{"square.stack.3d.up.badge.a", "layers-2"},
    std::pair{"stop.circle", "circle-stop"},
    std::pair{"stop.circle.fill", "circle-stop"},
    std::pair{"stop.fill", "square"},
    std::pair{"tablecells", "table"},
    std::pair{"terminal", "terminal"},
    std::pair{"text.alignleft", "text-align-start"},
    std::pair{"text.bubble", "message-square-text"},
    std::pair{"text.magnifyingglass", "text-search"},
    std::pair{"thermometer.high", "thermometer"},
    std::pair{"wand.and.stars", "wand-sparkles"},
    std::pair{"waveform.path.ecg", "activity"},
    std::pair{"wifi.exclamationmark", "wifi-off"},
    std::pair{"xmark", "x"},
    std::pair{"xmark.circle.fill", "circle-x"},
    std::pair{"xmark.octagon", "octagon-x"},
    std::pair{"xmark.octagon.fill", "octagon-x"},
};

const QHash<QString, QString>& symbolFiles()
{
    static const QHash<QString, QString> files = [] {
        QHash<QString, QString> table;
        for (const auto& [symbol, file] : symbolTable)
            table.insert(QString::fromLatin1(symbol), QStringLiteral(":/symbols/%1.svg").arg(QLatin1StringView(file)));
        return table;
    }();
    return files;
}

// The icon set draws with a 2-unit stroke on a 24-unit grid; a text site's weight makes it thinner or bolder.
QByteArray strokeWidth(QFont::Weight weight)
{
    if (weight <= QFont::ExtraLight)
        return "1.25";
    if (weight <= QFont::Light)
        return "1.5";
    if (weight <= QFont::Normal)
        return "1.75";
    if (weight <= QFont::Medium)
        return "2";
    if (weight <= QFont::DemiBold)
        return "2.25";
    return "2.5";
}

QImage render(const QString& file, int pixels, QFont::Weight weight, const QColor& tint)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = source.readAll();
    svg.replace("stroke-width=\"2\"", "stroke-width=\"" + strokeWidth(weight) + '"');
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // The set draws in one colour; its coverage becomes the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    return image;
}

void paintPlaceholder(QPainter& painter, const QRectF& box, const QColor& tint)
{
    QColor neutral = tint;
    neutral.setAlphaF(tint.alphaF() * 0.45);
    const qreal side = std::min(box.width(), box.height()) * 0.7;
    const QRectF square(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    QPen pen(neutral, std::max<qreal>(1, side / 10), Qt::DashLine);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(square, side / 4, side / 4);
    painter.restore();
}

void reportMissing(QStringView name)
{
    static QSet<QString> reported;
    const QString text = name.toString();
    if (reported.contains(text))
        return;
    reported.insert(text);
    symbolLog.warning() << "No icon for the symbol" << text + QStringLiteral("; a placeholder stands in");
}

} // namespace

bool SymbolIcons::contains(QStringView name)
{
    return symbolFiles().contains(name.toString());
}

QStringList SymbolIcons::names()
{
    QStringList list = symbolFiles().keys();
    list.sort();
    return list;
}

std::optional<QString> SymbolIcons::resource(QStringView name)
{
    const auto found = symbolFiles().constFind(name.toString());
    if (found == symbolFiles().cend())
        return std::nullopt;
    return *found;
}

qreal SymbolIcons::sideForPointSize(qreal size)
{
    return size * 1.2;
}

QPixmap
SymbolIcons::pixmap(QStringView name, qreal side, const QColor& tint, QFont::Weight weight, qreal devicePixelRatio)
{
    const std::optional<QString> file = resource(name);
    const int pixels = std::max(1, int(std::ceil(side * devicePixelRatio)));
    if (!file)
        return {};
    const QString key
        = QStringLiteral("symbol:%1:%2:%3:%4").arg(*file).arg(pixels).arg(int(weight)).arg(tint.rgba(), 8, 16);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QPixmap made = QPixmap::fromImage(render(*file, pixels, weight, tint));
    made.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, made);
    return made;
}

void SymbolIcons::paint(
    QPainter& painter, QStringView name, const QRectF& box, const QColor& tint, QFont::Weight weight)
{
    const qreal side = std::min(box.width(), box.height());
    if (side <= 0)
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap image = pixmap(name, side, tint, weight, dpr);
    if (image.isNull()) {
        reportMissing(name);
        paintPlaceholder(painter, box, tint);
        return;
    }
    const QRectF target(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter.drawPixmap(target, image, QRectF(image.rect()));
}

} // namespace kestrov
