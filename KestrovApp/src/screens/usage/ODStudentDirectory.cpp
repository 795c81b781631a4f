#include "screens/usage/ODStudentDirectory.h"

#include "screens/usage/ODPhotoCache.h"
#include "screens/usage/StudentDirectoryTable.h"

namespace kestrov {

ODStudentDirectory::ODStudentDirectory(const QList<ODStudentDirectoryRow>& rows, std::shared_ptr<ODPhotoCache> photos)
    : m_photos(std::move(photos))
{
    for (const ODStudentDirectoryRow& row : rows) {
        const QString name = key(row.username);
        if (!name.isEmpty() && !m_byUsername.contains(name))
            m_byUsername.insert(name, {row.fullName, row.photoName});
    }
}

const ODStudentDirectory& ODStudentDirectory::installed()
{
    static const ODStudentDirectory directory(StudentDirectoryTable::rows(),
                                              std::make_shared<ODPhotoCache>(QStringLiteral(":/StudentPhotos")));
    return directory;
}

QString ODStudentDirectory::key(const QString& username)
{
    return username.trimmed().toLower();
}

const ODLabPerson* ODStudentDirectory::person(const QString& username) const
{
    const auto found = m_byUsername.constFind(key(username));
    return found == m_byUsername.constEnd() ? nullptr : &*found;
}

std::optional<QString> ODStudentDirectory::fullName(const QString& username) const
{
    if (const ODLabPerson* entry = person(username))
        return entry->fullName;
    return std::nullopt;
}

std::optional<QImage> ODStudentDirectory::photo(const QString& username) const
{
    const ODLabPerson* entry = person(username);
    if (!entry || !entry->photoName || !m_photos)
        return std::nullopt;
    return m_photos->image(*entry->photoName);
}

std::optional<QImage> ODStudentDirectory::avatar(const QString& username, int side, qreal pixelRatio) const
{
    const ODLabPerson* entry = person(username);
    if (!entry || !entry->photoName || !m_photos)
        return std::nullopt;
    return m_photos->avatar(*entry->photoName, side, pixelRatio);
}

QString ODStudentDirectory::accessibleName(const QString& username) const
{
    return fullName(username).value_or(username);
}

} // namespace kestrov
