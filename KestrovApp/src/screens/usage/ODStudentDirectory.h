#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kestrov {

class ODPhotoCache;

// One member of the lab as the usage screens show them.
struct ODLabPerson {
    QString fullName;
    std::optional<QString> photoName; // base name of the photo, without ".jpg"

    bool operator==(const ODLabPerson&) const = default;
};

// One row of the lab's member table: a server user name, the person's name and their photo.
struct ODStudentDirectoryRow {
    QString username;
    QString fullName;
    std::optional<QString> photoName;
};

// Turns server user names into the lab's people: names and photos. The program's directory is the table the build
// compiled in from the deployment's folder (empty unless one was given) with photos from ":/StudentPhotos"; tests
// and captures build their own. A user name is looked up trimmed and in lower case.
class ODStudentDirectory {
public:
    ODStudentDirectory(const QList<ODStudentDirectoryRow>& rows, std::shared_ptr<ODPhotoCache> photos);

    // The table compiled into the program, made on first use.
    static const ODStudentDirectory& installed();
    static QString key(const QString& username);

    const QHash<QString, ODLabPerson>& byUsername() const { return m_byUsername; }
    std::optional<QString> fullName(const QString& username) const;
    std::optional<QImage> photo(const QString& username) const;
    // The person's photo as a round avatar `side` logical pixels across; none without a photo.
    std::optional<QImage> avatar(const QString& username, int side, qreal pixelRatio) const;
    // The name to call the user by: their full name, else the user name.
    QString accessibleName(const QString& username) const;

private:
    const ODLabPerson* person(const QString& username) const;

    QHash<QString, ODLabPerson> m_byUsername;
    std::shared_ptr<ODPhotoCache> m_photos;
};

} // namespace kestrov
