#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace kestrov {

// The user's preference keys, as the rest of the system names them.
namespace PreferenceKey {
// Design system.
inline constexpr char theme[] = "orivdanth.theme";
inline constexpr char uiVariant[] = "ui.variant";
inline constexpr char reduceMotion[] = "reduceMotion";
// Shell.
inline constexpr char menubarOnlyAtStartup[] = "orivdanth.menubarOnlyAtStartup";
// Store.
inline constexpr char telemetryMode[] = "kestrov.telemetryMode";
inline constexpr char userRunPassports[] = "kestrov.userRunPassports";
inline constexpr char userNotificationRules[] = "kestrov.userNotificationRules";
inline constexpr char labStoryThresholdBytes[] = "labstory.thresholdBytes";
inline constexpr char labStoryMinCooldown[] = "labstory.minCooldown";
// Lab mail.
inline constexpr char emailRecipients[] = "labdanth.email.recipients";
inline constexpr char emailNotifyToken[] = "labdanth.email.notifyToken";
inline constexpr char emailAgentPort[] = "labdanth.email.agentPort";
inline constexpr char emailMuteKinds[] = "labdanth.email.muteKinds";
inline constexpr char emailMuteRunIDs[] = "labdanth.email.muteRunIDs";
// Copilot.
inline constexpr char copilotModel[] = "copilotModel";
// Controls page.
inline constexpr char thresholdGPUTempC[] = "velmarDanth.threshold.gpuTempC";
inline constexpr char thresholdUtilFloorPercent[] = "velmarDanth.threshold.utilFloorPercent";
inline constexpr char thresholdVRAMCeilingPercent[] = "velmarDanth.threshold.vramCeilingPercent";
} // namespace PreferenceKey

// The user's preferences over one settings file, with a change signal for every key. One object serves the whole
// program and is handed to whoever needs it; two objects over the same file would not hear each other's changes.
// Every change is written through at once. A file Qt reports as damaged is never written: changes are then kept
// for this session only, and the log says so once. Main thread only.
class Preferences : public QObject {
    Q_OBJECT

public:
    // Over the INI file at `path` (created on the first change).
    explicit Preferences(const QString& path, QObject* parent = nullptr);
    ~Preferences() override;

    // The program's own file: "com.orvane.Kestrov.conf" in the user's configuration folder ($XDG_CONFIG_HOME).
    static QString standardPath();

    QString path() const;
    // False when the file is damaged or the last write failed: changes then live only in this session.
    bool isSaving() const;

    bool contains(const QString& key) const;
    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    // Stores the value and, when it differs from the one stored before, emits valueChanged and the key's own
    // signal.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Typed access to the keys of the design system and the shell.
    std::optional<QString> themeID() const;
    void setThemeID(const QString& id);
    std::optional<QString> uiVariant() const;
    bool reduceMotion() const;
    void setReduceMotion(bool on);
    bool menubarOnlyAtStartup() const;
    void setMenubarOnlyAtStartup(bool on);

signals:
    void valueChanged(const QString& key);
    void themeIDChanged();
    void uiVariantChanged();
    void reduceMotionChanged(bool on);
    void menubarOnlyAtStartupChanged(bool on);

private:
    void store(const QString& key, const std::optional<QVariant>& value);
    void announce(const QString& key);

    std::unique_ptr<QSettings> m_settings;
    // Changes that could not be written, read in preference to the file.
    QHash<QString, std::optional<QVariant>> m_unsaved;
    bool m_saving = true;
};

} // namespace kestrov
