#pragma once

#include "design/paint/ODValueView.h"
#include "screens/students/cards/StudentCardFigures.h"

namespace kestrov {

// One user of the lab as a row: the status avatar with its dot, the name over what the user is doing, the VRAM,
// CPU and RAM chips that are above 0, the jobs capsule, and the last sign-in over "LAST SEEN". Drawn with the
// older token set; it has no actions.
class StudentRosterCard : public ODValueView<StudentRosterFigures> {
    Q_OBJECT

public:
    explicit StudentRosterCard(StudentRosterFigures figures = {}, QWidget* parent = nullptr);

    // Where the last-seen text is drawn (at most 90 wide) and the text drawn there, at the card's current size.
    QRectF lastSeenBox() const;
    QString shownLastSeen() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
