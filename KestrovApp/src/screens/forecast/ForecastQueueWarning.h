#pragma once

#include "design/surfaces/ODTintedBox.h"

class QLabel;

namespace kestrov {

// Shown while jobs are queued: new launches will wait.
class ForecastQueueWarning : public ODTintedBox {
    Q_OBJECT

public:
    explicit ForecastQueueWarning(QWidget* parent = nullptr);

    void setText(const QString& body);
    QString text() const;

private:
    QLabel* m_body;
};

} // namespace kestrov
