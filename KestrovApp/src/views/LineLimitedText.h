#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPainter;

namespace kestrov {

// Plain text wrapped at word boundaries to the width it is given and cut after `maximumLines` lines, the last
// one ending in an ellipsis when text remains. It is as tall as the lines it shows.
class LineLimitedText : public QWidget {
    Q_OBJECT

public:
    LineLimitedText(const QFont& font, const QColor& color, int maximumLines, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    // Text that needs more lines loses its middle rather than its end ("first pa…of it"), so both ends stay.
    void setElidesInTheMiddle(bool middle);
    // Lines sit at the left (by default) or at the right of the width.
    void setLineAlignment(Qt::Alignment alignment);
    // Pixels added between two lines, beyond the font's own line spacing.
    void setExtraLineSpacing(qreal pixels);
    qreal extraLineSpacing() const { return m_extraLineSpacing; }

    // The lines shown at `width`.
    QStringList lines(qreal width) const;
    // `text` in `font` wrapped to `width`, at most `maximumLines` lines, the last cut with an ellipsis.
    static QStringList wrap(const QString& text, const QFont& font, qreal width, int maximumLines);
    // `text` wrapped to `width` in at most `maximumLines` lines; when it needs more, as much of its start and end as
    // fits around an ellipsis.
    static QStringList wrapMiddle(const QString& text, const QFont& font, qreal width, int maximumLines);
    // The height of `lineCount` lines in `font` with `extra` pixels between each two.
    static qreal linesHeight(qsizetype lineCount, const QFont& font, qreal extra);
    // Draws `lines` from `topLeft` down, `extra` pixels apart beyond the font's line spacing.
    static void draw(QPainter& painter,
                     const QPointF& topLeft,
                     const QStringList& lines,
                     const QFont& font,
                     const QColor& color,
                     qreal extra);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    QColor m_color;
    int m_maximumLines;
    qreal m_extraLineSpacing = 0;
    bool m_middle = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QString m_text;
};

} // namespace kestrov
