#pragma once

#include "platform/LoginItem.h"

#include <QStringList>

namespace kestrov {

// The login item as the freedesktop autostart rule has it: a desktop entry in "$XDG_CONFIG_HOME/autostart" that
// runs the program. It counts as enabled while the file exists and does not hide itself ("Hidden=true"), as the
// desktop reads it.
class XdgAutostartEntry : public LoginItem {
public:
    static inline const QString fileName = QStringLiteral("com.orvane.Kestrov.desktop");

    // `folder`: the autostart folder; `command`: the program and its arguments.
    XdgAutostartEntry(QString folder, QStringList command);
    // The user's autostart folder, running this program.
    static XdgAutostartEntry forThisProgram();

    QString path() const;

    bool isEnabled() const override;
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
};

} // namespace kestrov
