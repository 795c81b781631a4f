#pragma once

#include <QHash>
#include <QTextEdit>
#include <QTextOption>

namespace kestrov {

// Outside text shown as written (never as markup), selectable, wrapped in the width it is given and as
// tall as its lines: a word-wrapped label cannot break a long unbroken line, and a bubble must never
// grow wider than the panel for one.
class ODChatTextView : public QTextEdit {
    Q_OBJECT

public:
    struct Style {
        QFont font;
        QColor color;
        QTextOption::WrapMode wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
        // Points added between lines.
        qreal extraLineSpacing = 0;
        bool selectable = true;
    };

    ODChatTextView(const QString& text, const Style& style, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Heights measured so far by width, for the text as it stands: a layout pass asks for a few widths.
    mutable QHash<int, int> m_heights;
};

} // namespace kestrov
