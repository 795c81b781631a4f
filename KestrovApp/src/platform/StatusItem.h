#pragma once

#include <QObject>
#include <QRect>
#include <QSystemTrayIcon>

#include <optional>

namespace kestrov {

// The program's item in the desktop's tray (a StatusNotifierItem where the desktop has a watcher, else the older
// X tray): a green gauge, with the title " ORIV" and "ORIV Danth — click to open the live menu" as its tool tip,
// since a tray shows no text beside its icons. Both mouse buttons ask for the popover; there is no context menu.
class StatusItem : public QObject {
    Q_OBJECT

public:
    static inline const QString title = QStringLiteral(" ORIV");
    static inline const QString helpText = QStringLiteral("ORIV Danth — click to open the live menu");

    explicit StatusItem(QObject* parent = nullptr);

    void show() { m_tray.show(); }
    bool isVisible() const { return m_tray.isVisible(); }
    // The tool tip as the desktop gets it: the title on the first line, the help text under it.
    QString toolTip() const { return m_tray.toolTip(); }

signals:
    // The user clicked the item; the icon's place on screen when the desktop tells it.
    void toggleRequested(const std::optional<QRect>& iconGeometry);

private:
    void activate(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon m_tray;
};

} // namespace kestrov
