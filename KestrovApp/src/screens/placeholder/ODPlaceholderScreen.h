#pragma once

#include "stage/ODScreen.h"

namespace kestrov {

class ODScreenHeading;

// Stands in for a section whose screen is not built yet: the section's title and a card saying so, with the time
// of the snapshot it was last handed, so the stage's updates can be seen arriving.
class ODPlaceholderScreen : public ODScreen {
    Q_OBJECT

public:
    ODPlaceholderScreen(AppSection section, bool fillsStage, QWidget* parent = nullptr);

    void setStageContext(const ODStageContext& context) override;

private:
    AppSection m_section;
    ODScreenHeading* m_heading;
};

} // namespace kestrov
