#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace kestrov {

// The terminal's small find bar: a text entry and how the search stands. Enter asks for the next match,
// Shift+Enter for the previous one, Escape closes the bar.
class TerminalFindBar : public QWidget {
    Q_OBJECT

public:
    explicit TerminalFindBar(QWidget* parent = nullptr);

    QString needle() const;
    QLineEdit* editor() const { return m_editor; }
    // "no match", or the current match's place among them; empty while there is nothing to find.
    void setStatus(const QString& status);
    QString status() const;

signals:
    void needleChanged(const QString& needle);
    void stepRequested(bool backwards);
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_editor;
    QLabel* m_status;
};

} // namespace kestrov
