// A server's GPUs in a few words: one model named only when every GPU is of it.
#include "insight/GPUModels.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct ModelsCase {
    const char* name;
    QList<const char*> gpuNames;
    const char* text;
};

void PrintTo(const ModelsCase& c, std::ostream* out)
{
    *out << c.name;
}

class GPUModelsText : public ::testing::TestWithParam<ModelsCase> { };

TEST_P(GPUModelsText, NamesAModelOnlyWhenEveryGPUIsOfIt)
{
    QList<GPUStat> gpus;
    for (const char* name : GetParam().gpuNames) {
        GPUStat gpu;
        gpu.index = gpus.size();
        gpu.name = QString::fromUtf8(name);
        gpus.append(gpu);
    }
    EXPECT_EQ(GPUModels::countAndModel(gpus), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Servers,
    GPUModelsText,
    ::testing::Values(ModelsCase{"no GPU", {}, ""},
                      ModelsCase{"one", {"NVIDIA H100 80GB HBM3"}, "1× NVIDIA H100 80GB HBM3"},
                      ModelsCase{"four of one model", {"A100", "A100", "A100", "A100"}, "4× A100"},
                      ModelsCase{"an H100 and an A6000", {"NVIDIA H100 80GB HBM3", "NVIDIA RTX A6000"}, "2 GPU models"},
                      ModelsCase{"four of two models", {"A100", "H100", "A100", "H100"}, "4 GPUs of 2 models"},
                      ModelsCase{"three of three models", {"A100", "H100", "L40S"}, "3 GPU models"},
                      ModelsCase{"names differing only in case", {"a100", "A100"}, "2 GPU models"}));

TEST(GPUModels, TheShownNameOfTheOneModelIsTheCallersChoice)
{
    GPUStat gpu;
    gpu.name = QStringLiteral("NVIDIA A100-SXM4-80GB");
    const auto shortName = [](const QString& name) { return QString(name).remove(QStringLiteral("NVIDIA ")); };
    EXPECT_EQ(GPUModels::countAndModel({gpu, gpu}, shortName), QStringLiteral("2× A100-SXM4-80GB"));
    GPUStat other = gpu;
    other.name = QStringLiteral("NVIDIA RTX A6000");
    EXPECT_EQ(GPUModels::countAndModel({gpu, other}, shortName), QStringLiteral("2 GPU models"));
}

} // namespace
