#include "LabEnvironment.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <unistd.h>

namespace kestrov::test {

namespace {

// Undoes the single-quoting of testlab/up ('...' with '\'' for a quote), or takes a bare word as is.
QString unquote(const QString& raw)
{
    QString out;
    bool inQuotes = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'\'') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && c == u'\\' && i + 1 < raw.size()) {
            out += raw[++i];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

LabEnvironment LabEnvironment::parse(const QByteArray& exportLines)
{
    static const QRegularExpression line(QStringLiteral("^export ([A-Za-z_][A-Za-z0-9_]*)=(.*)$"));
    LabEnvironment env;
    for (const QByteArray& raw : exportLines.split('\n')) {
        const auto match = line.match(QString::fromUtf8(raw).trimmed());
        if (match.hasMatch())
            env.m_values.insert(match.captured(1), unquote(match.captured(2)));
    }
    return env;
}

QString LabEnvironment::defaultLabDir()
{
    const QString fromEnv = qEnvironmentVariable("KESTROV_LAB_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStringLiteral("/tmp/kestrov-lab-%1").arg(::getuid());
}

const LabEnvironment& LabEnvironment::current()
{
    static const LabEnvironment lab = [] {
        LabEnvironment env;
        QFile file(defaultLabDir() + QStringLiteral("/env"));
        if (file.open(QIODevice::ReadOnly))
            env = parse(file.readAll());
        const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
        for (const QString& key : process.keys()) {
            if (key.startsWith(QStringLiteral("KESTROV_LAB_")))
                env.m_values.insert(key, process.value(key));
        }
        return env;
    }();
    return lab;
}

std::optional<QString> LabEnvironment::value(const QString& name) const
{
    const auto it = m_values.constFind(name);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

QString LabEnvironment::valueOr(const QString& name, const QString& fallback) const
{
    return value(name).value_or(fallback);
}

} // namespace kestrov::test
