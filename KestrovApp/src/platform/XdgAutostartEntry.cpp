#include "platform/XdgAutostartEntry.h"

#include "io/PrivateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>

namespace kestrov {

namespace {

// The characters that make an Exec argument need quotes.
bool isReserved(QChar c)
{
    return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(c);
}

QString quotedArgument(const QString& argument)
{
    QString word = argument;
    word.replace(u'%', QStringLiteral("%%"));
    if (!word.isEmpty() && std::none_of(word.cbegin(), word.cend(), isReserved))
        return word;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : word) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// The escapes of a string value, applied after the quoting: a backslash doubles, control characters are written
// out.
QString asStringValue(const QString& text)
{
    QString value;
    for (const QChar c : text) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

// Whether the entry's main group lets the desktop run it: it does not hide itself and its Exec names something.
bool runsAtLogin(const QByteArray& entry)
{
    bool inMainGroup = false;
    bool hidden = false;
    QByteArray exec;
    for (const QByteArray& raw : entry.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inMainGroup || equals < 0)
            continue;
        const QByteArray key = line.first(equals).trimmed();
        const QByteArray value = line.sliced(equals + 1).trimmed();
        if (key == "Hidden")
            hidden = value == "true";
        else if (key == "Exec")
            exec = value;
    }
    return !hidden && !exec.isEmpty() && exec != "\"\"";
}

// Why `program` cannot be what an entry starts, or nothing when it can.
QString programRefusal(const QString& program)
{
    if (program.isEmpty() || !QDir::isAbsolutePath(program))
        return QStringLiteral("the program to start at login has no absolute path (\"%1\")").arg(program);
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable())
        return QStringLiteral("%1 is no executable file, so the desktop could not start it at login").arg(program);
    return {};
}

// Why this program cannot be started at login, or nothing when it can: its path, as the program reads it, must
// lead back to the very file that runs.
QString runningProgramRefusal(const QString& program)
{
    static const QString unreadable = QStringLiteral(
        "this program's path cannot be written into an autostart entry (is a folder name on it not UTF-8?); "
        "move the program to a folder with a UTF-8 name to start it at login");
    if (program.isEmpty() || program.contains(QChar::ReplacementCharacter))
        return unreadable;
#ifdef Q_OS_LINUX
    struct stat named { };
    struct stat running { };
    if (::stat(QFile::encodeName(program).constData(), &named) != 0 || ::stat("/proc/self/exe", &running) != 0
        || named.st_dev != running.st_dev || named.st_ino != running.st_ino)
        return unreadable;
#endif
    return programRefusal(program);
}

} // namespace

XdgAutostartEntry::XdgAutostartEntry(QString folder, QStringList command)
    : m_folder(std::move(folder))
    , m_command(std::move(command))
{
}

XdgAutostartEntry XdgAutostartEntry::forThisProgram()
{
    const QString program = QCoreApplication::applicationFilePath();
    XdgAutostartEntry entry(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                + QStringLiteral("/autostart"),
                            {program});
    entry.m_refusal = runningProgramRefusal(program);
    return entry;
}

QString XdgAutostartEntry::path() const
{
    return QDir(m_folder).filePath(fileName);
}

bool XdgAutostartEntry::isEnabled() const
{
    const auto entry = PrivateFile::readRegular(path(), entryLimit);
    return entry && runsAtLogin(*entry);
}

std::expected<void, QString> XdgAutostartEntry::enable()
{
    const QString refusal = m_refusal.isEmpty() ? programRefusal(m_command.value(0)) : m_refusal;
    if (!refusal.isEmpty())
        return std::unexpected(refusal);
    if (!QDir().mkpath(m_folder))
        return std::unexpected(QStringLiteral("could not create the folder %1").arg(m_folder));
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly) || file.write(contents(m_command)) < 0 || !file.commit())
        return std::unexpected(QStringLiteral("could not write %1: %2").arg(path(), file.errorString()));
    return {};
}

std::expected<void, QString> XdgAutostartEntry::disable()
{
    QFile file(path());
    if (file.exists() && !file.remove())
        return std::unexpected(QStringLiteral("could not remove %1: %2").arg(path(), file.errorString()));
    return {};
}

QString XdgAutostartEntry::execValue(const QStringList& command)
{
    QStringList words;
    for (const QString& argument : command)
        words.append(quotedArgument(argument));
    return asStringValue(words.join(u' '));
}

QByteArray XdgAutostartEntry::contents(const QStringList& command)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=ORIV Danth\n"
                          "Comment=Watch the lab's GPU servers, alerts and training runs\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execValue(command))
        .toUtf8();
}

} // namespace kestrov
