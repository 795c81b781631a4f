#pragma once

#include "design/motion/KeyedTransition.h"
#include "screens/jobs/JobsFigures.h"

#include <QHash>
#include <QStaticText>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrov {

class Preferences;

// One row of the job table as the screen hands it over.
struct ODJobTableRow {
    SlurmJob job;
    bool isOwn = false;
    ODJobRowFigures figures;

    bool operator==(const ODJobTableRow&) const = default;
};

// The rows of the job table, painted by one widget so that a queue of thousands costs only the rows in sight: it
// is as tall as all rows, and a repaint draws those the exposed area crosses. Rows are known by job id, so the one
// under the pointer keeps its tint when the queue is fetched again, and a change of the list glides over 0.25 s (at
// once while motion is reduced). An own row's "log" and "cancel" take clicks, Tab and Backtab walk through them, and
// Space or Return presses the one in focus.
class ODJobTable : public QWidget {
    Q_OBJECT

public:
    enum class Button { log, cancel };
    struct Action {
        QString jobID;
        Button button = Button::log;
        bool operator==(const Action&) const = default;
    };

    explicit ODJobTable(Preferences& preferences, QWidget* parent = nullptr);
    ~ODJobTable() override;

    void setRows(QList<ODJobTableRow> rows);
    const QList<ODJobTableRow>& rows() const { return m_rows; }
    // The first row of the job, if the table holds one.
    const ODJobTableRow* rowOf(const QString& jobID) const;
    // Called with the row's job when its button is pressed.
    void setOnAction(std::function<void(const SlurmJob&, Button)> onAction) { m_onAction = std::move(onAction); }

    static int rowHeight();
    // Where a row's button lies, in this widget; empty when the row shows no buttons.
    QRect buttonRect(const QString& jobID, Button button) const;
    // The row under the pointer.
    std::optional<QString> hoveredID() const { return m_hovered; }
    std::optional<Action> focusedAction() const { return m_focused; }
    // How many rows the last repaint drew.
    qsizetype paintedRows() const { return m_painted; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    struct Hit {
        qsizetype index = -1;
        std::optional<Button> button;
    };

    // A text of a row laid out once for the row's width, so that repainting the row (the pointer moving over it,
    // a spinner's frame, the backdrop behind it) shapes no text again.
    struct PreparedText {
        QStaticText text;
        QFont font;
        QColor color;
        QPointF topLeft; // from the row's top-left
    };
    struct PreparedRow {
        ODJobRowFigures figures;
        qreal width = 0;
        QList<PreparedText> cells; // the columns' texts, and "—" in the action cell of a row without buttons
        QRectF action; // the action cell, from the row's top-left
        PreparedText buttons[2]; // "log" and "cancel"
    };

    Hit hitAt(const QPoint& pos) const;
    QRectF rowRect(qsizetype index) const;
    QList<Action> actions() const;
    void press(const Action& action);
    void setHovered(std::optional<QString> id);
    void paintRow(QPainter& painter, const QRectF& rect, const ODJobTableRow& row);
    const PreparedRow& prepared(const ODJobTableRow& row, qreal width);
    void followMotion();
    // The transition as the rows before this change left it, once it is needed again after changes shown at once.
    void settleTransition(const QList<ODJobTableRow>& shown, qint64 now);

    Preferences& m_preferences;
    QList<ODJobTableRow> m_rows;
    QHash<QString, qsizetype> m_index; // job id -> row
    QHash<QString, ODJobTableRow> m_leaving; // rows gone from the list, drawn while they fade
    KeyedTransition m_transition;
    // Set while changes are shown at once: the transition was left empty instead of being told each of them, and
    // stands for the rows shown, at rest.
    bool m_transitionSettled = false;
    QHash<QString, PreparedRow> m_prepared; // by job id, for rows painted lately
    const int m_rowHeight;
    std::function<void(const SlurmJob&, Button)> m_onAction;
    std::optional<QString> m_hovered;
    std::optional<Action> m_focused;
    std::optional<Action> m_pressed;
    qsizetype m_painted = 0;
};

} // namespace kestrov
