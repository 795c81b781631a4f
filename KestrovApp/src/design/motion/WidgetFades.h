#pragma once

#include "design/motion/AnimatedValue.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace kestrov {

// Fades the widgets of a laid-out list as the list changes: a widget that joins fades in, one that leaves fades out
// where it last stood, and one rebuilt at a new place glides there from the old one. A widget that is deleted
// leaves a picture of itself, taken just before, on a layer over the list; the owner goes on laying out and
// deleting its widgets as before. While the motion does not animate, or the list is not on screen, nothing moves.
// A list whose widgets come and go at its top edge also moves them: one that joins comes down from a height of its
// own above its place as it fades in, and one that leaves rises by its height as it fades out.
class WidgetFades : public QObject {
    Q_OBJECT

public:
    // `list` is the widget the list's widgets are children of.
    explicit WidgetFades(QWidget* list);

    void setMotion(const Motion& motion) { m_motion = motion; }
    void setMovesFromTop(bool moves) { m_movesFromTop = moves; }
    bool animates() const;

    // Leaves a picture of `widget` fading out where it stands; call it before the widget is deleted.
    void leave(QWidget* widget);
    // Fades `widget`, just added to the list, in from nothing.
    void enter(QWidget* widget);
    // Moves a picture of `from` (about to be deleted) to wherever `to` stands, and shows `to` when it arrives.
    void glide(QWidget* from, QWidget* to);

    // The pictures still drawn at `now` (leaving or gliding).
    qsizetype picturesShown(qint64 now) const;
    // How present `widget` is at `now` while it fades in: 0 to 1; 1 for any other widget.
    double presence(const QWidget* widget, qint64 now) const;
    // How far above its place `widget` is drawn at `now` while it comes in from the top; 0 for any other widget.
    double rise(const QWidget* widget, qint64 now) const;

private:
    struct Picture {
        QPixmap pixmap;
        QRect from;
        QPointer<QWidget> to; // the widget it glides to; none while it fades out in place
        AnimatedValue progress; // 0 to 1
        double rise = 0; // how far it rises while it fades out
    };
    struct Entry {
        QPointer<QWidget> widget;
        AnimatedValue presence;
        bool drops = false; // whether it comes down from its own height above its place
    };
    class Layer;
    class Entrance;

    void follow();
    void tick();
    QRect placeOf(const QWidget* widget) const;

    QWidget* m_list;
    Layer* m_layer;
    Motion m_motion;
    bool m_movesFromTop = false;
    QList<std::shared_ptr<Picture>> m_pictures;
    QList<Entry> m_entries;

    friend class Layer;
};

} // namespace kestrov
