#pragma once

#include "design/paint/ODValueView.h"
#include "screens/dashboard/KPIBreakdowns.h"

namespace kestrov {

// How a breakdown's rows are set: the score's terms, runs, GPUs or alerts each have their own faces.
enum class ODDashBreakdownStyle { terms, runs, gpus, alerts };

struct ODDashBreakdownListValue {
    ODDashBreakdownStyle style = ODDashBreakdownStyle::terms;
    KPIBreakdowns::Section section;
    bool operator==(const ODDashBreakdownListValue&) const = default;
};

// The rows of one breakdown, painted in one picture: each row over a hairline, every row shown (the sheet
// scrolls), or the section's empty text centred when it has none.
class ODDashBreakdownList : public ODValueView<ODDashBreakdownListValue> {
    Q_OBJECT

public:
    using Value = ODDashBreakdownListValue;

    explicit ODDashBreakdownList(Value value = {}, QWidget* parent = nullptr);

    // The height of one row and the gap between rows of a style.
    static qreal rowHeight(ODDashBreakdownStyle style);
    static qreal rowGap(ODDashBreakdownStyle style);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    int contentHeight() const;
    void paintRow(QPainter& painter, const QRectF& box, const KPIBreakdowns::Row& row) const;
};

} // namespace kestrov
