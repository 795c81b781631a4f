#include "screens/inference/ODServiceLogHealthCard.h"

#include "design/components/ODEyebrow.h"
#include "design/components/ODKPIRow.h"
#include "design/controls/ControlPaint.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/inference/ServiceSheetFigures.h"
#include "screens/sheet/SheetParts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

ODServiceLogHealthCard::ODServiceLogHealthCard(QWidget* parent)
    : ODCard(17, false, parent)
{
    setObjectName(QStringLiteral("service-log-health-card"));
    m_hint = ControlPaint::plainLabel(ServiceSheetFigures::healthHint(), ODFont::title(11, QFont::Medium),
                                      ODColor::textTertiary);
    m_hint->setObjectName(QStringLiteral("service-log-health-hint"));
    m_hint->setWordWrap(true);
    m_tiles = new ODKPIRow;
    m_tiles->setObjectName(QStringLiteral("service-log-health-tiles"));
    m_sentence = ControlPaint::plainLabel({}, ODFont::title(9.5, QFont::Medium), ODColor::textDim);
    m_sentence->setWordWrap(true);
    m_sentence->setContentsMargins(0, 12, 0, 0);
    m_figures = SheetParts::column({m_tiles, m_sentence});

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ODEyebrow({QStringLiteral("Derived From Log Tail")}));
    column->addWidget(m_hint);
    column->addWidget(m_figures);
    setContent(content);
    setCounts(0, 0, 0);
}

void ODServiceLogHealthCard::setMotion(const Motion& motion)
{
    m_tiles->setMotion(motion);
}

void ODServiceLogHealthCard::setCounts(qint64 total, qint64 errors, qint64 warns)
{
    const std::optional<QList<ODKPITile>> tiles = ServiceSheetFigures::healthTiles(total, errors, warns);
    m_hint->setVisible(!tiles);
    m_figures->setVisible(tiles.has_value());
    if (!tiles)
        return;
    m_tiles->setTiles(*tiles);
    m_sentence->setText(ServiceSheetFigures::healthSentence(total));
}

bool ODServiceLogHealthCard::showsHint() const
{
    return !m_hint->isHidden();
}

} // namespace kestrov
