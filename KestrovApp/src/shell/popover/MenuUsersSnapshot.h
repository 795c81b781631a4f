#pragma once

#include "insight/FSUserAggregate.h"
#include "shell/popover/MenuPanelView.h"

#include <QList>

namespace kestrov {

// The "Users" tab of the popover's live panel: the first three accounts of the fold (most GPU memory first), one
// row each with the session badge, the name and its session chip, the first command (cut in the middle), and the
// process count over the resident memory; or the empty state while nobody can be attributed. Further accounts are
// not shown and nothing says that there are more.
class MenuUsersSnapshot : public MenuPanelView<QList<FSUserAggregate>> {
    Q_OBJECT

public:
    static constexpr qsizetype shownUsers = 3;
    static constexpr qreal inset = 10;
    static constexpr qreal rowSpacing = 7;

    explicit MenuUsersSnapshot(QWidget* parent = nullptr);

    // The height of one row, from the fonts it shows.
    static qreal rowHeight();
    // The figures column of a row: "<processes> proc" and "<resident memory> GB" with one decimal.
    static QString processText(const FSUserAggregate& user);
    static QString memoryText(const FSUserAggregate& user);

    int heightForWidth(int width) const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
