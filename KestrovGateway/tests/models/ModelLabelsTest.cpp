#include "QtPrinting.h"
#include "models/ModelChip.h"
#include "models/ModelIcon.h"
#include "models/TierPalette.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct LabelCase {
    const char* model;
    std::optional<QString> precision;
    const char* label;
};

class ModelChipLabel : public ::testing::TestWithParam<LabelCase> { };

TEST_P(ModelChipLabel, ShortensTheName)
{
    EXPECT_EQ(ModelChip::label(QString::fromUtf8(GetParam().model), GetParam().precision),
              QString::fromUtf8(GetParam().label));
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ModelChipLabel,
    ::testing::Values(LabelCase{"meta-llama/Meta-Llama-3.1-8B-Instruct", std::nullopt, "8B-Instruct"},
                      LabelCase{"meta-llama/Meta-Llama-3-70B", std::nullopt, "70B"},
                      LabelCase{"WhiteRabbitNeo-2.5-Qwen-2.5-Coder-7B", std::nullopt, "WRN-2.5-Qwen-2.5-Coder-7B"},
                      LabelCase{"Kimi-Dev-72B", std::nullopt, "Kimi-Dev-72B"},
                      LabelCase{"moonshotai/Kimi-Dev-72B", QStringLiteral("fp8"), "Kimi-Dev-72B · FP8"},
                      LabelCase{"llama3", QStringLiteral(""), "llama3"},
                      LabelCase{"org//name--with---dashes/", std::nullopt, "name-with-dashes"},
                      LabelCase{"///", std::nullopt, "///"},
                      LabelCase{"ÉCOLE-Model", std::nullopt, "ÉCOLE-Model"},
                      LabelCase{"ÉcOLE-Model", std::nullopt, "ÉOLE-Model"}));

struct CompressCase {
    const char* text;
    const char* compressed;
};

class ModelChipCompress : public ::testing::TestWithParam<CompressCase> { };

TEST_P(ModelChipCompress, ShortensOnlyLongModelWords)
{
    EXPECT_EQ(ModelChip::compressModelNames(QString::fromUtf8(GetParam().text)),
              QString::fromUtf8(GetParam().compressed));
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ModelChipCompress,
                         ::testing::Values(CompressCase{"serving WhiteRabbitNeo-2.5-Qwen-2.5-Coder-7B now",
                                                        "serving WRN-2.5-Qwen-2.5-Coder-7B now"},
                                           CompressCase{"Kimi-Dev-72B  stays", "Kimi-Dev-72B  stays"},
                                           CompressCase{"WhiteRabbitNeo alone", "WhiteRabbitNeo alone"},
                                           CompressCase{" org/WhiteRabbitNeo-7B ", " WRN-7B "},
                                           CompressCase{"", ""}));

TEST(ModelIcon, FirstFamilyFoundWins)
{
    const std::vector<std::pair<const char*, std::optional<QString>>> cases{
        {"Qwen/QwQ-32B", QStringLiteral("model-qwen")},
        {"WhiteRabbitNeo-2.5-Qwen-2.5-Coder-7B", QStringLiteral("model-whiterabbitneo")},
        {"deepseek-ai/DeepSeek-R1-Distill-Llama-70B", QStringLiteral("model-deepseek")},
        {"moonshotai/Kimi-Dev-72B", QStringLiteral("model-moonshotai")},
        {"rednote-hilab/dots.ocr", QStringLiteral("model-rednote")},
        {"qwen/gpt-4o", std::nullopt},
        {"gpt-4o", std::nullopt},
    };
    for (const auto& [model, asset] : cases)
        EXPECT_EQ(ModelIcon::asset(QString::fromUtf8(model)), asset) << model;
}

TEST(TierPalette, LowerTiersAreWarmer)
{
    const std::vector<std::pair<std::optional<qint64>, TierColor>> cases{
        {std::nullopt, TierColor::systemGrey},
        {0, TierColor::systemGrey},
        {1, TierColor::systemRed},
        {2, TierColor::systemOrange},
        {3, TierColor::systemYellow},
        {4, TierColor::systemGreen},
        {5, TierColor::systemMint},
        {6, TierColor::systemGrey},
        {-1, TierColor::systemGrey},
    };
    for (const auto& [tier, color] : cases)
        EXPECT_EQ(TierPalette::color(tier), color) << tier.value_or(-999);
}

} // namespace
