#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include <functional>

namespace kestrov {

class ODButton;

// The composer's text field: one to four lines tall, then it scrolls. Return submits the draft, except
// while an input method is composing, where Return belongs to the composition; Ctrl+Return presses Send.
class ODChatComposerField : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int maxLines = 4;

    explicit ODChatComposerField(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void submitted();
    void sendPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    int linesShown() const;
    bool m_composing = false;
};

// The composer below the transcript: the field on its well, Send, and the footnote. It sends through the
// panel's callback, which empties the draft whenever it accepts a submit.
class ODChatComposer : public QWidget {
    Q_OBJECT

public:
    using Submit = std::function<void(const QString& text)>;

    explicit ODChatComposer(Submit submit, QWidget* parent = nullptr);

    ODChatComposerField* field() const { return m_field; }
    ODButton* sendButton() const { return m_send; }
    QString draft() const;
    void clearDraft();
    void setPlaceholder(const QString& text);
    void setThinking(bool thinking);
    bool isThinking() const { return m_thinking; }
    bool canSend() const;
    // The opacity Send is drawn at: 1 when it can send, else 0.5.
    qreal sendOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void submit();
    void followDraft();

    Submit m_submit;
    ODChatComposerField* m_field;
    ODButton* m_send;
    bool m_thinking = false;
};

} // namespace kestrov
