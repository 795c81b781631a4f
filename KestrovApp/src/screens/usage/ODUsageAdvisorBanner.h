#pragma once

#include "model/UsageSummary.h"

#include <QWidget>

namespace kestrov {

// The agent's own reading of the lab over the summary's days: "ADVISOR READ · 7 DAYS" over the agent's text, shown
// as plain text and wrapped onto as many lines as it needs, on a faint teal-to-purple panel.
class ODUsageAdvisorBanner : public QWidget {
    Q_OBJECT

public:
    explicit ODUsageAdvisorBanner(QWidget* parent = nullptr);

    void setSummary(const UsageSummary& summary);
    QString eyebrow() const { return m_eyebrow; }
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_eyebrow;
    QString m_text;
};

} // namespace kestrov
