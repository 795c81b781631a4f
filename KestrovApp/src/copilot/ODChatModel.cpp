#include "copilot/ODChatModel.h"

namespace kestrov::ODChatModels {

ODChatModel fromStoredValue(const QString& value)
{
    return enumFromRawValue<ODChatModel>(value).value_or(ODChatModel::sonnet);
}

} // namespace kestrov::ODChatModels
