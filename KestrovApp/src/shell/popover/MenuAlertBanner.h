#pragma once

#include "design/controls/ODControl.h"
#include "model/KestrovAlert.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kestrov {

// One alert under the popover's header: its severity symbol, its title (as many lines as it needs) and its message
// (at most two lines), on a rounded shape tinted red for a critical alert and orange otherwise. When the alert
// names a public IPv4 address (the message's first, else the title's) the banner says "Triage in live map", shows
// a chevron, and a click anywhere on it hands that address on; otherwise a click does nothing.
class MenuAlertBanner : public ODControl {
    Q_OBJECT

public:
    using Triage = std::function<void(const QString& ip)>;

    static QString triageLabel();

    explicit MenuAlertBanner(Triage onTriage, QWidget* parent = nullptr);

    void setAlert(const KestrovAlert& alert);
    const KestrovAlert& alert() const { return m_alert; }
    // The address a click hands on, if any.
    const std::optional<QString>& triageAddress() const { return m_address; }

    // The message's lines at `width` (at most two, the second cut with an ellipsis).
    QStringList messageLines(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Lines {
        QStringList title;
        QStringList message;
        qreal textWidth = 0;
    };
    Lines lines(qreal width) const;
    void triage();

    Triage m_onTriage;
    KestrovAlert m_alert;
    std::optional<QString> m_address;
};

} // namespace kestrov
