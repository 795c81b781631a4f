#include "ComponentGallery.h"

#include "design/components/ODBar.h"
#include "design/components/ODConfigGrid.h"
#include "design/components/ODDanthDot.h"
#include "design/components/ODDot.h"
#include "design/components/ODDualBar.h"
#include "design/components/ODEmptyState.h"
#include "design/components/ODEyebrow.h"
#include "design/components/ODHistoryProgress.h"
#include "design/components/ODKPIRow.h"
#include "design/components/ODLogTail.h"
#include "design/components/ODNavBadge.h"
#include "design/components/ODRadialGauge.h"
#include "design/components/ODScreenHeading.h"
#include "design/components/ODTag.h"
#include "design/components/ODWaveChart.h"
#include "design/controls/ODButton.h"
#include "design/controls/ODChip.h"
#include "design/controls/ODField.h"
#include "design/controls/ODSegments.h"
#include "design/controls/ODSlider.h"
#include "design/controls/ODStepper.h"
#include "design/controls/ODSwitch.h"
#include "design/controls/ODThemePicker.h"
#include "design/controls/ODToggleRow.h"
#include "design/layout/FillGridLayout.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODCard.h"
#include "design/surfaces/ODDivider.h"
#include "design/surfaces/ODWell.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "design/tokens/ThemeStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

namespace kestrov {

namespace {

QLabel* prose(const QString& text, const QColor& color = ODColor::textSecondary)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(ODFont::title(11.5, QFont::Medium));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// A card captioned by an eyebrow, holding `parts` one under the other.
ODCard* showcase(const QString& caption, const QString& trailing, const QList<QWidget*>& parts, bool fill = true)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(
        new ODEyebrow({caption, trailing.isEmpty() ? std::nullopt : std::optional(trailing), ODColor::teal}));
    for (QWidget* part : parts)
        column->addWidget(part);
    auto* card = new ODCard(16, fill);
    card->setContent(body);
    return card;
}

QWidget* row(const QList<QWidget*>& parts, int spacing = 10)
{
    auto* host = new QWidget;
    auto* line = new QHBoxLayout(host);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    for (QWidget* part : parts)
        line->addWidget(part, 1);
    return host;
}

QWidget* grid(qreal minWidth, const QList<QWidget*>& cards)
{
    auto* host = new QWidget;
    auto* layout = new FillGridLayout(ODFillGridLayout{minWidth, 14, {}}, host);
    for (QWidget* card : cards)
        layout->addWidget(card);
    return host;
}

QWidget* surfaces()
{
    auto* nested = new ODSurface(ODSurface::Look::nestedGlass, 12, 12, false);
    nested->setContent(prose(QStringLiteral("Nested panel: darker tint, fainter border")));
    auto* well = new ODWell(12);
    well->setContent(prose(QStringLiteral("Well: recessed, no glass")));
    return showcase(QStringLiteral("Panels and surfaces"), QStringLiteral("card · nested · well"),
                    {nested, well, new ODDivider, prose(QStringLiteral("Below a divider"), ODColor::textMuted)});
}

QWidget* fillingCards()
{
    auto* filling = new ODCard(12, true);
    filling->setContent(prose(QStringLiteral("fill: grows to the row, content at the top")));
    auto* fitting = new ODCard(12, false);
    fitting->setContent(prose(QStringLiteral("no fill: own height, centred")));
    auto* tall = new ODCard(12, true);
    tall->setContent(prose(QStringLiteral("The tallest card of the row sets its height: one line, a second line, "
                                          "a third line and a fourth line of text.")));
    auto* cards = row({filling, fitting, tall});
    cards->setMinimumHeight(110);
    return showcase(QStringLiteral("Cards in a row"), {}, {cards});
}

QWidget* headings()
{
    return showcase(
        QStringLiteral("Headings and eyebrows"), QStringLiteral("3 kinds"),
        {new ODScreenHeading({QStringLiteral("Hardware"), QStringLiteral("GPUs, sensors and processes of the lab"),
                              QStringLiteral("updated 2s ago"), ODColor::teal}),
         new ODScreenHeading({QStringLiteral("A screen title far too long for the width it is given here"),
                              QStringLiteral("and a subtitle that is also much too long to fit on its one line"),
                              QStringLiteral("4 / 12 online"), ODColor::amber}),
         new ODScreenHeading({QStringLiteral("Title alone"), {}, {}, ODColor::textTertiary}),
         new ODEyebrow({QStringLiteral("gpu memory"), QStringLiteral("38.2 / 80 GB"), ODColor::violetSoft}),
         new ODEyebrow({QStringLiteral("an eyebrow caption long enough to run into its trailing figure"),
                        QStringLiteral("99.9%"), ODColor::red})});
}

QWidget* emptyState()
{
    return showcase(QStringLiteral("Empty state"), {},
                    {new ODEmptyState({QStringLiteral("No sessions yet"),
                                       QStringLiteral("Sessions appear here as soon as someone signs in to a server "
                                                      "of the lab; nothing to do until then.")})});
}

QWidget* configGrid()
{
    const QList<ODConfigRow> rows{
        {QStringLiteral("Host"), QStringLiteral("gpu-node-01.cluster.informatik.example-university.edu")},
        {QStringLiteral("Port"), QStringLiteral("22")},
        {QStringLiteral("User"), QStringLiteral("student42")},
        {QStringLiteral("Identity"), QStringLiteral("/home/student42/.ssh/keys/lab/id_ed25519_gpu_cluster")},
        {QStringLiteral("Jump host"), QStringLiteral("—")},
    };
    return showcase(QStringLiteral("Config grid"), QStringLiteral("5 rows · 2 columns"),
                    {new ODConfigGrid({rows, 2}), new ODConfigGrid({rows.mid(0, 3), 3})});
}

QWidget* logTail()
{
    const QList<ODLogLine> lines{
        {QStringLiteral("1"), QStringLiteral("12:04:01"), QStringLiteral("epoch 14/40 · loss 0.4127 · lr 3.0e-4"),
         ODColor::textData},
        {QStringLiteral("2"), QStringLiteral("12:04:03"),
         QStringLiteral("checkpoint saved to /scratch/runs/llama-ft/"
                        "checkpoints/epoch-14/model.safetensors"),
         ODColor::teal},
        {QStringLiteral("3"), QStringLiteral("12:04:09"), QStringLiteral("GPU 2 at 84 °C, clocks throttled"),
         ODColor::amber},
        {QStringLiteral("4"), QStringLiteral("12:04:12"), QStringLiteral("CUDA out of memory on device 3"),
         ODColor::red},
        {QStringLiteral("5"), QStringLiteral("12:04:15"), QStringLiteral("retrying with batch size 16"),
         ODColor::textData},
        {QStringLiteral("6"), QStringLiteral("12:04:20"), QStringLiteral("this line is cut off by the box"),
         ODColor::textData},
    };
    auto* empty = new ODWell(10);
    empty->setContent(new ODLogTail({{}, 28}));
    return showcase(QStringLiteral("Log tail"), QStringLiteral("fixed 84 px"),
                    {new ODLogTail({lines, 84}),
                     prose(QStringLiteral("An empty tail keeps its height:"), ODColor::textMuted), empty});
}

QWidget* historyProgress()
{
    QList<QWidget*> cards;
    for (qint64 samples : {0, 1, 120, 240})
        cards.append(showcase(QStringLiteral("History window"), QString::number(samples),
                              {new ODHistoryProgress(samples, 130)}));
    return grid(230, cards);
}

QWidget* kpiTiles()
{
    return new ODKPIRow({
        {QStringLiteral("GPU utilisation"), QStringLiteral("87.5"), QStringLiteral("%"), ODColor::teal, 87.5},
        {QStringLiteral("VRAM in use"), QStringLiteral("38.2"), QStringLiteral("GB"), ODColor::violetSoft, 47},
        {QStringLiteral("Power draw"), QStringLiteral("1234"), QStringLiteral("W"), ODColor::amber, 0},
        {QStringLiteral("A figure far too long"), QStringLiteral("1234567890123456789012345678"), QStringLiteral("B"),
         ODColor::red, 0.3},
        {QStringLiteral("Shrinks first"), QStringLiteral("1234567890123"), {}, ODColor::green, 100},
    });
}

// A caption at the left of `part`.
QWidget* labelled(const QString& caption, QWidget* part)
{
    auto* label = prose(caption, ODColor::textMuted);
    label->setWordWrap(false);
    label->setFixedWidth(84);
    auto* line = row({label, part});
    static_cast<QHBoxLayout*>(line->layout())->setStretch(0, 0);
    return line;
}

QWidget* bars()
{
    return showcase(QStringLiteral("Bars"), QStringLiteral("sliver · half · full · NaN"),
                    {labelled(QStringLiteral("0"), new ODBar({0, ODColor::teal, 4})),
                     labelled(QStringLiteral("0.5"), new ODBar({0.5, ODColor::violetSoft, 4})),
                     labelled(QStringLiteral("1.7"), new ODBar({1.7, ODColor::amber, 6})),
                     labelled(QStringLiteral("NaN"), new ODBar({std::nan(""), ODColor::red, 4})),
                     labelled(QStringLiteral("dual 0 / 0"), new ODDualBar({0, 0})),
                     labelled(QStringLiteral("dual .4 / .7"), new ODDualBar({0.4, 0.7}))});
}

QWidget* gauges()
{
    QList<QWidget*> rings;
    const std::tuple<double, QColor, const char*> values[] = {{0, ODColor::teal, "0%"},
                                                              {0.25, ODColor::violetSoft, "25%"},
                                                              {0.66, ODColor::amber, "66%"},
                                                              {1.2, ODColor::red, "120%"}};
    for (const auto& [fraction, tint, label] : values)
        rings.append(new ODRadialGauge({fraction, tint, QString::fromUtf8(label), 64, 6}));
    auto* line = row(rings, 18);
    static_cast<QHBoxLayout*>(line->layout())->addStretch(1);
    line->setContentsMargins(4, 4, 4, 4);
    return showcase(QStringLiteral("Ring gauges"), QStringLiteral("from twelve o'clock"), {line});
}

QWidget* marks()
{
    auto* dots = row({new ODDot({ODColor::green, false, 8}), new ODDot({ODColor::amber, true, 8}),
                      new ODDanthDot(ODColor::teal, 8), new ODDanthDot(ODColor::red, 10)},
                     18);
    static_cast<QHBoxLayout*>(dots->layout())->addStretch(1);
    dots->setContentsMargins(10, 10, 10, 10);
    auto* tags = row({new ODTag({QStringLiteral("ssh"), ODColor::teal, false}),
                      new ODTag({QStringLiteral("vpn"), ODColor::violetSoft, true}),
                      new ODTag({QStringLiteral("tailscale · 100.64.12.7"), ODColor::amber, false})},
                     8);
    static_cast<QHBoxLayout*>(tags->layout())->addStretch(1);
    auto* badges = row({new ODNavBadge({QStringLiteral("3"), ODColor::red}),
                        new ODNavBadge({QStringLiteral("12"), ODColor::amber}),
                        new ODNavBadge({QStringLiteral("live"), ODColor::teal})},
                       8);
    static_cast<QHBoxLayout*>(badges->layout())->addStretch(1);
    return showcase(QStringLiteral("Dots, tags and badges"), QStringLiteral("dot · glow · breathing"),
                    {dots, tags, badges});
}

ODWaveChart* chart(ODWaveChartValue value, int height = 70)
{
    auto* view = new ODWaveChart(std::move(value));
    view->setFixedHeight(height);
    return view;
}

// 150 on a range of 0…100 lies half a height above the frame: the row leaves it that room.
QWidget* overRange()
{
    auto* line = labelled(QStringLiteral("0…100, 150"),
                          chart({{20, 60, 150, 40, 50}, ODColor::amber, 0.12, 1.4, false, std::pair{0.0, 100.0}}, 50));
    line->layout()->setContentsMargins(0, 26, 0, 0);
    return line;
}

QWidget* waves()
{
    const QList<double> load{32, 41, 38, 55, 61, 58, 72, 80, 77, 69, 74, 88, 91, 86, 79, 83};
    return showcase(QStringLiteral("Wave chart"), QStringLiteral("area · dashed · range · gap"),
                    {chart({load, ODColor::teal, 0.18, 1.6, false}),
                     chart({{4, 3.5, 3.1, 2.2, 1.9, 1.4, 1.2, 1.1, 0.9, 0.85}, ODColor::violetSoft, 0, 1.4, true}, 50),
                     overRange(),
                     labelled(QStringLiteral("gap (NaN)"),
                              chart({{3, 5, 4, std::nan(""), 6, 7, 5}, ODColor::red, 0.2, 1.4, false}, 40)),
                     labelled(QStringLiteral("one value"), chart({{5}, ODColor::red, 0.2, 1.4, false}, 24))});
}

// `parts` side by side at their natural sizes, left-aligned.
QWidget* flow(const QList<QWidget*>& parts, int spacing = 8)
{
    auto* line = row(parts, spacing);
    auto* layout = static_cast<QHBoxLayout*>(line->layout());
    for (int i = 0; i < layout->count(); ++i)
        layout->setStretch(i, 0);
    layout->addStretch(1);
    return line;
}

QWidget* buttons()
{
    using Style = ODButton::Style;
    auto* pressed = new ODButton(QStringLiteral("Pressed"), Style::filled, ODColor::teal);
    pressed->setDown(true);
    auto* pressedGhost = new ODButton(QStringLiteral("Pressed"), Style::ghost);
    pressedGhost->setDown(true);
    return showcase(
        QStringLiteral("Buttons"), QStringLiteral("filled · outlined · ghost"),
        {flow({new ODButton(QStringLiteral("Submit job"), Style::filled),
               new ODButton(QStringLiteral("Connect"), Style::filled, ODColor::teal),
               new ODButton(QStringLiteral("Stop"), Style::filled, ODColor::red)}),
         flow({new ODButton(QStringLiteral("Restart"), Style::outlined, ODColor::teal),
               new ODButton(QStringLiteral("Drain node"), Style::outlined, ODColor::amber),
               new ODButton(QStringLiteral("Cancel"), Style::ghost)}),
         flow({pressed, pressedGhost}),
         flow({new ODButton(QStringLiteral("Open a terminal on gpu-node-01"), Style::outlined, ODColor::violetSoft)}),
         flow({new ODButton(QStringLiteral("Cancel every pending job of this user on all partitions and release the "
                                           "reservations they hold"),
                            Style::filled, ODColor::amber)})});
}

QWidget* chips()
{
    auto chip = [](const char* label, bool on, const QColor& tint) {
        return new ODChip({QString::fromUtf8(label), on, tint});
    };
    return showcase(
        QStringLiteral("Chips"), QStringLiteral("on · off"),
        {flow({chip("all", true, ODColor::teal), chip("python", false, ODColor::teal),
               chip("cuda", false, ODColor::teal), chip("jupyter", true, ODColor::violetSoft)},
              6),
         flow({chip("inference", true, ODColor::amber), chip("a rather long process kind", false, ODColor::amber)},
              6)});
}

QWidget* choices()
{
    auto* off = new ODSwitch(false);
    off->setAccessibleName(QStringLiteral("Off"));
    auto* on = new ODSwitch(true);
    on->setAccessibleName(QStringLiteral("On"));
    auto* slider = new ODSlider(QStringLiteral("Temperature"), QStringLiteral("0.70"), 0.7, 0, 2);
    QObject::connect(slider, &ODSlider::valueChanged, slider,
                     [slider](double value) { slider->setDisplay(QString::number(value, 'f', 2)); });
    return showcase(
        QStringLiteral("Segments, switches, sliders and steppers"), QStringLiteral("one value · none selected"),
        {new ODSegments({{QStringLiteral("Haiku"), 1}, {QStringLiteral("Sonnet"), 2}, {QStringLiteral("Opus"), 3}}, 2,
                        ODColor::teal),
         new ODSegments({{QStringLiteral("Queue"), 1}, {QStringLiteral("Array job with a long name"), 2}}, 0,
                        ODColor::violetSoft),
         new ODSegments({{QStringLiteral("Only option"), 1}}, 1, ODColor::amber), flow({off, on}, 12), slider,
         new ODSlider(QStringLiteral("Top p, given beyond its range"), QStringLiteral("1.40"), 1.4, 0, 1),
         flow({new ODStepper(1, 4, 1), new ODStepper(1, 168, 24), new ODStepper(1, 168, 168)}, 24)});
}

QWidget* toggleRows()
{
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ODToggleRow(QStringLiteral("Notify when a job ends"),
                                      QStringLiteral("A desktop notification for every finished or failed job"), true));
    column->addWidget(new ODToggleRow(QStringLiteral("Reduce motion"), std::nullopt, false));
    column->addWidget(new ODToggleRow(
        QStringLiteral("Start in the menu bar only, without opening the main window at login or after an update"),
        QStringLiteral("The window opens from the menu bar icon"), false));
    return showcase(QStringLiteral("Toggle rows"), QStringLiteral("with and without detail"), {rows});
}

QWidget* fields()
{
    auto* invalid = new ODField(QStringLiteral("Port"), QStringLiteral("22"), false, true);
    invalid->setText(QStringLiteral("22a"));
    invalid->setInvalid(true);
    auto* secret = new ODField(QStringLiteral("Key passphrase"), QStringLiteral("optional"), true);
    secret->setText(QStringLiteral("correct horse"));
    auto* filled = new ODField(QStringLiteral("Host name"), QStringLiteral("gpu-node-01.example.edu"));
    filled->setText(QStringLiteral("gpu-node-07.cluster.informatik.example-university.edu"));
    return showcase(QStringLiteral("Text fields"), QStringLiteral("empty · invalid · secure"),
                    {new ODField(QStringLiteral("user name"), QStringLiteral("student42")), filled, invalid, secret});
}

QWidget* themes(const QString& scratchFile, QObject* owner)
{
    // Starts from the accent in force, so opening the gallery changes nothing the user sees.
    auto* scratch = new Preferences(scratchFile, owner);
    scratch->setThemeID(AccentTheme::current().id);
    auto* store = new ThemeStore(*scratch, owner);
    auto* accent = new ODButton(QStringLiteral("Accent button"), ODButton::Style::filled);
    QObject::connect(store, &ThemeStore::themeChanged, accent, qOverload<>(&QWidget::update));
    return showcase(QStringLiteral("Accent theme"), QStringLiteral("4 columns"),
                    {new ODThemePicker(*store, 4), flow({accent})});
}

} // namespace

ComponentGallery::ComponentGallery(const Preferences& preferences, QWidget* parent)
    : ODBackground(preferences, 1.15, parent)
{
    setObjectName(QStringLiteral("componentGallery"));
    setWindowTitle(QStringLiteral("OrivDanth component gallery"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(28, 24, 28, 28);
    page->setSpacing(14);
    page->addWidget(new ODScreenHeading({QStringLiteral("Component gallery"),
                                         QStringLiteral("Every component of the design library on the backdrop"),
                                         QStringLiteral("12 fps backdrop"), ODColor::teal}));
    page->addWidget(grid(340, {surfaces(), headings(), fillingCards(), emptyState(), configGrid(), logTail()}));
    page->addWidget(historyProgress());
    page->addWidget(kpiTiles());
    page->addWidget(grid(340, {bars(), gauges(), marks(), waves()}));
    page->addWidget(grid(340, {buttons(), chips(), choices(), toggleRows(), fields()}));
    page->addWidget(themes(m_scratch.filePath(QStringLiteral("themes.conf")), this));
    page->addStretch(1);
}

} // namespace kestrov
