#include "screens/legacy/labcopilot/CopilotTranscriptModel.h"

#include "screens/legacy/labcopilot/LabCopilotService.h"

namespace kestrov {

CopilotTranscriptModel::CopilotTranscriptModel(const LabCopilotService& service, QObject* parent)
    : QAbstractListModel(parent)
    , m_service(service)
    , m_messages(int(service.messages().size()))
    , m_thinking(service.isStreaming())
{
    connect(&service, &LabCopilotService::messageAdded, this, [this] {
        beginInsertRows({}, m_messages, m_messages);
        ++m_messages;
        endInsertRows();
    });
    connect(&service, &LabCopilotService::messageReplaced, this, [this](qsizetype index) {
        const QModelIndex changed = this->index(int(index));
        emit dataChanged(changed, changed);
    });
    connect(&service, &LabCopilotService::streamingChanged, this, [this](bool streaming) {
        if (streaming == m_thinking)
            return;
        if (streaming) {
            beginInsertRows({}, m_messages, m_messages);
            m_thinking = true;
            endInsertRows();
        } else {
            beginRemoveRows({}, m_messages, m_messages);
            m_thinking = false;
            endRemoveRows();
        }
    });
}

int CopilotTranscriptModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_messages + (m_thinking ? 1 : 0);
}

QVariant CopilotTranscriptModel::data(const QModelIndex& index, int role) const
{
    const CopilotMessage* shown = message(index.row());
    if (!shown || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return shown->text;
}

const CopilotMessage* CopilotTranscriptModel::message(int row) const
{
    if (row < 0 || row >= m_messages || row >= m_service.messages().size())
        return nullptr;
    return &m_service.messages()[row];
}

} // namespace kestrov
