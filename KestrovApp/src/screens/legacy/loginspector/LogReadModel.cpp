#include "screens/legacy/loginspector/LogReadModel.h"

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

} // namespace kestrov
