#pragma once

#include "design/surfaces/ODTintedBox.h"

class QVBoxLayout;

namespace kestrov {

// One titled section of the agent settings sheet; the caller fills `content()`.
class AgentWizardPanel : public ODTintedBox {
    Q_OBJECT

public:
    AgentWizardPanel(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QVBoxLayout* content() const { return m_content; }

private:
    QVBoxLayout* m_content;
};

} // namespace kestrov
