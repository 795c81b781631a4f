#pragma once

#include "stage/AppSection.h"
#include "stage/ODStageContext.h"

#include <QHash>
#include <QWidget>

namespace kestrov {

class ODChip;

// The main window's left column: one row per offered section, the chosen one lit, and the copilot's button.
// Picking a row asks the shell for its section; the shell answers with setSection().
class ODSidebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int sidebarWidth = 214;

    explicit ODSidebar(QWidget* parent = nullptr);

    void setSection(AppSection section);
    void setStageContext(const ODStageContext& context);

signals:
    void sectionPicked(kestrov::AppSection section);
    void copilotToggled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHash<AppSection, ODChip*> m_rows;
};

} // namespace kestrov
