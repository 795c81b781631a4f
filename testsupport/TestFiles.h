#pragma once

#include "ScopedEnvironmentVariable.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace kestrov::test {

// Every permission bit beyond the owner's: none may be set on the user's private files.
inline constexpr QFile::Permissions groupOrOthers
    = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// The file's bytes; empty when it cannot be read.
QByteArray readAll(const QString& path);

// Replaces the file with `bytes`, creating missing folders above it; false when that fails.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& bytes);

// Points $HOME (and so QDir::homePath()) at a fresh, empty temporary folder while it lives, and puts the
// previous value back afterwards. Tests run one per process under ctest, so nothing else sees the change.
// The folder is made from `templatePath` (ending in XXXXXX) when one is given, for a test that needs
// a short home folder path.
class TemporaryHome {
public:
    explicit TemporaryHome(const QString& templatePath = {});
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    ScopedEnvironmentVariable m_home;
};

} // namespace kestrov::test
