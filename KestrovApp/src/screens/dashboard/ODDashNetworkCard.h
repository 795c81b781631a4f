#pragma once

#include "screens/dashboard/ODDashPanel.h"
#include "stage/AppSection.h"
#include "stage/ODStageContext.h"

#include <functional>

namespace kestrov {

class LineLimitedText;
class ODButton;
class ODDashNetStat;

// The lab's exposure at a glance: open sockets, sockets scored as threats, failed SSH sign-ins, a sentence that
// explains them, and the way to the network map.
class ODDashNetworkCard : public ODDashPanel {
    Q_OBJECT

public:
    // Between the lines of the insight sentence, beyond the font's own spacing.
    static constexpr qreal sentenceLineSpacing = 3;

    explicit ODDashNetworkCard(std::function<void(AppSection)> navigate, QWidget* parent = nullptr);

    void setContext(const ODStageContext& context);

    QList<ODDashNetStat*> stats() const { return m_stats; }
    LineLimitedText* sentence() const { return m_sentence; }
    ODButton* mapLink() const { return m_link; }

private:
    QList<ODDashNetStat*> m_stats;
    LineLimitedText* m_sentence;
    ODButton* m_link;
};

} // namespace kestrov
