#pragma once

#include <QTextEdit>

namespace kestrov {

// The chapter's narrative: plain text the reader can select and copy, set with 7 of extra room between lines, as
// tall as its lines need at the width it is given; it never scrolls.
class ODStoryNarrativeText : public QTextEdit {
    Q_OBJECT

public:
    static constexpr qreal lineSpacing = 7;

    explicit ODStoryNarrativeText(QWidget* parent = nullptr);

    void setNarrative(const QString& text);
    QString narrative() const { return m_text; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
};

} // namespace kestrov
