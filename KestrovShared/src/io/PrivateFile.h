#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <expected>

namespace kestrov {

// Why a whole file gave no bytes.
struct FileReadError {
    enum class Kind {
        missing, // nothing at the path, or a link that leads nowhere
        notRegular, // a folder, pipe, socket or device (also through a link): never read
        link, // a link, where the reader takes none
        tooLarge, // more bytes than the reader takes
        unreadable, // the system refused the read; the message has its reason
    };

    Kind kind = Kind::unreadable;
    QString message; // names the file and what is wrong with it

    bool operator==(const FileReadError&) const = default;
};

// Whole-file reads and writes of the user's private data (~/.kestrov and the like), and the folders
// they live in.
namespace PrivateFile {

// Whether a reader goes on through a link at the path to the file it leads to.
enum class Links { follow, refuse };

// The whole content of the regular file at `path` (a link to one counts, unless `links` refuses it),
// at most `maxBytes`. Any other kind of file is refused before a byte is read, so a pipe cannot hold
// the caller and a device such as /dev/zero cannot fill its memory.
std::expected<QByteArray, FileReadError> readRegular(const QString& path, qint64 maxBytes, Links links = Links::follow);

// Opens `file` on the regular file at `path` for reading and writing (unbuffered), creating it with
// mode 0600 when it is missing, never through a link: a link, pipe, device, folder or anything else
// but a regular file is refused without waiting on it and left as it is. The error names the file
// and what is wrong with it.
std::expected<void, QString> openRegularReadWrite(QFile& file, const QString& path);

// Read, write and enter for the owner, nothing for anyone else: the mode of every private folder (0700).
inline constexpr QFile::Permissions ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Creates the missing parent folders with mode 0700, then replaces the file atomically with `data`
// at mode 0600: a reader sees either the old or the new content, never a mixture. On any failure the
// old file is left as it was and the error says what went wrong. A link, pipe, device or anything
// else but a regular file at `path` is refused and left as it is: writing through a link would change
// whatever file it leads to.
std::expected<void, QString> writeAtomically(const QString& path, const QByteArray& data);

// Creates `path` and its missing parents with mode 0700; an existing folder keeps its mode.
std::expected<void, QString> makePrivateFolder(const QString& path);

// Gives the existing folder mode 0700, whatever it had; the error names the folder.
std::expected<void, QString> restrictToOwner(const QString& folder);

} // namespace PrivateFile

} // namespace kestrov
