#pragma once

#include "shell/popover/MenuLivePanelMode.h"
#include "shell/popover/MenuPopoverModel.h"

#include <QList>
#include <QWidget>

namespace kestrov {

class MenuIdleCapacitySnapshot;
class MenuLatestNewsPanel;
class MenuLivePanelHeader;
class MenuTabButton;
class MenuUsersSnapshot;

// The tabbed middle of the popover: the selected tab's header, a row of three tabs ("Brief", "Users", "Capacity")
// and a content area 218 high that shows the selected tab's panel on a tinted gradient. Content taller than the
// area is cut at its bottom edge, never scrolled or shrunk. The selected tab is the panel's own: it starts on
// "Brief" and a new model leaves it alone.
class MenuLivePlotPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int contentHeight = 218;

    explicit MenuLivePlotPanel(QWidget* parent = nullptr);

    MenuLivePanelMode selectedMode() const { return m_selected; }
    void setSelectedMode(MenuLivePanelMode mode);

    // The brief's items, the users of the fold and the capacity tiles of the popover's model.
    void setModel(const MenuPopoverModel& model);

    QWidget* contentArea() const { return m_area; }
    // The panel the selected tab shows.
    QWidget* currentContent() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MenuLivePanelMode m_selected = MenuLivePanelMode::telemetry;
    MenuLivePanelHeader* m_header;
    QList<MenuTabButton*> m_tabs;
    QWidget* m_area;
    MenuLatestNewsPanel* m_news;
    MenuUsersSnapshot* m_users;
    MenuIdleCapacitySnapshot* m_capacity;
};

} // namespace kestrov
