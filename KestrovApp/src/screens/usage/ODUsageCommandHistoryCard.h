#pragma once

#include "design/surfaces/ODCard.h"
#include "model/StudentUsage.h"

namespace kestrov {

class ODEyebrow;
class ODLogTail;

// The commands running now ("live") over the ones run before ("past"), in a box 200 high that does not scroll.
class ODUsageCommandHistoryCard : public ODCard {
    Q_OBJECT

public:
    explicit ODUsageCommandHistoryCard(QWidget* parent = nullptr);

    void setInput(const StudentUsage& student);
    ODEyebrow* eyebrow() const { return m_eyebrow; }
    ODLogTail* tail() const { return m_tail; }
    bool showsEmptyNote() const;

private:
    ODEyebrow* m_eyebrow;
    ODLogTail* m_tail;
    QWidget* m_empty;
};

} // namespace kestrov
