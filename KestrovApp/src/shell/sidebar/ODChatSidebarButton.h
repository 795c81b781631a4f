#pragma once

#include "design/controls/ODControl.h"
#include "stage/AppSection.h"

namespace kestrov {

// The copilot's compact button beside the product mark: it opens the copilot panel for the section shown, or
// closes it. It only asks; the shell owns the panel and tells the button whether it is open.
class ODChatSidebarButton : public ODControl {
    Q_OBJECT

public:
    static constexpr int side = 26;

    explicit ODChatSidebarButton(QWidget* parent = nullptr);

    // The panel's state and the section shown, which the help text names.
    void setState(bool panelOpen, AppSection section);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kestrov
