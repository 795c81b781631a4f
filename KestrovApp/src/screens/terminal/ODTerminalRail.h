#pragma once

#include "recipes/TerminalRecipeContext.h"
#include "screens/terminal/ODTerminalRailFigures.h"
#include "time/Clock.h"

#include <QWidget>

class QScrollArea;

namespace kestrov {

class ODTerminalCategoryHeader;
class ODTerminalController;
class ODTerminalRailHeader;
class ODTerminalRecipeRow;

// The 320-pixel column of ready-made commands at the right of the terminal screen: the catalogue by category, each
// recipe filled from the screen's context, with what happened to it in this session's life. A click types the
// recipe into the live session. Category headers stay pinned at the top while their rows scroll beneath them; the
// column scrolls without scroll bars.
class ODTerminalRail : public QWidget {
    Q_OBJECT

public:
    static constexpr int railWidth = 320;

    ODTerminalRail(ODTerminalController& controller, Clock clock = systemClock(), QWidget* parent = nullptr);

    // The values the placeholders take; also brings the ages of the last sends up to date.
    void setRecipeContext(const TerminalRecipeContext& context);
    const TerminalRecipeContext& recipeContext() const { return m_context; }

    const ODTerminalRailFigures& figures() const { return m_figures; }
    ODTerminalRailHeader* header() const { return m_header; }
    QScrollArea* scrollArea() const { return m_scroll; }
    const QList<ODTerminalCategoryHeader*>& categoryHeaders() const { return m_categoryHeaders; }
    // The header drawn over the top of the scrolled list: the category whose rows are at the top.
    ODTerminalCategoryHeader* pinnedHeader() const { return m_pinned; }
    const QList<ODTerminalRecipeRow*>& rows() const { return m_rows; }
    ODTerminalRecipeRow* row(const QString& recipeID) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void pinHeader();

    ODTerminalController& m_controller;
    Clock m_clock;
    TerminalRecipeContext m_context;
    ODTerminalRailFigures m_figures;
    ODTerminalRailHeader* m_header;
    QScrollArea* m_scroll;
    ODTerminalCategoryHeader* m_pinned;
    QList<ODTerminalCategoryHeader*> m_categoryHeaders;
    QList<ODTerminalRecipeRow*> m_rows;
};

} // namespace kestrov
