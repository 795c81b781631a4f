#include "screens/usage/ODPhotoCache.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrov {

ODPhotoCache::ODPhotoCache(QString folder)
    : m_folder(std::move(folder))
{
}

std::optional<QString> ODPhotoCache::url(const QString& name) const
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral("..")))
        return std::nullopt;
    const QString path = m_folder + u'/' + name + QStringLiteral(".jpg");
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

std::optional<QImage> ODPhotoCache::image(const QString& name)
{
    {
        const QMutexLocker locker(&m_lock);
        const auto found = m_storage.constFind(name);
        if (found != m_storage.constEnd())
            return *found;
    }
    // Two first requests at once may both read the file; the later store replaces the earlier, equal one.
    std::optional<QImage> loaded;
    if (const std::optional<QString> path = url(name)) {
        QImageReader reader(*path, "jpg");
        QImage decoded = reader.read();
        if (!decoded.isNull())
            loaded = std::move(decoded);
    }
    const QMutexLocker locker(&m_lock);
    m_storage.insert(name, loaded);
    return loaded;
}

std::optional<QImage> ODPhotoCache::avatar(const QString& name, int side, qreal pixelRatio)
{
    if (side <= 0 || !(pixelRatio > 0))
        return std::nullopt;
    // A name holds no line break, so the key reads back unambiguously.
    const QString key = name + u'\n' + QString::number(side) + u'@' + QString::number(std::lround(pixelRatio * 100));
    {
        const QMutexLocker locker(&m_lock);
        const auto found = m_avatars.constFind(key);
        if (found != m_avatars.constEnd())
            return *found;
    }
    const std::optional<QImage> photo = image(name);
    if (!photo)
        return std::nullopt;
    const int pixels = int(std::ceil(side * pixelRatio));
    const QImage filled = photo->scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage round(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
    {
        QPainter painter(&round);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, pixels, pixels));
        painter.setClipPath(circle);
        painter.drawImage(QPointF((pixels - filled.width()) / 2.0, (pixels - filled.height()) / 2.0), filled);
    }
    round.setDevicePixelRatio(pixelRatio);
    const QMutexLocker locker(&m_lock);
    m_avatars.insert(key, round);
    return round;
}

} // namespace kestrov
