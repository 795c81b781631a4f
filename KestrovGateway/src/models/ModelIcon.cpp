#include "models/ModelIcon.h"

#include "models/ModelName.h"

#include <array>
#include <utility>

namespace kestrov::ModelIcon {

std::optional<QString> asset(QStringView model)
{
    // In order: the first match wins, so a WhiteRabbitNeo built on Qwen keeps its own image.
    static constexpr std::array<std::pair<const char16_t*, const char*>, 10> rules{{
        {u"whiterabbitneo", "model-whiterabbitneo"},
        {u"kimi", "model-moonshotai"},
        {u"qwen", "model-qwen"},
        {u"qwq", "model-qwen"},
        {u"glm", "model-zai"},
        {u"deepseek", "model-deepseek"},
        {u"mistral", "model-mistral"},
        {u"llama", "model-meta"},
        {u"internvl", "model-opengvlab"},
        {u"dots.ocr", "model-rednote"},
    }};
    const QString name = ModelName::lastComponent(model).toString().toLower();
    for (const auto& [needle, image] : rules) {
        if (name.contains(QStringView(needle)))
            return QString::fromLatin1(image);
    }
    return std::nullopt;
}

} // namespace kestrov::ModelIcon
