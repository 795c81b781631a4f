#pragma once

#include <QWidget>

class QLabel;

namespace kestrov {

class ODSymbolView;

// A one-row empty state: a dim symbol at the leading edge and the italic message taking the rest of the width,
// wrapping when it must; 12 pixels of room above and below.
class CompactEmptyState : public QWidget {
    Q_OBJECT

public:
    CompactEmptyState(const QString& symbol, const QString& message, QWidget* parent = nullptr);

    QString message() const;
    QString symbol() const;

private:
    ODSymbolView* m_symbol;
    QLabel* m_message;
};

} // namespace kestrov
