#pragma once

#include <QWidget>

class QLabel;

namespace kestrov {

// The explanation of a socket or a sign-in source: "PACKET ANALYSIS" with the address range on the right over the
// reasoning, wrapped whole, on a faint teal-to-purple gradient within a thin outline of radius 12. The range never
// widens the card: it is cut at its end instead.
class ODNMPacketCard : public QWidget {
    Q_OBJECT

public:
    ODNMPacketCard(const QString& range, const QString& reasoning, QWidget* parent = nullptr);

    const QString& range() const { return m_range; }
    QString reasoning() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_range;
    QLabel* m_reasoning = nullptr;
};

} // namespace kestrov
