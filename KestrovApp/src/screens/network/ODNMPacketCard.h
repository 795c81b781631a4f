#pragma once

#include <QWidget>

namespace kestrov {

class LineLimitedText;

// The explanation of a socket or a sign-in source: "PACKET ANALYSIS" with the address range on the right over the
// reasoning, wrapped whole with 7.2 between its lines, on a faint teal-to-purple gradient within a thin outline of
// radius 12. The range never widens the card: it is cut at its end instead.
class ODNMPacketCard : public QWidget {
    Q_OBJECT

public:
    ODNMPacketCard(const QString& range, const QString& reasoning, QWidget* parent = nullptr);

    // New texts in place (a pass that changed the analysis).
    void setTexts(const QString& range, const QString& reasoning);

    const QString& range() const { return m_range; }
    QString reasoning() const;
    LineLimitedText* reasoningText() const { return m_reasoning; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_range;
    LineLimitedText* m_reasoning = nullptr;
};

} // namespace kestrov
