#include "design/controls/ODSegments.h"

#include "design/controls/ControlPaint.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace kestrov {

namespace {

QFont segmentFont()
{
    return ODFont::mono(11);
}

} // namespace

ODSegments::ODSegments(QList<ODSegmentOption> options, QVariant selection, QColor tint, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_tint(std::move(tint))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (const ODSegmentOption& option : std::as_const(m_options)) {
        auto* segment = new ODSegmentButton(option.label, m_tint, this);
        row->addWidget(segment, 1);
        m_segments.append(segment);
        connect(segment, &QAbstractButton::clicked, this, [this, value = option.value] {
            setSelection(value);
            emit selected(value);
        });
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setSelection(std::move(selection));
}

void ODSegments::setSelection(QVariant selection)
{
    m_selection = std::move(selection);
    for (qsizetype i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setChecked(m_options[i].value == m_selection);
}

ODSegmentButton::ODSegmentButton(const QString& label, const QColor& tint, QWidget* parent)
    : ODControl(parent)
    , m_tint(tint)
{
    setText(label.toUpper());
    checkOnlyByOwner();
    setFont(segmentFont());
    setLabel({QSizeF(8, 8), true});
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    setSizePolicy(policy);
}

void ODSegmentButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPainterPath outline = ContinuousShape::roundedRect(rect(), 10);
    const ControlLook look = isChecked() ? ControlLook{ODColor::canvas, m_tint, m_tint, 1}
                                         : ControlLook{ODColor::textTertiary, Qt::transparent, ODColor::hairline, 1};
    ControlPaint::paintLabelled(painter, textBox(), outline, text(), font(), look);
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, outline);
}

} // namespace kestrov
