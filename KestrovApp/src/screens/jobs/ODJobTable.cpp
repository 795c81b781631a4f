#include "screens/jobs/ODJobTable.h"

#include "design/controls/ControlPaint.h"
#include "design/format/PlainToolTip.h"
#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/jobs/ODJobColumns.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrov {

namespace {

constexpr QColor separator = rgbF(0.549, 0.627, 0.863, 0.06);
constexpr qreal buttonSpacing = 6;
constexpr qreal spinnerSide = 12;

QFont cellFont()
{
    return ODFont::mono(11);
}

QFont smallFont()
{
    return ODFont::mono(10);
}

QString buttonTitle(ODJobTable::Button button)
{
    return button == ODJobTable::Button::log ? QStringLiteral("log") : QStringLiteral("cancel");
}

QColor buttonTint(ODJobTable::Button button)
{
    return button == ODJobTable::Button::log ? ODColor::tealSoft : ODColor::red;
}

QSizeF buttonSize(ODJobTable::Button button)
{
    const QFontMetricsF metrics(smallFont());
    return QSizeF(std::ceil(metrics.horizontalAdvance(buttonTitle(button))) + 12, std::ceil(metrics.height()) + 4);
}

// The two buttons at the trailing edge of the action cell, "log" before "cancel".
QRectF buttonIn(const QRectF& cell, ODJobTable::Button button)
{
    const QSizeF cancel = buttonSize(ODJobTable::Button::cancel);
    const QSizeF log = buttonSize(ODJobTable::Button::log);
    const qreal top = cell.center().y() - cancel.height() / 2;
    if (button == ODJobTable::Button::cancel)
        return QRectF(QPointF(cell.right() - cancel.width(), top), cancel);
    return QRectF(QPointF(cell.right() - cancel.width() - buttonSpacing - log.width(), top), log);
}

void paintSpinner(QPainter& painter, const QRectF& box)
{
    const qreal stroke = 1.5;
    const QRectF ring = box.adjusted(stroke, stroke, -stroke, -stroke);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ODColor::withOpacity(ODColor::textData, 0.18), stroke));
    painter.drawEllipse(ring);
    // Qt counts angles in 1/16 degree, counter-clockwise; the arc turns clockwise once a second.
    const int turn = int((MotionClock::now() % 1000) * 360 / 1000);
    painter.setPen(QPen(ODColor::textData, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, (90 - turn) * 16, -100 * 16);
}

} // namespace

ODJobTable::ODJobTable(Preferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_rowHeight(rowHeight())
{
    setObjectName(QStringLiteral("jobs-rows"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

ODJobTable::~ODJobTable()
{
    MotionClock::transitions().unsubscribe(this);
}

int ODJobTable::rowHeight()
{
    const qreal text = QFontMetricsF(cellFont()).height();
    return int(std::ceil(std::max(text, buttonSize(Button::cancel).height()) + 2 * ODJobColumns::verticalPadding));
}

QSize ODJobTable::sizeHint() const
{
    return QSize(int(std::ceil(ODJobColumns::minimumWidth())), int(m_rows.size()) * m_rowHeight);
}

QSize ODJobTable::minimumSizeHint() const
{
    return sizeHint();
}

void ODJobTable::setRows(QList<ODJobTableRow> rows)
{
    if (rows == m_rows)
        return;
    const QList<ODJobTableRow> shown = std::exchange(m_rows, std::move(rows));

    QList<QString> ids;
    ids.reserve(m_rows.size());
    for (const ODJobTableRow& row : std::as_const(m_rows))
        ids.append(row.job.id);
    const QList<QString> keys = KeyedTransition::distinct(ids);
    m_index.clear();
    m_index.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        m_index.insert(keys[i], i);
    const bool glides = isVisible() && !m_preferences.reduceMotion();
    const qint64 now = MotionClock::now();
    m_leaving.clear();
    if (!glides && (m_transitionSettled || !m_transition.isMoving(now))) {
        // Shown at once with nothing in flight: telling the transition would only record every row at rest, which
        // a queue of thousands pays for on each fetch.
        m_transition = KeyedTransition();
        m_transitionSettled = true;
    } else {
        if (m_transitionSettled)
            settleTransition(shown, now);
        QList<double> places;
        places.reserve(keys.size());
        for (qsizetype i = 0; i < keys.size(); ++i)
            places.append(double(i) * m_rowHeight);
        m_transition.update(keys, places, glides ? Motion::easeOut(0.25) : Motion::none(), now);
        if (glides) {
            QHash<QString, ODJobTableRow> before;
            for (const ODJobTableRow& row : shown)
                before.insert(row.job.id, row);
            for (const KeyedTransition::Item& item : m_transition.items(now)) {
                if (item.index < 0)
                    m_leaving.insert(item.key, before.value(item.key));
            }
        }
    }
    // Rows gone from the list no longer keep their laid-out texts.
    m_prepared.removeIf([this](const auto& entry) { return !m_index.contains(entry.key()); });

    if (m_focused && !buttonRect(m_focused->jobID, m_focused->button).isValid())
        m_focused.reset();
    setFocusPolicy(actions().isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    updateGeometry();
    followMotion();
    update();
}

void ODJobTable::settleTransition(const QList<ODJobTableRow>& shown, qint64 now)
{
    QList<QString> ids;
    ids.reserve(shown.size());
    for (const ODJobTableRow& row : shown)
        ids.append(row.job.id);
    QList<double> places;
    places.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        places.append(double(i) * m_rowHeight);
    m_transition = KeyedTransition();
    m_transition.update(ids, places, Motion::none(), now);
    m_transitionSettled = false;
}

const ODJobTableRow* ODJobTable::rowOf(const QString& jobID) const
{
    const auto found = m_index.constFind(jobID);
    return found == m_index.cend() ? nullptr : &m_rows[*found];
}

QRectF ODJobTable::rowRect(qsizetype index) const
{
    return QRectF(0, double(index) * m_rowHeight, width(), m_rowHeight);
}

QRect ODJobTable::buttonRect(const QString& jobID, Button button) const
{
    const auto found = m_index.constFind(jobID);
    if (found == m_index.cend() || m_rows[*found].figures.action != ODJobAction::buttons)
        return {};
    const QRectF cell = ODJobColumns::cells(rowRect(*found))[ODJobColumns::actionColumn];
    return buttonIn(cell, button).toAlignedRect();
}

QList<ODJobTable::Action> ODJobTable::actions() const
{
    QList<Action> list;
    for (const ODJobTableRow& row : m_rows) {
        if (row.figures.action != ODJobAction::buttons)
            continue;
        list.append({row.job.id, Button::log});
        list.append({row.job.id, Button::cancel});
    }
    return list;
}

ODJobTable::Hit ODJobTable::hitAt(const QPoint& pos) const
{
    if (pos.y() < 0 || !rect().contains(pos))
        return {};
    const qsizetype index = pos.y() / m_rowHeight;
    if (index >= m_rows.size())
        return {};
    Hit hit{index, std::nullopt};
    for (const Button button : {Button::log, Button::cancel}) {
        if (buttonRect(m_rows[index].job.id, button).contains(pos))
            hit.button = button;
    }
    return hit;
}

void ODJobTable::press(const Action& action)
{
    const auto found = m_index.constFind(action.jobID);
    if (found == m_index.cend() || m_rows[*found].figures.action != ODJobAction::buttons || !m_onAction)
        return;
    // A copy: the action may hand this table new rows.
    const SlurmJob job = m_rows[*found].job;
    m_onAction(job, action.button);
}

void ODJobTable::setHovered(std::optional<QString> id)
{
    if (id == m_hovered)
        return;
    m_hovered = std::move(id);
    update();
}

void ODJobTable::mouseMoveEvent(QMouseEvent* event)
{
    const Hit hit = hitAt(event->position().toPoint());
    setHovered(hit.index >= 0 ? std::optional(m_rows[hit.index].job.id) : std::nullopt);
    setCursor(hit.button ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ODJobTable::mousePressEvent(QMouseEvent* event)
{
    const Hit hit = hitAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hit.button) {
        m_pressed = Action{m_rows[hit.index].job.id, *hit.button};
        update();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ODJobTable::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<Action> pressed = std::exchange(m_pressed, std::nullopt);
    if (!pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    update();
    const Hit hit = hitAt(event->position().toPoint());
    if (hit.button == pressed->button && hit.index >= 0 && m_rows[hit.index].job.id == pressed->jobID)
        press(*pressed);
}

void ODJobTable::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(std::nullopt);
}

void ODJobTable::keyPressEvent(QKeyEvent* event)
{
    const bool pressKey
        = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (pressKey && m_focused) {
        press(*m_focused);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ODJobTable::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    const QList<Action> list = actions();
    if (list.isEmpty())
        return;
    if (!m_focused || !list.contains(*m_focused))
        m_focused = event->reason() == Qt::BacktabFocusReason ? list.last() : list.first();
    update();
}

void ODJobTable::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool ODJobTable::focusNextPrevChild(bool next)
{
    const QList<Action> list = actions();
    const qsizetype at = m_focused ? list.indexOf(*m_focused) : -1;
    const qsizetype to = at < 0 ? -1 : at + (next ? 1 : -1);
    if (hasFocus() && to >= 0 && to < list.size()) {
        m_focused = list[to];
        // The stage scrolls the button into sight, as it would a focused widget.
        for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget()) {
                const QRect button = buttonRect(m_focused->jobID, m_focused->button);
                const QPoint centre = mapTo(area->widget(), button.center());
                area->ensureVisible(centre.x(), centre.y(), 0, m_rowHeight);
                break;
            }
        }
        update();
        return true;
    }
    m_focused.reset();
    update();
    return QWidget::focusNextPrevChild(next);
}

bool ODJobTable::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const Hit hit = hitAt(help->pos());
    if (!hit.button) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const ODJobRowFigures& figures = m_rows[hit.index].figures;
    const QString tip = *hit.button == Button::log ? figures.logToolTip : figures.cancelToolTip;
    QToolTip::showText(help->globalPos(), PlainToolTip::from(tip), this,
                       buttonRect(m_rows[hit.index].job.id, *hit.button));
    return true;
}

void ODJobTable::followMotion()
{
    const auto busy = [this](qint64 now) {
        if (m_transition.isMoving(now))
            return true;
        return std::ranges::any_of(
            m_rows, [](const ODJobTableRow& row) { return row.figures.action == ODJobAction::canceling; });
    };
    if (!busy(MotionClock::now())) {
        MotionClock::transitions().unsubscribe(this);
        return;
    }
    MotionClock::transitions().subscribe(this, [this, busy] {
        const qint64 now = MotionClock::now();
        if (!m_transition.isMoving(now))
            m_leaving.clear();
        if (!busy(now))
            MotionClock::transitions().unsubscribe(this);
        update();
    });
}

void ODJobTable::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect exposed = event->rect();
    const int height = m_rowHeight;
    const qint64 now = MotionClock::now();
    m_painted = 0;
    if (m_transition.isMoving(now)) {
        for (const KeyedTransition::Item& item : m_transition.items(now)) {
            const qreal slide = item.index >= 0 ? (1 - item.presence) * height * 0.5 : 0;
            const QRectF rect(0, item.place - slide, width(), height);
            if (!rect.intersects(exposed))
                continue;
            const ODJobTableRow* row = item.index >= 0 ? &std::as_const(m_rows)[item.index] : nullptr;
            const auto leaving = m_leaving.constFind(item.key);
            if (!row && leaving == m_leaving.cend())
                continue;
            painter.setOpacity(std::clamp(item.presence, 0.0, 1.0));
            paintRow(painter, rect, row ? *row : *leaving);
            ++m_painted;
        }
        return;
    }
    const qsizetype first = std::max(0, exposed.top() / height);
    const qsizetype last = std::min<qsizetype>(m_rows.size() - 1, exposed.bottom() / height);
    for (qsizetype i = first; i <= last; ++i) {
        paintRow(painter, rowRect(i), std::as_const(m_rows)[i]);
        ++m_painted;
    }
}

const ODJobTable::PreparedRow& ODJobTable::prepared(const ODJobTableRow& row, qreal width)
{
    const auto found = m_prepared.constFind(row.job.id);
    if (found != m_prepared.cend() && found->width == width && found->figures == row.figures)
        return *found;
    // Only rows in sight are painted; a long scroll through the queue starts the kept rows afresh.
    constexpr qsizetype keptRows = 256;
    if (found == m_prepared.cend() && m_prepared.size() >= keptRows)
        m_prepared.clear();

    const auto prepare
        = [](const QRectF& box, const QString& text, const QFont& font, const QColor& color,
             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, Qt::TextElideMode mode = Qt::ElideRight) {
              const TextLine::Placed placed = TextLine::place(box, text, font, alignment, 1, mode);
              QStaticText laid(placed.line.text);
              laid.setTextFormat(Qt::PlainText);
              laid.prepare(QTransform(), placed.line.font);
              const QPointF topLeft(placed.origin.x(), placed.origin.y() - QFontMetricsF(placed.line.font).ascent());
              return PreparedText{laid, placed.line.font, color, topLeft};
          };
    const ODJobRowFigures& f = row.figures;
    PreparedRow texts{f, width, {}, {}, {}};
    const QList<QRectF> cells = ODJobColumns::cells(QRectF(0, 0, width, m_rowHeight));
    const QFont font = cellFont();
    texts.cells = {
        prepare(cells[0], f.id, font, ODColor::textTertiary),
        prepare(cells[1], f.user, font, f.userColor, Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle),
        prepare(cells[2], f.name, font, ODColor::textData),
        prepare(cells[3], f.stateLabel, font, f.stateColor),
        prepare(cells[4], f.gpus, font, f.gpusColor),
        prepare(cells[5], f.times, font, ODColor::textTertiary),
    };
    texts.action = cells[ODJobColumns::actionColumn];
    if (f.action == ODJobAction::none)
        texts.cells.append(prepare(texts.action, QStringLiteral("—"), smallFont(), ODColor::textDim,
                                   Qt::AlignRight | Qt::AlignVCenter));
    if (f.action == ODJobAction::buttons) {
        for (const Button button : {Button::log, Button::cancel})
            texts.buttons[int(button)] = prepare(buttonIn(texts.action, button), buttonTitle(button), smallFont(),
                                                 buttonTint(button), Qt::AlignCenter);
    }
    return *m_prepared.insert(row.job.id, std::move(texts));
}

void ODJobTable::paintRow(QPainter& painter, const QRectF& rect, const ODJobTableRow& row)
{
    const ODJobRowFigures& f = row.figures;
    const bool hovered = m_hovered == row.job.id;
    const QColor background = JobsFigures::rowBackground(hovered, row.isOwn);
    if (background.alpha() > 0)
        painter.fillRect(rect, background);
    painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), separator);

    const PreparedRow& texts = prepared(row, rect.width());
    const auto draw = [&painter, origin = rect.topLeft()](const PreparedText& text) {
        painter.setFont(text.font);
        painter.setPen(text.color);
        painter.drawStaticText(origin + text.topLeft, text.text);
    };
    painter.save();
    for (const PreparedText& text : texts.cells)
        draw(text);
    painter.restore();

    const QRectF action = texts.action.translated(rect.topLeft());
    switch (f.action) {
    case ODJobAction::canceling:
        paintSpinner(
            painter,
            QRectF(action.right() - spinnerSide, action.center().y() - spinnerSide / 2, spinnerSide, spinnerSide));
        break;
    case ODJobAction::none:
        break;
    case ODJobAction::buttons:
        for (const Button button : {Button::log, Button::cancel}) {
            const QRectF box = buttonIn(action, button);
            const QColor tint = buttonTint(button);
            const bool pressed = m_pressed == Action{row.job.id, button};
            painter.save();
            if (pressed)
                painter.setOpacity(painter.opacity() * 0.65);
            const QPainterPath outline = ContinuousShape::roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(ODColor::withOpacity(tint, 0.3), 1));
            painter.drawPath(outline);
            draw(texts.buttons[int(button)]);
            if (hasFocus() && m_focused == Action{row.job.id, button})
                ControlPaint::paintFocusRing(painter, outline);
            painter.restore();
        }
        break;
    }
}

} // namespace kestrov
