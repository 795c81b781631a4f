#pragma once

#include "design/surfaces/ODCard.h"
#include "screens/inference/ServiceSheetFigures.h"

class QVBoxLayout;

namespace kestrov {

class ElidedLabel;

// How the service is reached: the rows of its kind (its address, host and unit, status field or discovered id) and
// the address it opens, each an upper-cased label in a 92-pixel column beside the value, cut in the middle.
class ODServiceEndpointCard : public ODCard {
    Q_OBJECT

public:
    static constexpr int labelWidth = 92;

    explicit ODServiceEndpointCard(QWidget* parent = nullptr);

    void setService(const Service& service);
    const QList<ODEndpointRow>& rows() const { return m_rows; }
    QList<ElidedLabel*> values() const { return m_values; }

    // One row: the label upper-cased in its column, the value in `tint` on one line.
    static QWidget* endpointRow(const QString& label, const QString& value, const QColor& tint);

private:
    QList<ODEndpointRow> m_rows;
    QVBoxLayout* m_column = nullptr;
    QList<ElidedLabel*> m_values;
};

} // namespace kestrov
