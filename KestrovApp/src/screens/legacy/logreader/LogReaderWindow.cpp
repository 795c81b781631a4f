#include "screens/legacy/logreader/LogReaderWindow.h"

#include "design/paint/ContinuousShape.h"
#include "design/tokens/SystemFont.h"
#include "design/tokens/SystemPalette.h"
#include "screens/legacy/logreader/WindowCloseDelegate.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

namespace kestrov {

LogInspectorModel::LogInspectorModel(QObject* parent)
    : QObject(parent)
{
}

void LogInspectorModel::setLoading(bool loading)
{
    emit aboutToChange();
    m_isLoading = loading;
}

void LogInspectorModel::setInsight(const LogInsight& insight)
{
    emit aboutToChange();
    m_insight = insight;
}

void LogInspectorModel::setLines(const QList<LogLine>& lines)
{
    emit aboutToChange();
    m_lines = lines;
}

namespace {

QLabel* chipText(const QString& text, const QFont& font, const QColor& color, const QString& name)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

InsightChip::InsightChip(const QString& label, int value, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(3);
    // Caption 2 monospaced over title 2 bold.
    layout->addWidget(chipText(label, systemFont(10, QFont::Normal, true), SystemPalette::secondaryLabel,
                               QStringLiteral("chipLabel")));
    layout->addWidget(
        chipText(QString::number(value), systemFont(17, QFont::Bold), color, QStringLiteral("chipValue")));
}

void InsightChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    fill.setAlphaF(fill.alphaF() * 0.11f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(ContinuousShape::roundedRect(QRectF(rect()), 8));
}

LogInspectorWindowController::LogInspectorWindowController() = default;

LogInspectorWindowController::~LogInspectorWindowController()
{
    // The windows go first, while the delegates that watch them still exist.
    m_windows.clear();
    m_delegates.clear();
}

QWidget* LogInspectorWindowController::show(const QString& key, const MakeWindow& make)
{
    if (QWidget* open = window(key)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    std::unique_ptr<QWidget> made = make ? make() : nullptr;
    if (!made)
        return nullptr;
    // The controller owns the window: Qt must not delete it on close as well.
    made->setAttribute(Qt::WA_DeleteOnClose, false);
    made->setWindowFlag(Qt::Window, true);
    auto delegate = std::make_unique<WindowCloseDelegate>([this, key] { forget(key); });
    made->installEventFilter(delegate.get());
    QWidget* shown = made.get();
    m_delegates[key] = std::move(delegate);
    m_windows[key] = std::move(made);
    shown->show();
    shown->raise();
    shown->activateWindow();
    return shown;
}

QWidget* LogInspectorWindowController::window(const QString& key) const
{
    const auto found = m_windows.find(key);
    return found == m_windows.end() ? nullptr : found->second.get();
}

void LogInspectorWindowController::forget(const QString& key)
{
    // Called while the window handles its close event, from inside its delegate: both go once that is over.
    if (auto found = m_windows.find(key); found != m_windows.end()) {
        found->second.release()->deleteLater();
        m_windows.erase(found);
    }
    if (auto found = m_delegates.find(key); found != m_delegates.end()) {
        found->second.release()->deleteLater();
        m_delegates.erase(found);
    }
}

} // namespace kestrov
