#pragma once

#include "design/surfaces/ODSurface.h"
#include "screens/inference/InferencePageFigures.h"

class QLabel;

namespace kestrov {

class ODLoadingBar;
class ODLogTail;
class WidgetFades;

// The tail of the local gateway's log on a well: the caption with the log's label, "loading…" and a teal bar while
// a read is under way, then in a box 240 pixels tall the read's error, the lines newest first (scrolling), or a
// placeholder. One of these gives way to another by fading, and lines come and go as their number changes.
class ODGatewayLogCard : public ODSurface {
    Q_OBJECT

public:
    static constexpr int contentHeight = 240;
    static constexpr double changeSeconds = 0.25;

    explicit ODGatewayLogCard(QWidget* parent = nullptr);

    void setFigures(const ODGatewayLogFigures& figures);
    const ODGatewayLogFigures& figures() const { return m_figures; }

    QLabel* header() const { return m_header; }
    QLabel* message() const { return m_message; }
    ODLogTail* tail() const { return m_tail; }
    bool showsLoading() const;
    const WidgetFades& contentFades() const { return *m_fades; }

private:
    ODGatewayLogFigures m_figures;
    bool m_set = false;
    QLabel* m_header = nullptr;
    QLabel* m_loadingText = nullptr;
    ODLoadingBar* m_bar = nullptr;
    QLabel* m_message = nullptr;
    ODLogTail* m_tail = nullptr;
    WidgetFades* m_fades = nullptr;
};

} // namespace kestrov
