#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QString>

#include <cstring>

namespace kestrov::test {

namespace {

QHash<QString, ChildRole>& roles()
{
    static QHash<QString, ChildRole> table;
    return table;
}

} // namespace

bool registerChildRole(const char* name, ChildRole role)
{
    roles().insert(QString::fromLatin1(name), role);
    return true;
}

std::optional<int> runChildRoleIfAsked(int argc, char** argv)
{
    if (argc < 3 || std::strcmp(argv[1], "--child-role") != 0)
        return std::nullopt;
    const ChildRole role = roles().value(QString::fromLatin1(argv[2]));
    if (!role) {
        qWarning("no child role %s", argv[2]);
        return 2;
    }
    return role();
}

ChildResult runChild(const char* role, const QProcessEnvironment& environment, const QString& program)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program,
                {QStringLiteral("--child-role"), QString::fromLatin1(role)});
    ChildResult result;
    result.finished = child.waitForFinished(30'000) && child.exitStatus() == QProcess::NormalExit;
    if (!result.finished)
        child.kill();
    result.exitCode = child.exitCode();
    result.output = child.readAllStandardOutput();
    return result;
}

} // namespace kestrov::test
