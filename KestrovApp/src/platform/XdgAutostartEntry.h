#pragma once

#include "platform/LoginItem.h"

#include <QStringList>

namespace kestrov {

// The login item as the freedesktop autostart rule has it: a desktop entry in "$XDG_CONFIG_HOME/autostart" that
// runs the program. It counts as enabled while a regular file is there that names a command and does not hide
// itself ("Hidden=true"), as the desktop reads it. The entry is read only when it is a regular file of at most
// entryLimit bytes, so a pipe or a device put in its place cannot hold the program.
class XdgAutostartEntry : public LoginItem {
public:
    static inline const QString fileName = QStringLiteral("com.orvane.Kestrov.desktop");
    static constexpr qint64 entryLimit = 64 * 1024;

    // `folder`: the autostart folder; `command`: the program (an absolute path) and its arguments.
    XdgAutostartEntry(QString folder, QStringList command);
    // The user's autostart folder, running this program. When this program's path cannot be read back as the
    // file that runs (a folder name that is not UTF-8 decodes with replacement characters, or to nothing), the
    // entry refuses to be enabled and says so.
    static XdgAutostartEntry forThisProgram();

    QString path() const;

    bool isEnabled() const override;
    // Refused, and nothing written, unless the command's program is an absolute path naming an executable file.
    std::expected<void, QString> enable() override;
    std::expected<void, QString> disable() override;

    // The Exec value for `command`: each argument that holds a character the desktop entry rules reserve goes in
    // double quotes (with '"', '`', '$' and '\' escaped), "%" is doubled so no field code is read into it, and
    // the whole is escaped as a string value, so that a path with blanks or quotes stays one argument.
    static QString execValue(const QStringList& command);
    // The whole entry file for `command`.
    static QByteArray contents(const QStringList& command);

private:
    QString m_folder;
    QStringList m_command;
    QString m_refusal; // why this program cannot be started at login; empty when it can
};

} // namespace kestrov
