#include "design/controls/ODToggleRow.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/ODSwitch.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrov {

ODToggleRow::ODToggleRow(const QString& title, std::optional<QString> detail, bool isOn, QWidget* parent)
    : QWidget(parent)
    , m_switch(new ODSwitch(isOn, this))
{
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    auto* titleLabel = ControlPaint::plainLabel(title, ODFont::title(12, QFont::Medium), ODColor::textData);
    titleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    if (detail) {
        auto* detailLabel = ControlPaint::plainLabel(*detail, ODFont::title(10, QFont::Medium), ODColor::textDim);
        detailLabel->setWordWrap(true);
        texts->addWidget(detailLabel);
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 9, 0, 9);
    row->addLayout(texts, 1);
    row->addWidget(m_switch, 0, Qt::AlignTop);
    m_switch->setAccessibleName(title);
    if (detail)
        m_switch->setAccessibleDescription(*detail);
    connect(m_switch, &ODSwitch::toggled, this, &ODToggleRow::toggled);
}

bool ODToggleRow::isOn() const
{
    return m_switch->isChecked();
}

void ODToggleRow::setOn(bool on)
{
    m_switch->setChecked(on);
}

void ODToggleRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), ODColor::withOpacity(ODColor::hairline, 0.5));
}

} // namespace kestrov
