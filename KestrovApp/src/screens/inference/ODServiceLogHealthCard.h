#pragma once

#include "design/motion/Motion.h"
#include "design/surfaces/ODCard.h"

class QLabel;

namespace kestrov {

class ODKPIRow;

// A health figure read from the sampled log lines: the availability proxy (100 % less the share of error lines),
// the error rate, the warning lines and the lines sampled, with the sentence saying what the proxy is; a hint until
// a line has been sampled.
class ODServiceLogHealthCard : public ODCard {
    Q_OBJECT

public:
    explicit ODServiceLogHealthCard(QWidget* parent = nullptr);

    void setCounts(qint64 total, qint64 errors, qint64 warns);
    // How the bars move to new shares.
    void setMotion(const Motion& motion);

    bool showsHint() const;
    QLabel* hint() const { return m_hint; }
    ODKPIRow* tiles() const { return m_tiles; }
    QLabel* sentence() const { return m_sentence; }

private:
    QLabel* m_hint = nullptr;
    QWidget* m_figures = nullptr;
    ODKPIRow* m_tiles = nullptr;
    QLabel* m_sentence = nullptr;
};

} // namespace kestrov
