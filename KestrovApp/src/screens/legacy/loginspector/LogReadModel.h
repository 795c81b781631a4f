#pragma once

#include "launcher/RealProcessLauncher.h"
#include "logs/LogLine.h"
#include "screens/legacy/loginspector/LogDigest.h"

#include <QList>
#include <QObject>

namespace kestrov {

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

} // namespace kestrov
