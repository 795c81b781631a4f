#include "screens/runs/ODRunKeyValueGrid.h"

#include "design/controls/ControlPaint.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/sheet/ElidedLabel.h"
#include "screens/sheet/SheetParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace kestrov {

ODRunKeyValueGrid::ODRunKeyValueGrid(QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(14);
    m_grid->setVerticalSpacing(6);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
}

void ODRunKeyValueGrid::setPairs(const QList<ODRunKeyValue>& pairs)
{
    const auto keys = [](const QList<ODRunKeyValue>& list) {
        QStringList out;
        for (const ODRunKeyValue& pair : list)
            out.append(pair.first);
        return out;
    };
    if (keys(pairs) != keys(m_pairs) || m_rows.isEmpty()) {
        qDeleteAll(m_rows);
        m_rows.clear();
        m_values.clear();
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            QLabel* key = ControlPaint::plainLabel(pairs[i].first, ODFont::mono(10.5), ODColor::textTertiary);
            auto* value = new ElidedLabel(Qt::ElideMiddle, ODFont::mono(10.5), ODColor::textData);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QWidget* line = SheetParts::captionValueLine(key, value);
            auto* row = static_cast<QHBoxLayout*>(line->layout());
            row->setStretch(1, 0);
            row->setStretch(2, 1);
            QWidget* divided = SheetParts::dividedRow(line, 3, true);
            m_grid->addWidget(divided, int(i / 2), int(i % 2), Qt::AlignTop);
            m_rows.append(divided);
            m_values.append(value);
        }
    }
    for (qsizetype i = 0; i < pairs.size(); ++i)
        m_values[i]->setFullText(pairs[i].second);
    m_pairs = pairs;
}

} // namespace kestrov
