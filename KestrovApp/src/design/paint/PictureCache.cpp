#include "design/paint/PictureCache.h"

#include <QCache>
#include <QCoreApplication>
#include <QPainter>
#include <QThread>

namespace kestrov {

namespace {

constexpr qsizetype mostBytes = 32 * 1024 * 1024;

qint64 drawn = 0;

QCache<QString, QImage>* cache()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    static QCache<QString, QImage>* kept = [] {
        static QCache<QString, QImage> made(mostBytes);
        qAddPostRoutine([] { made.clear(); });
        return &made;
    }();
    return kept;
}

QImage drawAfresh(const QSize& size, qreal dpr, const std::function<void(QPainter&)>& draw)
{
    ++drawn;
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    draw(painter);
    return image;
}

} // namespace

QImage PictureCache::picture(const QString& key,
                             const QSize& size,
                             qreal devicePixelRatio,
                             const std::function<void(QPainter&)>& draw)
{
    if (size.isEmpty())
        return {};
    QCache<QString, QImage>* kept = cache();
    if (!kept)
        return drawAfresh(size, devicePixelRatio, draw);
    const QString fullKey = key + u'|' + QString::number(size.width()) + u'x' + QString::number(size.height()) + u'@'
        + QString::number(devicePixelRatio);
    if (const QImage* known = kept->object(fullKey))
        return *known;
    QImage image = drawAfresh(size, devicePixelRatio, draw);
    const qsizetype cost = std::max<qsizetype>(1, image.sizeInBytes());
    if (cost <= mostBytes / 4)
        kept->insert(fullKey, new QImage(image), cost);
    return image;
}

qint64 PictureCache::drawnCount()
{
    return drawn;
}

void PictureCache::clear()
{
    if (QCache<QString, QImage>* kept = cache())
        kept->clear();
}

} // namespace kestrov
