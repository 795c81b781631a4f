#include "screens/usage/ODUsageShareInsightCard.h"

#include "design/paint/ODPaintedWidget.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/usage/ODUsageDetailFigures.h"

#include <QFontMetricsF>

#include <cmath>

namespace kestrov {

namespace {

QFont titleFont()
{
    return TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34);
}
QFont labelFont()
{
    return TextLine::tracked(ODFont::title(8, QFont::DemiBold), 1.6);
}
QFont figureFont()
{
    return ODFont::mono(14);
}
qreal lineOf(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

} // namespace

// The title over the two share figures, each in half of the width, 20 apart.
class ODUsageShareInsightCard::Figures : public ODPaintedWidget {
public:
    Figures()
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(int(lineOf(titleFont()) + 8 + lineOf(labelFont()) + 3 + lineOf(figureFont())));
    }

    void set(const QString& gpu, const QString& cpu)
    {
        if (gpu == m_gpu && cpu == m_cpu)
            return;
        m_gpu = gpu;
        m_cpu = cpu;
        setAccessibleName(QStringLiteral("GPU memory ") + gpu + QStringLiteral(", CPU ") + cpu);
        refresh();
    }

    QString m_gpu;
    QString m_cpu;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override
    {
        TextLine::draw(painter, QRectF(box.left(), box.top(), box.width(), lineOf(titleFont())),
                       QStringLiteral("SHARE OF LAB · CLIENT-DERIVED"), titleFont(), ODColor::tealSoft);
        const qreal top = box.top() + lineOf(titleFont()) + 8;
        const qreal half = (box.width() - 20) / 2;
        stat(painter, QRectF(box.left(), top, half, box.bottom() - top), QStringLiteral("GPU MEMORY"), m_gpu,
             ODColor::teal);
        stat(painter, QRectF(box.left() + half + 20, top, half, box.bottom() - top), QStringLiteral("CPU"), m_cpu,
             ODColor::amber);
    }

private:
    static void
    stat(QPainter& painter, const QRectF& box, const QString& label, const QString& text, const QColor& color)
    {
        TextLine::draw(painter, QRectF(box.left(), box.top(), box.width(), lineOf(labelFont())), label, labelFont(),
                       ODColor::textTertiary);
        TextLine::draw(painter,
                       QRectF(box.left(), box.top() + lineOf(labelFont()) + 3, box.width(), lineOf(figureFont())), text,
                       figureFont(), color);
    }
};

ODUsageShareInsightCard::ODUsageShareInsightCard(QWidget* parent)
    : ODCard(15, false, parent)
    , m_figures(new Figures)
{
    setContent(m_figures);
}

void ODUsageShareInsightCard::setInput(const StudentUsage& student, double totalGPUMemoryGB, double totalCPUPercent)
{
    m_figures->set(ODUsageDetailFigures::shareText(ODUsageDetailFigures::share(student.gpuMemoryGB, totalGPUMemoryGB)),
                   ODUsageDetailFigures::shareText(ODUsageDetailFigures::share(student.cpuPercent, totalCPUPercent)));
}

QString ODUsageShareInsightCard::gpuShareText() const
{
    return m_figures->m_gpu;
}

QString ODUsageShareInsightCard::cpuShareText() const
{
    return m_figures->m_cpu;
}

} // namespace kestrov
