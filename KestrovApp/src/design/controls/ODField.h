#pragma once

#include <QColor>
#include <QWidget>

class QLineEdit;

namespace kestrov {

// The labelled text entry: an upper-case caption above a dark rounded box. The box's border is red while the
// owner marks the input invalid, faint teal while the pointer is over the box, else a hairline; it does not
// change while typing. Every keystroke is emitted as textEdited(); the field never validates. A secure field
// masks its text, keeps it out of copy, input-method prediction and the accessible value, and nothing of it is
// ever logged.
class ODField : public QWidget {
    Q_OBJECT

public:
    struct Border {
        QColor color;
        qreal width = 1;
        bool operator==(const Border&) const = default;
    };

    ODField(const QString& label,
            const QString& placeholder,
            bool secure = false,
            bool monospaced = false,
            QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    bool isInvalid() const { return m_invalid; }
    void setInvalid(bool invalid);
    bool isHovering() const { return m_hovering; }
    // The border the box shows now.
    Border border() const { return border(m_invalid, m_hovering); }
    // The first matching rule: invalid, hovered, plain.
    static Border border(bool invalid, bool hovering);

    QLineEdit* editor() const { return m_editor; }
    QWidget* box() const { return m_box; }

signals:
    void textEdited(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHovering(bool hovering);

    QWidget* m_box;
    QLineEdit* m_editor;
    bool m_invalid = false;
    bool m_hovering = false;
};

} // namespace kestrov
