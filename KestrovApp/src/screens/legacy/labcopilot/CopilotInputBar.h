#pragma once

#include <QWidget>

class QPlainTextEdit;
class QToolButton;

namespace kestrov {

// The question field, one to four lines high, and the send button. Return asks for a submit, Shift+Return breaks
// the line; the field's border is brighter while it has focus.
class CopilotInputBar : public QWidget {
    Q_OBJECT

public:
    explicit CopilotInputBar(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void focusField();
    // Shows the send button for these states.
    void setState(bool canSend, bool streaming);

    QPlainTextEdit* field() const { return m_field; }
    QToolButton* sendButton() const { return m_send; }

signals:
    void textChanged();
    void submitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();

    QPlainTextEdit* m_field;
    QToolButton* m_send;
    QWidget* m_frame;
};

} // namespace kestrov
