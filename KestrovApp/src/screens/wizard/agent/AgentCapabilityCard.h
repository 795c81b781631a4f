#pragma once

#include "screens/wizard/agent/AgentCapabilityDescriptor.h"

#include <QAbstractButton>

class QLabel;

namespace kestrov {

class ODSymbolView;
class ODTintedBox;

// One capability of the agent settings sheet: the whole card toggles it.
class AgentCapabilityCard : public QAbstractButton {
    Q_OBJECT

public:
    explicit AgentCapabilityCard(AgentCapabilityDescriptor descriptor, QWidget* parent = nullptr);

    const AgentCapabilityDescriptor& descriptor() const { return m_descriptor; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The selection mark's symbol name, as drawn.
    QString markSymbol() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void restyle();

    AgentCapabilityDescriptor m_descriptor;
    bool m_selected = false;
    ODTintedBox* m_box;
    ODSymbolView* m_symbol;
    ODSymbolView* m_mark;
};

} // namespace kestrov
