#pragma once

#include <QHash>
#include <QStyledItemDelegate>
#include <QUuid>

class QListView;

namespace kestrov {

class CopilotTranscriptModel;
struct CopilotMessage;

// Draws a transcript message as a bubble: the assistant's on the left beside its avatar, the user's on the right on
// purple, the time under each. A row's height is kept per message, text and width, so laying out a long transcript
// again costs next to nothing when one answer grows.
class CopilotBubbleDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int sideMargin = 16;
    static constexpr int rowGap = 12;
    static constexpr int avatarSide = 28;
    static constexpr int thinkingHeight = 28;

    CopilotBubbleDelegate(const CopilotTranscriptModel& model, QListView& view);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Tells the view to lay out again when the row's height changed (an answer grew a line), else only repaints it.
    void rowChanged(const QModelIndex& index);

private:
    struct Height {
        int width = 0;
        QString text;
        int height = 0;
    };

    int rowWidth() const;
    int messageHeight(const CopilotMessage& message, int width) const;

    const CopilotTranscriptModel& m_model;
    QListView& m_view;
    mutable QHash<QUuid, Height> m_heights;
};

} // namespace kestrov
