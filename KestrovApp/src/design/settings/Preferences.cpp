#include "design/settings/Preferences.h"

#include "log/Log.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace kestrov {

namespace {

constexpr LogComponent preferencesLog(logPlatform, "Preferences");

// Values read back from the file are texts while freshly set ones keep their type, so "true" and true are
// the same value here.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isValid() != b.isValid())
        return false;
    if (a == b)
        return true;
    const QString textA = a.toString();
    return !textA.isEmpty() && textA == b.toString();
}

// The file holds the user's private data (command lines of their jobs among it): readable by its owner only,
// whatever the umask. Set once the file exists; Qt's atomic rewrites keep a file's mode from then on.
void restrictToOwner(const QString& path)
{
    constexpr QFile::Permissions groupOrOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (QFile::exists(path) && (QFile::permissions(path) & groupOrOthers))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

Preferences::Preferences(const QString& path, QObject* parent)
    : QObject(parent)
    , m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
    if (m_settings->status() == QSettings::FormatError) {
        m_saving = false;
        preferencesLog.warning() << path
                                 << "is damaged: it is left as it is, and changes last only until the program quits";
    }
}

Preferences::~Preferences() = default;

QString Preferences::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/com.orvane.Kestrov.conf");
}

QString Preferences::path() const
{
    return m_settings->fileName();
}

bool Preferences::isSaving() const
{
    return m_saving;
}

bool Preferences::contains(const QString& key) const
{
    if (auto unsaved = m_unsaved.constFind(key); unsaved != m_unsaved.cend())
        return unsaved->has_value();
    return m_settings->contains(key);
}

QVariant Preferences::value(const QString& key, const QVariant& fallback) const
{
    if (auto unsaved = m_unsaved.constFind(key); unsaved != m_unsaved.cend())
        return unsaved->value_or(fallback);
    return m_settings->value(key, fallback);
}

void Preferences::setValue(const QString& key, const QVariant& value)
{
    store(key, value);
}

void Preferences::remove(const QString& key)
{
    store(key, std::nullopt);
}

void Preferences::store(const QString& key, const std::optional<QVariant>& value)
{
    const QVariant before = this->value(key);
    const bool damaged = m_settings->status() == QSettings::FormatError;
    if (damaged) {
        m_unsaved.insert(key, value);
    } else {
        if (value)
            m_settings->setValue(key, *value);
        else
            m_settings->remove(key);
        m_settings->sync();
        m_saving = m_settings->status() == QSettings::NoError;
        restrictToOwner(path());
        if (!m_saving)
            preferencesLog.warning() << "Could not save" << key << "to" << path();
    }
    if (!sameValue(before, value.value_or(QVariant())))
        announce(key);
}

void Preferences::announce(const QString& key)
{
    emit valueChanged(key);
    if (key == QLatin1StringView(PreferenceKey::theme))
        emit themeIDChanged();
    else if (key == QLatin1StringView(PreferenceKey::uiVariant))
        emit uiVariantChanged();
    else if (key == QLatin1StringView(PreferenceKey::reduceMotion))
        emit reduceMotionChanged(reduceMotion());
    else if (key == QLatin1StringView(PreferenceKey::menubarOnlyAtStartup))
        emit menubarOnlyAtStartupChanged(menubarOnlyAtStartup());
}

std::optional<QString> Preferences::themeID() const
{
    const QVariant stored = value(QString::fromLatin1(PreferenceKey::theme));
    if (!stored.isValid())
        return std::nullopt;
    return stored.toString();
}

void Preferences::setThemeID(const QString& id)
{
    setValue(QString::fromLatin1(PreferenceKey::theme), id);
}

std::optional<QString> Preferences::uiVariant() const
{
    const QVariant stored = value(QString::fromLatin1(PreferenceKey::uiVariant));
    if (!stored.isValid())
        return std::nullopt;
    return stored.toString();
}

bool Preferences::reduceMotion() const
{
    return value(QString::fromLatin1(PreferenceKey::reduceMotion), false).toBool();
}

void Preferences::setReduceMotion(bool on)
{
    setValue(QString::fromLatin1(PreferenceKey::reduceMotion), on);
}

bool Preferences::menubarOnlyAtStartup() const
{
    return value(QString::fromLatin1(PreferenceKey::menubarOnlyAtStartup), false).toBool();
}

void Preferences::setMenubarOnlyAtStartup(bool on)
{
    setValue(QString::fromLatin1(PreferenceKey::menubarOnlyAtStartup), on);
}

} // namespace kestrov
