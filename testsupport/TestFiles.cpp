#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>

namespace kestrov::testsupport {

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

TemporaryHome::TemporaryHome()
    : m_hadHome(qEnvironmentVariableIsSet("HOME"))
    , m_previousHome(qgetenv("HOME"))
{
    if (m_dir.isValid())
        qputenv("HOME", m_dir.path().toUtf8());
}

TemporaryHome::~TemporaryHome()
{
    if (m_hadHome)
        qputenv("HOME", m_previousHome);
    else
        qunsetenv("HOME");
}

} // namespace kestrov::testsupport
