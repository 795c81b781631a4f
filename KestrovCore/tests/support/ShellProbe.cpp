#include "support/ShellProbe.h"

#include "text/ShellQuote.h"

#include <QDir>
#include <QProcess>

#include <ostream>

namespace kestrov::test {

ShellProbe::ShellProbe(const QString& homeName)
{
    m_home = m_dir.filePath(homeName);
    QDir().mkpath(m_home);
}

ShellProbe::Outcome ShellProbe::run(const QString& commandLine,
                                    const QStringList& programs,
                                    const QMap<QString, QString>& answers,
                                    const QString& input) const
{
    // Recorded calls go to descriptor 3, so they never mix with what the line prints. Each call:
    // program and arguments, each followed by \001, then \002.
    const QString recordFile = m_dir.filePath(QStringLiteral(".calls"));
    QString script = QStringLiteral("exec 3>") + kestrov::ShellQuote::quoted(recordFile) + u'\n';
    for (const QString& program : programs) {
        // One write per call, so that calls from both sides of a pipe do not mix.
        script += program + QStringLiteral("() { r=$(printf '%s\\001' ") + program
            + QStringLiteral(" \"$@\"; printf x); printf '%s\\002' \"${r%x}\" >&3;\n") + answers.value(program)
            + QStringLiteral("\n}\n");
    }
    script += commandLine;

    QProcess sh;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home);
    sh.setProcessEnvironment(env);
    sh.setWorkingDirectory(m_dir.path());
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    sh.write(input.toUtf8());
    sh.closeWriteChannel();
    Outcome outcome;
    if (!sh.waitForFinished(30000)) {
        sh.kill();
        sh.waitForFinished();
        return outcome;
    }
    outcome.exitCode = sh.exitStatus() == QProcess::NormalExit ? sh.exitCode() : -1;
    outcome.output = QString::fromUtf8(sh.readAllStandardOutput());
    outcome.error = QString::fromUtf8(sh.readAllStandardError());

    QFile file(recordFile);
    if (file.open(QIODevice::ReadOnly)) {
        const QString records = QString::fromUtf8(file.readAll());
        for (const QString& record : records.split(u'\002', Qt::SkipEmptyParts)) {
            QStringList parts = record.split(u'\001');
            parts.removeLast(); // after the last \001
            if (parts.isEmpty())
                continue;
            outcome.calls.append({parts.takeFirst(), parts});
        }
    }
    QFile::remove(recordFile);
    return outcome;
}

QStringList ShellProbe::strayFiles() const
{
    QStringList names
        = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(QDir(m_home).dirName());
    names.removeAll(QStringLiteral(".calls"));
    return names;
}

std::ostream& operator<<(std::ostream& os, const ShellProbe::Call& call)
{
    os << call.program.toStdString();
    for (const QString& argument : call.arguments)
        os << " [" << argument.toStdString() << ']';
    return os;
}

} // namespace kestrov::test
