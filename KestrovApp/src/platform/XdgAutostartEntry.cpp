#include "platform/XdgAutostartEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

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

// Whether the entry at `path` hides itself; a file that cannot be read counts as not hidden, as it exists.
bool isHidden(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('['))
            inMainGroup = line == "[Desktop Entry]";
        else if (inMainGroup && line.startsWith("Hidden") && line.mid(6).trimmed().startsWith('='))
            return line.mid(line.indexOf('=') + 1).trimmed() == "true";
    }
    return false;
}

} // namespace

XdgAutostartEntry::XdgAutostartEntry(QString folder, QStringList command)
    : m_folder(std::move(folder))
    , m_command(std::move(command))
{
}

XdgAutostartEntry XdgAutostartEntry::forThisProgram()
{
    return XdgAutostartEntry(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                 + QStringLiteral("/autostart"),
                             {QCoreApplication::applicationFilePath()});
}

QString XdgAutostartEntry::path() const
{
    return QDir(m_folder).filePath(fileName);
}

bool XdgAutostartEntry::isEnabled() const
{
    return QFile::exists(path()) && !isHidden(path());
}

std::expected<void, QString> XdgAutostartEntry::enable()
{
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
