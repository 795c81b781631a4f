#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kestrov::test {

// Runs command lines through a real /bin/sh, the way a remote shell would run them, with the tools
// they call replaced by shell functions that record their arguments. So a test sees the argument
// vector the shell really built, and whether anything else ran.
class ShellProbe {
public:
    struct Call {
        QString program;
        QStringList arguments;
        bool operator==(const Call&) const = default;
    };

    struct Outcome {
        int exitCode = -1;
        QList<Call> calls;
        QString output; // what the command printed besides the recorded calls
        QString error;
    };

    // `home` becomes $HOME of the shell (made inside the probe's folder).
    explicit ShellProbe(const QString& homeName = QStringLiteral("home"));

    bool isValid() const { return m_dir.isValid(); }
    // The probe's folder: the shell's working folder. Nothing but the home folder is in it until a
    // command line makes something.
    QString folder() const { return m_dir.path(); }
    QString home() const { return m_home; }

    // Runs `commandLine` with each of `programs` recorded instead of run. A program named in `answers`
    // then runs that shell text as its body: what it prints is the program's output, and it ends
    // with `return N` for an exit status (its arguments are "$@"). The line reads `input` on its
    // standard input.
    Outcome run(const QString& commandLine,
                const QStringList& programs,
                const QMap<QString, QString>& answers = {},
                const QString& input = {}) const;

    // Names in the probe's folder other than the home folder: what a command line made there.
    QStringList strayFiles() const;

private:
    QTemporaryDir m_dir;
    QString m_home;
};

std::ostream& operator<<(std::ostream& os, const ShellProbe::Call& call);

} // namespace kestrov::test
