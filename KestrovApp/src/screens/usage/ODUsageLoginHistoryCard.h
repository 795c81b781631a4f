#pragma once

#include "design/surfaces/ODCard.h"
#include "model/StudentUsage.h"

class QLabel;
class QVBoxLayout;

namespace kestrov {

class ODEyebrow;
class ODUsageConnectionSourceRow;
class ODUsageTextRow;

// The login count, the last login as the agent wrote it, and one row per sign-in origin.
class ODUsageLoginHistoryCard : public ODCard {
    Q_OBJECT

public:
    explicit ODUsageLoginHistoryCard(QWidget* parent = nullptr);

    void setInput(const StudentUsage& student);
    ODEyebrow* eyebrow() const { return m_eyebrow; }
    ODUsageTextRow* lastLogin() const { return m_lastLogin; }
    const QList<ODUsageConnectionSourceRow*>& rows() const { return m_rows; }
    bool showsNoSources() const;

private:
    ODEyebrow* m_eyebrow;
    ODUsageTextRow* m_lastLogin;
    QLabel* m_noSources;
    QVBoxLayout* m_rowColumn;
    QList<ODUsageConnectionSourceRow*> m_rows;
};

} // namespace kestrov
