#pragma once

#include "design/motion/AnimatedValue.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace kestrov {

// Fades the widgets of a laid-out list as the list changes: a widget that joins fades in, one that leaves fades out
// where it last stood, and one rebuilt at a new place glides there from the old one. A widget that is deleted
// leaves a picture of itself, taken just before, on a layer over the list; the owner goes on laying out and
// deleting its widgets as before. A widget may also rise into its place as it joins, and sink as it leaves; a
// list whose widgets come and go at its top edge has them come down from a height of their own above their place
// as they fade in, and rise by their height as they fade out. While the motion does not animate, the design's
// reduced motion is on (unless the list keeps moving), or the list is not on screen, nothing moves.
class WidgetFades : public QObject {
    Q_OBJECT

public:
    // `list` is the widget the list's widgets are children of.
    explicit WidgetFades(QWidget* list);

    void setMotion(const Motion& motion) { m_motion = motion; }
    void setMovesFromTop(bool moves) { m_movesFromTop = moves; }
    // Whether its motion runs whatever the motion preference says, for a screen that moves regardless.
    void setKeepsMoving(bool keeps) { m_keepsMoving = keeps; }
    bool animates() const;

    // Leaves a picture of `widget` fading out where it stands (rising as it fades in a list that moves from the top);
    // call it before the widget is deleted.
    void leave(QWidget* widget);
    // Fades `widget`, just added to the list, in from nothing.
    void enter(QWidget* widget);
    // Moves a picture of `from` (about to be deleted) to wherever `to` stands, and shows `to` when it arrives.
    void glide(QWidget* from, QWidget* to);
    // Fades `widget`, just added to the list, in while it rises into its place from its own height below it. It is
    // drawn meanwhile as `picture`, taken of it before it joined the list at the size it will have there: a picture
    // of a widget already on screen first sends its whole window pending events, which in a long list costs more
    // than the rest of the entrance.
    void rise(QWidget* widget, const QPixmap& picture);
    // As leave(), the picture also sinking by its own height as it fades.
    void sink(QWidget* widget);
    // Slides `widget`, which stays in the list, from `from` (its place before the list changed, in the list's
    // coordinates) to wherever the list's layout puts it. Nothing moves for a widget still coming in.
    void slide(QWidget* widget, QPoint from);

    // The pictures still drawn at `now` (leaving, gliding or rising).
    qsizetype picturesShown(qint64 now) const;
    // How present `widget` is at `now` while it fades in: 0 to 1; 1 for any other widget.
    double presence(const QWidget* widget, qint64 now) const;
    // How far above its place `widget` is drawn at `now` while it comes in from the top; 0 for any other widget.
    double raisedBy(const QWidget* widget, qint64 now) const;
    // How far below its place `widget` is drawn at `now` while it rises; 0 for any other widget.
    qreal drop(const QWidget* widget, qint64 now) const;
    // How far from its place `widget` is drawn at `now` while it slides; none for any other widget.
    QPointF slidOffset(const QWidget* widget, qint64 now) const;

private:
    enum class Path { fade, glide, rise, sink, lift };
    struct Picture {
        QPixmap pixmap;
        QRect from;
        QPointer<QWidget> to; // the widget it glides or rises to; none while it leaves
        AnimatedValue progress; // 0 to 1
        Path path = Path::fade;
    };
    struct Entry {
        QPointer<QWidget> widget;
        AnimatedValue presence;
        bool drops = false; // whether it comes down from its own height above its place
        std::optional<QPoint> slidFrom; // where it slides from while it stays in the list
    };
    class Layer;
    class Entrance;
    class Slide;

    void depart(QWidget* widget, Path path);
    void hideUntilArrived(QWidget* widget);
    void follow();
    void tick();
    QRect placeOf(const QWidget* widget) const;

    QWidget* m_list;
    Layer* m_layer;
    Motion m_motion;
    bool m_movesFromTop = false;
    bool m_keepsMoving = false;
    QList<std::shared_ptr<Picture>> m_pictures;
    QList<Entry> m_entries;

    friend class Layer;
};

} // namespace kestrov
