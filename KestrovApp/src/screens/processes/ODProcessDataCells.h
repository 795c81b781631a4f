#pragma once

#include "design/motion/AnimatedValue.h"
#include "design/paint/ODValueView.h"
#include "screens/processes/ProcessRowFigures.h"

#include <functional>

namespace kestrov {

// The eight data cells of a process row (pid, owner, executable, command, CPU, memory, GPU memory, elapsed). The
// whole group, gaps included, takes one click to open the process's detail. The CPU and memory bars glide to a new
// share over 0.22 s.
class ODProcessDataCells : public ODValueView<ODProcessRowFigures> {
    Q_OBJECT

public:
    static constexpr int barGlideMs = 220;

    explicit ODProcessDataCells(QWidget* parent = nullptr);

    void setOnOpenDetail(std::function<void()> onOpenDetail) { m_onOpenDetail = std::move(onOpenDetail); }
    // The bars' shares as drawn at `now`.
    double shownCPU(qint64 now) const { return m_cpu.value(now); }
    double shownMemory(qint64 now) const { return m_memory.value(now); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AnimatedValue m_cpu;
    AnimatedValue m_memory;
    bool m_shown = false;
    bool m_pressed = false;
    std::function<void()> m_onOpenDetail;
};

} // namespace kestrov
