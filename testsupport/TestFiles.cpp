#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace kestrov::test {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

namespace {

// The folder's path as the new $HOME, or the current state when the folder could not be made.
std::optional<QByteArray> homeValue(const QTemporaryDir& dir)
{
    if (dir.isValid())
        return dir.path().toUtf8();
    if (qEnvironmentVariableIsSet("HOME"))
        return qgetenv("HOME");
    return std::nullopt;
}

} // namespace

TemporaryHome::TemporaryHome(const QString& templatePath)
    : m_dir(templatePath.isEmpty() ? QTemporaryDir() : QTemporaryDir(templatePath))
    , m_home("HOME", homeValue(m_dir))
{
}

} // namespace kestrov::test
