#include "screens/forecast/ForecastView.h"

#include "design/components/ODSymbolView.h"
#include "design/controls/ControlPaint.h"
#include "design/tokens/OrivTheme.h"
#include "forecast/ForecastEngine.h"
#include "screens/forecast/ForecastAvailabilityStrip.h"
#include "screens/forecast/ForecastFigures.h"
#include "screens/forecast/ForecastGPURow.h"
#include "screens/forecast/ForecastQueueWarning.h"
#include "screens/forecast/ForecastRecommendationBanner.h"
#include "store/TelemetryStore.h"
#include "views/SectionPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

namespace {

constexpr int pageSpacing = 20;

QLabel* wrapping(const QString& text, const QFont& font, const QColor& color)
{
    QLabel* label = ControlPaint::plainLabel(text, font, color);
    label->setWordWrap(true);
    return label;
}

QWidget* divider(const QColor& color)
{
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("forecastDivider"));
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    return line;
}

QWidget* footnote()
{
    const OrivTheme& theme = OrivTheme::velmarDanth();
    auto* note = new QWidget;
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 8);
    row->setSpacing(6);
    row->addWidget(
        new ODSymbolView(QStringLiteral("clock.badge.questionmark"), 12, theme.palette.inkTertiary, QFont::Normal), 0,
        Qt::AlignVCenter);
    row->addWidget(wrapping(ForecastFigures::footnote(ForecastConfig::defaults()), theme.typography.cardMeta,
                            theme.palette.inkTertiary),
                   1);
    return note;
}

} // namespace

ForecastView::ForecastView(TelemetryStore& store, Clock clock, QWidget* parent)
    : QScrollArea(parent)
    , m_store(store)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_banner(new ForecastRecommendationBanner)
    , m_strip(new ForecastAvailabilityStrip)
    , m_rowsBox(new QWidget)
    , m_rows(new QVBoxLayout(m_rowsBox))
    , m_empty(nullptr)
    , m_warning(new ForecastQueueWarning)
{
    const OrivTheme& theme = OrivTheme::velmarDanth();
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);

    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_empty = wrapping(ForecastFigures::noGPUsText(), theme.typography.cardBody, theme.palette.inkSecondary);
    m_empty->setContentsMargins(0, 8, 0, 8);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(pageSpacing, pageSpacing, pageSpacing, pageSpacing);
    column->setSpacing(pageSpacing);
    column->addWidget(m_banner);
    column->addWidget(new SectionPanel(QStringLiteral("24-Hour Availability Forecast"),
                                       QStringLiteral("Projected GPU occupancy across all connected servers"), false,
                                       m_strip));
    auto* rowsContent = new QWidget;
    auto* rowsColumn = new QVBoxLayout(rowsContent);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    rowsColumn->addWidget(m_empty);
    rowsColumn->addWidget(m_rowsBox);
    column->addWidget(new SectionPanel(QStringLiteral("Per-GPU Time-to-Free"),
                                       QStringLiteral("Estimated wait until each slot opens"), false, rowsContent));
    column->addWidget(m_warning);
    column->addWidget(footnote());
    column->addStretch(1);
    setWidget(page);

    connect(&m_store, &TelemetryStore::changed, this, [this](StoreField field) {
        if (field == StoreField::snapshot)
            redraw();
    });
    redraw();
}

void ForecastView::redraw()
{
    const QDateTime now = m_clock();
    m_forecast = ForecastEngine::forecast(m_store.snapshot(), ForecastConfig::defaults(), now);
    m_banner->setBanner(ForecastFigures::banner(m_forecast, now));
    m_strip->setBuckets(m_forecast.availabilityStrip);
    rebuildRows();
    const std::optional<QString> warning = ForecastFigures::queueWarning(m_forecast.queueDepth, m_forecast.busyNow);
    m_warning->setText(warning.value_or(QString()));
    m_warning->setVisible(warning.has_value());
}

// Rows are few and change with every snapshot, so they are made afresh; a divider goes between two rows.
void ForecastView::rebuildRows()
{
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QColor stroke = OrivTheme::velmarDanth().palette.surfaceStroke;
    const QList<GPUForecast>& gpus = m_forecast.gpuForecasts;
    for (const GPUForecast& gpu : gpus) {
        m_rows->addWidget(new ForecastGPURow(ForecastFigures::gpuRow(gpu)));
        if (gpu.id != gpus.last().id)
            m_rows->addWidget(divider(stroke));
    }
    m_empty->setVisible(gpus.isEmpty());
    m_rowsBox->setVisible(!gpus.isEmpty());
}

QList<ForecastGPURow*> ForecastView::rows() const
{
    return m_rowsBox->findChildren<ForecastGPURow*>(Qt::FindDirectChildrenOnly);
}

int ForecastView::dividerCount() const
{
    return static_cast<int>(
        m_rowsBox->findChildren<QWidget*>(QStringLiteral("forecastDivider"), Qt::FindDirectChildrenOnly).size());
}

ForecastQueueWarning* ForecastView::warning() const
{
    return m_warning->isVisibleTo(widget()) ? m_warning : nullptr;
}

QString ForecastView::emptyText() const
{
    return m_empty->isVisibleTo(widget()) ? m_empty->text() : QString();
}

} // namespace kestrov
