#include "screens/legacy/services/ServiceLogStrip.h"

#include "design/icons/SymbolIcons.h"
#include "design/tokens/SystemFont.h"
#include "design/tokens/SystemPalette.h"
#include "screens/legacy/TextColor.h"
#include "screens/legacy/services/SelectableLine.h"
#include "screens/legacy/services/ServicesPanelFigures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

ServiceLogStrip::ServiceLogStrip(const QStringList& lines, bool isLive, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("serviceLogStrip"));
    auto* layout = new QVBoxLayout(this);
    // Under the service's name, past the dot and the icon.
    layout->setContentsMargins(36, 5, 6, 5);
    layout->setSpacing(2);

    const ServicesPanelFigures::StripHeader header = ServicesPanelFigures::stripHeader(isLive);
    const QFont mono = systemFont(10, QFont::Normal, true);
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(4);
    auto* symbol = new QLabel;
    symbol->setPixmap(SymbolIcons::pixmap(u"terminal", SymbolIcons::sideForPointSize(10), header.color, QFont::Normal,
                                          devicePixelRatioF()));
    headerRow->addWidget(symbol);
    auto* title = new QLabel(header.text);
    title->setObjectName(QStringLiteral("stripHeader"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(mono);
    setTextColor(*title, header.color);
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    layout->addLayout(headerRow);

    for (const QString& line : ServicesPanelFigures::stripLines(lines)) {
        auto* text = new SelectableLine(line, mono, SystemPalette::secondaryLabel);
        text->setObjectName(QStringLiteral("stripLine"));
        layout->addWidget(text);
    }
}

} // namespace kestrov
