#pragma once

#include <QWidget>

class QLabel;

namespace kestrov {

// One line of the sheet's review: a label in a column of its own, then the value. The column is 112 pixels, or the
// widest label's width where the desktop's font sets them wider, so the values of every row line up.
class AgentWizardReviewRow : public QWidget {
    Q_OBJECT

public:
    explicit AgentWizardReviewRow(const QString& label, const QStringList& allLabels, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString value() const;

private:
    QLabel* m_value;
};

} // namespace kestrov
