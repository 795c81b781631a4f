#pragma once

#include "design/paint/ODValueView.h"

#include <QString>

namespace kestrov {

// The base of the popover's painted lists and grids: as wide as it is given, as tall as its value needs at that
// width (heightForWidth), drawn from one value.
template <class Value>
class MenuPanelView : public ODValueView<Value> {
public:
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override { return {naturalWidth, this->heightForWidth(naturalWidth)}; }

protected:
    static constexpr int naturalWidth = 300;

    MenuPanelView(const QString& name, QWidget* parent)
        : ODValueView<Value>(Value(), parent)
    {
        this->setObjectName(name);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        this->setSizePolicy(policy);
    }
};

} // namespace kestrov
