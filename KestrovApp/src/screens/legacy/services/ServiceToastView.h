#pragma once

#include "screens/legacy/services/ServiceRow.h"

#include <QWidget>

#include <functional>

namespace kestrov {

// The outcome of a service action: a red warning or a green check, the message in up to three selectable lines,
// and a close button that hands the dismissal to the holder.
class ServiceToastView : public QWidget {
    Q_OBJECT

public:
    ServiceToastView(const ServiceToast& toast, std::function<void()> onDismiss, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const bool m_isError;
};

} // namespace kestrov
