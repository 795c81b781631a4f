#pragma once

#include "launcher/RealProcessLauncher.h"
#include "logs/LogLine.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

namespace kestrov {

// The digest of one log: how many lines it holds of each kind, a one-line summary, the likely cause and the lines
// worth a look, in order. Equal only when every field is, the notable lines in the same order.
struct LogInsight {
    int total = 0;
    int errors = 0;
    int warnings = 0;
    int starts = 0;
    int info = 0;
    QString summary;
    QString cause;
    QStringList notables;

    bool operator==(const LogInsight&) const = default;
};

// What an inspector window shows of one log: whether it is being read, its digest and its lines, each announced
// just before it changes, with the launcher its reads run through. It only holds these; reading is the window's.
class LogInspectorModel : public QObject {
    Q_OBJECT

public:
    explicit LogInspectorModel(QObject* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    void setLoading(bool loading);
    const LogInsight& insight() const { return m_insight; }
    void setInsight(const LogInsight& insight);
    const QList<LogLine>& lines() const { return m_lines; }
    void setLines(const QList<LogLine>& lines);

    const RealProcessLauncher& launcher() const { return m_launcher; }

signals:
    // Before any of the three values changes, so an observer can still read the old one.
    void aboutToChange();

private:
    bool m_isLoading = false;
    LogInsight m_insight;
    QList<LogLine> m_lines;
    RealProcessLauncher m_launcher;
};

// A count of a log's digest as a tile: its label above the figure in `color`, on a tint of that colour, as wide as
// it is offered and with its texts at the leading edge.
class InsightChip : public QWidget {
    Q_OBJECT

public:
    InsightChip(const QString& label, int value, const QColor& color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QColor m_color;
};

class WindowCloseDelegate;

// Keeps at most one inspector window per key: asking again for an open key brings its window forward, and a
// window that closes is forgotten with its key. The windows are the controller's; destroying it closes them all.
class LogInspectorWindowController {
public:
    using MakeWindow = std::function<std::unique_ptr<QWidget>()>;

    LogInspectorWindowController();
    ~LogInspectorWindowController();
    LogInspectorWindowController(const LogInspectorWindowController&) = delete;
    LogInspectorWindowController& operator=(const LogInspectorWindowController&) = delete;

    // The key's open window, raised and activated; else the window `make` builds, shown and kept under the key.
    // Null when there is none and `make` builds none.
    QWidget* show(const QString& key, const MakeWindow& make);

    // The window kept under the key, if any.
    QWidget* window(const QString& key) const;

private:
    void forget(const QString& key);

    std::map<QString, std::unique_ptr<QWidget>> m_windows;
    std::map<QString, std::unique_ptr<WindowCloseDelegate>> m_delegates;
};

} // namespace kestrov
