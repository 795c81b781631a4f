#pragma once

#include "design/surfaces/ODSurface.h"

#include <QString>

namespace kestrov {

class LineLimitedText;
struct OrivTheme;

// The older titled card around a section's content: an accent bar, the title in capitals over a subtitle of at
// most two lines, a "LIVE" chip, then the content, on a layered card with a hairline border, a corner bracket and
// a drop shadow. Drawn with the older token set. With `equalizeHeight` it takes the full height offered and keeps
// its content at the top, so that cards side by side line up; without, it is as tall as its content.
class SectionPanel : public ODSurface {
    Q_OBJECT

public:
    SectionPanel(const QString& title,
                 const QString& subtitle,
                 bool equalizeHeight,
                 QWidget* content,
                 QWidget* parent = nullptr);

    QString title() const { return m_title; }
    // Shows another subtitle under the title.
    void setSubtitle(const QString& subtitle);
    QString subtitle() const;
    bool equalizesHeight() const { return fills(); }
    // The size of the "LIVE" chip at the top right of the content area.
    static QSizeF liveChipSize();

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    QWidget* makeBody(const QString& subtitle, bool equalizeHeight, QWidget* content);
    void paintHeaderMarks(QPainter& painter, const QRectF& inner) const;

    const OrivTheme& m_theme;
    QString m_title;
    LineLimitedText* m_subtitle = nullptr;
};

} // namespace kestrov
