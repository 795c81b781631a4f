#pragma once

#include <QAbstractListModel>

namespace kestrov {

class LabCopilotService;
struct CopilotMessage;

// The transcript's rows over the service: one per message, then the thinking row while an answer streams. A
// streamed piece changes only its own row.
class CopilotTranscriptModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit CopilotTranscriptModel(const LabCopilotService& service, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The message of a row; none for the thinking row.
    const CopilotMessage* message(int row) const;
    bool isThinking(int row) const { return m_thinking && row == m_messages; }
    int messageCount() const { return m_messages; }

private:
    const LabCopilotService& m_service;
    int m_messages = 0;
    bool m_thinking = false;
};

} // namespace kestrov
