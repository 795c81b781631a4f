#include "support/ParserFixtures.h"
#include "TestPaths.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace kestrov::test {

QString parserFixture(const char* name)
{
    QFile file(QStringLiteral(KESTROV_TEST_DATA_DIR "/parsers/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture parsers/" << name;
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QString machineFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString shellOutput(const QString& command)
{
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "could not run: " << command.toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace kestrov::test
