#pragma once

#include "design/components/ODLogTail.h"
#include "design/surfaces/ODSurface.h"

#include <optional>

class QLabel;

namespace kestrov {

class LineLimitedText;
class WidgetFades;

// The tails of all the service's logs on a well: the caption counting the sources, then in a box 340 pixels tall
// the lines, newest first (scrolling), or the note (in red) or "No log output yet"; under the lines, in amber, the
// note on the sources that gave none. The lines and the text in their place fade into each other.
class ODServiceLogPaneCard : public ODSurface {
    Q_OBJECT

public:
    static constexpr int contentHeight = 340;

    explicit ODServiceLogPaneCard(QWidget* parent = nullptr);

    void setLogs(const QList<ODLogLine>& lines, const std::optional<QString>& note, qsizetype fileCount);
    void setMotion(const Motion& motion);

    QLabel* header() const { return m_header; }
    ODLogTail* tail() const { return m_tail; }
    QLabel* message() const { return m_message; }
    LineLimitedText* sourcesNote() const { return m_sourcesNote; }
    bool showsLines() const;

private:
    QLabel* m_header = nullptr;
    ODLogTail* m_tail = nullptr;
    QLabel* m_message = nullptr;
    LineLimitedText* m_sourcesNote = nullptr;
    WidgetFades* m_fades = nullptr;
};

} // namespace kestrov
