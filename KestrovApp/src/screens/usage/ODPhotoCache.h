#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <optional>

namespace kestrov {

// The people's photos, each read from its folder at most once a run: a photo that is missing or cannot be decoded
// is remembered as missing and never looked for again. The avatar's picture (scaled to fill a square, clipped to a
// circle) is kept per name, side and pixel ratio, so a photo is decoded and scaled once, not on every paint. May be
// called from any thread: the maps are touched only under the lock, the disk is read outside it.
class ODPhotoCache {
public:
    // `folder` holds "<name>.jpg" files; the program's is the resource folder ":/StudentPhotos".
    explicit ODPhotoCache(QString folder);

    // The decoded photo of that name; none when there is none.
    std::optional<QImage> image(const QString& name);
    // Where that photo's file lies; none when there is no such file, or the name would reach out of the folder.
    std::optional<QString> url(const QString& name) const;
    // The photo scaled to fill a `side` × `side` square (logical pixels) at `pixelRatio`, clipped to a circle.
    std::optional<QImage> avatar(const QString& name, int side, qreal pixelRatio);

    const QString& folder() const { return m_folder; }

private:
    const QString m_folder;
    QMutex m_lock;
    QHash<QString, std::optional<QImage>> m_storage;
    QHash<QString, QImage> m_avatars; // by name, side and pixel ratio
};

} // namespace kestrov
